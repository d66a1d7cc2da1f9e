// The "_1" entry points and the tables behind them.
#include "GlInternal.h"

namespace osp::gl {
namespace {

// Routes each generated "_1" function through a table of function pointers that can be swapped at
// run time. The macro list first fills the table with the plain GL functions, then five slots are
// overwritten with the layer's own versions, so that order matters.
Dispatch makeMesaTable()
{
    Dispatch t{
#define OSP_GL_MESA(ret, name, params, args) &::name,
        OSP_GL_FUNCTIONS(OSP_GL_MESA)
#undef OSP_GL_MESA
    };
    t.glTexImage2D = &detail::texImage2D;
    t.glTexSubImage2D = &detail::texSubImage2D;
    t.glCompressedTexImage2D = &detail::compressedTexImage2D;
    t.glCopyTexImage2D = &detail::copyTexImage2D;
    t.glGetError = &detail::getError;
    return t;
}

// Constant-initialised, so calls made during static initialisation reach Mesa too.
const Dispatch* g_table = nullptr;

}  // namespace

const Dispatch& mesaDispatch()
{
    static const Dispatch table = makeMesaTable();
    return table;
}

// Until setDispatch has run the pointer is null, and the Mesa table is built on first use.
const Dispatch& currentDispatch() { return g_table ? *g_table : mesaDispatch(); }

void setDispatch(const Dispatch* table) { g_table = table ? table : &mesaDispatch(); }

void useMesa() { setDispatch(nullptr); }

}  // namespace osp::gl

extern "C" {
#define OSP_GL_ENTRY(ret, name, params, args)                                                                          \
    ret name##_1 params { return osp::gl::currentDispatch().name args; }
OSP_GL_FUNCTIONS(OSP_GL_ENTRY)
#undef OSP_GL_ENTRY
}
