// A headless EGL + GL ES 1.1 context made the way the video driver makes it, through sgl*.
#pragma once

#include "osp/GlDispatch.h"
#include "osp/GlSupport.h"
#include "osp/SglContext.h"
#include "osp/gles.h"
#include "osp/sgl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace osp_gl_test {

class GlContext : public osp::gl::SglContext {
public:
    // The driver's set-up (osp/SglContext.h), on the headless host unless told otherwise.
    bool create()
    {
        if (headless) osp::gl::useSurfacelessEgl(800, 480);
        osp::gl::useMesa();
        osp::gl::clearFailure();
        return osp::gl::createSglContext(*this, 0, stencil) == nullptr;
    }

    // The application's tear-down at exit.
    void destroy() { osp::gl::destroySglContext(*this); }

    ~GlContext() { destroy(); }

    bool headless = true;  // false: keep the host window set with useSdlWindow
    bool stencil = false;  // ask for a stencil buffer, as the driver does for stencil shadows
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
