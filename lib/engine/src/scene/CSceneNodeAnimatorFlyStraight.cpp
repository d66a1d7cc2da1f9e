/*
 * Moves a scene node along a straight line from one point to another at constant speed, once or in
 * a loop. The position is worked out afresh from the elapsed time on each call, so uneven frame
 * times add no drift. It depends on a direction and a speed derived from the end points and the
 * duration, which must be derived again whenever one of those changes.
 */
#include "scene/CSceneNodeAnimatorFlyStraight.h"

#include <cmath>

#include "io/IAttributes.h"
#include "scene/ISceneNode.h"
#include "sceneAttributes.h"

namespace engine
{
namespace scene
{

CSceneNodeAnimatorFlyStraight::CSceneNodeAnimatorFlyStraight(const core::vector3df& startPoint,
                                                             const core::vector3df& endPoint, unsigned timeForWay,
                                                             bool loop, unsigned now)
    : Start(startPoint),
      End(endPoint),
      WayLength(0.0f),
      TimeFactor(0.0f),
      StartTime(now),
      TimeForWay(timeForWay),
      Loop(loop)
{
	recalculateIntermediateValues();
}

void CSceneNodeAnimatorFlyStraight::recalculateIntermediateValues()
{
	Vector = End - Start;
	// The length has to be taken before normalize() reduces Vector to a pure direction.
	WayLength = static_cast<float>(std::sqrt(static_cast<double>(Vector.getLengthSQ())));
	Vector.normalize();
	// Distance per millisecond: a way of 10 units in 2000 ms gives 0.005.
	TimeFactor = TimeForWay ? WayLength / static_cast<float>(TimeForWay) : 0.0f;
}

void CSceneNodeAnimatorFlyStraight::animateNode(ISceneNode* node, unsigned timeMs)
{
	if (!node)
		return;
	// Unsigned subtraction stays right when the millisecond counter wraps past zero.
	const unsigned elapsed = timeMs - StartTime;
	// A way without duration is over at once.
	if (TimeForWay == 0 || (!Loop && elapsed >= TimeForWay)) {
		// Set exactly, because at elapsed == TimeForWay the fmod below would give 0 and throw the
		// node back to Start.
		node->setPosition(End);
		return;
	}
	// With 0.005 units per ms and a looped way of 2000 ms, elapsed 2500 leaves 500, so 2.5 units
	// along.
	const float along = std::fmod(static_cast<float>(elapsed), static_cast<float>(TimeForWay)) * TimeFactor;
	node->setPosition(Start + Vector * along);
}

void CSceneNodeAnimatorFlyStraight::serializeAttributes(io::IAttributes* out,
                                                        io::SAttributeReadWriteOptions* options) const
{
	out->addVector3d("Start", Start);
	out->addVector3d("End", End);
	out->addInt("TimeForWay", static_cast<int>(TimeForWay));
	out->addBool("Loop", Loop);
}

void CSceneNodeAnimatorFlyStraight::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (hasAttribute(in, "Start"))
		Start = in->getAttributeAsVector3d("Start");
	if (hasAttribute(in, "End"))
		End = in->getAttributeAsVector3d("End");
	if (hasAttribute(in, "TimeForWay")) {
		const int time = in->getAttributeAsInt("TimeForWay");
		// Absent attributes leave their fields unchanged, and a zero duration is refused.
		if (time != 0)
			TimeForWay = static_cast<unsigned>(time);
		else
			os::Printer::log("Fly straight animator: no time for the way, value kept", ELL_WARNING);
	}
	if (hasAttribute(in, "Loop"))
		Loop = in->getAttributeAsBool("Loop");
	recalculateIntermediateValues();
}

ISceneNodeAnimator* CSceneNodeAnimatorFlyStraight::createClone()
{
	// Handing over StartTime keeps the clone in step with this animator.
	return new CSceneNodeAnimatorFlyStraight(Start, End, TimeForWay, Loop, StartTime);
}

} // namespace scene
} // namespace engine
