/*
 * A node whose relative transformation is supplied as a whole matrix, with automatic culling
 * turned off.
 */
#include "scene/CDummyTransformationSceneNode.h"

namespace engine
{
namespace scene
{

CDummyTransformationSceneNode::CDummyTransformationSceneNode(int id) : IDummyTransformationSceneNode(id)
{
	setAutomaticCulling(EAC_OFF);
}

void CDummyTransformationSceneNode::setRelativeTransformationMatrix(const core::matrix4& m)
{
	// The matrix is kept exactly as given, while the base class also receives it to set its own
	// transform; both must change together.
	RelativeTransformationMatrix = m;
	setTransformFromMatrix(m);
}

ISceneNode* CDummyTransformationSceneNode::clone()
{
	CDummyTransformationSceneNode* copy = new CDummyTransformationSceneNode(ID);
	copy->cloneMembers(this);
	copy->RelativeTransformationMatrix = RelativeTransformationMatrix;
	copy->Box = Box;
	return copy;
}

} // namespace scene
} // namespace engine
