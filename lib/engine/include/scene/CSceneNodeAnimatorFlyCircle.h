#pragma once
// Moves a node on a circle about a centre, in the plane across a direction.
#include "scene/ISceneNodeAnimator.h"
#include "core/vector3d.h"

namespace engine
{
namespace scene
{

class CSceneNodeAnimatorFlyCircle : public ISceneNodeAnimator
{
public:
	//! speed in radians per millisecond from time on.
	CSceneNodeAnimatorFlyCircle(unsigned time, const core::vector3df& center, float radius, float speed,
	                            const core::vector3df& direction);

	void animateNode(ISceneNode* node, unsigned timeMs) override;
	//! "Center", "Radius", "Speed", "Direction".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! Restarts the circle at time 0; a zero direction becomes (0, 1, 0).
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ISceneNodeAnimator* createClone() override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_CIRCLE; }

private:
	//! The two axes of the circle's plane.
	void init();

	core::vector3df Center;
	core::vector3df Direction;
	core::vector3df VecU;
	core::vector3df VecV;
	float Radius;
	float Speed;
	unsigned StartTime;
};

} // namespace scene
} // namespace engine
