#pragma once
// A cube of a given edge length centred on the node: one mesh buffer of 12
// vertices and 36 indices that the node owns. The mesh cannot be replaced.
#include "scene/CMeshBuffer.h"
#include "scene/IMeshSceneNode.h"
#include "scene/SMesh.h"

namespace engine
{
namespace scene
{

class CCubeSceneNode : public IMeshSceneNode
{
public:
	//! The rotation is in Euler angles (degrees).
	CCubeSceneNode(float size, int id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
	               const core::vector3df& rotation = core::vector3df(0, 0, 0),
	               const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
	~CCubeSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* data) override;
	const core::aabbox3df& getBoundingBox() const override { return Buffer->BoundingBox; }
	video::SMaterial* getMaterial(unsigned index) override { return &Buffer->Material; }
	unsigned getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_CUBE; }
	void setMesh(IMesh* mesh) override {}
	IMesh* getMesh() override { return Mesh; }
	void setReadOnlyMaterials(bool readonly) override {}
	bool isReadOnlyMaterials() const override { return false; }
	//! After the node's: "Size".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! "Size" (at least 0.0001) rebuilds the vertices, then the node's.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	//! A new cube of the same size at the same place (unrotated, unscaled); the caller owns it.
	ISceneNode* clone() override;

	float getSize() const { return Size; }
	//! Refills the vertices for the edge length.
	void setSize(float size);

private:
	SMesh* Mesh;
	SMeshBuffer* Buffer;
	float Size;
};

} // namespace scene
} // namespace engine
