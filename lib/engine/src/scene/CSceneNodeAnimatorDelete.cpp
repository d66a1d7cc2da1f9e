/*
 * Queues a node for deletion once the scene time has passed a fixed moment, unless the scene
 * manager is marked as an editor.
 */
#include "scene/CSceneNodeAnimatorDelete.h"

#include "io/IAttributes.h"
#include "scene/ISceneManager.h"

namespace engine
{
namespace scene
{

CSceneNodeAnimatorDelete::CSceneNodeAnimatorDelete(ISceneManager* manager, unsigned deleteTime)
    : DeleteTime(deleteTime), SceneManager(manager)
{
}

void CSceneNodeAnimatorDelete::animateNode(ISceneNode* node, unsigned timeMs)
{
	// The moment itself is still too early: with DeleteTime 5000, deletion starts at 5001.
	if (DeleteTime >= timeMs || !node || !SceneManager)
		return;
	if (!SceneManager->getParameters()->getAttributeAsBool(ENGINE_SCENE_MANAGER_IS_EDITOR))
		SceneManager->addToDeletionQueue(node);
}

ISceneNodeAnimator* CSceneNodeAnimatorDelete::createClone()
{
	return new CSceneNodeAnimatorDelete(SceneManager, DeleteTime);
}

} // namespace scene
} // namespace engine
