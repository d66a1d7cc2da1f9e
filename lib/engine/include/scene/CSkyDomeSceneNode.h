#pragma once
// A textured part-sphere of radius 1000 drawn around the active camera in the
// sky pass, without lighting or depth. Perspective cameras only. The node
// owns its mesh buffer; the buffer's material holds the texture.
#include "scene/CMeshBuffer.h"
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

class CSkyDomeSceneNode : public ISceneNode
{
public:
	//! horiRes slices around, vertRes rings from the zenith down through
	//! spherePercentage of a half sphere (its magnitude, at most 2). A
	//! resolution of 0 is refused with a warning and leaves the dome empty.
	CSkyDomeSceneNode(video::ITexture* texture, unsigned horiRes, unsigned vertRes, double texturePercentage,
	                  double spherePercentage, int id = -1);
	~CSkyDomeSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* data) override;
	const core::aabbox3df& getBoundingBox() const override { return Buffer->BoundingBox; }
	video::SMaterial* getMaterial(unsigned index) override { return &Buffer->Material; }
	unsigned getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }

	const SMeshBuffer* getMeshBuffer() const { return Buffer; }

private:
	SMeshBuffer* Buffer;
};

} // namespace scene
} // namespace engine
