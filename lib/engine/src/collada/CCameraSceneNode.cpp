/*
 * Sets up a camera from a file record and, whenever it is registered while visible, aims it along
 * its own local -Z axis.
 */
#include "collada/CCameraSceneNode.h"

#include <cmath>

#include "collada/CSceneNode.h"

namespace engine
{
namespace collada
{

CCameraSceneNode::CCameraSceneNode(const CColladaDatabase& db, const SCamera* camera)
    : scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100)),
      IObject(db, camera ? db.str(camera->Id) : ""),
      Record(camera),
      TargetNode(nullptr)
{
	if (const SCollada* root = db.getCollada()) {
		switch (root->UpAxis) {
		case 0: setUpVector(core::vector3df(1, 0, 0)); break;
		case 1: setUpVector(core::vector3df(0, 1, 0)); break;
		case 2: setUpVector(core::vector3df(0, 0, 1)); break;
		default: break;
		}
	}
	if (!camera)
		return;
	if (camera->Projection == 0) {
		// Turns a horizontal angle in degrees into a vertical one in radians: 90 degrees at aspect
		// 4/3 gives 2 * atan(0.75), about 73.7 degrees.
		setFOV(2.0f * std::atan(std::tan(camera->Fov * 0.017453292f * 0.5f) / camera->Aspect));
	} else {
		// Flagged first: the projection is rebuilt orthographic by each setter.
		IsOrthogonal = true;
		setAspectRatio(camera->Aspect);
		setMAG(camera->Fov / camera->Aspect);
	}
}

scene::ESCENE_NODE_TYPE CCameraSceneNode::getType() const { return scene::ESCENE_NODE_TYPE(ESNT_COLLADA_CAMERA); }

void CCameraSceneNode::OnRegisterSceneNode()
{
	if (isVisible()) {
		// The target is wanted in world space: for an unrotated camera at (5,0,0) it becomes
		// (5,0,-100). It is set ahead of the base call so that registration works with it.
		core::vector3df target(0, 0, -100);
		AbsoluteTransformation.transformVect(target);
		setTarget(target);
	}
	scene::CCameraSceneNode::OnRegisterSceneNode();
}

} // namespace collada
} // namespace engine
