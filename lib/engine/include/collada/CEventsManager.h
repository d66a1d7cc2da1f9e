#pragma once
// The animation events of a scene file: names attached to key times, reported
// to a callback as the timeline passes them.
//
// Ownership: made from the file's events record, of which it keeps a checked
// copy of the key times and the names' addresses; the names stay in the file
// image, which the animator holding this manager keeps loaded.
#include <cstdint>

#include "IReferenceCounted.h"
#include "collada/SAnimation.h"
#include "core/array.h"

namespace engine
{
namespace collada
{

//! What the callback receives: the time reached minus the event key's time,
//! and the event's name.
struct STriggeredEvent
{
	int ElapsedTime;
	const char* Name;
};

typedef void (*EventsCallback)(const STriggeredEvent& event, void* userData);

//! The default callback: logs each event as not handled.
void FxEchoNotHandledEvents(const STriggeredEvent& event, void* userData);

class CEventsManager : public IReferenceCounted
{
public:
	//! A manager over the events record of `file`, or null (and why) when the
	//! record does not lie in the image.
	static CEventsManager* create(const res::File& file, const SAnimationEvents* events, const char** why = nullptr);

	//! The index of the first key later than `time`, minus 1.
	int findEntry(int64_t time) const;
	//! Reports every event of keys first .. last (inclusive) with the
	//! elapsed time since its key.
	void dispatchEvents(int first, int last, int time) const;

	void setCallback(EventsCallback callback, void* userData)
	{
		Callback = callback;
		UserData = userData;
	}
	EventsCallback getCallback() const { return Callback; }
	int getKeyCount() const { return int(KeyTimes.size()); }

private:
	CEventsManager() : Callback(&FxEchoNotHandledEvents), UserData(nullptr) {}

	core::array<int32_t> KeyTimes;
	//! Key i's names are Names[FirstName[i] .. FirstName[i + 1]).
	core::array<uint32_t> FirstName;
	core::array<const char*> Names;
	EventsCallback Callback;
	void* UserData;
};

} // namespace collada
} // namespace engine
