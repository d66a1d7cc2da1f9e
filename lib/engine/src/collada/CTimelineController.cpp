/*
 * Turns absolute milliseconds into a play position inside a range or a clip. Each update adds the
 * scaled time since the previous one to Current, then wraps or stops at the end of the range and
 * invokes the callback. Current keeps fractions as a double, and CurrentTime is its whole-number
 * form. When clips are set, the range comes from the current clip.
 */
#include "collada/CTimelineController.h"

#include <cctype>
#include <cstdint>
#include <cmath>

#include "core/engineMath.h"
#include "res/File.h"

namespace engine
{
namespace collada
{

CTimelineController::CTimelineController()
    : RangeStart(0),
      RangeEnd(0),
      Loop(false),
      ClipStart(0.0),
      ClipLength(0.0),
      LastAbsolute(0.0),
      Current(0.0),
      Scale(1.0f),
      File(nullptr),
      Clips(nullptr),
      CurrentClip(0),
      EndReported(false),
      Started(false)
{
}

// Null stands for no such clip; the start and end getters then fall back to the current range.
const SAnimationClip* CTimelineController::clip(int i) const
{
	if (!Clips || i < 0 || uint32_t(i) >= Clips->size())
		return nullptr;
	return Clips->get(*File, uint32_t(i));
}

int CTimelineController::getClipCount() const { return Clips ? int(Clips->size()) : 0; }

int CTimelineController::getClipStart(int i) const
{
	const SAnimationClip* c = clip(i);
	return c ? c->Start : RangeStart;
}

int CTimelineController::getClipEnd(int i) const
{
	const SAnimationClip* c = clip(i);
	return c ? c->End : RangeEnd;
}

const char* CTimelineController::getClipName(int i) const
{
	const SAnimationClip* c = clip(i);
	return c ? c->Name.c_str(*File) : nullptr;
}

int CTimelineController::getClipIndex(const char* name)
{
	if (!name)
		return -1;
	for (int i = 0; i < getClipCount(); ++i) {
		const char* mine = getClipName(i);
		if (!mine)
			continue;
		size_t j = 0;
		// Letters are compared without regard to case and both names must end together, so "Run"
		// finds "run" but not "running". The first match wins.
		while (mine[j] && name[j] &&
		       std::tolower(static_cast<unsigned char>(mine[j])) == std::tolower(static_cast<unsigned char>(name[j])))
			++j;
		if (mine[j] == 0 && name[j] == 0)
			return i;
	}
	return -1;
}

void CTimelineController::setClip(int index)
{
	CurrentClip = index;
	EndReported = false;
	RangeStart = getCurrentClipStart();
	RangeEnd = getCurrentClipEnd();
	ClipStart = double(RangeStart);
	// Subtracting in 64 bits keeps a range wider than an int from overflowing.
	ClipLength = double(int64_t(RangeEnd) - RangeStart);
	Current = ClipStart;
	CurrentTime = RangeStart;
}

int CTimelineController::setClip(const char* name)
{
	const int index = getClipIndex(name);
	if (index >= 0)
		setClip(index);
	return index;
}

void CTimelineController::jumpTo(int ms)
{
	CurrentTime = ms;
	Current = double(ms);
	EndReported = false;
	// The next update then adds no time and only takes a new base, so the pause before the jump is
	// not played.
	Started = false;
}

void CTimelineController::setRange(int start, int end)
{
	// With clips set the arguments are ignored, yet the timeline still rewinds to the start of its
	// range.
	if (!Clips) {
		RangeStart = start;
		RangeEnd = end;
		ClipStart = double(start);
		ClipLength = double(int64_t(end) - start);
	}
	jumpTo(RangeStart);
}

void CTimelineController::init(int start, int end)
{
	RangeStart = start;
	RangeEnd = end;
}

void CTimelineController::setAnimationClips(const res::File* file, const SLibraryAnimationClips* clips)
{
	// A table that does not lie in its image counts as none.
	const bool usable = file && clips && clips->isValid(*file);
	File = usable ? file : nullptr;
	Clips = usable ? clips : nullptr;
	if (Clips && Clips->size() > 0) {
		setClip(0);
	} else {
		Clips = nullptr;
		File = nullptr;
		init(0, 1);
	}
}

int CTimelineController::update(int absoluteMs)
{
	const double now = double(absoluteMs);
	const double end = double(RangeEnd);
	double delta = (now - LastAbsolute) * Scale;
	if (!Started) {
		delta = 0.0;
		Started = true;
	}
	Current += delta;
	LastAbsolute = now;
	if (Current > end) {
		if (Loop) {
			// With a clip from 100 to 1100 and Current at 1350, the overshoot is 250 and playback
			// goes on at 350. fmod also covers a step longer than several rounds.
			const double over = Current - end;
			// A zero length has nothing to wrap into.
			const double wrapped = ClipLength == 0.0 ? 0.0 : std::fmod(over, ClipLength);
			Current = ClipStart + wrapped;
			invokeCallback();
		} else {
			Current = end;
			// The callback reports the end once; setClip and jumpTo arm it again.
			if (!EndReported) {
				EndReported = true;
				invokeCallback();
			}
		}
	}
	const double ms = Current;
	// Converting a double outside the int range is undefined, so the value saturates first. The
	// comparison with itself fails only for NaN, which becomes 0.
	CurrentTime = ms >= 2147483647.0 ? INT32_MAX : (ms <= -2147483648.0 ? INT32_MIN : (ms == ms ? int(ms) : 0));
	return CurrentTime;
}

} // namespace collada
} // namespace engine
