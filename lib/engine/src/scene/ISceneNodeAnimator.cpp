/*
 * Passes clip selection and lookup on to a timeline controller that the animator holds and drops
 * on destruction. The clip calls use the pointer untested, so a controller must be set first.
 */
#include "scene/ISceneNodeAnimator.h"

#include "scene/ITimelineController.h"
#include "heldReference.h"

namespace engine
{
namespace scene
{

ISceneNodeAnimator::~ISceneNodeAnimator()
{
	if (TimelineCtrl)
		TimelineCtrl->drop();
}

void ISceneNodeAnimator::setAnimationClip(int index) { TimelineCtrl->setClip(index); }

int ISceneNodeAnimator::setAnimationClip(const char* name) { return TimelineCtrl->setClip(name); }

int ISceneNodeAnimator::getAnimationClipIndex(const char* name) { return TimelineCtrl->getClipIndex(name); }

void ISceneNodeAnimator::setTimelineCtrl(ITimelineController* controller) { replaceHeld(TimelineCtrl, controller); }

} // namespace scene
} // namespace engine
