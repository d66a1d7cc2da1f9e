#include "scene/ISceneNodeAnimator.h"

#include "scene/ITimelineController.h"

namespace engine
{
namespace scene
{

ISceneNodeAnimator::~ISceneNodeAnimator()
{
	if (TimelineCtrl)
		TimelineCtrl->drop();
}

void ISceneNodeAnimator::setAnimationClip(int index)
{
	TimelineCtrl->setClip(index);
}

int ISceneNodeAnimator::setAnimationClip(const char* name)
{
	return TimelineCtrl->setClip(name);
}

int ISceneNodeAnimator::getAnimationClipIndex(const char* name)
{
	return TimelineCtrl->getClipIndex(name);
}

void ISceneNodeAnimator::setTimelineCtrl(ITimelineController* controller)
{
	if (controller)
		controller->grab();
	if (TimelineCtrl)
		TimelineCtrl->drop();
	TimelineCtrl = controller;
}

} // namespace scene
} // namespace engine
