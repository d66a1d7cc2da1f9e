#pragma once
// The timeline of a scene file's animations: a current time inside a range
// (a named clip of the file's clip table, or an explicit range) that advances
// by the elapsed absolute time times a speed scale, and loops or stops at the
// end, invoking the end callback.
//
// Ownership: the clip table lies in a file image that is not owned; whoever
// gives it (the animator, which keeps its file loaded) must keep it alive.
// Clip indices are the caller's to keep in range. Without a clip table the
// clip accessors answer the explicit range (count 0, name null).
#include <cstdint>

#include "collada/SAnimation.h"
#include "scene/ITimelineController.h"

namespace engine
{
namespace res
{
class File;
}

namespace collada
{

class CTimelineController : public scene::ITimelineController
{
public:
	CTimelineController();

	//! Advances to the absolute time; the new current time in ms.
	int update(int absoluteMs) override;
	//! Current time = ms; the next update starts from there.
	void jumpTo(int ms) override;
	void setClip(int index) override;
	int setClip(const char* name) override;
	int getClipIndex(const char* name) override;
	int getClipCount() const override;
	int getClipStart(int i) const;
	int getClipEnd(int i) const;
	int getClipLength(int i) const { return getClipEnd(i) - getClipStart(i); }
	int getCurrentClipStart() const override { return getClipStart(CurrentClip); }
	int getCurrentClipEnd() const override { return getClipEnd(CurrentClip); }
	int getCurrentClipLength() const { return getClipLength(CurrentClip); }
	int getCurrentClipIndex() const { return CurrentClip; }
	const char* getClipName(int i) const;
	void setLoop(bool loop) override { Loop = loop; }
	bool getLoop() const override { return Loop; }
	void setScale(float scale) override { Scale = scale; }
	float getScale() const override { return Scale; }
	//! Without a clip table the range becomes (start, end); then, with or
	//! without, the time jumps to the range start.
	void setRange(int start, int end);

	//! Sets the range only.
	void init(int start, int end);
	//! Keeps the table of `file` (null: none) and selects clip 0, or, without
	//! clips, the range (0, 1) ms.
	void setAnimationClips(const res::File* file, const SLibraryAnimationClips* clips);

	int getRangeStart() const { return RangeStart; }
	int getRangeEnd() const { return RangeEnd; }

private:
	const SAnimationClip* clip(int i) const;

	int RangeStart;
	int RangeEnd;
	bool Loop;
	// Milliseconds in double precision: whole milliseconds stay whole through
	// the arithmetic of a step, so truncating the result never loses one
	// (seconds would turn 0.2 + 0.4 + 0.2 - 0.7 into 0.0999...).
	double ClipStart;
	double ClipLength;
	double LastAbsolute;
	double Current;
	float Scale;
	const res::File* File;
	const SLibraryAnimationClips* Clips;
	int CurrentClip;
	bool EndReported;
	bool Started;
};

} // namespace collada
} // namespace engine
