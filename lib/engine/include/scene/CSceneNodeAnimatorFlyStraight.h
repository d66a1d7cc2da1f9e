#pragma once
// Moves a node along a straight line in a given time, once or looping.
#include "scene/ISceneNodeAnimator.h"
#include "core/vector3d.h"

namespace engine
{
namespace scene
{

class CSceneNodeAnimatorFlyStraight : public ISceneNodeAnimator
{
public:
	CSceneNodeAnimatorFlyStraight(const core::vector3df& startPoint, const core::vector3df& endPoint,
	                              unsigned timeForWay, bool loop, unsigned now);

	//! Without loop the node stays at the end once the time is over.
	void animateNode(ISceneNode* node, unsigned timeMs) override;
	//! "Start", "End", "TimeForWay", "Loop".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! The start time stays; a time for the way of 0 is refused (value kept).
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ISceneNodeAnimator* createClone() override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_STRAIGHT; }

private:
	void recalculateIntermediateValues();

	core::vector3df Start;
	core::vector3df End;
	core::vector3df Vector;
	float WayLength;
	float TimeFactor;
	unsigned StartTime;
	unsigned TimeForWay;
	bool Loop;
};

} // namespace scene
} // namespace engine
