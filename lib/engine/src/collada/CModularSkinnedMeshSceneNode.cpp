/*
 * Exposes the categories and modules of a modular skinned mesh on its scene node, and saves and
 * restores the selected modules as attributes. The queries and setters go through getModularMesh,
 * so on a node whose mesh is missing or of another type they return 0, -1 or null, or do nothing.
 * Changing a module also prepares the node's materials again.
 */
#include "collada/CModularSkinnedMeshSceneNode.h"

#include <vector>

#include "collada/CColladaModularSkinnedMesh.h"
#include "io/IAttributes.h"

namespace engine
{
namespace collada
{

namespace
{
// Enum literal written for a category that has no current module.
const char* const NotUsed = "not used (-1)";
} // namespace

CModularSkinnedMeshSceneNode::CModularSkinnedMeshSceneNode(IColladaMesh* mesh, IRootSceneNode* root,
                                                           const SNode* record, int id, const core::vector3df& position,
                                                           const core::quaternion& rotation,
                                                           const core::vector3df& scale)
    : CSkinnedMeshSceneNode(mesh, root, record, id, position, rotation, scale)
{
}

scene::ESCENE_NODE_TYPE CModularSkinnedMeshSceneNode::getType() const
{
	return scene::ESCENE_NODE_TYPE(ESNT_COLLADA_MODULAR_SKIN);
}

// The type is tested before the static_cast, which checks nothing itself. The mesh is looked up on
// each call and no pointer is cached, so a changed mesh is noticed at once.
CColladaModularSkinnedMesh* CModularSkinnedMeshSceneNode::getModularMesh() const
{
	IColladaMesh* m = getColladaMesh();
	return m && m->getType() == ECMT_MODULAR_SKINNED ? static_cast<CColladaModularSkinnedMesh*>(m) : nullptr;
}

unsigned CModularSkinnedMeshSceneNode::getCategoryCount() const
{
	CColladaModularSkinnedMesh* m = getModularMesh();
	return m ? m->getCategoryCount() : 0u;
}

const char* CModularSkinnedMeshSceneNode::getCategoryName(unsigned i) const
{
	CColladaModularSkinnedMesh* m = getModularMesh();
	return m ? m->getCategoryName(i) : nullptr;
}

// -1 also stands for a node without a modular mesh, so callers cannot tell that case from an id of
// -1 given by the mesh.
int CModularSkinnedMeshSceneNode::getCategoryId(const char* name) const
{
	CColladaModularSkinnedMesh* m = getModularMesh();
	return m ? m->getCategoryId(name) : -1;
}

unsigned CModularSkinnedMeshSceneNode::getCategoryModuleCount(unsigned i) const
{
	CColladaModularSkinnedMesh* m = getModularMesh();
	return m ? m->getCategoryModuleCount(i) : 0u;
}

const char* CModularSkinnedMeshSceneNode::getModuleName(unsigned category, unsigned module) const
{
	CColladaModularSkinnedMesh* m = getModularMesh();
	return m ? m->getModuleName(category, module) : nullptr;
}

int CModularSkinnedMeshSceneNode::getModuleId(const char* name) const
{
	CColladaModularSkinnedMesh* m = getModularMesh();
	return m ? m->getModuleId(name) : -1;
}

int CModularSkinnedMeshSceneNode::getCurrentModuleId(unsigned category) const
{
	CColladaModularSkinnedMesh* m = getModularMesh();
	return m ? m->getCurrentModuleId(category) : -1;
}

const char* CModularSkinnedMeshSceneNode::getCurrentModuleName(unsigned category) const
{
	CColladaModularSkinnedMesh* m = getModularMesh();
	return m ? m->getCurrentModuleName(category) : nullptr;
}

void CModularSkinnedMeshSceneNode::setCategoryModule(int category, int module)
{
	if (CColladaModularSkinnedMesh* m = getModularMesh()) {
		m->setCategoryModule(category, module);
		// The materials must follow the swap, since the new module can bring different ones.
		// Nothing is prepared when there is no modular mesh.
		prepareMaterial();
	}
}

void CModularSkinnedMeshSceneNode::setCategoryModule(const char* category, const char* module)
{
	if (CColladaModularSkinnedMesh* m = getModularMesh()) {
		m->setCategoryModule(category, module);
		prepareMaterial();
	}
}

// Writes one enum attribute per category, named after the category, whose value is the current
// module's name. Names rather than ids are stored, and deserializeAttributes looks the id up
// again.
void CModularSkinnedMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                                       io::SAttributeReadWriteOptions* options) const
{
	CSkinnedMeshSceneNode::serializeAttributes(out, options);
	for (unsigned c = 0; c < getCategoryCount(); ++c) {
		// Holds pointers only, and they have to stay valid until addEnum has run.
		std::vector<const char*> literals;
		for (unsigned k = 0; k < getCategoryModuleCount(c); ++k) {
			const char* name = getModuleName(c, k);
			// An unnamed module still takes a place, so literal k stays module k.
			literals.push_back(name ? name : "");
		}
		literals.push_back(NotUsed);
		// The list ends with a null pointer in place of a length: modules "a" and "b" give "a",
		// "b", NotUsed, null.
		literals.push_back(nullptr);
		// No module names the last literal rather than an index outside the list.
		const char* current = getCurrentModuleName(unsigned(c));
		const char* category = getCategoryName(c);
		out->addEnum(category ? category : "", current ? current : NotUsed, literals.data());
	}
}

void CModularSkinnedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	// The base class reads first because the loop below needs the mesh and its categories.
	CSkinnedMeshSceneNode::deserializeAttributes(in, options);
	for (unsigned c = 0; c < getCategoryCount(); ++c) {
		const char* category = getCategoryName(c);
		// A category without a name or without an attribute in the input keeps its current module.
		if (!category || !in->existsAttribute(category))
			continue;
		const core::stringc value = in->getAttributeAsString(category);
		// Goes through the setter, so the materials are prepared again for each restored category.
		setCategoryModule(int(c), getModuleId(value.c_str()));
	}
}

} // namespace collada
} // namespace engine
