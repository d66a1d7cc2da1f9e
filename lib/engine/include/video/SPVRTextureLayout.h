#pragma once
// The native texture container ("BTEX"): an 8-byte head ("BTEX", then "pvr"
// and a zero byte), a 52-byte PVR header (version 2 layout, little-endian)
// and the texture's levels, largest first, packed without padding. This reads
// and checks the layout only; the GL texture uploads the levels.
//
// Outside data: every size, count and offset is checked against the bytes
// given before anything trusts it. A file that lies gets one warning line and
// no layout; nothing is read past the data.
#include <cstddef>

namespace engine
{
namespace video
{

const unsigned NATIVE_TEXTURE_HEAD_SIZE = 8;
const unsigned PVR_HEADER_SIZE = 52;
//! Sides are at most 65536, so a texture has at most 17 levels.
const unsigned PVR_MAX_LEVELS = 17;

struct SPVRTextureLevel
{
	int Width;
	int Height;
	//! From the start of the PVR header.
	size_t Offset;
	size_t Bytes;
};

//! What the upload needs: GL formats and the levels in the data.
struct SPVRTextureLayout
{
	int Width;
	int Height;
	int InternalFormat;
	unsigned PixelFormat;
	unsigned PixelType;
	bool Compressed;
	unsigned LevelCount;
	SPVRTextureLevel Levels[PVR_MAX_LEVELS];
};

//! Whether the bytes start with the container's head.
bool isNativeTextureHead(const void* data, size_t size);

//! Reads the PVR part (what follows the head): header, pixel type, bits per
//! pixel and every level, each of which must lie within size. False, after
//! one warning line naming name, when the data is refused.
bool readPVRTextureLayout(const void* data, size_t size, SPVRTextureLayout& layout, const char* name);

} // namespace video
} // namespace engine
