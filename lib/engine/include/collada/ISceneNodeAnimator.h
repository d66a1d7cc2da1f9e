#pragma once
// The animator of a built scene file: attached to the scene's root node, it
// binds tracks to the memory they animate under that node, advances its
// timeline each tick, writes every bound track's value and reports the
// animation events the step crossed.
//
// Ownership: the events manager is held with one reference; the bound node
// is not held (it holds this animator). Targets point into nodes and
// materials under the bound node; a node that unbinds clears the targets
// into it.
#include "collada/CEventsManager.h"
#include "scene/ISceneNodeAnimator.h"

namespace engine
{
namespace video
{
class SMaterial;
}

namespace collada
{

class IAnimationTrackEx;
struct SAnimationChannel;

class ISceneNodeAnimator : public scene::ISceneNodeAnimator
{
public:
	ISceneNodeAnimator();
	~ISceneNodeAnimator() override;

	//! Advances the timeline and reports the events the step crossed.
	void updateTime(unsigned timeMs) override;
	//! Binds to the node (the scene's root) unless already bound to it.
	void onBind(scene::ISceneNode* node) override;
	//! Clears the targets that animate this node.
	void onUnbind(scene::ISceneNode* node) override;
	int getLength() const override { return Length; }

	virtual const SAnimationChannel* getAnimationTrack(int i) const = 0;
	virtual const IAnimationTrackEx* getAnimationTrackEx(int i) const = 0;
	//! True when some target has the channel's target id and type (sub-index
	//! for morph weights).
	virtual bool hasCompatibleTarget(const SAnimationChannel& channel) const;
	//! Sets the first such target; true when there was one.
	virtual bool setCompatibleTarget(const SAnimationChannel& channel, void* target);
	//! Sets the target of the first binding whose id is uri.
	virtual void setTarget(const char* uri, void* target);
	virtual void setTarget(int i, void* target) = 0;
	virtual void* getTarget(int i) const = 0;
	virtual const char* getBindURI(int i) const;
	virtual int getTargetCount() const = 0;
	virtual int getTargetSize(int i) const = 0;
	virtual int getTargetsSize() const;
	virtual void onUnbindAll() { forceUnbindAll(); }

	//! Binds every target under the bound node.
	void forceBind();
	//! Every target whose channel targets uri becomes null.
	void forceUnbind(const char* uri);
	//! Every node with a target leaves this animator's bindings; no bound node.
	void forceUnbindAll();

	//! Where events go from now on (null: nowhere).
	void setEventsCallback(EventsCallback callback, void* userData);
	//! Takes a reference on the manager (null: no events), drops the old one.
	void setEventsManager(CEventsManager* manager);
	CEventsManager* getEventsManager() const { return EventsManager; }
	scene::ISceneNode* getBoundNode() const { return BoundNode; }
	//! 1 turns interpolation off.
	void setInterpolationMode(unsigned mode) { InterpolationMode = mode; }

protected:
	//! The target binding i's first channel would animate under the bound
	//! node, or null; nodes found are told of this animator.
	void* findTarget(int i);

	unsigned InterpolationMode;
	scene::ISceneNode* BoundNode;
	int Length;
	CEventsManager* EventsManager;
	EventsCallback Callback;
	void* UserData;
};

} // namespace collada
} // namespace engine
