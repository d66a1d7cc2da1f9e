#pragma once
// The volume light node (see IVolumeLightSceneNode). It owns one mesh buffer
// that it rebuilds whenever a setting changes, and draws it in the
// transparent pass with additive-style blending. It reports the cube's type code.
#include "scene/CMeshBuffer.h"
#include "scene/IVolumeLightSceneNode.h"

namespace engine
{
namespace scene
{

class CVolumeLightSceneNode : public IVolumeLightSceneNode
{
public:
	//! The rotation is in Euler angles (degrees). Subdivisions of 0 are taken
	//! as 1 with a warning (the slices divide the foot by them).
	CVolumeLightSceneNode(int id = -1, unsigned subdivideU = 32, unsigned subdivideV = 32,
	                      video::SColor foot = video::SColor(51, 0, 230, 180),
	                      video::SColor tail = video::SColor(0, 0, 0, 0),
	                      const core::vector3df& position = core::vector3df(0, 0, 0),
	                      const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                      const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
	~CVolumeLightSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* data) override;
	const core::aabbox3df& getBoundingBox() const override { return Buffer->BoundingBox; }
	video::SMaterial* getMaterial(unsigned index) override { return &Buffer->Material; }
	unsigned getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_CUBE; }
	//! After the node's: "lpDistance", "subDivideU", "subDivideV", "footColour",
	//! "tailColour", "lightDimension".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! "lpDistance" at least 8, subdivisions of 0 read as 1; rebuilds, then the node's.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	//! A new light with the same id, subdivisions and colours; the caller owns it.
	ISceneNode* clone() override;

	void setSubDivideU(unsigned count) override;
	void setSubDivideV(unsigned count) override;
	unsigned getSubDivideU() const override { return SubdivideU; }
	unsigned getSubDivideV() const override { return SubdivideV; }
	void setFootColour(video::SColor colour) override;
	void setTailColour(video::SColor colour) override;
	video::SColor getFootColour() const override { return FootColour; }
	video::SColor getTailColour() const override { return TailColour; }

	const SMeshBuffer* getMeshBuffer() const { return Buffer; }

private:
	void constructLight();
	void addToBuffer(const video::S3DVertex& vertex);

	SMeshBuffer* Buffer;
	float LPDistance;
	unsigned SubdivideU;
	unsigned SubdivideV;
	video::SColor FootColour;
	video::SColor TailColour;
	core::vector3df LightDimensions;
};

} // namespace scene
} // namespace engine
