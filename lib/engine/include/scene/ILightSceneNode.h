#pragma once
// A dynamic light placed in the scene; each frame it refreshes its light
// description from its world transformation and, among the lights nearest the
// camera, hands it to the driver.
#include "scene/ISceneNode.h"
#include "video/SLight.h"

namespace engine
{
namespace scene
{

class ILightSceneNode : public ISceneNode
{
public:
	ILightSceneNode(int id, const core::vector3df& position) : ISceneNode(id, position) {}

	virtual void setLightData(const video::SLight& light) = 0;
	virtual const video::SLight& getLightData() const = 0;
	virtual video::SLight& getLightData() = 0;
	//! A copy attached to newParent (default: this node's parent) under
	//! newManager (default: this node's); held by its parent when it has one,
	//! else by the caller.
	virtual ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager) = 0;
	using ISceneNode::clone;
};

} // namespace scene
} // namespace engine
