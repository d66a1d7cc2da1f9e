#include "video/CImageLoaderBMP.h"

#include "imageFileRead.h"
#include "video/CColorConverter.h"
#include "video/CImage.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace engine
{
namespace video
{

namespace
{

const unsigned kFileHeaderBytes = 14;
const unsigned kInfoHeaderBytes = 40;
const unsigned kMaxPaletteEntries = 256;

// Where run-length units land: the stored rows of rowUnits units each (their
// padding's among them), units past the width dropped, each unit a palette index
// written straight as its pixel, so no buffer of the stored rows is ever held.
struct PixelRows
{
	uint16_t* pixels;
	size_t width, rowUnits, rows;
	size_t pitch; // pixels from one image row to the next, as the image gives it
	bool flip;    // stored bottom-up
	const uint16_t* colours;

	uint16_t* row(size_t line) const { return pixels + (flip ? rows - 1 - line : line) * pitch; }

	// n units from unit start on, the k-th of them index(k); they stay within the rows.
	template <class Index>
	void write(size_t start, size_t n, Index index) const
	{
		size_t line = start / rowUnits, column = start % rowUnits;
		uint16_t* out = row(line);
		for (size_t k = 0; k < n; ++k) {
			if (column < width)
				out[column] = colours[index(k)];
			if (++column == rowUnits && k + 1 < n) {
				column = 0;
				out = row(++line);
			}
		}
	}
};

// RLE8 and RLE4 as the BMP standard gives them, into rows x rowUnits units of
// output. Positions count units: bytes for RLE8, pixels for RLE4. Decoding
// stops at the end-of-bitmap code, when the output is full or when the input is
// used up; a run that would pass the end of the output is cut there. What is
// not decoded keeps palette index 0.
void decodeRunLength(const uint8_t* in, size_t inSize, const PixelRows& out, bool nibbles)
{
	const size_t rowUnits = out.rowUnits, rows = out.rows;
	const size_t total = rowUnits * rows;
	size_t line = 0, column = 0;
	// A run that fills its row to the end stays on that row, so that the end of
	// line after it moves to the next row and not the one after.
	const auto runEndsAt = [&](size_t end) {
		line = (end - 1) / rowUnits;
		column = end - line * rowUnits;
	};
	size_t i = 0;
	while (i + 2 <= inSize) {
		// Deltas can move the position anywhere; past the end nothing more fits.
		const size_t start = line < rows && column < total ? line * rowUnits + column : total;
		const unsigned count = in[i], code = in[i + 1];
		i += 2;
		if (count) {
			if (start >= total)
				return;
			const size_t n = count < total - start ? count : total - start;
			if (nibbles)
				out.write(start, n, [code](size_t k) { return (k & 1) ? (code & 0x0F) : (code >> 4); });
			else
				out.write(start, n, [code](size_t) { return code; });
			runEndsAt(start + n);
			continue;
		}
		switch (code) {
		case 0: // end of line
			++line;
			column = 0;
			break;
		case 1: // end of bitmap
			return;
		case 2: // delta
			if (i + 2 > inSize)
				return;
			column += in[i];
			line += in[i + 1];
			i += 2;
			break;
		default: { // absolute run of code units
			if (start >= total)
				return;
			const size_t bytes = nibbles ? (code + 1u) / 2u : code;
			const size_t held = bytes < inSize - i ? bytes : inSize - i;
			const size_t units = nibbles ? (code < held * 2 ? code : held * 2) : held;
			const size_t n = units < total - start ? units : total - start;
			const uint8_t* run = in + i;
			if (nibbles)
				out.write(start, n, [run](size_t k) { return (run[k / 2] >> ((k & 1) ? 0 : 4)) & 0x0F; });
			else
				out.write(start, n, [run](size_t k) { return run[k]; });
			if (n)
				runEndsAt(start + n);
			if (held < bytes)
				return;                     // the input ended inside the run
			i += (bytes + 1u) & ~size_t(1); // runs end on an even byte offset
			break;
		}
		}
	}
}

// One stored row of uncoded pixels into its row of the image.
void convertRow(unsigned bits, const uint8_t* in, uint8_t* out, int width, const uint32_t* palette,
                unsigned paletteSize)
{
	uint16_t* out16 = reinterpret_cast<uint16_t*>(out);
	switch (bits) {
	case 1: CColorConverter::convert1BitTo16Bit(in, out16, width, 1, 0, false, palette, paletteSize); break;
	case 4: CColorConverter::convert4BitTo16Bit(in, out16, width, 1, 0, false, palette, paletteSize); break;
	case 8: CColorConverter::convert8BitTo16Bit(in, out16, width, 1, 0, false, palette, paletteSize); break;
	case 16: CColorConverter::convert16BitTo16Bit(in, out16, width, 1, 0, false); break;
	case 24: CColorConverter::convert24BitTo24Bit(in, out, width, 1, 0, false, true); break;
	case 32: CColorConverter::convert32BitTo32Bit(in, reinterpret_cast<uint32_t*>(out), width, 1, 0, false); break;
	}
}

} // namespace

bool CImageLoaderBMP::isALoadableFileExtension(const char* fileName) const
{
	return fileName && (std::strstr(fileName, ".bmp") || std::strstr(fileName, ".BMP"));
}

bool CImageLoaderBMP::isALoadableFileFormat(io::IReadFile* file) const
{
	uint8_t id[2];
	return file && imagefile::readExact(file, id, 2) && imagefile::le16(id) == 0x4D42;
}

IImage* CImageLoaderBMP::loadImage(io::IReadFile* file) const
{
	using namespace imagefile;
	if (!file)
		return nullptr;

	uint8_t h[kFileHeaderBytes + kInfoHeaderBytes];
	if (!readExact(file, h, sizeof(h))) {
		refuse("BMP header is truncated", file);
		return nullptr;
	}
	if (le16(h) != 0x4D42) {
		// Not a fault of the file: another loader may take it.
		refuse("Not a BMP file", file, ELL_INFORMATION);
		return nullptr;
	}

	const uint32_t dataOffset = le32(h + 10);
	const uint32_t headerSize = le32(h + 14);
	const int32_t width = static_cast<int32_t>(le32(h + 18));
	int32_t height = static_cast<int32_t>(le32(h + 22));
	const unsigned bits = le16(h + 28);
	const uint32_t compression = le32(h + 30);
	uint32_t dataSize = le32(h + 34);

	if (compression > 2) {
		refuse("Compression mode not supported.", file, ELL_ERROR);
		return nullptr;
	}
	if (headerSize < kInfoHeaderBytes || headerSize > 0x10000) {
		refuse("BMP header kind not supported", file);
		return nullptr;
	}
	if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
		refuse("BMP bit depth not supported", file);
		return nullptr;
	}
	if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4)) {
		refuse("BMP compression does not match its bit depth", file);
		return nullptr;
	}
	// A negative height stores the rows top-down.
	const bool topDown = height < 0;
	if (height == INT32_MIN || width <= 0 || height == 0) {
		refuse("BMP size is invalid", file);
		return nullptr;
	}
	if (topDown)
		height = -height;

	const ECOLOR_FORMAT format = bits <= 16 ? ECF_A1R5G5B5 : (bits == 24 ? ECF_R8G8B8 : ECF_A8R8G8B8);
	const core::dimension2d<int> size(width, height);
	if (!CImage::fitsLimit(format, size)) {
		refuse("BMP image is too large", file);
		return nullptr;
	}

	// The palette lies between the whole header (whatever its kind) and the pixels.
	const uint32_t paletteStart = kFileHeaderBytes + headerSize;
	if (dataOffset < paletteStart) {
		refuse("BMP pixel data offset lies inside the header", file);
		return nullptr;
	}
	uint32_t palette[kMaxPaletteEntries];
	unsigned paletteSize = 0;
	if (bits <= 8) {
		const uint32_t entries = (dataOffset - paletteStart) / 4;
		paletteSize = entries < kMaxPaletteEntries ? entries : kMaxPaletteEntries;
		uint8_t raw[kMaxPaletteEntries * 4];
		if (!file->seek(static_cast<long>(paletteStart)) || !readExact(file, raw, paletteSize * 4u)) {
			refuse("BMP palette is truncated", file);
			return nullptr;
		}
		for (unsigned i = 0; i < paletteSize; ++i)
			palette[i] = le32(raw + 4 * i) & 0x00FFFFFFu;
	}

	if (!file->seek(static_cast<long>(dataOffset))) {
		refuse("BMP pixel data is missing", file);
		return nullptr;
	}
	const uint64_t available = remaining(file);
	const uint64_t rowBytes = (uint64_t(width) * bits + 7) / 8;
	const unsigned pad = static_cast<unsigned>((4 - rowBytes % 4) % 4);
	const size_t stride = static_cast<size_t>(rowBytes + pad);

	// Uncoded rows the file does not hold are refused before their memory.
	const uint64_t needed = uint64_t(stride) * uint64_t(height) - pad; // the last row's padding may be missing
	if (compression == 0 && needed > available) {
		refuse("BMP pixel data is truncated", file);
		return nullptr;
	}

	// Beyond the image the loader holds the run-length data (no more than the file
	// gives) or one stored row, never the stored rows whole: with one pixel a row
	// they are twice the image, and run-length rows need no bytes in the file.
	uint64_t coded = 0;
	if (compression != 0) {
		dataSize = (dataSize + 3u) & ~3u;
		coded = (dataSize == 0 || dataSize > available) ? available : dataSize;
	}
	// Run-length rows with no coded byte need no buffer: every pixel keeps index 0.
	Block in(static_cast<size_t>(compression != 0 ? coded : stride)); // the coded data, or a row
	if ((compression == 0 || coded) && (!in.Data || !readExact(file, in.Data, static_cast<size_t>(coded)))) {
		refuse("BMP pixel data is truncated", file);
		return nullptr;
	}

	CImage* image = newImage(format, size, file, "BMP image is too large");
	if (!image)
		return nullptr;
	const bool flip = !topDown;
	uint8_t* out = static_cast<uint8_t*>(image->lock());
	if (compression == 0) {
		const size_t pitch = image->getPitch();
		for (int32_t y = 0; y < height; ++y) {
			if (!readExact(file, in.Data, y + 1 < height ? stride : static_cast<size_t>(rowBytes))) {
				image->drop();
				refuse("BMP pixel data is truncated", file);
				return nullptr;
			}
			convertRow(bits, in.Data, out + pitch * static_cast<size_t>(flip ? height - 1 - y : y), width, palette,
			           paletteSize);
		}
	} else {
		// The converter's own colour for each index; what is not decoded keeps index 0.
		uint8_t indices[kMaxPaletteEntries];
		uint16_t colours[kMaxPaletteEntries];
		for (unsigned i = 0; i < kMaxPaletteEntries; ++i)
			indices[i] = static_cast<uint8_t>(i);
		CColorConverter::convert8BitTo16Bit(indices, colours, kMaxPaletteEntries, 1, 0, false, palette, paletteSize);
		uint16_t* pixels = reinterpret_cast<uint16_t*>(out);
		const size_t pitch = image->getPitch() / sizeof(uint16_t);
		for (size_t y = 0; y < size_t(height); ++y)
			std::fill(pixels + y * pitch, pixels + y * pitch + size_t(width), colours[0]);
		const bool nibbles = compression == 2;
		const PixelRows rows{pixels, size_t(width), nibbles ? stride * 2 : stride, size_t(height), pitch,
		                     flip,   colours};
		if (coded)
			decodeRunLength(in.Data, static_cast<size_t>(coded), rows, nibbles);
	}
	if (bits == 16) {
		makeOpaque(image); // 16-bit BMP pixels have no alpha
	} else if (bits == 32) {
		// The fourth byte is reserved in plain BMPs: when no pixel sets it,
		// the picture is opaque rather than invisible.
		uint32_t* p = reinterpret_cast<uint32_t*>(out);
		const unsigned count = image->getImageDataSizeInPixels();
		bool anyAlpha = false;
		for (unsigned i = 0; i < count && !anyAlpha; ++i)
			anyAlpha = (p[i] >> 24) != 0;
		if (!anyAlpha)
			makeOpaque(image);
	}
	image->unlock();
	return image;
}

IImageLoader* createImageLoaderBMP() { return new (EMH_DEFAULT) CImageLoaderBMP(); }

} // namespace video
} // namespace engine
