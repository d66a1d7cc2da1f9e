#pragma once
// A picture in main memory: a block of pixels in one of the colour formats,
// rows one after the other without gaps. Images are reference counted; whoever
// creates one owns the first reference.
#include "IReferenceCounted.h"
#include "core/dimension2d.h"
#include "core/position2d.h"
#include "core/rect.h"
#include "video/SColor.h"

namespace engine
{
namespace video
{

class IImage : public virtual IReferenceCounted
{
public:
	//! The pixel block (null for an empty image); nothing else happens.
	virtual void* lock() = 0;
	virtual void unlock() = 0;
	virtual const core::dimension2d<int>& getDimension() const = 0;
	virtual unsigned getBitsPerPixel() const = 0;
	virtual unsigned getBytesPerPixel() const = 0;
	//! Pitch times height.
	virtual unsigned getImageDataSizeInBytes() const = 0;
	virtual unsigned getImageDataSizeInPixels() const = 0;
	//! Four zero bytes outside the image (and for formats that cannot be read).
	virtual SColor getPixel(unsigned x, unsigned y) const = 0;
	//! Nothing outside the image.
	virtual void setPixel(unsigned x, unsigned y, const SColor& color) = 0;
	virtual ECOLOR_FORMAT getColorFormat() const = 0;
	virtual unsigned getRedMask() const = 0;
	virtual unsigned getGreenMask() const = 0;
	virtual unsigned getBlueMask() const = 0;
	virtual unsigned getAlphaMask() const = 0;
	virtual unsigned getPitch() const = 0;

	//! Copies into a block of width x height pixels of another format
	//! (nearest-neighbour when the size differs); pitch 0 means packed rows.
	virtual void copyToScaling(void* target, int width, int height, ECOLOR_FORMAT format, unsigned pitch = 0) = 0;
	virtual void copyToScaling(IImage* target) = 0;
	//! Copy blits; the parts that fall outside either image are left out.
	virtual void copyTo(IImage* target, const core::position2d<int>& pos = core::position2d<int>(0, 0)) = 0;
	virtual void copyTo(IImage* target, const core::position2d<int>& pos, const core::rect<int>& sourceRect,
	                    const core::rect<int>* clipRect = nullptr) = 0;
	//! Blends with the source's alpha, modulated by color unless it is opaque white.
	virtual void copyToWithAlpha(IImage* target, const core::position2d<int>& pos, const core::rect<int>& sourceRect,
	                             const SColor& color, const core::rect<int>* clipRect = nullptr) = 0;
	//! Formats A1R5G5B5, R5G6B5 and A8R8G8B8 only; others are left unchanged.
	virtual void fill(const SColor& color) = 0;

	virtual ~IImage() {}
};

} // namespace video
} // namespace engine
