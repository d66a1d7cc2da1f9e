#pragma once
// Pixel words in memory: 16- and 32-bit words of a pixel block in the host's
// order (loads and stores through memcpy, so any address will do), words of a
// file in little-endian order, the rotation that turns an A8R8G8B8 word
// into an R8G8B8A8 one, and turning a pixel block upside down.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine
{
namespace video
{
namespace pixel
{

inline uint16_t load16(const uint8_t* p)
{
	uint16_t v;
	std::memcpy(&v, p, 2);
	return v;
}

inline uint32_t load32(const uint8_t* p)
{
	uint32_t v;
	std::memcpy(&v, p, 4);
	return v;
}

inline void store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t le32(const uint8_t* p)
{
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint32_t rotateLeft8(uint32_t v) { return (v << 8) | (v >> 24); }

//! Swaps the rows of a block of height rows, pitch bytes apart, in place.
inline void flipRows(uint8_t* pixels, unsigned pitch, int height)
{
	if (!pixels)
		return;
	for (int r = 0; r < height / 2; ++r) {
		uint8_t* a = pixels + size_t(r) * pitch;
		std::swap_ranges(a, a + pitch, pixels + size_t(height - 1 - r) * pitch);
	}
}

} // namespace pixel
} // namespace video
} // namespace engine
