// Texture uploads that the phone's GPU took and Mesa's GLES1 does not: 16-bit A1R5G5B5 with
// GL_BGRA_EXT, and PVRTC compressed levels (decoded here to RGBA8).
#include "GlInternal.h"

#include <cstring>
#include <vector>

namespace osp::gl {

// Rewrites texture uploads into forms Mesa accepts and passes the rest straight through. 16-bit
// BGRA pixels are repacked word by word into a tight temporary buffer, and PVRTC levels are
// decoded to RGBA bytes. Each converted upload runs under a temporary unpack alignment that
// matches its buffer. Uploads refused here record an error in one shared variable, which getError
// hands out before asking Mesa.
uint16_t a1r5g5b5ToRgba5551(uint16_t w)
{
    // Alpha moves from the top bit to the bottom one and each colour shifts up by one: opaque red
    // 0xFC00 becomes 0xF801.
    const unsigned r = (w >> 10) & 0x1F, g = (w >> 5) & 0x1F, b = w & 0x1F, a = w >> 15;
    return static_cast<uint16_t>((r << 11) | (g << 6) | (b << 1) | a);
}

namespace detail {
namespace {

GLenum g_layerError = GL_NO_ERROR;

GLint integer(GLenum pname)
{
    // Stays 0 if the query fails; the alignment code below checks for that value.
    GLint v = 0;
    ::glGetIntegerv(pname, &v);
    return v;
}

// Sets GL_UNPACK_ALIGNMENT for one upload and puts the old value back.
class UnpackAlignment {
public:
    explicit UnpackAlignment(GLint value) : old_(integer(GL_UNPACK_ALIGNMENT))
    {
        if (old_ != value) ::glPixelStorei(GL_UNPACK_ALIGNMENT, value);
    }
    ~UnpackAlignment()
    {
        // The 0 of a failed query is not put back, as GL rejects it as an alignment.
        if (old_ != integer(GL_UNPACK_ALIGNMENT) && old_ > 0) ::glPixelStorei(GL_UNPACK_ALIGNMENT, old_);
    }
    UnpackAlignment(const UnpackAlignment&) = delete;
    UnpackAlignment& operator=(const UnpackAlignment&) = delete;

private:
    GLint old_;
};

// A size Mesa would take; anything else goes to Mesa unconverted so that it reports its error.
bool plausibleSize(GLsizei width, GLsizei height)
{
    const GLint max = integer(GL_MAX_TEXTURE_SIZE);
    return width >= 0 && height >= 0 && width <= max && height <= max;
}

bool isBgra5551(GLenum format, GLenum type) { return format == GL_BGRA_EXT && type == GL_UNSIGNED_SHORT_5_5_5_1; }

// Tightly packed RGBA5551 words from A1R5G5B5 rows laid out under the current unpack alignment.
std::vector<uint16_t> convertBgra5551(GLsizei width, GLsizei height, const void* pixels)
{
    std::vector<uint16_t> out;
    // With no pixels the result is empty, and texImage2D then passes null on so that storage is
    // still allocated.
    if (!pixels) return out;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    size_t align = static_cast<size_t>(integer(GL_UNPACK_ALIGNMENT));
    if (align == 0) align = 4;
    // Rounds the row up to the alignment: 3 texels at alignment 4 take 6 bytes but step by 8.
    const size_t stride = (w * 2 + align - 1) / align * align;
    out.resize(w * h);
    const auto* src = static_cast<const uint8_t*>(pixels);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = src + y * stride;
        for (size_t x = 0; x < w; ++x) {
            uint16_t word;
            // Copied bytewise because the caller's pointer may be odd.
            std::memcpy(&word, row + x * 2, 2);
            out[y * w + x] = a1r5g5b5ToRgba5551(word);
        }
    }
    return out;
}

}  // namespace

void setLayerError(GLenum error)
{
    // The first error is kept until it is taken, as with GL's own error flag.
    if (g_layerError == GL_NO_ERROR) g_layerError = error;
}

GLenum takeLayerError()
{
    const GLenum e = g_layerError;
    g_layerError = GL_NO_ERROR;
    return e;
}

GLenum getError()
{
    // Mesa's error is left pending when the layer has one, so a second call reports it.
    const GLenum own = takeLayerError();
    return own != GL_NO_ERROR ? own : ::glGetError();
}

void texImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels)
{
    if (!isBgra5551(format, type) || !plausibleSize(width, height)) {
        ::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
        return;
    }
    const std::vector<uint16_t> words = convertBgra5551(width, height, pixels);
    // GLES1 wants the internal format to match the pixel format, which is now GL_RGBA.
    const GLint internal = internalformat == GL_BGRA_EXT || internalformat == GL_RGBA ? GL_RGBA : internalformat;
    // Must follow the conversion, which reads the caller's alignment. Left at 4, an odd width
    // would make Mesa skip two bytes after each packed row.
    UnpackAlignment tight(2);
    ::glTexImage2D(target, level, internal, width, height, border, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1,
                   pixels ? words.data() : nullptr);
}

void texSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const void* pixels)
{
    if (!isBgra5551(format, type) || !plausibleSize(width, height) || !pixels) {
        ::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
        return;
    }
    const std::vector<uint16_t> words = convertBgra5551(width, height, pixels);
    UnpackAlignment tight(2);
    ::glTexSubImage2D(target, level, xoffset, yoffset, width, height, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, words.data());
}

void compressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                          GLint border, GLsizei imageSize, const void* data)
{
    if (!isPvrtcFormat(internalformat)) {
        ::glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
        return;
    }
    if (target != GL_TEXTURE_2D) {
        setLayerError(GL_INVALID_ENUM);
        return;
    }
    // Checked before decoding, so that a bad size never sizes the output buffer.
    if (level < 0 || border != 0 || width <= 0 || height <= 0 || imageSize < 0 || !data ||
        !plausibleSize(width, height)) {
        setLayerError(GL_INVALID_VALUE);
        return;
    }
    std::vector<uint8_t> rgba;
    // Also refuses sides that are not powers of two and data shorter than the level needs; nothing
    // is uploaded then.
    if (!decodePvrtc(internalformat, width, height, data, static_cast<size_t>(imageSize), rgba)) {
        setLayerError(GL_INVALID_VALUE);
        return;
    }
    // RGBA8 rows are multiples of 4 bytes, so 4 adds no padding, while 8 would for odd widths.
    UnpackAlignment tight(4);
    ::glTexImage2D(target, level, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void copyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height,
                    GLint border)
{
    // BGRA is only a client-side order; the copy keeps the colour buffer's channels.
    if (internalformat == GL_BGRA_EXT) internalformat = GL_RGBA;
    ::glCopyTexImage2D(target, level, internalformat, x, y, width, height, border);
}

}  // namespace detail
}  // namespace osp::gl
