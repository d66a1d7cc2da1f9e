#pragma once
// Places a modular skinned mesh in the scene graph (type code 'daeM'), and
// exposes the module chosen in each category as an enumeration attribute
// named after the category: the category's module names, then
// "not used (-1)" for no module.
//
// Holds its mesh like any Collada mesh node.
#include "collada/CSkinnedMeshSceneNode.h"

namespace engine
{
namespace collada
{

class CColladaModularSkinnedMesh;

const unsigned ESNT_COLLADA_MODULAR_SKIN = scene::makeSceneNodeType('M', 'e', 'a', 'd');

class CModularSkinnedMeshSceneNode : public CSkinnedMeshSceneNode
{
public:
	//! `mesh` must be a modular skinned mesh.
	CModularSkinnedMeshSceneNode(IColladaMesh* mesh, IRootSceneNode* root, const SNode* record, int id,
	                             const core::vector3df& position, const core::quaternion& rotation,
	                             const core::vector3df& scale);

	scene::ESCENE_NODE_TYPE getType() const override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	CColladaModularSkinnedMesh* getModularMesh() const;
	unsigned getCategoryCount() const;
	const char* getCategoryName(unsigned i) const;
	int getCategoryId(const char* name) const;
	unsigned getCategoryModuleCount(unsigned i) const;
	const char* getModuleName(unsigned category, unsigned module) const;
	int getModuleId(const char* name) const;
	int getCurrentModuleId(unsigned category) const;
	const char* getCurrentModuleName(unsigned category) const;
	//! Both forms rebuild the node's materials afterwards.
	void setCategoryModule(int category, int module);
	void setCategoryModule(const char* category, const char* module);
};

} // namespace collada
} // namespace engine
