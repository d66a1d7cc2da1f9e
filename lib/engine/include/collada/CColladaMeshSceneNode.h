#pragma once
// Places one Collada mesh in the scene graph: registers one draw entry per
// mesh buffer (solid or transparent pass by its material) and draws them.
// Type code 'daem'.
//
// Holds its mesh and one reference on each of its materials (shared through
// the scene root's library, so a change through getMaterial(i) shows on every
// node using that material). A buffer whose material slot was never bound
// draws with the buffer's own material.
#include "collada/IColladaMesh.h"
#include "core/array.h"
#include "scene/IMeshSceneNode.h"

namespace engine
{
namespace collada
{

class CMaterial;
class IRootSceneNode;

class CColladaMeshSceneNode : public scene::IMeshSceneNode
{
public:
	CColladaMeshSceneNode(IColladaMesh* mesh, IRootSceneNode* root, const SNode* record, int id,
	                      const core::vector3df& position, const core::quaternion& rotation,
	                      const core::vector3df& scale);
	~CColladaMeshSceneNode() override;

	const char* getUID() const override;
	scene::ESCENE_NODE_TYPE getType() const override;
	void setMesh(scene::IMesh* mesh) override {}
	scene::IMesh* getMesh() override { return Mesh; }
	IColladaMesh* getColladaMesh() const { return Mesh; }
	const core::aabbox3df& getBoundingBox() const override;
	scene::IMeshBuffer* getMeshBuffer(unsigned i) const { return Mesh ? Mesh->getMeshBuffer(i) : nullptr; }
	unsigned getMaterialCount() const override { return Materials.size(); }
	video::SMaterial* getMaterial(unsigned i) override;
	void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
	bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
	void notifyMaterialChanged() override { MaterialsChanged = true; }
	void onMaterialChanged() override;

	void OnAnimate(unsigned timeMs) override;
	void OnRegisterSceneNode() override;
	//! data is the buffer index + 1.
	void render(void* data) override;
	int getRenderVertexCount(void* data) const override;

	//! Drops the node's materials and takes, for each buffer, the root's
	//! material of the buffer's material record (built once per scene).
	void prepareMaterial();

	unsigned getTransparentCount() const { return TransparentCount; }
	unsigned getSolidCount() const { return SolidCount; }

protected:
	//! The material buffer i draws with.
	const video::SMaterial* materialOf(unsigned i);

private:
	const SNode* Record;
	IColladaMesh* Mesh;
	IRootSceneNode* Root;
	bool ReadOnlyMaterials;
	bool MaterialsChanged;
	unsigned TransparentCount;
	unsigned SolidCount;
	core::array<CMaterial*> Materials;
	core::array<unsigned char> Transparent;
};

} // namespace collada
} // namespace engine
