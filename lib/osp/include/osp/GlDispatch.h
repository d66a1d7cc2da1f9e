// The table behind the "_1" entry points of osp/gles.h: one function pointer per entry
// point. Normally it is Mesa's, with the layer's own texture paths (A1R5G5B5 with
// GL_BGRA_EXT, PVRTC); a test may install another (the recorder of osp/GlRecorder.h, in
// the osp_testing library). The table in use is process-wide; switching it is for tests.
#pragma once

#include "osp/gles.h"

namespace osp::gl {

// One function pointer per entry point, in list order.
struct Dispatch {
#define OSP_GL_MEMBER(ret, name, params, args) ret(*name) params;
    OSP_GL_FUNCTIONS(OSP_GL_MEMBER)
#undef OSP_GL_MEMBER
};

// Mesa's table, with the layer's own texture paths.
const Dispatch& mesaDispatch();
// The table the "_1" functions call now.
const Dispatch& currentDispatch();
// Any table, which must outlive its use; null goes back to Mesa's.
void setDispatch(const Dispatch* table);
void useMesa();

}  // namespace osp::gl
