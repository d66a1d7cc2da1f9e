/*
 * Holds the display modes as a sorted list without duplicates. The desktop's size and depth are
 * stored apart from it and do not become a mode unless addMode is called for them.
 */
#include "video/CVideoModeList.h"

namespace engine
{
namespace video
{

CVideoModeList::CVideoModeList() : Desktop(0, 0), DesktopDepth(0) {}

int CVideoModeList::getVideoModeCount() const { return static_cast<int>(VideoModes.size()); }

core::dimension2d<int> CVideoModeList::getVideoModeResolution(int modeNumber) const
{
	// A number outside the list gives 0 by 0 instead of an error.
	if (modeNumber < 0 || modeNumber >= getVideoModeCount())
		return core::dimension2d<int>(0, 0);
	return VideoModes[static_cast<unsigned>(modeNumber)].size;
}

int CVideoModeList::getVideoModeDepth(int modeNumber) const
{
	if (modeNumber < 0 || modeNumber >= getVideoModeCount())
		return 0;
	return VideoModes[static_cast<unsigned>(modeNumber)].depth;
}

const core::dimension2d<int>& CVideoModeList::getDesktopResolution() const { return Desktop; }

int CVideoModeList::getDesktopDepth() const { return DesktopDepth; }

void CVideoModeList::addMode(const core::dimension2d<int>& size, int depth)
{
	SVideoMode mode;
	mode.size = size;
	mode.depth = depth;
	for (unsigned i = 0; i < VideoModes.size(); ++i)
		if (VideoModes[i] == mode)
			return;
	VideoModes.push_back(mode);
	// Sorting can shift modes already in the list, so a mode number holds only until the next new
	// mode is added.
	VideoModes.sort();
}

void CVideoModeList::setDesktop(int desktopDepth, const core::dimension2d<int>& desktopSize)
{
	DesktopDepth = desktopDepth;
	Desktop = desktopSize;
}

} // namespace video
} // namespace engine
