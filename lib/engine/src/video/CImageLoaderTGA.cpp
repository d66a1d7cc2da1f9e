#include "video/CImageLoaderTGA.h"

#include "imageFileRead.h"
#include "video/CColorConverter.h"
#include "video/CImage.h"

#include <cstring>

namespace engine
{
namespace video
{

namespace
{

const unsigned kHeaderBytes = 18;
const unsigned kFooterBytes = 26;
const char kSignature[] = "TRUEVISION-XFILE."; // with its zero: 18 bytes

// Run-length packets into out (count bytes of pixels of pixelBytes each) until
// it is full or the input is used up; a packet that would run past the end of
// the output is cut there. What is not decoded stays zero.
void decodeRunLength(const uint8_t* in, size_t inSize, uint8_t* out, size_t count, unsigned pixelBytes)
{
	size_t i = 0, o = 0;
	while (o < count && i < inSize) {
		const unsigned packet = in[i++];
		const size_t pixels = (packet & 0x7F) + 1u;
		const size_t room = (count - o) / pixelBytes;
		const size_t n = pixels < room ? pixels : room;
		if (packet >= 128) {
			if (inSize - i < pixelBytes)
				return;
			for (size_t k = 0; k < n; ++k, o += pixelBytes)
				std::memcpy(out + o, in + i, pixelBytes);
			i += pixelBytes;
		} else {
			const size_t held = (inSize - i) / pixelBytes;
			const size_t whole = n < held ? n : held;
			std::memcpy(out + o, in + i, whole * pixelBytes);
			o += whole * pixelBytes;
			if (whole < n)
				return;
			i += pixels * pixelBytes;
		}
	}
}

} // namespace

bool CImageLoaderTGA::isALoadableFileExtension(const char* fileName) const
{
	return fileName && (std::strstr(fileName, ".tga") || std::strstr(fileName, ".TGA"));
}

bool CImageLoaderTGA::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file || file->getSize() < static_cast<long>(kFooterBytes))
		return false;
	uint8_t footer[kFooterBytes];
	if (!file->seek(file->getSize() - kFooterBytes) || !imagefile::readExact(file, footer, kFooterBytes))
		return false;
	return std::memcmp(footer + 8, kSignature, sizeof(kSignature)) == 0;
}

IImage* CImageLoaderTGA::loadImage(io::IReadFile* file) const
{
	using namespace imagefile;
	if (!file)
		return nullptr;

	uint8_t h[kHeaderBytes];
	if (!readExact(file, h, kHeaderBytes)) {
		refuse("TGA header is truncated", file);
		return nullptr;
	}
	const unsigned idLength = h[0], colourMapType = h[1], imageType = h[2];
	const unsigned colourMapLength = le16(h + 5), colourMapEntryBits = h[7];
	const int width = le16(h + 12), height = le16(h + 14);
	const unsigned depth = h[16], descriptor = h[17];

	// The identification field and the colour map are skipped; neither is used.
	const uint64_t skipped =
	    idLength + (colourMapType ? uint64_t(colourMapLength) * ((colourMapEntryBits + 7) / 8) : 0);
	if (skipped > remaining(file) || !file->seek(static_cast<long>(skipped), true)) {
		refuse("TGA header is truncated", file);
		return nullptr;
	}
	if (imageType != 2 && imageType != 10) {
		refuse("Unsupported TGA file type", file, ELL_ERROR);
		return nullptr;
	}
	if (depth != 16 && depth != 24 && depth != 32) {
		refuse("Unsupported TGA format", file, ELL_ERROR);
		return nullptr;
	}
	if (width == 0 || height == 0) {
		refuse("TGA size is invalid", file);
		return nullptr;
	}
	const ECOLOR_FORMAT format = depth == 16 ? ECF_A1R5G5B5 : (depth == 24 ? ECF_R8G8B8 : ECF_A8R8G8B8);
	const core::dimension2d<int> size(width, height);
	if (!CImage::fitsLimit(format, size)) {
		refuse("TGA image is too large", file);
		return nullptr;
	}

	const unsigned pixelBytes = depth / 8;
	const size_t pixelCount = size_t(width) * size_t(height);
	const size_t pixelBytesTotal = pixelCount * pixelBytes;
	const uint64_t available = remaining(file);
	// A file too short for its pixels is refused before their memory. A
	// run-length packet is at least a header and one pixel and gives at most
	// 128 pixels.
	const bool tooShort =
	    imageType == 2 ? pixelBytesTotal > available : (available / (1 + pixelBytes) + 1) * 128 < pixelCount;
	if (tooShort) {
		refuse("TGA pixel data is truncated", file);
		return nullptr;
	}
	Block pixels(pixelBytesTotal);
	if (!pixels.Data) {
		refuse("TGA image is too large", file);
		return nullptr;
	}
	if (imageType == 2) {
		if (!readExact(file, pixels.Data, pixelBytesTotal)) {
			refuse("TGA pixel data is truncated", file);
			return nullptr;
		}
	} else {
		const uint64_t mostNeeded = uint64_t(pixelCount) * (1 + pixelBytes);
		const size_t coded = static_cast<size_t>(available < mostNeeded ? available : mostNeeded);
		Block in(coded);
		if ((coded && !in.Data) || !readExact(file, in.Data, coded)) {
			refuse("TGA pixel data is truncated", file);
			return nullptr;
		}
		std::memset(pixels.Data, 0, pixelBytesTotal);
		decodeRunLength(in.Data, coded, pixels.Data, pixelBytesTotal, pixelBytes);
	}

	CImage* image = newImage(format, size, file, "TGA image is too large");
	if (!image)
		return nullptr;
	// Bit 5 of the descriptor: the first row is the top row.
	const bool flip = !(descriptor & 0x20);
	// The low four bits count the alpha bits of a pixel; with none, the
	// pixels are opaque whatever their top bits hold.
	const bool opaque = (descriptor & 0x0F) == 0;
	void* out = image->lock();
	if (depth == 16)
		CColorConverter::convert16BitTo16Bit(pixels.Data, static_cast<uint16_t*>(out), width, height, 0, flip);
	else if (depth == 24)
		CColorConverter::convert24BitTo24Bit(pixels.Data, static_cast<uint8_t*>(out), width, height, 0, flip, true);
	else
		CColorConverter::convert32BitTo32Bit(pixels.Data, static_cast<uint32_t*>(out), width, height, 0, flip);
	if (opaque && depth != 24)
		makeOpaque(image);
	image->unlock();
	return image;
}

IImageLoader* createImageLoaderTGA() { return new (EMH_DEFAULT) CImageLoaderTGA(); }

} // namespace video
} // namespace engine
