#include "video/CColorConverter.h"

#include "video/CImage.h"

#include <cstring>

namespace engine
{
namespace video
{

namespace
{

uint16_t read16(const uint8_t* p)
{
	return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t read32(const uint8_t* p)
{
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void write16(uint8_t* p, uint16_t v)
{
	std::memcpy(p, &v, 2);
}

void write32(uint8_t* p, uint32_t v)
{
	std::memcpy(p, &v, 4);
}

uint16_t loadWord16(const uint8_t* p)
{
	uint16_t v;
	std::memcpy(&v, p, 2);
	return v;
}

uint32_t loadWord32(const uint8_t* p)
{
	uint32_t v;
	std::memcpy(&v, p, 4);
	return v;
}

uint32_t rotateLeft8(uint32_t v)
{
	return (v << 8) | (v >> 24);
}

uint16_t paletteEntry(const uint32_t* palette, unsigned paletteSize, unsigned index)
{
	return index < paletteSize ? X8R8G8B8toA1R5G5B5(palette[index]) : uint16_t(0x8000);
}

// Output row r of a converter: counted from the bottom when flipping.
template <class T>
T* outputRow(T* out, int width, int height, int row, bool flip)
{
	return out + static_cast<ptrdiff_t>(flip ? height - 1 - row : row) * width;
}

} // namespace

void CColorConverter::convert_viaFormat(const void* source, ECOLOR_FORMAT sourceFormat, int count, void* target,
                                        ECOLOR_FORMAT targetFormat)
{
	if (!source || !target || count <= 0)
		return;
	const uint8_t* in = static_cast<const uint8_t*>(source);
	uint8_t* out = static_cast<uint8_t*>(target);

	if (sourceFormat == targetFormat) {
		const unsigned bits = CImage::getBitsPerPixelFromFormat(sourceFormat);
		std::memmove(out, in, static_cast<size_t>(count) * (bits / 8));
		return;
	}

	for (int i = 0; i < count; ++i) {
		switch (sourceFormat) {
		case ECF_A1R5G5B5: {
			const uint16_t c = loadWord16(in);
			in += 2;
			const unsigned r = (c >> 10) & 0x1F, g = (c >> 5) & 0x1F, b = c & 0x1F;
			switch (targetFormat) {
			case ECF_R5G6B5:
				write16(out, static_cast<uint16_t>(((c & 0x7C00) << 1) | ((c & 0x03E0) << 1) | (c & 0x001F)));
				out += 2;
				break;
			case ECF_R8G8B8:
				out[0] = static_cast<uint8_t>(r << 3);
				out[1] = static_cast<uint8_t>(g << 3);
				out[2] = static_cast<uint8_t>(b << 3);
				out += 3;
				break;
			case ECF_A8R8G8B8:
				write32(out, A1R5G5B5toA8R8G8B8(c));
				out += 4;
				break;
			default:
				return;
			}
			break;
		}
		case ECF_R5G6B5: {
			const uint16_t c = loadWord16(in);
			in += 2;
			const unsigned r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
			switch (targetFormat) {
			case ECF_A1R5G5B5:
				write16(out, static_cast<uint16_t>(0x8000 | ((c & 0xF800) >> 1) | ((c & 0x07C0) >> 1) | (c & 0x1F)));
				out += 2;
				break;
			case ECF_R8G8B8:
				out[0] = static_cast<uint8_t>(r << 3);
				out[1] = static_cast<uint8_t>(g << 2);
				out[2] = static_cast<uint8_t>(b << 3);
				out += 3;
				break;
			case ECF_A8R8G8B8:
				write32(out, 0xFF000000u | ((r << 3) << 16) | ((g << 2) << 8) | (b << 3));
				out += 4;
				break;
			default:
				return;
			}
			break;
		}
		case ECF_R8G8B8: {
			const unsigned r = in[0], g = in[1], b = in[2];
			in += 3;
			switch (targetFormat) {
			case ECF_A1R5G5B5:
				write16(out, static_cast<uint16_t>(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)));
				out += 2;
				break;
			case ECF_R5G6B5:
				write16(out, static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
				out += 2;
				break;
			case ECF_A8R8G8B8:
				write32(out, 0xFF000000u | (r << 16) | (g << 8) | b);
				out += 4;
				break;
			default:
				return;
			}
			break;
		}
		case ECF_A8R8G8B8: {
			const uint32_t c = loadWord32(in);
			in += 4;
			const unsigned r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
			switch (targetFormat) {
			case ECF_A1R5G5B5:
				write16(out, A8R8G8B8toA1R5G5B5(c));
				out += 2;
				break;
			case ECF_R5G6B5:
				write16(out, static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
				out += 2;
				break;
			case ECF_R8G8B8:
				out[0] = static_cast<uint8_t>(r);
				out[1] = static_cast<uint8_t>(g);
				out[2] = static_cast<uint8_t>(b);
				out += 3;
				break;
			case ECF_R8G8B8A8:
				write32(out, rotateLeft8(c));
				out += 4;
				break;
			default:
				return;
			}
			break;
		}
		default:
			return;
		}
	}
}

void CColorConverter::convert1BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad,
                                         bool flip, const uint32_t* palette, unsigned paletteSize)
{
	if (!in || !out)
		return;
	const bool usePalette = palette && paletteSize >= 2;
	const uint16_t colour[2] = {usePalette ? paletteEntry(palette, paletteSize, 0) : uint16_t(0x8000),
	                            usePalette ? paletteEntry(palette, paletteSize, 1) : uint16_t(0xFFFF)};
	for (int y = 0; y < height; ++y) {
		uint16_t* row = outputRow(out, width, height, y, flip);
		int shift = 7;
		for (int x = 0; x < width; ++x) {
			row[x] = colour[(*in >> shift) & 1];
			if (--shift < 0) {
				shift = 7;
				++in;
			}
		}
		if (shift != 7) // the partly used byte ends the row
			++in;
		in += linePad;
	}
}

void CColorConverter::convert4BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad,
                                         bool flip, const uint32_t* palette, unsigned paletteSize)
{
	if (!in || !out)
		return;
	for (int y = 0; y < height; ++y) {
		uint16_t* row = outputRow(out, width, height, y, flip);
		for (int x = 0; x < width; ++x) {
			const unsigned index = (x & 1) ? (in[x / 2] & 0x0F) : (in[x / 2] >> 4);
			row[x] = paletteEntry(palette, paletteSize, index);
		}
		in += (width + 1) / 2 + linePad;
	}
}

void CColorConverter::convert8BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad,
                                         bool flip, const uint32_t* palette, unsigned paletteSize)
{
	if (!in || !out)
		return;
	for (int y = 0; y < height; ++y) {
		uint16_t* row = outputRow(out, width, height, y, flip);
		for (int x = 0; x < width; ++x)
			row[x] = paletteEntry(palette, paletteSize, in[x]);
		in += width + linePad;
	}
}

void CColorConverter::convert16BitTo16Bit(const uint8_t* in, uint16_t* out, int width, int height, int linePad,
                                          bool flip)
{
	if (!in || !out)
		return;
	for (int y = 0; y < height; ++y) {
		uint16_t* row = outputRow(out, width, height, y, flip);
		for (int x = 0; x < width; ++x)
			row[x] = read16(in + 2 * x);
		in += 2 * width + linePad;
	}
}

void CColorConverter::convert24BitTo24Bit(const uint8_t* in, uint8_t* out, int width, int height, int linePad,
                                          bool flip, bool swap)
{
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
	if (!in || !out)
		return;
	for (int y = 0; y < height; ++y) {
		uint32_t* row = outputRow(out, width, height, y, flip);
		for (int x = 0; x < width; ++x)
			row[x] = read32(in + 4 * x);
		in += 4 * width + linePad;
	}
}

} // namespace video
} // namespace engine
