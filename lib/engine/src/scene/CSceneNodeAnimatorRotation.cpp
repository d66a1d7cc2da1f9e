/*
 * Turns a scene node steadily by adding a share of a fixed rotation that matches the time since
 * the last step. Unlike an animator that computes from a start time, it builds on the node's
 * current rotation, so changes made elsewhere are kept.
 */
#include "scene/CSceneNodeAnimatorRotation.h"

#include "io/IAttributes.h"
#include "scene/ISceneNode.h"
#include "sceneAttributes.h"

namespace engine
{
namespace scene
{

CSceneNodeAnimatorRotation::CSceneNodeAnimatorRotation(unsigned time, const core::quaternion& rotation)
    : Rotation(rotation), LastTime(time)
{
}

void CSceneNodeAnimatorRotation::animateNode(ISceneNode* node, unsigned timeMs)
{
	if (!node || timeMs == LastTime)
		return;
	// Rotation is the amount per 10 ms, so a gap of 25 ms applies it 2.5 times.
	const float k = static_cast<float>(timeMs - LastTime) / 10.0f;
	node->setRotation(node->getRotation() + Rotation * k);
	// Must follow each applied step, or the same time would be counted again.
	LastTime = timeMs;
}

void CSceneNodeAnimatorRotation::serializeAttributes(io::IAttributes* out,
                                                     io::SAttributeReadWriteOptions* options) const
{
	out->addQuaternion("Rotation", Rotation);
}

void CSceneNodeAnimatorRotation::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (hasAttribute(in, "Rotation"))
		Rotation = in->getAttributeAsQuaternion("Rotation");
}

ISceneNodeAnimator* CSceneNodeAnimatorRotation::createClone()
{
	return new CSceneNodeAnimatorRotation(LastTime, Rotation);
}

} // namespace scene
} // namespace engine
