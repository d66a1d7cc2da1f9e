#pragma once
// Places a skinned (or modular skinned) Collada mesh in the scene graph.
// Type code 'daes'. While skinning is on, the mesh's vertices are computed
// in world space from its joints, so the node draws them with an identity
// world transformation and reports the mesh's box as its transformed box.
// With skinning off it draws the source geometry under its own
// transformation (times the bind shape).
//
// Holds its mesh like any Collada mesh node; the joints belong to the scene
// the mesh was attached to.
#include "collada/CColladaMeshSceneNode.h"
#include "collada/CSceneNode.h"

namespace engine
{
namespace collada
{

class IColladaSkinnedMesh;

const unsigned ESNT_COLLADA_SKIN = scene::makeSceneNodeType('s', 'e', 'a', 'd');

class CSkinnedMeshSceneNode : public CColladaMeshSceneNode
{
public:
	//! `mesh` must be a skinned or modular skinned mesh.
	CSkinnedMeshSceneNode(IColladaMesh* mesh, IRootSceneNode* root, const SNode* record, int id,
	                      const core::vector3df& position, const core::quaternion& rotation,
	                      const core::vector3df& scale);

	scene::ESCENE_NODE_TYPE getType() const override;
	const core::aabbox3df& getTransformedBoundingBox() const override;
	void OnAnimate(unsigned timeMs) override;
	void render(void* data) override;

	void setIsSkinningEnabled(bool enabled);
	IColladaSkinnedMesh* getSkinnedMesh() const;
};

} // namespace collada
} // namespace engine
