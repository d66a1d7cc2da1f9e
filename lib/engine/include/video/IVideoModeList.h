#pragma once
// The video modes a device offers.
#include "IReferenceCounted.h"
#include "core/dimension2d.h"

namespace engine
{
namespace video
{

class IVideoModeList : public virtual IReferenceCounted
{
public:
	virtual int getVideoModeCount() const = 0;
	// (0, 0) for an index outside the list.
	virtual core::dimension2d<int> getVideoModeResolution(int modeNumber) const = 0;
	// 0 for an index outside the list.
	virtual int getVideoModeDepth(int modeNumber) const = 0;
	virtual const core::dimension2d<int>& getDesktopResolution() const = 0;
	virtual int getDesktopDepth() const = 0;

	virtual ~IVideoModeList() {}
};

} // namespace video
} // namespace engine
