#include "video/CImageLoaderBMP.h"

#include "imageFileRead.h"
#include "video/CColorConverter.h"
#include "video/CImage.h"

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

void putNibble(uint8_t* out, size_t unit, unsigned value)
{
	uint8_t& b = out[unit / 2];
	b = (unit & 1) ? static_cast<uint8_t>((b & 0xF0) | (value & 0x0F))
	               : static_cast<uint8_t>((b & 0x0F) | (value << 4));
}

// RLE8 and RLE4 as the BMP standard gives them, into rows x rowBytes bytes of
// output. Positions count units: bytes for RLE8, pixels for RLE4. Decoding
// stops at the end-of-bitmap code, when the output is full or when the input is
// used up; a run that would pass the end of the output is cut there. What is
// not decoded keeps palette index 0.
void decodeRunLength(const uint8_t* in, size_t inSize, uint8_t* out, size_t rowBytes, size_t rows, bool nibbles)
{
	const size_t rowUnits = nibbles ? rowBytes * 2 : rowBytes;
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
			if (nibbles) {
				for (size_t k = 0; k < n; ++k)
					putNibble(out, start + k, (k & 1) ? (code & 0x0F) : (code >> 4));
			} else {
				std::memset(out + start, static_cast<int>(code), n);
			}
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
			if (nibbles) {
				for (size_t k = 0; k < n; ++k)
					putNibble(out, start + k, (in[i + k / 2] >> ((k & 1) ? 0 : 4)) & 0x0F);
			} else {
				std::memcpy(out + start, in + i, n);
			}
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
	const uint64_t rowsBytes = (rowBytes + pad) * uint64_t(height);

	// Uncoded rows the file does not hold are refused before their memory.
	const uint64_t needed = rowsBytes - pad; // the last row's padding may be missing
	if (compression == 0 && needed > available) {
		refuse("BMP pixel data is truncated", file);
		return nullptr;
	}

	// The rows as stored (decoded first when run-length coded), with room for
	// the last row's padding.
	Block rows(static_cast<size_t>(rowsBytes));
	if (!rows.Data) {
		refuse("BMP image is too large", file);
		return nullptr;
	}
	if (compression == 0) {
		if (!readExact(file, rows.Data, static_cast<size_t>(needed))) {
			refuse("BMP pixel data is truncated", file);
			return nullptr;
		}
		std::memset(rows.Data + needed, 0, pad);
	} else {
		dataSize = (dataSize + 3u) & ~3u;
		const uint64_t coded = (dataSize == 0 || dataSize > available) ? available : dataSize;
		Block in(static_cast<size_t>(coded));
		if ((coded && !in.Data) || !readExact(file, in.Data, static_cast<size_t>(coded))) {
			refuse("BMP pixel data is truncated", file);
			return nullptr;
		}
		std::memset(rows.Data, 0, static_cast<size_t>(rowsBytes));
		decodeRunLength(in.Data, static_cast<size_t>(coded), rows.Data, static_cast<size_t>(rowBytes + pad),
		                static_cast<size_t>(height), compression == 2);
	}

	CImage* image = newImage(format, size, file, "BMP image is too large");
	if (!image)
		return nullptr;
	const bool flip = !topDown;
	void* out = image->lock();
	switch (bits) {
	case 1:
		CColorConverter::convert1BitTo16Bit(rows.Data, static_cast<uint16_t*>(out), width, height, pad, flip, palette,
		                                    paletteSize);
		break;
	case 4:
		CColorConverter::convert4BitTo16Bit(rows.Data, static_cast<uint16_t*>(out), width, height, pad, flip, palette,
		                                    paletteSize);
		break;
	case 8:
		CColorConverter::convert8BitTo16Bit(rows.Data, static_cast<uint16_t*>(out), width, height, pad, flip, palette,
		                                    paletteSize);
		break;
	case 16:
		CColorConverter::convert16BitTo16Bit(rows.Data, static_cast<uint16_t*>(out), width, height, pad, flip);
		makeOpaque(image); // 16-bit BMP pixels have no alpha
		break;
	case 24:
		CColorConverter::convert24BitTo24Bit(rows.Data, static_cast<uint8_t*>(out), width, height, pad, flip, true);
		break;
	case 32: {
		CColorConverter::convert32BitTo32Bit(rows.Data, static_cast<uint32_t*>(out), width, height, pad, flip);
		// The fourth byte is reserved in plain BMPs: when no pixel sets it,
		// the picture is opaque rather than invisible.
		uint32_t* p = static_cast<uint32_t*>(out);
		const unsigned count = image->getImageDataSizeInPixels();
		bool anyAlpha = false;
		for (unsigned i = 0; i < count && !anyAlpha; ++i)
			anyAlpha = (p[i] >> 24) != 0;
		if (!anyAlpha)
			makeOpaque(image);
		break;
	}
	}
	image->unlock();
	return image;
}

IImageLoader* createImageLoaderBMP() { return new (EMH_DEFAULT) CImageLoaderBMP(); }

} // namespace video
} // namespace engine
