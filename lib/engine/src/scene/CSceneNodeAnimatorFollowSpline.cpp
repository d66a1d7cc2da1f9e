/*
 * Moves a scene node along a closed smooth curve through a list of points. Elapsed time times
 * speed gives a running position whose whole part selects the segment and whose fraction is the
 * place within it. Each segment is a cubic Hermite curve whose tangents come from the neighbouring
 * points, so the curve runs on smoothly from one segment to the next and from the last point back
 * to the first.
 */
#include "scene/CSceneNodeAnimatorFollowSpline.h"

#include <cmath>

#include "io/IAttributes.h"
#include "scene/ISceneNode.h"
#include "sceneAttributes.h"

namespace engine
{
namespace scene
{

CSceneNodeAnimatorFollowSpline::CSceneNodeAnimatorFollowSpline(unsigned time,
                                                               const core::array<core::vector3df>& points, float speed,
                                                               float tightness)
    : Points(points), Speed(speed), Tightness(tightness), StartTime(time)
{
}

void CSceneNodeAnimatorFollowSpline::animateNode(ISceneNode* node, unsigned timeMs)
{
	const unsigned count = Points.size();
	if (!node || count == 0)
		return;
	// One point makes no segment, and wrap() below corrects by a single list length, which is
	// enough only from two points on.
	if (count == 1) {
		node->setPosition(Points[0]);
		return;
	}

	// Speed counts points per second: speed 2 after 1750 ms gives d = 3.5, so with four points i =
	// 3 and u = 0.5.
	const float d = static_cast<float>(timeMs - StartTime) * Speed * 0.001f;
	const float whole = std::floor(d);
	const unsigned i = static_cast<unsigned>(core::toS32(whole)) % count;
	const float u = d - whole;

	// k runs from -1 to count + 1. For i = 3 of four points the neighbours are 2, 3, 0 and 1.
	auto wrap = [count](int k) -> unsigned {
		const int n = static_cast<int>(count);
		return static_cast<unsigned>(k < 0 ? k + n : (k < n ? k : k - n));
	};
	const int k = static_cast<int>(i);
	const core::vector3df& p0 = Points[wrap(k - 1)];
	const core::vector3df& p1 = Points[wrap(k)];
	const core::vector3df& p2 = Points[wrap(k + 1)];
	const core::vector3df& p3 = Points[wrap(k + 2)];
	// The tangent at a point spans its two neighbours, scaled by Tightness; 0.5 gives a
	// Catmull-Rom spline, 0 straight lines between the points.
	const core::vector3df t1 = (p2 - p0) * Tightness;
	const core::vector3df t2 = (p3 - p1) * Tightness;

	const float u2 = u * u;
	const float u3 = u2 * u;
	// Hermite weights: u = 0 yields exactly p1, and u near 1 approaches p2.
	node->setPosition(p1 * (2.0f * u3 - 3.0f * u2 + 1.0f) + p2 * (-2.0f * u3 + 3.0f * u2) + t1 * (u3 - 2.0f * u2 + u) +
	                  t2 * (u3 - u2));
}

void CSceneNodeAnimatorFollowSpline::serializeAttributes(io::IAttributes* out,
                                                         io::SAttributeReadWriteOptions* options) const
{
	out->addFloat("Speed", Speed);
	out->addFloat("Tightness", Tightness);
	unsigned count = Points.size();
	// This flag bit appends one zero point after the real ones; deserializeAttributes strips
	// trailing zero points under the same bit.
	if (options && (options->Flags & 2))
		++count;
	for (unsigned i = 0; i < count; ++i)
		out->addVector3d(numberedName("Point", i + 1).c_str(),
		                 i < Points.size() ? Points[i] : core::vector3df(0.0f, 0.0f, 0.0f));
}

void CSceneNodeAnimatorFollowSpline::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (hasAttribute(in, "Speed"))
		Speed = in->getAttributeAsFloat("Speed");
	if (hasAttribute(in, "Tightness"))
		Tightness = in->getAttributeAsFloat("Tightness");
	// Unlike the two values above, the points are replaced even when none are supplied;
	// animateNode then leaves the node alone.
	Points.clear();
	readNumberedAttributes(in, "Point", [this, in](int index) { Points.push_back(in->getAttributeAsVector3d(index)); });
	// Removes at most two trailing zero points and never goes below two points.
	if (options && (options->Flags & 2))
		for (int pass = 0; pass < 2; ++pass)
			if (Points.size() >= 3 && Points.getLast().equals(core::vector3df(0.0f, 0.0f, 0.0f)))
				Points.erase(Points.size() - 1);
}

ISceneNodeAnimator* CSceneNodeAnimatorFollowSpline::createClone()
{
	return new CSceneNodeAnimatorFollowSpline(StartTime, Points, Speed, Tightness);
}

} // namespace scene
} // namespace engine
