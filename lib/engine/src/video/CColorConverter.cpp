/*
 * Converts pixels between colour formats, either as a run of pixels or as a whole image.
 * convert_viaFormat takes each pixel through a 32-bit ARGB value, so every source format needs one
 * reading rule and every target one writing rule. The image conversions share convertRows, which
 * handles padding and flipping while a small function per format fetches one pixel; the 24-bit
 * case has its own loop. Output rows are packed without padding.
 */
#include "video/CColorConverter.h"

#include "pixelWords.h"
#include "video/CImage.h"

#include <cstring>

namespace engine
{
namespace video
{

using namespace pixel;

namespace
{

// An index past the palette gives 0x8000, black with the alpha bit set: with 10 entries, index 12
// does so. Only paletteSize is checked, so a null palette must come with a size of 0.
uint16_t paletteEntry(const uint32_t* palette, unsigned paletteSize, unsigned index)
{
	return index < paletteSize ? X8R8G8B8toA1R5G5B5(palette[index]) : uint16_t(0x8000);
}

// Runs pixel(input row, x) over height rows of width pixels. Each input row
// is rowBytes long and followed by linePad bytes; output rows are written from
// the top, or from the bottom up when flipping.
template <class T, class Pixel>
void convertRows(const uint8_t* in, T* out, int width, int height, size_t rowBytes, int linePad, bool flip, Pixel pixel)
{
	if (!in || !out)
		return;
	for (int y = 0; y < height; ++y) {
		// The row number is widened before multiplying, since the product can exceed an int: row
		// 40000 at width 70000 starts at pixel 2800000000. When flipping three rows, input row 0
		// goes to output row 2.
		T* row = out + static_cast<ptrdiff_t>(flip ? height - 1 - y : y) * width;
		for (int x = 0; x < width; ++x)
			row[x] = static_cast<T>(pixel(in, x));
		in += rowBytes + linePad;
	}
}

} // namespace

void CColorConverter::convert_viaFormat(const void* source, ECOLOR_FORMAT sourceFormat, int count, void* target,
                                        ECOLOR_FORMAT targetFormat)
{
	if (!source || !target || count <= 0)
		return;
	const uint8_t* in = static_cast<const uint8_t*>(source);
	uint8_t* out = static_cast<uint8_t*>(target);
	const unsigned inBytes = CImage::getBitsPerPixelFromFormat(sourceFormat) / 8;
	const unsigned outBytes = CImage::getBitsPerPixelFromFormat(targetFormat) / 8;

	// Equal formats are copied before the table is consulted, so this also serves formats the
	// table lacks. memmove allows the two ranges to overlap.
	if (sourceFormat == targetFormat) {
		std::memmove(out, in, static_cast<size_t>(count) * inBytes);
		return;
	}
	// The table: any pair of the first four formats, and A8R8G8B8 to R8G8B8A8.
	const bool firstFour = sourceFormat <= ECF_A8R8G8B8 && targetFormat <= ECF_A8R8G8B8;
	// Other pairs return with the target untouched and no report. The test relies on the four
	// formats being the lowest enum values, with ECF_A8R8G8B8 the last of them.
	if (!firstFour && !(sourceFormat == ECF_A8R8G8B8 && targetFormat == ECF_R8G8B8A8))
		return;

	// A pixel is read completely before its result is written, so converting in place works if the
	// target pixels are no wider than the source's. Going from 16 to 32 bits in place would
	// overwrite pixels not yet read.
	for (int i = 0; i < count; ++i, in += inBytes, out += outBytes) {
		// Every rule of the table is the source's channels as 8-bit values
		// (narrow channels shifted up, A1R5G5B5 widened by replication only on
		// its way to A8R8G8B8), then the target's top bits of each.
		uint32_t argb;
		switch (sourceFormat) {
		case ECF_A1R5G5B5: {
			// Full red with alpha, 0xFC00, becomes 0xFFF80000 by shifting, so R8G8B8 receives red
			// 248.
			const uint16_t c = load16(in);
			argb = targetFormat == ECF_A8R8G8B8 ? A1R5G5B5toA8R8G8B8(c)
			                                    : ((c & 0x8000) ? 0xFF000000u : 0u) | ((c & 0x7C00u) << 9) |
			                                          ((c & 0x03E0u) << 6) | ((c & 0x001Fu) << 3);
			break;
		}
		case ECF_R5G6B5: {
			const uint16_t c = load16(in);
			// The source has no alpha, so the pixel is made opaque. White, 0xFFFF, becomes
			// 0xFFF8FCF8, green keeping its sixth bit.
			argb = 0xFF000000u | ((c & 0xF800u) << 8) | ((c & 0x07E0u) << 5) | ((c & 0x001Fu) << 3);
			break;
		}
		case ECF_R8G8B8: argb = 0xFF000000u | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2]; break;
		// Only A8R8G8B8 gets here, as the check before the loop rejects other sources.
		default: argb = load32(in); break;
		}
		const unsigned r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
		switch (targetFormat) {
		case ECF_A1R5G5B5: store16(out, A8R8G8B8toA1R5G5B5(argb)); break;
		// Low bits are cut off, not rounded: red 200, green 100 and blue 50 become 25, 25 and 6,
		// packed as 0xCB26.
		case ECF_R5G6B5: store16(out, static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))); break;
		case ECF_R8G8B8:
			out[0] = static_cast<uint8_t>(r);
			out[1] = static_cast<uint8_t>(g);
			out[2] = static_cast<uint8_t>(b);
			break;
		case ECF_A8R8G8B8: store32(out, argb); break;
		// Only R8G8B8A8 remains. The rotation moves alpha from the top byte to the bottom:
		// 0x80112233 becomes 0x11223380.
		default: store32(out, rotateLeft8(argb)); break;
		}
	}
}

void CColorConverter::convert1BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad,
                                         bool flip, const uint32_t* palette, unsigned paletteSize)
{
	// A palette of fewer than two entries is ignored as a whole, in favour of black and white.
	const bool usePalette = palette && paletteSize >= 2;
	const uint16_t colour[2] = {usePalette ? paletteEntry(palette, paletteSize, 0) : uint16_t(0x8000),
	                            usePalette ? paletteEntry(palette, paletteSize, 1) : uint16_t(0xFFFF)};
	// A partly used byte ends each row.
	convertRows(in, out, width, height, (size_t(width) + 7) / 8, linePad, flip,
	            [&](const uint8_t* row, int x) { return colour[(row[x / 8] >> (7 - x % 8)) & 1]; });
}

void CColorConverter::convert4BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad,
                                         bool flip, const uint32_t* palette, unsigned paletteSize)
{
	// The high nibble is the left pixel: byte 0x3A gives indices 3 and 10. An odd width rounds up,
	// so 5 pixels take 3 bytes.
	convertRows(in, out, width, height, (size_t(width) + 1) / 2, linePad, flip, [&](const uint8_t* row, int x) {
		return paletteEntry(palette, paletteSize, (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4));
	});
}

void CColorConverter::convert8BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad,
                                         bool flip, const uint32_t* palette, unsigned paletteSize)
{
	convertRows(in, out, width, height, size_t(width), linePad, flip,
	            [&](const uint8_t* row, int x) { return paletteEntry(palette, paletteSize, row[x]); });
}

void CColorConverter::convert16BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad,
                                          bool flip)
{
	// Assembles the value from little-endian bytes, so the result does not depend on the host's
	// byte order.
	convertRows(in, out, width, height, size_t(width) * 2, linePad, flip,
	            [](const uint8_t* row, int x) { return le16(row + 2 * x); });
}

void CColorConverter::convert24BitTo24Bit(const uint8_t* in, uint8_t* out, int width, int height, int linePad,
                                          bool flip, bool swap)
{
	// Input and output must not overlap: memcpy forbids it, and the swap would read bytes it had
	// already replaced. convertRows does not fit here because a pixel is three separate bytes.
	if (!in || !out)
		return;
	const size_t rowBytes = static_cast<size_t>(width) * 3;
	for (int y = 0; y < height; ++y) {
		uint8_t* row = out + static_cast<size_t>(flip ? height - 1 - y : y) * rowBytes;
		if (swap) {
			for (size_t x = 0; x < rowBytes; x += 3) {
				row[x] = in[x + 2];
				row[x + 1] = in[x + 1];
				row[x + 2] = in[x];
			}
		} else {
			std::memcpy(row, in, rowBytes);
		}
		in += rowBytes + linePad;
	}
}

void CColorConverter::convert32BitTo32Bit(const uint8_t* in, uint32_t* out, int width, int height, int linePad,
                                          bool flip)
{
	convertRows(in, out, width, height, size_t(width) * 4, linePad, flip,
	            [](const uint8_t* row, int x) { return le32(row + 4 * x); });
}

} // namespace video
} // namespace engine
