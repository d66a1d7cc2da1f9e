#pragma once
// A dynamic light. Every registration refreshes the light from the node's
// world transformation; in the light pass (when among the nearest lights the
// driver allows) it hands the light to the driver.
#include "scene/ILightSceneNode.h"

namespace engine
{
namespace scene
{

class CLightSceneNode : public ILightSceneNode
{
public:
	//! The specular colour is the diffuse one taken 30% towards white.
	CLightSceneNode(int id, const core::vector3df& position, video::SColorf color, float radius);

	void setLightData(const video::SLight& light) override { LightData = light; }
	const video::SLight& getLightData() const override { return LightData; }
	video::SLight& getLightData() override { return LightData; }
	ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager) override;
	using ILightSceneNode::clone;

	//! Refreshes the light and registers for the light pass when visible.
	void OnRegisterSceneNode() override;
	//! Debug selector bit 1 draws the light's extent; then the light goes to the driver.
	void render(void* data) override;
	const core::aabbox3df& getBoundingBox() const override { return BBox; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_LIGHT; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! World matrix, direction, position, box and culling from the node.
	void doLightRecalc();

private:
	video::SLight LightData;
	core::aabbox3df BBox;
};

} // namespace scene
} // namespace engine
