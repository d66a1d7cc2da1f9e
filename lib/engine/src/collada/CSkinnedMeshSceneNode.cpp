/*
 * Draws a skinned mesh one buffer per render call. Vertices that are skinned or held are drawn
 * with an identity world matrix; otherwise the node's transform is used, combined with the bind
 * shape for a plain skinned mesh. The buffer is prepared before drawing when skinning is on and
 * the vertices are not held, and released afterwards if the preparation asked for it.
 */
#include "collada/CSkinnedMeshSceneNode.h"

#include "collada/CColladaSkinnedMesh.h"
#include "scene/IMeshBuffer.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"
#include "video/SProcessBufferBindingBase.h"

namespace engine
{
namespace collada
{

CSkinnedMeshSceneNode::CSkinnedMeshSceneNode(IColladaMesh* mesh, IRootSceneNode* root, const SNode* record, int id,
                                             const core::vector3df& position, const core::quaternion& rotation,
                                             const core::vector3df& scale)
    : CColladaMeshSceneNode(mesh, root, record, id, position, rotation, scale)
{
	setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

scene::ESCENE_NODE_TYPE CSkinnedMeshSceneNode::getType() const { return scene::ESCENE_NODE_TYPE(ESNT_COLLADA_SKIN); }

// The type test makes the cast valid. For other mesh types the result is null, which makes render
// and setIsSkinningEnabled do nothing.
IColladaSkinnedMesh* CSkinnedMeshSceneNode::getSkinnedMesh() const
{
	IColladaMesh* m = getColladaMesh();
	return m && (m->getType() == ECMT_SKINNED || m->getType() == ECMT_MODULAR_SKINNED)
	           ? static_cast<IColladaSkinnedMesh*>(m)
	           : nullptr;
}

const core::aabbox3df& CSkinnedMeshSceneNode::getTransformedBoundingBox() const
{
	// The skinned mesh's box is already in world space.
	return getBoundingBox();
}

void CSkinnedMeshSceneNode::OnAnimate(unsigned timeMs)
{
	// The mesh node's animation: the node's own, then the mesh's.
	CColladaMeshSceneNode::OnAnimate(timeMs);
}

void CSkinnedMeshSceneNode::setIsSkinningEnabled(bool enabled)
{
	if (IColladaSkinnedMesh* m = getSkinnedMesh())
		m->setIsSkinningEnabled(enabled);
}

void CSkinnedMeshSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	IColladaSkinnedMesh* mesh = getSkinnedMesh();
	if (!mesh || !driver)
		return;
	const bool skinned = mesh->isSkinningEnabled() || mesh->areVerticesHeld();
	if (skinned) {
		driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	} else {
		core::matrix4 world = AbsoluteTransformation;
		if (mesh->getType() == ECMT_SKINNED) {
			const CColladaSkinnedMesh* plain = static_cast<const CColladaSkinnedMesh*>(mesh);
			if (!plain->isBindShapeIdentity()) {
				// Multiplying by an identity world would only give the bind shape back, so it is
				// copied instead.
				if (world.isIdentity())
					world = plain->getBindShape();
				else
					AbsoluteTransformation.mult34(plain->getBindShape(), world);
			}
		}
		driver->setTransform(video::ETS_WORLD, world);
	}
	// The pointer carries a number, not an address: the buffer index plus one. A value of 1
	// selects buffer 0 and 3 selects buffer 2.
	const unsigned i = unsigned(reinterpret_cast<uintptr_t>(data)) - 1;
	scene::IMeshBuffer* b = static_cast<scene::IMesh*>(mesh)->getMeshBuffer(i);
	if (!b)
		return;
	// Held vertices are drawn as they stand, so preparation is skipped and EPBR_NONE is used as
	// the result.
	const int result = mesh->isSkinningEnabled() && !mesh->areVerticesHeld()
	                       ? mesh->onPrepareBufferForRendering(1, driver, i)
	                       : int(video::EPBR_NONE);
	if (const video::SMaterial* m = materialOf(i))
		driver->setMaterial(*m);
	driver->drawMeshBuffer(b);
	// The release has to follow the draw call, which still needs the process buffer.
	if (result & EPR_DRAW_AND_RELEASE)
		mesh->releaseProcessBuffer(driver, i);
}

} // namespace collada
} // namespace engine
