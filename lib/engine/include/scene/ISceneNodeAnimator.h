#pragma once
// Something that changes a scene node every frame. A node calls animateNode
// on each animator it holds with the scene's absolute time in milliseconds.
//
// Ownership: an animator keeps a reference count of its own (it is not an
// IReferenceCounted); it starts at one, grab adds one, drop releases one and,
// at zero, runs onDelete and deletes the animator. A node holding an animator
// holds one reference. The animator holds one reference on its timeline
// controller, when it has one.
#include "IEventReceiver.h"
#include "engineMemory.h"
#include "scene/ESceneNodeAnimatorTypes.h"

namespace engine
{
namespace io
{
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace scene
{

class ISceneNode;
class ITimelineController;

class ISceneNodeAnimator
{
public:
	ENGINE_ALLOCATION_OPERATORS

	ISceneNodeAnimator() : ReferenceCounter(1), TimelineCtrl(nullptr) {}

	void grab() const { ++ReferenceCounter; }

	//! True when this call deleted the animator.
	bool drop() const
	{
		if (ReferenceCounter == 1) {
			ISceneNodeAnimator* self = const_cast<ISceneNodeAnimator*>(this);
			self->onDelete();
			delete self;
			return true;
		}
		--ReferenceCounter;
		return false;
	}

	int getReferenceCount() const { return ReferenceCounter; }

	//! Runs just before the last reference deletes the animator.
	virtual void onDelete() {}
	virtual void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const
	{
		(void)out;
		(void)options;
	}
	virtual void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr)
	{
		(void)in;
		(void)options;
	}

	//! Drops the timeline controller.
	virtual ~ISceneNodeAnimator();

	virtual void animateNode(ISceneNode* node, unsigned timeMs) = 0;
	//! The time-only pass: advance time without touching the node.
	virtual void updateTime(unsigned timeMs) { (void)timeMs; }
	//! A copy with one reference for the caller, or null.
	virtual ISceneNodeAnimator* createClone() = 0;
	virtual bool isEventReceiverEnabled() const { return false; }
	virtual bool OnEvent(const SEvent& event)
	{
		(void)event;
		return false;
	}
	virtual ESCENE_NODE_ANIMATOR_TYPE getType() const { return ESNAT_UNKNOWN; }
	//! The animator was added to the node, or removed from it.
	virtual void onBind(ISceneNode* node) { (void)node; }
	virtual void onUnbind(ISceneNode* node) { (void)node; }

	// Clip selection, forwarded to the timeline controller (which must be set).
	virtual void setAnimationClip(int index);
	virtual int setAnimationClip(const char* name);
	virtual int getAnimationClipIndex(const char* name);
	//! Takes a reference on the new controller (null allowed), drops the old.
	virtual void setTimelineCtrl(ITimelineController* controller);
	virtual const ITimelineController* getTimelineCtrl() const { return TimelineCtrl; }
	virtual ITimelineController* getTimelineCtrl() { return TimelineCtrl; }
	virtual int getLength() const { return 0; }
	virtual void computeAnimationValues(unsigned timeMs) { (void)timeMs; }
	virtual void applyAnimationValues(unsigned timeMs) { (void)timeMs; }

	ISceneNodeAnimator(const ISceneNodeAnimator&) = delete;
	ISceneNodeAnimator& operator=(const ISceneNodeAnimator&) = delete;

private:
	mutable int ReferenceCounter;
	ITimelineController* TimelineCtrl;
};

} // namespace scene
} // namespace engine
