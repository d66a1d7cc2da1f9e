// A headless EGL + GL ES 1.1 context made the way the video driver makes it, through sgl*.
#pragma once

#include "osp/GlDispatch.h"
#include "osp/GlSupport.h"
#include "osp/gles.h"
#include "osp/sgl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace osp_gl_test {

class GlContext {
public:
    // The driver's set-up: bind the API, default display, initialise, one R5G6B5 /
    // depth-16 window configuration, a window surface and a version-1 context, current.
    bool create()
    {
        if (headless) osp::gl::useSurfacelessEgl(800, 480);
        osp::gl::useMesa();
        osp::gl::clearFailure();
        if (!sglBindAPI(EGL_OPENGL_ES_API)) return false;
        display = sglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !sglInitialize(display, nullptr, nullptr)) return false;
        const EGLint attrs[] = {EGL_RED_SIZE,
                                5,
                                EGL_GREEN_SIZE,
                                6,
                                EGL_BLUE_SIZE,
                                5,
                                EGL_ALPHA_SIZE,
                                0,
                                EGL_DEPTH_SIZE,
                                16,
                                EGL_SURFACE_TYPE,
                                EGL_WINDOW_BIT,
                                EGL_RENDERABLE_TYPE,
                                EGL_OPENGL_ES_BIT,
                                EGL_NONE};
        EGLint n = 0;
        if (!sglChooseConfig(display, attrs, &config, 1, &n) || n != 1) return false;
        surface = sglCreateWindowSurface(display, config, 0, nullptr);
        const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        context = sglCreateContext(display, config, EGL_NO_CONTEXT, ctxAttrs);
        return surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
               sglMakeCurrent(display, surface, surface, context);
    }

    // The application's tear-down at exit.
    void destroy()
    {
        if (display == EGL_NO_DISPLAY) return;
        sglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) sglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) sglDestroySurface(display, surface);
        sglTerminate(display);
        display = EGL_NO_DISPLAY;
        context = EGL_NO_CONTEXT;
        surface = EGL_NO_SURFACE;
    }

    ~GlContext() { destroy(); }

    bool headless = true;  // false: keep the host window set with useSdlWindow
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};

// Runs a command and answers its standard output (trailing newline removed).
inline std::string runCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A pixel of a PNG as ImageMagick reads it: "srgb(255,0,0)" or "srgba(...)".
inline std::string pngPixel(const std::string& path, int x, int y)
{
    return runCommand("identify -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]' '" + path +
                      "' 2>&1");
}

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

inline Rgba pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace osp_gl_test
