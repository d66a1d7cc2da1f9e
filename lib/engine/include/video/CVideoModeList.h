#pragma once
// A sorted list of video modes. The device owns one and never fills it: the
// phone's screen is the only mode.
#include "video/IVideoModeList.h"
#include "core/array.h"

namespace engine
{
namespace video
{

class CVideoModeList : public IVideoModeList
{
public:
	CVideoModeList();

	int getVideoModeCount() const override;
	core::dimension2d<int> getVideoModeResolution(int modeNumber) const override;
	int getVideoModeDepth(int modeNumber) const override;
	const core::dimension2d<int>& getDesktopResolution() const override;
	int getDesktopDepth() const override;

	// Adds a mode once, keeping the list ordered.
	void addMode(const core::dimension2d<int>& size, int depth);
	void setDesktop(int desktopDepth, const core::dimension2d<int>& desktopSize);

	struct SVideoMode
	{
		core::dimension2d<int> size;
		int depth;

		bool operator==(const SVideoMode& other) const
		{
			return size.Width == other.size.Width && size.Height == other.size.Height && depth == other.depth;
		}

		// By width, then height, then depth.
		bool operator<(const SVideoMode& other) const
		{
			if (size.Width != other.size.Width)
				return size.Width < other.size.Width;
			if (size.Height != other.size.Height)
				return size.Height < other.size.Height;
			return depth < other.depth;
		}
	};

private:
	core::array<SVideoMode> VideoModes;
	core::dimension2d<int> Desktop;
	int DesktopDepth;
};

} // namespace video
} // namespace engine
