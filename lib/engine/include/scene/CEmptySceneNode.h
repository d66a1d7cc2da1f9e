#pragma once
// A grouping node that draws nothing. Made with only an id it is unattached
// and culls by its box; made with a parent it is attached and never culled.
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

class CEmptySceneNode : public ISceneNode
{
public:
	explicit CEmptySceneNode(int id = -1);
	CEmptySceneNode(ISceneNode* parent, ISceneManager* manager, int id = -1);

	void render(void* data) override {}
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_EMPTY; }
	//! A copy attached to newParent (default: this node's parent) under
	//! newManager (default: this node's); held by its parent when it has one,
	//! else by the caller.
	virtual ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager);
	using ISceneNode::clone;

private:
	core::aabbox3df Box;
};

} // namespace scene
} // namespace engine
