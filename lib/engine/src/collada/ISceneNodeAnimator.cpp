/*
 * Connects animation tracks to scene objects and reports timeline events. onBind remembers a node,
 * and forceBind asks findTarget for the address behind each track's target id and stores it
 * through setTarget; unbinding sets those targets back to null. updateTime advances the timeline
 * and dispatches the events between the old and the new time. Tracks are reached only by index,
 * through getAnimationTrack and setTarget.
 */
#include "collada/ISceneNodeAnimator.h"

#include <cstring>

#include "collada/CAnimationRecord.h"
#include "collada/IAnimationTargets.h"
#include "scene/ISceneNode.h"
#include "scene/ITimelineController.h"

namespace engine
{
namespace collada
{

ISceneNodeAnimator::ISceneNodeAnimator()
    : InterpolationMode(0),
      BoundNode(nullptr),
      Length(0),
      EventsManager(nullptr),
      Callback(&FxEchoNotHandledEvents),
      UserData(nullptr)
{
}

ISceneNodeAnimator::~ISceneNodeAnimator()
{
	if (EventsManager)
		EventsManager->drop();
}

void ISceneNodeAnimator::setEventsManager(CEventsManager* manager)
{
	if (manager) {
		// The new manager is grabbed before the old one is dropped, so setting the same manager
		// again cannot destroy it. It also takes over the callback set earlier.
		manager->grab();
		manager->setCallback(Callback, UserData);
	}
	if (EventsManager)
		EventsManager->drop();
	EventsManager = manager;
}

void ISceneNodeAnimator::setEventsCallback(EventsCallback callback, void* userData)
{
	Callback = callback;
	UserData = userData;
	if (EventsManager)
		EventsManager->setCallback(callback, userData);
}

void ISceneNodeAnimator::updateTime(unsigned timeMs)
{
	scene::ITimelineController* c = getTimelineCtrl();
	if (!c)
		return;
	const int oldTime = c->getCurrentTime();
	c->update(int(timeMs));
	const int newTime = c->getCurrentTime();
	if (!EventsManager)
		return;
	const int start = c->getCurrentClipStart();
	const int end = c->getCurrentClipEnd();
	// The timeline has already moved here; without a time change or a callback there is just
	// nothing to report.
	if (oldTime == newTime || !EventsManager->getCallback())
		return;
	const CEventsManager& e = *EventsManager;
	if (newTime > oldTime) {
		// The subtraction is done in 64 bits because oldTime may be the smallest int.
		e.dispatchEvents(e.findEntry(int64_t(oldTime) - 1) + 1, e.findEntry(newTime), newTime);
		return;
	}
	// The timeline wrapped: the end of the clip, then its start.
	e.dispatchEvents(e.findEntry(int64_t(oldTime) - 1) + 1, e.findEntry(end), int(int64_t(newTime) - start + end));
	e.dispatchEvents(e.findEntry(int64_t(start) - 1) + 1, e.findEntry(newTime), newTime);
}

void ISceneNodeAnimator::onBind(scene::ISceneNode* node)
{
	// Binding the same node again changes nothing; forceBind is the way to look the targets up
	// anew.
	if (node == BoundNode)
		return;
	BoundNode = node;
	if (getTargetCount() > 0)
		forceBind();
}

void ISceneNodeAnimator::onUnbind(scene::ISceneNode* node)
{
	if (!node)
		return;
	// Clears every track whose target id is this node's, even if a different node is the bound
	// one.
	forceUnbind(node->getUID());
	// The bound node is not held: once it lets go, nothing may reach it.
	if (node == BoundNode)
		BoundNode = nullptr;
}

const char* ISceneNodeAnimator::getBindURI(int i) const
{
	const SAnimationChannel* c = getAnimationTrack(i);
	return c ? c->TargetId : nullptr;
}

int ISceneNodeAnimator::getTargetsSize() const
{
	int sum = 0;
	for (int i = 0; i < getTargetCount(); ++i)
		sum += getTargetSize(i);
	return sum;
}

namespace
{

bool sameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

bool compatible(const SAnimationChannel& mine, const SAnimationChannel& other)
{
	if (!sameText(mine.TargetId, other.TargetId))
		return false;
	// One mesh can have several animated weights under the same id, so the sub-index has to agree
	// as well.
	if (other.Type == SChannel::MORPH_WEIGHT)
		return mine.Type == other.Type && mine.SubIndex == other.SubIndex;
	return mine.Type == other.Type;
}

} // namespace

bool ISceneNodeAnimator::hasCompatibleTarget(const SAnimationChannel& channel) const
{
	for (int i = 0; i < getTargetCount(); ++i) {
		const SAnimationChannel* c = getAnimationTrack(i);
		if (c && compatible(*c, channel))
			return true;
	}
	return false;
}

// Sets the first compatible track only and returns whether there was one.
bool ISceneNodeAnimator::setCompatibleTarget(const SAnimationChannel& channel, void* target)
{
	for (int i = 0; i < getTargetCount(); ++i) {
		const SAnimationChannel* c = getAnimationTrack(i);
		if (c && compatible(*c, channel)) {
			setTarget(i, target);
			return true;
		}
	}
	return false;
}

void ISceneNodeAnimator::setTarget(const char* uri, void* target)
{
	for (int i = 0; i < getTargetCount(); ++i)
		if (sameText(getBindURI(i), uri)) {
			setTarget(i, target);
			return;
		}
}

// Clears all tracks with this id, unlike setTarget, which stops at the first.
void ISceneNodeAnimator::forceUnbind(const char* uri)
{
	for (int i = 0; i < getTargetCount(); ++i)
		if (sameText(getBindURI(i), uri))
			setTarget(i, nullptr);
}

void ISceneNodeAnimator::forceUnbindAll()
{
	// A node letting go calls onUnbind, which may clear BoundNode and drop a
	// reference: keep both for the whole walk.
	scene::ISceneNode* const bound = BoundNode;
	grab();
	for (int i = 0; i < getTargetCount(); ++i) {
		if (!getTarget(i))
			continue;
		const char* uri = getBindURI(i);
		scene::ISceneNode* n = bound && uri ? bound->getSceneNodeFromUID(uri) : nullptr;
		setTarget(i, nullptr);
		if (n)
			n->removeBindedAnimator(this);
	}
	BoundNode = nullptr;
	drop();
}

// Returns the address a track writes to, or null if the object is not found. Types 1 to 4 lead to
// the position, 5 and 9 to the rotation, 10 to 13 to the scale.
void* ISceneNodeAnimator::findTarget(int i)
{
	const SAnimationChannel* c = getAnimationTrack(i);
	if (!c || !BoundNode || !c->TargetId)
		return nullptr;
	const char* uri = c->TargetId;
	const uint16_t type = c->Type;
	if (type <= 13 && type != 0 && (type <= 5 || type >= 9)) {
		scene::ISceneNode* n = BoundNode->getSceneNodeFromUID(uri);
		if (!n)
			return nullptr;
		// The node is told about this animator so that it can call back when it lets go.
		// forceUnbindAll undoes this with removeBindedAnimator.
		n->addBindedAnimator(this);
		if (type <= 4) {
			n->setIsAnimated(scene::ESNAF_POSITION, true);
			// The address lies inside the node, so the target must be cleared before the node is
			// gone.
			return const_cast<core::vector3df*>(&n->getPosition());
		}
		if (type == 5 || type == 9) {
			n->setIsAnimated(scene::ESNAF_ROTATION, true);
			return const_cast<core::quaternion*>(&n->getRotation());
		}
		n->setIsAnimated(scene::ESNAF_SCALE, true);
		return const_cast<core::vector3df*>(&n->getScale());
	}
	if (type == SChannel::VISIBILITY) {
		scene::ISceneNode* n = BoundNode->getSceneNodeFromUID(uri);
		if (n)
			n->addBindedAnimator(this);
		return n;
	}
	// The remaining kinds are not found by node id but in the library of the bound node, so they
	// resolve only if that node implements IAnimationTargets.
	IAnimationTargets* library = dynamic_cast<IAnimationTargets*>(BoundNode);
	if (!library)
		return nullptr;
	if (type == SChannel::MORPH_WEIGHT)
		return library->getMorphWeightTarget(uri, unsigned(c->SubIndex) + 1);
	if (type == SChannel::IMAGE_FILE_LIST)
		return library->getImageListFrameTarget(uri);
	if (type == SChannel::LIGHT_COLOR)
		return library->getLightColorTarget(uri);
	if ((type >= 21 && type <= 26) || (type >= 47 && type <= 61) || (type >= 257 && type <= 261))
		return library->getEffectMaterialTarget(uri);
	return nullptr;
}

void ISceneNodeAnimator::forceBind()
{
	if (!BoundNode)
		return;
	// A failed lookup stores null, which also clears a target left from an earlier binding.
	for (int i = 0; i < getTargetCount(); ++i)
		setTarget(i, findTarget(i));
}

} // namespace collada
} // namespace engine
