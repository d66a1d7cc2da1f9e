// EGL as the phone exports it: the standard EGL functions under the prefix "sgl".
// Headless, EGL runs on Mesa's surfaceless platform and a window surface is an 800x480
// pbuffer; under the window host it runs on the host window's native platform.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

extern "C" {
EGLDisplay sglGetDisplay(EGLNativeDisplayType display_id);
EGLBoolean sglInitialize(EGLDisplay dpy, EGLint* major, EGLint* minor);
EGLBoolean sglBindAPI(EGLenum api);
EGLBoolean sglChooseConfig(EGLDisplay dpy, const EGLint* attrib_list, EGLConfig* configs, EGLint config_size,
                           EGLint* num_config);
EGLSurface sglCreateWindowSurface(EGLDisplay dpy, EGLConfig config, EGLNativeWindowType win, const EGLint* attrib_list);
EGLContext sglCreateContext(EGLDisplay dpy, EGLConfig config, EGLContext share_context, const EGLint* attrib_list);
EGLBoolean sglMakeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface read, EGLContext ctx);
EGLBoolean sglSwapBuffers(EGLDisplay dpy, EGLSurface surface);
EGLint sglGetError(void);
EGLBoolean sglDestroyContext(EGLDisplay dpy, EGLContext ctx);
EGLBoolean sglDestroySurface(EGLDisplay dpy, EGLSurface surface);
EGLBoolean sglTerminate(EGLDisplay dpy);
}

namespace osp::gl {

// Headless (the default): EGL on the surfaceless platform; sglCreateWindowSurface makes a
// pbuffer of width x height and sglChooseConfig looks for pbuffer configurations.
void useSurfacelessEgl(int width = 800, int height = 480);
// Window host: EGL on `platform` (EGL_PLATFORM_X11_KHR with an X11 Display*, for example);
// sglGetDisplay(EGL_DEFAULT_DISPLAY) answers that display and sglCreateWindowSurface with a
// window value of 0 uses `window`.
void useNativeEgl(EGLenum platform, void* nativeDisplay, EGLNativeWindowType window);
// Window host on an SDL2 window (an SDL_Window*): takes its X11 display and window.
// False, with the reason in failure(), when the window has no X11 side.
bool useSdlWindow(void* sdlWindow);
bool isHeadless();

// Called at each sglSwapBuffers before the real swap, with the surface current; the host
// counts frames and takes its screenshots there. Null removes it.
using SwapHook = void (*)(void* user);
void setSwapHook(SwapHook hook, void* user);

// The first EGL or GL ES failure since the last clearFailure, as one line that keeps the
// reason ("EGL: eglInitialize failed on the surfaceless display: EGL_NOT_INITIALIZED (0x3001)").
// Empty when nothing failed.
bool failed();
const std::string& failure();
void clearFailure();
// Records a failure of the layer (the first one is kept).
void reportFailure(const std::string& line);

// "EGL_BAD_CONFIG (0x3005)"
std::string eglErrorText(EGLint error);

}  // namespace osp::gl
