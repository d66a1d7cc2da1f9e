/*
 * Moves a node around a circle. init derives two perpendicular unit vectors spanning the circle's
 * plane from Direction, and animateNode combines them by an angle computed from elapsed time, so
 * no error builds up between calls.
 */
#include "scene/CSceneNodeAnimatorFlyCircle.h"

#include <cmath>

#include "io/IAttributes.h"
#include "scene/ISceneNode.h"
#include "sceneAttributes.h"

namespace engine
{
namespace scene
{

CSceneNodeAnimatorFlyCircle::CSceneNodeAnimatorFlyCircle(unsigned time, const core::vector3df& center, float radius,
                                                         float speed, const core::vector3df& direction)
    : Center(center), Direction(direction), Radius(radius), Speed(speed), StartTime(time)
{
	init();
}

void CSceneNodeAnimatorFlyCircle::init()
{
	Direction.normalize();
	// The helper must not be parallel to Direction, or the cross product would be zero. Direction
	// (0, 1, 0) gives VecV (0, 0, 1) and VecU (-1, 0, 0).
	const core::vector3df helper =
	    core::isZeroExp(Direction.Y) ? core::vector3df(0.0f, 50.0f, 0.0f) : core::vector3df(50.0f, 0.0f, 0.0f);
	VecV = helper.crossProduct(Direction);
	VecV.normalize();
	VecU = VecV.crossProduct(Direction);
	VecU.normalize();
}

void CSceneNodeAnimatorFlyCircle::animateNode(ISceneNode* node, unsigned timeMs)
{
	if (!node)
		return;
	// Speed is in radians per millisecond; 0.001 takes about 6283 ms per round.
	const float angle = static_cast<float>(timeMs - StartTime) * Speed;
	node->setPosition(Center + (VecU * std::cos(angle) + VecV * std::sin(angle)) * Radius);
}

void CSceneNodeAnimatorFlyCircle::serializeAttributes(io::IAttributes* out,
                                                      io::SAttributeReadWriteOptions* options) const
{
	out->addVector3d("Center", Center);
	out->addFloat("Radius", Radius);
	out->addFloat("Speed", Speed);
	out->addVector3d("Direction", Direction);
}

void CSceneNodeAnimatorFlyCircle::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (hasAttribute(in, "Center"))
		Center = in->getAttributeAsVector3d("Center");
	if (hasAttribute(in, "Radius"))
		Radius = in->getAttributeAsFloat("Radius");
	if (hasAttribute(in, "Speed"))
		Speed = in->getAttributeAsFloat("Speed");
	if (hasAttribute(in, "Direction"))
		Direction = in->getAttributeAsVector3d("Direction");
	// StartTime is not serialized, so the angle counts from time zero after loading.
	StartTime = 0;
	// A zero vector has no axis, so it must be replaced before init.
	if (Direction.equals(core::vector3df(0.0f, 0.0f, 0.0f)))
		Direction.set(0.0f, 1.0f, 0.0f);
	init();
}

ISceneNodeAnimator* CSceneNodeAnimatorFlyCircle::createClone()
{
	// Sharing StartTime keeps the clone in phase.
	return new CSceneNodeAnimatorFlyCircle(StartTime, Center, Radius, Speed, Direction);
}

} // namespace scene
} // namespace engine
