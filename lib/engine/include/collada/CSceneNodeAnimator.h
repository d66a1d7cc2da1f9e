#pragma once
// The animator of one scene file instance: one track per animation record
// and per image list of the file, each bound to its target, all played on
// one timeline (CTimelineController) over the file's clips or, without clips,
// the tracks' time range.
//
// Ownership: holds one reference on each track and on the loaded file whose
// image the records, clips and events lie in (a database on it, or the
// `keepAlive` object of an animation set), and owns the checked record views
// it builds. Animators are not cloned.
#include "IReferenceCounted.h"
#include "collada/CAnimationRecord.h"
#include "collada/CColladaDatabase.h"
#include "collada/CAnimationTrack.h"
#include "collada/ISceneNodeAnimator.h"

namespace engine
{
namespace collada
{

class CTimelineController;

//! What a scene file gives its animator; the image must stay loaded while
//! `KeepAlive` is held.
struct SAnimationSet
{
	const res::File* Image;
	//! The file (or whatever keeps its image loaded); grabbed by the animator.
	IReferenceCounted* KeepAlive;
	const res::vector<SAnimation>* Animations;
	//! The animation records embedded in the file's image lists.
	const SAnimation* const* ImageLists;
	uint32_t ImageListCount;
	const SAnimationEvents* Events;
	const SLibraryAnimationClips* Clips;
	bool Sampled;
};

class CSceneNodeAnimator : public ISceneNodeAnimator
{
public:
	struct SBinding
	{
		CAnimationTrack* Track;
		void* Target;
		int Key;
	};

	//! A new animator for the set (one reference for the caller), or null
	//! when it has no animation records, no image lists and no events, or
	//! (with `why`) when a record or the events do not lie in the image.
	static CSceneNodeAnimator* construct(const SAnimationSet& set, const char** why = nullptr);
	//! The same over a loaded scene file and its clip table; the animator keeps
	//! a database on the file.
	static CSceneNodeAnimator* construct(const CColladaDatabase& database, const SLibraryAnimationClips* clips,
	                                     const char** why = nullptr);

	CSceneNodeAnimator(const res::File* image, IReferenceCounted* keepAlive, const SLibraryAnimationClips* clips,
	                   bool sampled);
	~CSceneNodeAnimator() override;

	//! Takes a reference on the track; widens the time range to cover it.
	void addAnimationTrack(CAnimationTrack* track);
	//! Drops the first binding of the track; the new count (the old when absent).
	int removeAnimationTrack(CAnimationTrack* track);
	void removeAnimationTracks();

	const SAnimationChannel* getAnimationTrack(int i) const override;
	const IAnimationTrackEx* getAnimationTrackEx(int i) const override;
	CAnimationTrack* getTrack(int i) const { return Bindings[uint32_t(i)].Track; }
	void setTarget(int i, void* target) override { Bindings[uint32_t(i)].Target = target; }
	using ISceneNodeAnimator::setTarget;
	void* getTarget(int i) const override { return Bindings[uint32_t(i)].Target; }
	int getTargetCount() const override { return int(Bindings.size()); }
	int getTargetSize(int i) const override { return Bindings[uint32_t(i)].Track->getValueSize(); }

	void updateTime(unsigned timeMs) override;
	void animateNode(scene::ISceneNode* node, unsigned timeMs) override;
	void applyAnimationValues(unsigned timeMs) override;
	//! Evaluates into the targets that are values of their kind; node
	//! visibility and material colour and texture tracks are left out.
	void computeAnimationValues(unsigned timeMs) override;
	scene::ISceneNodeAnimator* createClone() override { return nullptr; }

	int getStart() const { return Start; }
	int getEnd() const { return End; }
	//! The timeline when it is a CTimelineController, else null.
	CTimelineController* getTimeline();

private:
	//! The time the tracks are evaluated at, after the timeline's step.
	int stepTime(unsigned timeMs);

	const res::File* Image;
	IReferenceCounted* KeepAlive;
	//! Keeps the scene file loaded (and unloads it through the cache's rules).
	CColladaDatabase Database;
	float Weight;
	bool SharedKey;
	int Start;
	int End;
	const SLibraryAnimationClips* Clips;
	core::array<SBinding> Bindings;
	//! The record views the tracks read (owned; addresses stay put).
	core::array<CAnimationRecord*> Records;
};

} // namespace collada
} // namespace engine
