#include "scene/CEmptySceneNode.h"

namespace engine
{
namespace scene
{

CEmptySceneNode::CEmptySceneNode(int id) : ISceneNode(id) { setAutomaticCulling(EAC_BOX); }

CEmptySceneNode::CEmptySceneNode(ISceneNode* parent, ISceneManager* manager, int id) : ISceneNode(parent, manager, id)
{
	setAutomaticCulling(EAC_OFF);
}

ISceneNode* CEmptySceneNode::clone(ISceneNode* newParent, ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	CEmptySceneNode* copy = new CEmptySceneNode(newParent, newManager, ID);
	copy->cloneMembers(this);
	// Taking the members cleared the manager; the copy belongs to the one asked for.
	copy->setSceneManager(newManager);
	copy->Box = Box;
	if (newParent)
		copy->drop();
	return copy;
}

} // namespace scene
} // namespace engine
