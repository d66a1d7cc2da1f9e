/*
 * Turns the event table of an animation into flat arrays and replays its events through a
 * callback. create reads key times and name references from the resource image, testing each range
 * before it is read, and gives back either a complete manager or null with a reason. findEntry
 * maps a time to a key index, and dispatchEvents reports the names of a range of such indices.
 */
#include "collada/CEventsManager.h"

#include <cstring>

#include "os/Printer.h"
#include "res/File.h"

namespace engine
{
namespace collada
{

void FxEchoNotHandledEvents(const STriggeredEvent& event, void* userData)
{
	(void)userData;
	os::Printer::log("Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback",
	                 ELL_INFORMATION);
	os::Printer::log(event.Name ? event.Name : "", ELL_INFORMATION);
}

CEventsManager* CEventsManager::create(const res::File& file, const SAnimationEvents* events, const char** why)
{
	const char* reason = nullptr;
	CEventsManager* manager = new CEventsManager();
	const uint32_t count = events ? events->KeyCount : 0;
	// Computed in 64 bits because a count of 0x40000000 times 4 would wrap to 0 in 32 bits and
	// pass the range check.
	const uint64_t timeBytes = uint64_t(count) * 4;
	const uint64_t entryBytes = uint64_t(count) * sizeof(SAnimationEventEntry);
	if (!events)
		reason = "a missing events record";
	else if (count && (timeBytes > 0xFFFFFFFFu || entryBytes > 0xFFFFFFFFu ||
	                   !file.contains(events->KeyTimes.Offset, uint32_t(timeBytes)) ||
	                   !file.contains(events->Entries.Offset, uint32_t(entryBytes)) || !events->KeyTimes.Offset ||
	                   !events->Entries.Offset))
		reason = "the animation events leave the file";
	const unsigned char* base = static_cast<const unsigned char*>(file.getImage());
	for (uint32_t i = 0; !reason && i < count; ++i) {
		int32_t time;
		// Copied bytewise, so the offset in the file need not be aligned.
		std::memcpy(&time, base + events->KeyTimes.Offset + 4 * i, 4);
		SAnimationEventEntry entry;
		std::memcpy(&entry, base + events->Entries.Offset + sizeof(SAnimationEventEntry) * i, sizeof(entry));
		const uint64_t nameBytes = uint64_t(entry.Count) * 4;
		if (entry.Count &&
		    (nameBytes > 0xFFFFFFFFu || !entry.Names.Offset || !file.contains(entry.Names.Offset, uint32_t(nameBytes))))
		{
			reason = "an animation event's names leave the file";
			break;
		}
		manager->KeyTimes.push_back(time);
		// Entries with 2, 0 and 1 names give 0, 2, 2, and the closing element added after the loop
		// is 3. The names of key a run from FirstName[a] up to, not including, FirstName[a + 1].
		manager->FirstName.push_back(manager->Names.size());
		for (uint32_t j = 0; j < entry.Count; ++j) {
			res::String name;
			std::memcpy(&name, base + entry.Names.Offset + 4 * j, 4);
			const char* text = name.c_str(file);
			if (!text) {
				reason = "an animation event's name is not terminated in the file";
				// Leaves the name loop only; the outer loop then stops because its condition tests
				// reason.
				break;
			}
			manager->Names.push_back(text);
		}
	}
	if (reason) {
		manager->drop();
		if (why)
			*why = reason;
		return nullptr;
	}
	// The closing element lets dispatchEvents read FirstName[a + 1] for the last key too.
	manager->FirstName.push_back(manager->Names.size());
	return manager;
}

// Returns the index of the last key not later than the time, or -1 if the time precedes them all.
// With keys 0, 100, 250, time 100 gives 1, 99 gives 0 and -5 gives -1.
int CEventsManager::findEntry(int64_t time) const
{
	// The first key later than the time: keys are ascending in a sound file,
	// and the search stays inside the table for any order.
	int lo = 0;
	int hi = int(KeyTimes.size());
	while (lo < hi) {
		const int mid = (lo + hi) >> 1;
		if (int64_t(KeyTimes[uint32_t(mid)]) > time)
			hi = mid;
		else
			lo = mid + 1;
	}
	return lo - 1;
}

// Both ends are inclusive and are clamped to the table, so a last of -1 from findEntry calls
// nothing.
void CEventsManager::dispatchEvents(int first, int last, int time) const
{
	if (!Callback)
		return;
	if (first < 0)
		first = 0;
	if (last >= int(KeyTimes.size()))
		last = int(KeyTimes.size()) - 1;
	for (int a = first; a <= last; ++a) {
		// Negative for a key that lies after the given time.
		const int elapsed = int(int64_t(time) - KeyTimes[uint32_t(a)]);
		for (uint32_t j = FirstName[uint32_t(a)]; j < FirstName[uint32_t(a) + 1]; ++j) {
			const STriggeredEvent event = {elapsed, Names[j]};
			Callback(event, UserData);
		}
	}
}

} // namespace collada
} // namespace engine
