// What the platform layer supplies that Mesa's GL ES 1.1 lacks (16-bit A1R5G5B5 uploads,
// PVRTC textures), and the capture of the current frame for screenshots and tests.
#pragma once

#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace osp::gl {

// A1R5G5B5 words (alpha bit 15, red 10-14, green 5-9, blue 0-4), as the phone took them with
// GL_BGRA_EXT and GL_UNSIGNED_SHORT_5_5_5_1, into GL_RGBA/GL_UNSIGNED_SHORT_5_5_5_1 words
// (red 11-15, green 6-10, blue 1-5, alpha bit 0).
uint16_t a1r5g5b5ToRgba5551(uint16_t word);

bool isPvrtcFormat(GLenum internalFormat);
// Bytes of one PVRTC level of w x h texels (at least 2 x 2 blocks); 0 for a bad size or format.
size_t pvrtcLevelSize(GLenum internalFormat, int width, int height);
// Decodes one PVRTC level into width x height RGBA8 texels, rows in the order GL takes them
// (the first row is t = 0). Answers false for another format, a side that is not a power of
// two, or fewer than pvrtcLevelSize bytes. RGB formats come out opaque.
bool decodePvrtc(GLenum internalFormat, int width, int height, const void* data, size_t size,
                 std::vector<uint8_t>& rgba);

// Reads the colour buffer of the current surface (glReadPixels, RGBA8) into width x height
// texels, top row first. Works on Mesa whatever table is in use. False on failure, with the
// reason in osp::gl::failure() (osp/sgl.h).
bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);
// The same frame encoded as PNG.
bool encodeFramePng(std::vector<uint8_t>& png);
// Writes the frame as a PNG file, replacing it whole (osp/AtomicFile.h). A failed read is
// reported as above; a failed write leaves the previous file and puts its one-line reason
// in message when given.
bool writeFramePng(const std::string& path, std::string* message = nullptr);

}  // namespace osp::gl
