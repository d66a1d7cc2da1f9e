/*
 * Decides when a scene's subtree is animated and hands out the addresses that animation tracks
 * write to. In mode 1 OnAnimate animates at once; in mode 0 it only stores the time and refreshes
 * the absolute position, and OnRegisterSceneNode animates later if the root is not culled. In
 * other modes the subtree is not animated from here. The target getters look an id up and return
 * null when nothing matches.
 */
#include "collada/CRootSceneNode.h"

#include "collada/CColladaMorphingMesh.h"
#include "collada/CColladaSkinnedMesh.h"

#include <cstring>

#include "collada/CImage.h"
#include "collada/CMaterial.h"
#include "io/IAttributes.h"
#include "scene/ILightSceneNode.h"
#include "scene/ISceneManager.h"

namespace engine
{
namespace collada
{

CRootSceneNode::CRootSceneNode(const CColladaDatabase& db)
    : IRootSceneNode(db, db.getAbsoluteFilename()), CSceneNode(db, nullptr), Built(false), AnimationMode(1), LastTime(0)
{
	setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

void CRootSceneNode::addSkinnedMesh(IColladaMesh* mesh)
{
	IRootSceneNode::addSkinnedMesh(mesh);
	// A mesh that arrives before Built is set is not attached here; attachSkinnedMeshes goes
	// through the whole list for those.
	if (Built && mesh && mesh->getType() == ECMT_SKINNED)
		static_cast<CColladaSkinnedMesh*>(mesh)->attach(this);
}

void CRootSceneNode::attachSkinnedMeshes()
{
	for (IColladaMesh* mesh : SkinnedMeshes)
		if (mesh && mesh->getType() == ECMT_SKINNED)
			static_cast<CColladaSkinnedMesh*>(mesh)->attach(this);
}

const char* CRootSceneNode::getUID() const
{
	const char* name = CSceneNode::Database.getAbsoluteFilename();
	return name ? name : "";
}

void CRootSceneNode::OnAnimate(unsigned timeMs)
{
	LastTime = timeMs;
	if (AnimationMode == 1)
		CSceneNode::OnAnimate(timeMs);
	else
		updateAbsolutePosition();
}

void CRootSceneNode::OnRegisterSceneNode()
{
	if (AnimationMode == 0) {
		// The box is copied because transformBoxEx changes it in place. A culled root returns
		// before animating or registering, so mode 0 spends no animation work on it.
		core::aabbox3df box = Box;
		AbsoluteTransformation.transformBoxEx(box);
		if (SceneManager && SceneManager->isCulled(box, scene::EAC_FRUSTUM_BOX))
			return;
		CSceneNode::OnAnimate(LastTime);
	}
	CSceneNode::OnRegisterSceneNode();
}

void CRootSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	CSceneNode::serializeAttributes(out, options);
	if (out)
		out->addString("Source", getUID());
}

float* CRootSceneNode::getMorphWeightTarget(const char* id, unsigned index)
{
	for (IColladaMesh* mesh : MorphingMeshes)
		if (id && mesh && mesh->getType() == ECMT_MORPHING && std::strcmp(mesh->getObjectUID(), id) == 0)
			return static_cast<CColladaMorphingMesh*>(mesh)->getWeightTarget(index);
	return nullptr;
}

int32_t* CRootSceneNode::getImageListFrameTarget(const char* id)
{
	CImage* image = getLibraryImage(id);
	// An image of Kind 0 has no frame list, so it offers no frame to animate.
	return image && image->getRecord()->Kind != 0 ? image->getFrameTarget() : nullptr;
}

video::SColorf* CRootSceneNode::getLightColorTarget(const char* id)
{
	for (scene::ILightSceneNode* light : Lights)
		if (id && std::strcmp(light->getUID(), id) == 0)
			return &light->getLightData().DiffuseColor;
	return nullptr;
}

video::SMaterial* CRootSceneNode::getEffectMaterialTarget(const char* id)
{
	CMaterial* m = getLibraryEffect(id);
	return m ? &m->get() : nullptr;
}

} // namespace collada
} // namespace engine
