#pragma once
// Draws a static mesh. It registers in the solid pass, the transparent pass
// or both, by the transparency of its materials, and each pass draws only the
// buffers whose material belongs to it. Materials are the node's own copies,
// or in read-only mode the mesh buffers' own.
#include "core/array.h"
#include "scene/IMeshSceneNode.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

class CMeshSceneNode : public IMeshSceneNode
{
public:
	CMeshSceneNode(IMesh* mesh, int id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
	               const core::quaternion& rotation = core::quaternion(),
	               const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
	~CMeshSceneNode() override;

	void setMesh(IMesh* mesh) override;
	IMesh* getMesh() override { return Mesh; }
	void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
	bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }

	void OnRegisterSceneNode() override;
	void render(void* data) override;
	//! The mesh's box, or the node's own without a mesh.
	const core::aabbox3df& getBoundingBox() const override;
	//! In read-only mode a copy of the buffer's material: changing it draws nothing different.
	video::SMaterial* getMaterial(unsigned index) override;
	unsigned getMaterialCount() const override;
	ESCENE_NODE_TYPE getType() const override { return ESNT_MESH; }
	//! After the node's: "Mesh" (the mesh cache's name) and "ReadOnlyMaterials".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! "Mesh" and "ReadOnlyMaterials" first (a new name loads that mesh), then the node's.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ISceneNode* clone() override;

	//! One copy of each buffer's material (a default one for a missing buffer).
	void copyMaterials();

private:
	core::array<video::SMaterial> Materials;
	core::aabbox3df Box;
	video::SMaterial ReadOnlyMaterial;
	IMesh* Mesh;
	unsigned PassCount;
	bool ReadOnlyMaterials;
};

} // namespace scene
} // namespace engine
