/*
 * A camera that holds a reference to a target node and, on each render, copies that node's
 * position into Target; with no target node it keeps looking at the point given at construction.
 */
#include "scene/CCameraTargetTrackerSceneNode.h"

namespace engine
{
namespace scene
{

CCameraTargetTrackerSceneNode::CCameraTargetTrackerSceneNode(ISceneNode* target, const core::vector3df& position,
                                                             int id)
    : CCameraSceneNode(id, position, core::vector3df(0.0f, 0.0f, 100.0f)), TargetNode(target)
{
	if (TargetNode)
		TargetNode->grab();
}

CCameraTargetTrackerSceneNode::~CCameraTargetTrackerSceneNode()
{
	if (TargetNode)
		TargetNode->drop();
	TargetNode = nullptr;
}

void CCameraTargetTrackerSceneNode::render(void* data)
{
	if (TargetNode) {
		Target = TargetNode->getAbsolutePosition();
		updateAbsolutePosition(false);
	}
	// The base submits the view matrix built at registration, so the new Target enters the view at
	// the next registration.
	CCameraSceneNode::render(data);
}

} // namespace scene
} // namespace engine
