#pragma once
// Moves a node along a closed Hermite spline through a list of points.
#include "core/array.h"
#include "core/vector3d.h"
#include "scene/ISceneNodeAnimator.h"

namespace engine
{
namespace scene
{

class CSceneNodeAnimatorFollowSpline : public ISceneNodeAnimator
{
public:
	//! speed in points per second from time on.
	CSceneNodeAnimatorFollowSpline(unsigned time, const core::array<core::vector3df>& points, float speed = 1.0f,
	                               float tightness = 0.5f);

	void animateNode(ISceneNode* node, unsigned timeMs) override;
	//! "Speed", "Tightness", "Point1", "Point2", ...; with option flag 2 one
	//! more point (0, 0, 0) for an editor to fill.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! With option flag 2 up to two trailing (0, 0, 0) points are dropped
	//! when at least three were read.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ISceneNodeAnimator* createClone() override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FOLLOW_SPLINE; }

	const core::array<core::vector3df>& getPoints() const { return Points; }

private:
	core::array<core::vector3df> Points;
	float Speed;
	float Tightness;
	unsigned StartTime;
};

} // namespace scene
} // namespace engine
