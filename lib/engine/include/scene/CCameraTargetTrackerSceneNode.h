#pragma once
// A camera that looks at another node: at each render its target becomes the
// tracked node's world position (so the view follows one frame late). It
// holds one reference on the tracked node.
#include "scene/CCameraSceneNode.h"

namespace engine
{
namespace scene
{

class CCameraTargetTrackerSceneNode : public CCameraSceneNode
{
public:
	CCameraTargetTrackerSceneNode(ISceneNode* target, const core::vector3df& position = core::vector3df(0, 0, 0),
	                              int id = -1);
	~CCameraTargetTrackerSceneNode() override;

	const ISceneNode* getTargetNode() const override { return TargetNode; }
	ISceneNode* getTargetNode() override { return TargetNode; }
	void render(void* data) override;
	ESCENE_NODE_TYPE getType() const override { return ESNT_CAMERA_TARGET_TRACKER; }

private:
	ISceneNode* TargetNode;
};

} // namespace scene
} // namespace engine
