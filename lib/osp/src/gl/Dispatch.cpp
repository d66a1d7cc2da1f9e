// The "_1" entry points and the tables behind them.
#include "GlInternal.h"

namespace osp::gl {
namespace {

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

const char* const g_names[] = {
#define OSP_GL_NAME(ret, name, params, args) #name,
    OSP_GL_FUNCTIONS(OSP_GL_NAME)
#undef OSP_GL_NAME
};

}  // namespace

const Dispatch& mesaDispatch()
{
    static const Dispatch table = makeMesaTable();
    return table;
}

const Dispatch& currentDispatch() { return g_table ? *g_table : mesaDispatch(); }

void setDispatch(const Dispatch* table) { g_table = table ? table : &mesaDispatch(); }

void useMesa()
{
    setDispatch(nullptr);
    detail::setActiveRecorder(nullptr);
}

void useRecorder(Recorder* recorder)
{
    if (!recorder) {
        useMesa();
        return;
    }
    detail::setActiveRecorder(recorder);
    setDispatch(&recorderDispatch());
}

const char* functionName(Fn fn)
{
    const int k = static_cast<int>(fn);
    return k >= 0 && k < static_cast<int>(Fn::Count) ? g_names[k] : "?";
}

}  // namespace osp::gl

extern "C" {
#define OSP_GL_ENTRY(ret, name, params, args) \
    ret name##_1 params { return osp::gl::currentDispatch().name args; }
OSP_GL_FUNCTIONS(OSP_GL_ENTRY)
#undef OSP_GL_ENTRY
}
