#pragma once
// A textured quad centred on the node that always faces the active camera,
// shaded from a top to a bottom colour and rolled by the node's rotation. It
// registers in the automatic pass, so its material decides solid or
// transparent.
#include "scene/IBillboardSceneNode.h"
#include "video/S3DVertex.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

class CBillboardSceneNode : public IBillboardSceneNode
{
public:
	CBillboardSceneNode(int id, const core::vector3df& position, const core::dimension2d<float>& size,
	                    video::SColor colorTop = video::SColor(255, 255, 255, 255),
	                    video::SColor colorBottom = video::SColor(255, 255, 255, 255));

	//! The box is (width + height) / 6 each way, from the size as given.
	void setSize(const core::dimension2d<float>& size) override;
	const core::dimension2d<float>& getSize() const override { return Size; }
	void setColor(const video::SColor& overallColor) override;
	void setColor(const video::SColor& topColor, const video::SColor& bottomColor) override;
	void getColor(video::SColor& topColor, video::SColor& bottomColor) const override;

	void OnRegisterSceneNode() override;
	//! Turns the quad to the active camera; draws it when data is not null.
	void render(void* data) override;
	const core::aabbox3df& getBoundingBox() const override { return BBox; }
	//! The one material, whatever the index.
	video::SMaterial* getMaterial(unsigned index) override { return &Material; }
	unsigned getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_BILLBOARD; }
	//! After the node's: "Width", "Height", "Shade_Top", "Shade_Down".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ISceneNode* clone() override;

	//! The quad as last turned: corners 0 to 3.
	const video::S3DVertex* getVertices() const { return Vertices; }

private:
	core::dimension2d<float> Size;
	core::aabbox3df BBox;
	video::SMaterial Material;
	video::S3DVertex Vertices[4];
	unsigned short Indices[6];
};

} // namespace scene
} // namespace engine
