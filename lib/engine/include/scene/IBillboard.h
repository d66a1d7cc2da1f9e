#pragma once
// The size and the vertical colour shading of a camera-facing quad.
#include "core/dimension2d.h"
#include "video/SColor.h"

namespace engine
{
namespace scene
{

class IBillboard
{
public:
	virtual ~IBillboard() {}

	//! A zero width or height is stored as 1.
	virtual void setSize(const core::dimension2d<float>& size) = 0;
	virtual const core::dimension2d<float>& getSize() const = 0;
	//! All four corners.
	virtual void setColor(const video::SColor& overallColor) = 0;
	virtual void setColor(const video::SColor& topColor, const video::SColor& bottomColor) = 0;
	virtual void getColor(video::SColor& topColor, video::SColor& bottomColor) const = 0;
};

} // namespace scene
} // namespace engine
