#pragma once
// The engine's software image. Pixel blocks come from the engine allocator;
// a block handed over with deleteMemory set must come from engineAlloc too.
//
// No image holds more than MaxDataBytes of pixels: a constructor asked for
// more (or for a negative side, or whose block cannot be allocated) makes an
// empty 0 x 0 image and logs one warning. New pixel blocks start zeroed.
#include "video/IImage.h"

namespace engine
{
namespace video
{

class CImage : public IImage
{
public:
	//! 64 MiB.
	static const unsigned MaxDataBytes = 64u << 20;

	CImage(ECOLOR_FORMAT format, const core::dimension2d<int>& size);
	//! ownForeignMemory: use data as the pixel block (freed on destruction when
	//! deleteMemory is set); otherwise copy pitch x height bytes from data
	//! into a block of the image's own.
	CImage(ECOLOR_FORMAT format, const core::dimension2d<int>& size, void* data, bool ownForeignMemory = true,
	       bool deleteMemory = true);
	//! Same size as image, converted by a copy blit; null gives an empty image.
	CImage(ECOLOR_FORMAT format, IImage* image);
	//! A rectangle of image, in its format.
	CImage(IImage* image, const core::position2d<int>& pos, const core::dimension2d<int>& size);
	~CImage() override;

	void* lock() override { return Data; }
	void unlock() override {}
	const core::dimension2d<int>& getDimension() const override { return Size; }
	unsigned getBitsPerPixel() const override { return BitsPerPixel; }
	unsigned getBytesPerPixel() const override { return BytesPerPixel; }
	unsigned getImageDataSizeInBytes() const override { return Pitch * static_cast<unsigned>(Size.Height); }
	unsigned getImageDataSizeInPixels() const override
	{
		return static_cast<unsigned>(Size.Width) * static_cast<unsigned>(Size.Height);
	}
	SColor getPixel(unsigned x, unsigned y) const override;
	void setPixel(unsigned x, unsigned y, const SColor& color) override;
	ECOLOR_FORMAT getColorFormat() const override { return Format; }
	unsigned getRedMask() const override { return RedMask; }
	unsigned getGreenMask() const override { return GreenMask; }
	unsigned getBlueMask() const override { return BlueMask; }
	unsigned getAlphaMask() const override { return AlphaMask; }
	unsigned getPitch() const override { return Pitch; }

	void copyToScaling(void* target, int width, int height, ECOLOR_FORMAT format, unsigned pitch = 0) override;
	void copyToScaling(IImage* target) override;
	void copyTo(IImage* target, const core::position2d<int>& pos = core::position2d<int>(0, 0)) override;
	void copyTo(IImage* target, const core::position2d<int>& pos, const core::rect<int>& sourceRect,
	            const core::rect<int>* clipRect = nullptr) override;
	void copyToWithAlpha(IImage* target, const core::position2d<int>& pos, const core::rect<int>& sourceRect,
	                     const SColor& color, const core::rect<int>* clipRect = nullptr) override;
	void fill(const SColor& color) override;

	//! Bits per pixel of a format; 0 for formats not in the table.
	static unsigned getBitsPerPixelFromFormat(ECOLOR_FORMAT format);
	//! Whether an image of this format and size stays within MaxDataBytes
	//! (and has no negative side).
	static bool fitsLimit(ECOLOR_FORMAT format, const core::dimension2d<int>& size);

private:
	//! Sets the format fields and allocates a zeroed block; false (and an
	//! empty image) when the size is refused or allocation fails.
	bool initData(ECOLOR_FORMAT format, const core::dimension2d<int>& size);

	unsigned char* Data;
	core::dimension2d<int> Size;
	unsigned BitsPerPixel;
	unsigned BytesPerPixel;
	unsigned Pitch;
	ECOLOR_FORMAT Format;
	bool DeleteMemory;
	unsigned RedMask;
	unsigned GreenMask;
	unsigned BlueMask;
	unsigned AlphaMask;
};

} // namespace video
} // namespace engine
