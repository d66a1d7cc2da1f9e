#pragma once
// Timelines of animations: a time controller keeps a current time; a timeline
// controller turns the engine's absolute animation time into the playing time
// of an animation (a clip or a range), and tells a callback when the end is
// reached. The animator that owns a timeline holds one reference; the
// callback's user data is not owned.
#include "IReferenceCounted.h"

namespace engine
{
namespace scene
{

class ITimeController : public virtual IReferenceCounted
{
public:
	ITimeController() : CurrentTime(0) {}

	//! Advances to the absolute time; the new current time in ms.
	virtual int update(int absoluteMs)
	{
		(void)absoluteMs;
		return CurrentTime;
	}

	int getCurrentTime() const { return CurrentTime; }

protected:
	//! Milliseconds.
	int CurrentTime;
};

class ITimelineController : public ITimeController
{
public:
	typedef void (*Callback)(ITimelineController* controller, void* userData);

	ITimelineController() : EndCallback(nullptr), UserData(nullptr) {}

	//! Sets the current time only.
	virtual void jumpTo(int ms) { CurrentTime = ms; }
	//! Selects clip index (not checked).
	virtual void setClip(int index) = 0;
	//! Selects the clip of that name; its index, or -1 (nothing changes).
	virtual int setClip(const char* name) = 0;
	//! The first clip of that name in any letter case, or -1.
	virtual int getClipIndex(const char* name) = 0;
	virtual int getClipCount() const { return 0; }
	//! The current clip's (or range's) first and last time in ms.
	virtual int getCurrentClipStart() const { return 0; }
	virtual int getCurrentClipEnd() const { return 0; }
	virtual bool getLoop() const { return false; }
	virtual void setLoop(bool loop) { (void)loop; }
	virtual void setScale(float scale) { (void)scale; }
	virtual float getScale() const { return 1.0f; }

	//! The callback runs when the end is reached (on every wrap of a
	//! looping timeline); null for none.
	void setCallback(Callback callback, void* userData)
	{
		EndCallback = callback;
		UserData = userData;
	}
	Callback getCallback() const { return EndCallback; }
	void* getUserData() const { return UserData; }

	void invokeCallback()
	{
		if (EndCallback)
			EndCallback(this, UserData);
	}

private:
	Callback EndCallback;
	void* UserData;
};

} // namespace scene
} // namespace engine
