#pragma once
// Queues its node for deletion once the scene time is past the delete time,
// unless the scene manager serves an editor. It stays attached; the node
// leaves the tree at the end of the frame's drawing.
#include "scene/ISceneNodeAnimator.h"

namespace engine
{
namespace scene
{

class ISceneManager;

class CSceneNodeAnimatorDelete : public ISceneNodeAnimator
{
public:
	//! The manager is not held.
	CSceneNodeAnimatorDelete(ISceneManager* manager, unsigned deleteTime);

	void animateNode(ISceneNode* node, unsigned timeMs) override;
	ISceneNodeAnimator* createClone() override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_DELETION; }

private:
	unsigned DeleteTime;
	ISceneManager* SceneManager;
};

} // namespace scene
} // namespace engine
