// The GL ES 1.1 context the game draws with, made and ended through the sgl functions
// as the game's video driver does, for that driver and for the tests that draw the same
// way; and a second context in the configuration of one already made, for drawing
// beside it (the media player's pictures, a benchmark's replay of a frame).
// The caller owns every handle these make and ends it; nothing here keeps one.
#pragma once

#include "osp/sgl.h"

namespace osp::gl {

// The handles of one context: all empty before it is made and after it is ended.
struct SglContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};

// Binds GL ES, initialises the default display, chooses the configuration nearest to
// R5G6B5 with a 16-bit depth buffer (and an 8-bit stencil buffer when `stencil`), makes a
// window surface on `window` (0: the host's own) and a GL ES 1 context, and makes them
// current. Answers nullptr then; else the EGL call that failed, with sglGetError() still
// answering its error and what was made left in `gl` for destroySglContext.
const char* createSglContext(SglContext& gl, EGLNativeWindowType window, bool stencil = false);

// The application's tear-down at exit: nothing current, the context and the surface
// destroyed, the display terminated, `gl` empty. Does nothing to an empty one.
void destroySglContext(SglContext& gl);

// A GL ES 1 context on `display` in the configuration whose EGL_CONFIG_ID is `configId`
// (the one a context or surface already made answers), through EGL itself, so that a
// failure here is no failure of the game's EGL. EGL_NO_CONTEXT when there is none;
// `config` receives the configuration.
EGLContext createContextInConfig(EGLDisplay display, EGLint configId, EGLConfig& config);

}  // namespace osp::gl
