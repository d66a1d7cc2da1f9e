#pragma once
// Pixel conversions between colour formats, and the row converters of the
// image loaders. The row converters read height rows of width pixels, skip
// linePad bytes after each input row and write packed output rows from the
// top, or from the bottom up when flip is set. They trust their caller: the
// input must hold every row it names, the output every pixel.
#include "video/SColor.h"

#include <cstdint>

namespace engine
{
namespace video
{

class CColorConverter
{
public:
	//! Converts count pixels; a pair of formats not in the table changes nothing.
	static void convert_viaFormat(const void* source, ECOLOR_FORMAT sourceFormat, int count, void* target,
	                              ECOLOR_FORMAT targetFormat);

	//! Most significant bit first, into A1R5G5B5. With a palette (at least two
	//! 0x00RRGGBB entries) a bit picks its entry; without one a set bit is
	//! white and a clear one black.
	static void convert1BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad, bool flip,
	                               const uint32_t* palette = nullptr, unsigned paletteSize = 0);
	//! High nibble first; palette entries 0x00RRGGBB, opaque. An index beyond
	//! the palette gives opaque black.
	static void convert4BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad, bool flip,
	                               const uint32_t* palette, unsigned paletteSize);
	static void convert8BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad, bool flip,
	                               const uint32_t* palette, unsigned paletteSize);
	//! Little-endian 16-bit words copied.
	static void convert16BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad, bool flip);
	//! Copied, or with swap the first and third byte of every pixel exchanged.
	static void convert24BitTo24Bit(const uint8_t* in, uint8_t* out, int width, int height, int linePad, bool flip,
	                                bool swap);
	//! Little-endian 32-bit words copied.
	static void convert32BitTo32Bit(const uint8_t* in, uint32_t* out, int width, int height, int linePad, bool flip);
};

} // namespace video
} // namespace engine
