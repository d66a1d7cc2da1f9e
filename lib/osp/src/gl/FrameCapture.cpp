// Frame capture: the current surface's colour buffer as RGBA8, written as PNG.
#include "GlInternal.h"

#include "osp/AtomicFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace osp::gl {

bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height)
{
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint w = 0, h = 0;
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE || !eglQuerySurface(display, surface, EGL_WIDTH, &w) ||
        !eglQuerySurface(display, surface, EGL_HEIGHT, &h) || w <= 0 || h <= 0) {
        eglGetError();
        reportFailure("GL ES: no current surface to read the frame from");
        return false;
    }
    GLint pack = 4;
    ::glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Read into the caller's buffer (kept between frames by callers that read every
    // frame), then flipped in place.
    rgba.resize(size_t(w) * size_t(h) * 4);
    ::glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    ::glPixelStorei(GL_PACK_ALIGNMENT, pack);
    const GLenum error = ::glGetError();
    if (error != GL_NO_ERROR) {
        char line[96];
        std::snprintf(line, sizeof line, "GL ES: glReadPixels of the frame failed: error 0x%04x", error);
        reportFailure(line);
        return false;
    }
    // GL's first row is the bottom one.
    const size_t row = size_t(w) * 4;
    std::vector<uint8_t> swap(row);
    for (EGLint y = 0; y < h / 2; ++y) {
        uint8_t* top = &rgba[size_t(y) * row];
        uint8_t* bottom = &rgba[size_t(h - 1 - y) * row];
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    width = w;
    height = h;
    return true;
}

bool encodeFramePng(std::vector<uint8_t>& png)
{
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    // Asked once for the size, then written into a buffer of that size.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        png.resize(size);
        if (png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) {
            png.resize(size);
            return true;
        }
    }
    reportFailure(std::string("PNG: cannot encode the frame: ") + image.message);
    png_image_free(&image);
    return false;
}

bool writeFramePng(const std::string& path, std::string* message)
{
    std::vector<uint8_t> png;
    return encodeFramePng(png) && osp::replaceFile(path, png.data(), png.size(), message);
}

}  // namespace osp::gl
