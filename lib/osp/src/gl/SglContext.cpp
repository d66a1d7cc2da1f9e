/*
 * Sets up OpenGL ES 1 rendering on a native window and takes it down again. Creation goes through
 * display, configuration, surface and context, each step using handles that earlier ones stored in
 * the caller's SglContext, and ends by making the context current. A failed step is reported by
 * name and leaves the handles made so far in place for destroySglContext to release. A further
 * context can be made from a configuration's id, with the same client version.
 */
#include "osp/SglContext.h"

#include <vector>

namespace osp::gl {

namespace {

struct Attribute {
    EGLint name;
    EGLint value;
};

// The game's request; sglChooseConfig ranks what matches by its distance from it.
const Attribute kGameConfig[] = {
    {EGL_RED_SIZE, 5},
    {EGL_GREEN_SIZE, 6},
    {EGL_BLUE_SIZE, 5},
    {EGL_ALPHA_SIZE, 0},
    {EGL_DEPTH_SIZE, 16},
    {EGL_SURFACE_TYPE, EGL_WINDOW_BIT},
    {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT},
};
// Asked for only by a driver made with a stencil buffer, for its stencil shadows.
const Attribute kStencil = {EGL_STENCIL_SIZE, 8};

const EGLint kGlEs1[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};

}  // namespace

const char* createSglContext(SglContext& gl, EGLNativeWindowType window, bool stencil)
{
    if (!sglBindAPI(EGL_OPENGL_ES_API)) return "eglBindAPI";
    gl.display = sglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (gl.display == EGL_NO_DISPLAY) return "eglGetDisplay";
    if (!sglInitialize(gl.display, nullptr, nullptr)) return "eglInitialize";

    // The pairs are flattened into name, value, name, value and closed by EGL_NONE: 15 integers
    // without stencil, 17 with it.
    std::vector<EGLint> attributes;
    for (const Attribute& a : kGameConfig) attributes.insert(attributes.end(), {a.name, a.value});
    if (stencil) attributes.insert(attributes.end(), {kStencil.name, kStencil.value});
    attributes.push_back(EGL_NONE);
    EGLint count = 0;
    if (!sglChooseConfig(gl.display, attributes.data(), &gl.config, 1, &count)) return "eglChooseConfig";
    // A search that matches nothing can still succeed with a count of 0, so the count needs its
    // own test.
    if (count < 1) return "eglChooseConfig (no R5G6B5 configuration with a 16-bit depth buffer)";

    gl.surface = sglCreateWindowSurface(gl.display, gl.config, window, nullptr);
    if (gl.surface == EGL_NO_SURFACE) return "eglCreateWindowSurface";
    gl.context = sglCreateContext(gl.display, gl.config, EGL_NO_CONTEXT, kGlEs1);
    if (gl.context == EGL_NO_CONTEXT) return "eglCreateContext";
    if (!sglMakeCurrent(gl.display, gl.surface, gl.surface, gl.context)) return "eglMakeCurrent";
    return nullptr;
}

void destroySglContext(SglContext& gl)
{
    if (gl.display != EGL_NO_DISPLAY) {
        // Unbound first, because a context or surface that is still current is only marked for
        // deletion when destroyed.
        sglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (gl.context != EGL_NO_CONTEXT) sglDestroyContext(gl.display, gl.context);
        if (gl.surface != EGL_NO_SURFACE) sglDestroySurface(gl.display, gl.surface);
        sglTerminate(gl.display);
    }
    gl = SglContext();
}

EGLContext createContextInConfig(EGLDisplay display, EGLint configId, EGLConfig& config)
{
    const EGLint want[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, want, &config, 1, &count) || count != 1) return EGL_NO_CONTEXT;
    return eglCreateContext(display, config, EGL_NO_CONTEXT, kGlEs1);
}

}  // namespace osp::gl
