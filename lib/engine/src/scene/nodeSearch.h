#pragma once
// Depth-first search of a subtree: the node itself first, then its children
// in list order; the first hit wins.
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

template <class Matches>
ISceneNode* findFirstNode(ISceneNode* node, Matches matches)
{
	if (matches(node))
		return node;
	const ISceneNode::NodeList& children = node->getChildren();
	for (ISceneNode::NodeList::ConstIterator it = children.begin(); it != children.end(); ++it)
		if (ISceneNode* found = findFirstNode(*it, matches))
			return found;
	return nullptr;
}

} // namespace scene
} // namespace engine
