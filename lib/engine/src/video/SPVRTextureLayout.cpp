/*
 * Checks a PVR texture held in memory and works out where each mipmap level lies and which GL
 * formats describe it. The header is tested field by field, its pixel type is looked up in a
 * table, and the levels are then laid end to end behind the header. Any mismatch logs one line and
 * returns false. No pixels are copied: the layout holds only sizes and offsets into the caller's
 * data.
 */
#include "video/SPVRTextureLayout.h"

#include "os/Printer.h"
#include "pixelWords.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace engine
{
namespace video
{

namespace
{

// A pixel type of the container and what GL takes for it.
struct SPixelType
{
	unsigned Code;
	GLint InternalFormat;
	GLenum PixelFormat;
	GLenum PixelType;
	unsigned BitsPerPixel;
	unsigned BlockWidth;
	unsigned BlockHeight;
	// The fewest blocks stored along each side. PVRTC levels never take less than 2 by 2 blocks,
	// however small the picture is.
	unsigned MinimumBlocks;
	bool Compressed;
};

const SPixelType kPixelTypes[] = {
    {0x01, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1, 16, 1, 1, 1, false},
    {0x10, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, 1, 1, 1, false},
    {0x11, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, 1, 1, 1, false},
    {0x12, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, 1, 1, 1, false},
    {0x13, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, 1, 1, 1, false},
    {0x15, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, 1, 1, 1, false},
    {0x16, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, 1, 1, 1, false},
    {0x17, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, 1, 1, 1, false},
    {0x18, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_UNSIGNED_BYTE, 2, 8, 4, 2, true},
    {0x19, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_UNSIGNED_BYTE, 4, 4, 4, 2, true},
};

const uint32_t kAlphaFlag = 0x8000;
const uint32_t kMaxSide = 65536;

using pixel::le32;

// Returns false so that a failed check can log and leave in one statement.
bool refuse(const char* why, const char* name)
{
	std::string line = "Native texture refused: ";
	line += why;
	os::Printer::log(line.c_str(), name ? name : "", ELL_WARNING);
	return false;
}

// Subtracting 1 flips the lowest set bit and those below it: 8 & 7 is 0, while 12 & 11 leaves 8.
// Zero would pass that test and is excluded first.
bool isPowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

} // namespace

bool isNativeTextureHead(const void* data, size_t size)
{
	static const unsigned char head[NATIVE_TEXTURE_HEAD_SIZE] = {'B', 'T', 'E', 'X', 'p', 'v', 'r', 0};
	return data && size >= NATIVE_TEXTURE_HEAD_SIZE && std::memcmp(data, head, NATIVE_TEXTURE_HEAD_SIZE) == 0;
}

// The data must start at the PVR header itself, not at the eight-byte head tested above. Use the
// layout only when the result is true, since a level that does not fit is found after the first
// fields have been written.
bool readPVRTextureLayout(const void* data, size_t size, SPVRTextureLayout& layout, const char* name)
{
	const unsigned char* p = static_cast<const unsigned char*>(data);
	if (!p || size < PVR_HEADER_SIZE)
		return refuse("shorter than its header", name);
	if (le32(p) != PVR_HEADER_SIZE)
		return refuse("header length is not 52", name);
	if (std::memcmp(p + 44, "PVR!", 4) != 0)
		return refuse("no PVR! tag", name);
	// The length check above keeps this subtraction from wrapping below zero.
	if (le32(p + 20) != size - PVR_HEADER_SIZE)
		return refuse("data length differs from the data", name);

	// The header stores the height before the width.
	const uint32_t height = le32(p + 4), width = le32(p + 8), mipmaps = le32(p + 12), flags = le32(p + 16);
	const uint32_t bitsPerPixel = le32(p + 24);
	const SPixelType* type = nullptr;
	for (const SPixelType& t : kPixelTypes)
		if (t.Code == (flags & 0xFFu))
			type = &t;
	if (!type)
		return refuse("unknown pixel type", name);
	// The level sizes come from the header's bits per pixel; GL reads what
	// the pixel type says. They must agree.
	if (bitsPerPixel != type->BitsPerPixel)
		return refuse("bits per pixel do not match the pixel type", name);
	if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
		return refuse("size out of range", name);
	if (type->Compressed && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
		return refuse("compressed sides are not powers of two", name);
	// Counts the halvings that bring the longer side to 1: a 256 by 64 texture allows 8. The
	// header's mipmap count leaves out the full-size level, hence the + 1 for LevelCount below.
	unsigned maxMipmaps = 0;
	for (uint32_t side = width > height ? width : height; side > 1; side >>= 1)
		++maxMipmaps;
	if (mipmaps > maxMipmaps)
		return refuse("more mipmap levels than the size allows", name);

	layout.Width = int(width);
	layout.Height = int(height);
	layout.InternalFormat = type->InternalFormat;
	layout.PixelFormat = type->PixelFormat;
	layout.PixelType = type->PixelType;
	layout.Compressed = type->Compressed;
	if (type->Compressed && (flags & kAlphaFlag)) {
		// The alpha variant of the same block size.
		const GLenum rgba =
		    type->Code == 0x18 ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
		layout.InternalFormat = GLint(rgba);
		layout.PixelFormat = rgba;
	}
	layout.LevelCount = mipmaps + 1;

	// Offsets count from the start of the data, so the first level is at 52. The sums are 64-bit
	// because a 65536 by 65536 level at 32 bits takes 2^34 bytes.
	uint64_t offset = PVR_HEADER_SIZE;
	uint32_t w = width, h = height;
	for (unsigned level = 0; level < layout.LevelCount; ++level) {
		const uint64_t blocksX =
		    w / type->BlockWidth > type->MinimumBlocks ? w / type->BlockWidth : type->MinimumBlocks;
		const uint64_t blocksY =
		    h / type->BlockHeight > type->MinimumBlocks ? h / type->BlockHeight : type->MinimumBlocks;
		// For 4-bit PVRTC an 8 by 8 level has 2 by 2 blocks, which is 32 bytes; the 4 by 4 level
		// below it is raised from one block to the same 32. Uncompressed types have 1 by 1 blocks,
		// so 5 by 3 pixels at 24 bits take 45 bytes with no row padding.
		const uint64_t bytes = blocksX * blocksY * type->BlockWidth * type->BlockHeight * bitsPerPixel / 8;
		if (offset + bytes > size)
			return refuse("a level runs past the data", name);
		layout.Levels[level] = SPVRTextureLevel{int(w), int(h), size_t(offset), size_t(bytes)};
		offset += bytes;
		// Each side stops at 1 on its own: 8 by 2 goes to 4 by 1, 2 by 1 and 1 by 1.
		w = w / 2 > 1 ? w / 2 : 1;
		h = h / 2 > 1 ? h / 2 : 1;
	}
	return true;
}

} // namespace video
} // namespace engine
