/*
 * Builds an animator from a file's animation records and evaluates its tracks into bound targets.
 * Both construct forms end in the one taking a set, which wraps each record in a view, makes a
 * track from it and adds the track as a binding. On each frame applyAnimationValues or
 * computeAnimationValues steps the timeline once, then evaluates the bindings that have a target
 * at that one time. Tracks read the record views, so the views have to outlive them.
 */
#include "collada/CSceneNodeAnimator.h"

#include <cstdint>

#include "collada/AnimationTrackTable.h"
#include "collada/CAnimationTrackEx.h"
#include "collada/CTimelineController.h"

namespace engine
{
namespace collada
{

// A set with nothing to play gives null and leaves why unwritten. Otherwise why receives the
// reason, or null on success. Events alone are enough to get an animator.
CSceneNodeAnimator* CSceneNodeAnimator::construct(const SAnimationSet& set, const char** why)
{
	const uint32_t animationCount = set.Animations ? set.Animations->size() : 0;
	if (!set.Image || (animationCount == 0 && set.ImageListCount == 0 && !set.Events))
		return nullptr;
	const char* reason = nullptr;
	if (set.Animations && !set.Animations->isValid(*set.Image))
		reason = "the animation table leaves the file";
	CEventsManager* events = nullptr;
	if (!reason && set.Events)
		events = CEventsManager::create(*set.Image, set.Events, &reason);
	CSceneNodeAnimator* animator =
	    reason ? nullptr : new CSceneNodeAnimator(set.Image, set.KeepAlive, set.Clips, set.Sampled);
	// Records in table order, then the image lists' records.
	const uint32_t total = animationCount + set.ImageListCount;
	for (uint32_t i = 0; animator && i < total; ++i) {
		const SAnimation* record =
		    i < animationCount ? set.Animations->get(*set.Image, i) : set.ImageLists[i - animationCount];
		CAnimationRecord* view = new CAnimationRecord();
		reason = view->init(*set.Image, record);
		// The failed view is not yet in Records, so it is deleted here; dropping the animator
		// releases the views and tracks added before it.
		if (reason) {
			delete view;
			animator->drop();
			animator = nullptr;
			break;
		}
		animator->Records.push_back(view);
		// addAnimationTrack takes its own reference, so the one from construction is dropped at
		// once. A record for which no track is made still keeps its view in Records.
		if (CAnimationTrack* track = constructAnimation(view)) {
			animator->addAnimationTrack(track);
			track->drop();
		}
	}
	if (animator && events)
		animator->setEventsManager(events);
	// setEventsManager grabs the manager for the animator. The local reference has to go on
	// success and on failure alike.
	if (events)
		events->drop();
	if (why)
		*why = reason;
	return animator;
}

CSceneNodeAnimator* CSceneNodeAnimator::construct(const CColladaDatabase& database, const SLibraryAnimationClips* clips,
                                                  const char** why)
{
	const SCollada* root = database.isValid() ? database.getCollada() : nullptr;
	if (!root)
		return nullptr;
	const res::File& image = database.image();
	// The records embedded in the image lists, in image order.
	core::array<const SAnimation*> lists;
	for (uint32_t i = 0; i < root->Images.size(); ++i) {
		const SImage* record = root->Images.get(image, i);
		if (!record || record->Kind == 0)
			continue;
		if (const SImageIFL* list = image.at<SImageIFL>(record->Data))
			lists.push_back(&list->Frames);
	}
	SAnimationSet set = {};
	set.Image = &image;
	set.Animations = &root->Animations;
	// The array behind this pointer is local, so it only has to last for the construct call, which
	// reads the record pointers out of it.
	set.ImageLists = lists.const_pointer();
	set.ImageListCount = lists.size();
	set.Events = root->Events.get(image);
	set.Clips = clips;
	set.Sampled = root->Sampled != 0;
	CSceneNodeAnimator* animator = construct(set, why);
	if (animator)
		animator->Database = database;
	return animator;
}

CSceneNodeAnimator::CSceneNodeAnimator(const res::File* image, IReferenceCounted* keepAlive,
                                       const SLibraryAnimationClips* clips, bool sampled)
    : Image(image), KeepAlive(keepAlive), Weight(1.0f), SharedKey(sampled), Start(0), End(0), Clips(clips)
{
	if (KeepAlive)
		KeepAlive->grab();
	CTimelineController* timeline = new CTimelineController();
	// With clips the timeline takes its range from them. Otherwise it starts at 0 to 0 and
	// addAnimationTrack widens it.
	if (Image && Clips && Clips->size() > 0)
		timeline->setAnimationClips(Image, Clips);
	else
		timeline->setRange(Start, End);
	setTimelineCtrl(timeline);
	timeline->drop();
}

CSceneNodeAnimator::~CSceneNodeAnimator()
{
	// Tracks are released before the records they were built on, and KeepAlive is dropped only
	// after both.
	removeAnimationTracks();
	for (uint32_t i = 0; i < Records.size(); ++i)
		delete Records[i];
	if (KeepAlive)
		KeepAlive->drop();
}

CTimelineController* CSceneNodeAnimator::getTimeline() { return dynamic_cast<CTimelineController*>(getTimelineCtrl()); }

void CSceneNodeAnimator::addAnimationTrack(CAnimationTrack* track)
{
	if (!track)
		return;
	track->grab();
	const SBinding binding = {track, nullptr, 0};
	Bindings.push_back(binding);
	// The key times themselves rather than their float forms: times beyond
	// 2^24 ms stay exact and a span wider than an int saturates.
	const CAnimationRecord* record = track->getAnimation();
	const int start = record->getSamplerCount() ? record->getStart(0) : 0;
	const int end = record->getSamplerCount() ? record->getEnd(0) : 0;
	const int64_t span = int64_t(end) - start;
	const int length = span > INT32_MAX ? INT32_MAX : (span < INT32_MIN ? INT32_MIN : int(span));
	// The first track replaces the initial zeros, so a track from 500 to 900 does not start the
	// range at 0. Adding one from 200 to 700 then gives Start 200 and End 900, while Length
	// becomes 500: the longest single track, not the whole range.
	if (Bindings.size() == 1) {
		Start = start;
		End = end;
		Length = length;
	} else {
		Start = start < Start ? start : Start;
		End = end > End ? end : End;
		Length = length > Length ? length : Length;
	}
	if (CTimelineController* timeline = getTimeline())
		timeline->setRange(Start, End);
}

// Removes only the first binding of the track and returns how many bindings are left. Start, End
// and Length keep their values.
int CSceneNodeAnimator::removeAnimationTrack(CAnimationTrack* track)
{
	for (uint32_t i = 0; i < Bindings.size(); ++i) {
		if (Bindings[i].Track != track)
			continue;
		track->drop();
		Bindings.erase(i);
		break;
	}
	return int(Bindings.size());
}

// Empties the bindings but keeps the entries, so the count and the indices do not change; the
// evaluation loops skip entries without a track.
void CSceneNodeAnimator::removeAnimationTracks()
{
	for (uint32_t i = 0; i < Bindings.size(); ++i) {
		if (Bindings[i].Track)
			Bindings[i].Track->drop();
		Bindings[i].Track = nullptr;
		Bindings[i].Target = nullptr;
	}
}

// Describes a track by its first channel, which is the one used for binding. The index must be
// that of an existing binding.
const SAnimationChannel* CSceneNodeAnimator::getAnimationTrack(int i) const
{
	const CAnimationTrack* track = Bindings[uint32_t(i)].Track;
	if (!track || track->getAnimation()->getChannelCount() == 0)
		return nullptr;
	return &track->getAnimation()->getChannel(0);
}

const IAnimationTrackEx* CSceneNodeAnimator::getAnimationTrackEx(int i) const
{
	const CAnimationTrack* track = Bindings[uint32_t(i)].Track;
	return track ? track->getAnimationTrackEx() : nullptr;
}

void CSceneNodeAnimator::updateTime(unsigned timeMs)
{
	// A file with events but no tracks still plays its timeline for them.
	if (!Bindings.empty() || EventsManager)
		ISceneNodeAnimator::updateTime(timeMs);
}

void CSceneNodeAnimator::animateNode(scene::ISceneNode* node, unsigned timeMs)
{
	(void)node;
	applyAnimationValues(timeMs);
}

// Moves the timeline and returns the time to evaluate at. Without a timeline, a Length of 1000
// turns 2500 ms into 500.
int CSceneNodeAnimator::stepTime(unsigned timeMs)
{
	updateTime(timeMs);
	if (const scene::ITimelineController* c = getTimelineCtrl())
		return c->getCurrentTime();
	// Without a timeline the time wraps into the length (a length of 0 plays
	// the absolute time).
	return Length > 0 ? int(timeMs % unsigned(Length)) : int(timeMs);
}

void CSceneNodeAnimator::applyAnimationValues(unsigned timeMs)
{
	// Without tracks the timeline still has to move, because events are dispatched from
	// updateTime.
	if (Bindings.empty()) {
		updateTime(timeMs);
		return;
	}
	const int time = stepTime(timeMs);
	const bool interpolate = InterpolationMode != 1;
	const bool full = isExactlyOne(Weight);
	for (uint32_t i = 0; i < Bindings.size(); ++i) {
		SBinding& b = Bindings[i];
		if (!b.Target || !b.Track)
			continue;
		// With SharedKey set, all tracks work with the key position of the first binding instead
		// of one each.
		int& key = SharedKey ? Bindings[0].Key : b.Key;
		if (full)
			b.Track->applyValue(time, b.Target, key, interpolate);
		else
			b.Track->applyValue(time, b.Target, key, Weight, interpolate);
	}
}

namespace
{

// Whether a bound target is itself a value of its kind: a visibility target
// is a node, a colour or texture-transform target a whole material, so
// evaluating into them as buffers would overwrite those objects.
bool targetHoldsValue(uint16_t type)
{
	return !(type == SChannel::VISIBILITY || (type >= 21 && type <= 25) || (type >= 47 && type <= 61) ||
	         (type >= 257 && type <= 261));
}

} // namespace

void CSceneNodeAnimator::computeAnimationValues(unsigned timeMs)
{
	if (Bindings.empty()) {
		updateTime(timeMs);
		return;
	}
	const int time = stepTime(timeMs);
	const bool interpolate = InterpolationMode != 1;
	const bool full = isExactlyOne(Weight);
	for (uint32_t i = 0; i < Bindings.size(); ++i) {
		SBinding& b = Bindings[i];
		// Here the target serves as a plain value buffer, so the types that targetHoldsValue
		// rejects are left out.
		if (!b.Target || !b.Track || !targetHoldsValue(b.Track->getAnimation()->getType()))
			continue;
		int& key = SharedKey ? Bindings[0].Key : b.Key;
		if (full)
			b.Track->getValue(time, b.Target, key, interpolate);
		else
			b.Track->getValue(time, b.Target, key, Weight, interpolate);
	}
}

} // namespace collada
} // namespace engine
