/*
 * Holds the arithmetic for animated scene values: vectors, quaternions, light colours and
 * visibility, along with the shared instance of each kind. Blending folds weighted values into a
 * running mix, while the added forms accumulate them without dividing by the total weight. Light
 * colours are also read here from a record by key index. Visibility is decided by rule instead of
 * averaged, and is written to and read from a scene node.
 */
#include "collada/AnimationTrackNodeKinds.h"

#include "scene/ISceneNode.h"

namespace engine
{
namespace collada
{
namespace animation_track
{

const CPositionEx CPositionEx::s_Instance{};
const CVector3dEx CVector3dEx::s_Instance{};
const CQuaternionEx CQuaternionEx::s_Instance{};
const CQuaternionAngleEx CQuaternionAngleEx::s_Instance{};
const CWeightEx CWeightEx::s_Instance{};
const CFloatEx CFloatEx::s_Instance{};
const CLightColorEx CLightColorEx::s_Instance{};
const CVisibilityEx CVisibilityEx::s_Instance{};
const CImageFileListEx CImageFileListEx::s_Instance{};
// Explicit instantiation emits the code for the three component indexes in this unit.
template class CPositionComponentEx<0>;
template class CPositionComponentEx<1>;
template class CPositionComponentEx<2>;

// With counting set, weights that fail weightCounts are skipped. Without it every weight takes
// part, so the running total must not be zero when it divides.
void SVectorOps::blend(const core::vector3df* v, const float* w, int count, core::vector3df& out, bool counting)
{
	if (count <= 0)
		return;
	if (count == 1) {
		out = v[0];
		return;
	}
	if (count == 2) {
		if (counting && !weightCounts(w[0]))
			out = v[1];
		else if (counting && !weightCounts(w[1]))
			out = v[0];
		else
			out = lerp(v[0], v[1], w[1] / (w[0] + w[1]));
		return;
	}
	core::vector3df acc = v[0];
	float total = w[0];
	for (int i = 1; i < count; ++i) {
		if (counting && !weightCounts(w[i]))
			continue;
		// Weights 1, 1 and 2 move the mix by 1 / 2 and then 2 / 4, which leaves shares of 0.25,
		// 0.25 and 0.5.
		total += w[i];
		acc = lerp(acc, v[i], w[i] / total);
	}
	out = acc;
}

void SVectorOps::getAddedValueEx(const core::vector3df* v, const float* w, int count, core::vector3df& out)
{
	core::vector3df sum(0.0f, 0.0f, 0.0f);
	for (int i = 0; i < count; ++i)
		sum += v[i] * w[i];
	out = sum;
}

void SQuaternionOps::getBlendedValueEx(const core::quaternion* v, const float* w, int count, core::quaternion& out)
{
	if (count <= 0)
		return;
	if (count == 1) {
		out = v[0];
		return;
	}
	if (count == 2) {
		// w[1] is tested first, so two weights that do not count give v[0] without dividing. A
		// w[1] of exactly one gives v[1] whatever w[0] is.
		if (!weightCounts(w[1]))
			out = v[0];
		else if (isExactlyOne(w[1]))
			out = v[1];
		else
			out.slerp(v[0], v[1], w[1] / (w[0] + w[1]));
		return;
	}
	int first = 0;
	while (first < count && !weightCounts(w[first]))
		++first;
	// With no counting weight out is left unwritten, so the caller must have set it beforehand.
	if (first == count)
		return;
	core::quaternion acc = v[first];
	// A first counting weight of exactly one settles the result, and the later values are ignored.
	if (!isExactlyOne(w[first])) {
		float total = w[first];
		for (int i = first + 1; i < count; ++i) {
			if (!weightCounts(w[i]))
				continue;
			total += w[i];
			// The copy keeps the start rotation apart from acc, which slerp overwrites.
			const core::quaternion from = acc;
			acc.slerp(from, v[i], w[i] / total);
		}
	}
	out = acc;
}

void SQuaternionOps::getAddedValueEx(const core::quaternion* v, const float* w, int count, core::quaternion& out)
{
	// Starts from the identity rotation. Quaternion products depend on order, so the order of v
	// matters, and normalising at each step restores unit length after the scaling by w[i].
	core::quaternion acc(0.0f, 0.0f, 0.0f, 1.0f);
	for (int i = 0; i < count; ++i) {
		if (!weightCounts(w[i]))
			continue;
		acc = acc * (v[i] * w[i]);
		acc.normalize();
	}
	out = acc;
}

void CLightColorEx::getKeyBasedValueEx(const CAnimationRecord* a, int k, video::SColorf& out)
{
	// Only r, g and b are written by the key-based forms; out.a keeps the caller's value.
	out.r = channel(a, k, 0);
	out.g = channel(a, k, 1);
	out.b = channel(a, k, 2);
}

void CLightColorEx::getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, video::SColorf& out)
{
	out.r = core::lerp(channel(a, k0, 0), channel(a, k1, 0), t);
	out.g = core::lerp(channel(a, k0, 1), channel(a, k1, 1), t);
	out.b = core::lerp(channel(a, k0, 2), channel(a, k1, 2), t);
}

void CLightColorEx::getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, video::SColorf& out)
{
	out.r = channel(a, k, 0) - channel(a, kb, 0);
	out.g = channel(a, k, 1) - channel(a, kb, 1);
	out.b = channel(a, k, 2) - channel(a, kb, 2);
}

void CLightColorEx::getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, video::SColorf& out)
{
	// Interpolates between k0 and k1 first, then subtracts the base key kb.
	out.r = core::lerp(channel(a, k0, 0), channel(a, k1, 0), t) - channel(a, kb, 0);
	out.g = core::lerp(channel(a, k0, 1), channel(a, k1, 1), t) - channel(a, kb, 1);
	out.b = core::lerp(channel(a, k0, 2), channel(a, k1, 2), t) - channel(a, kb, 2);
}

namespace
{

video::SColorf towards(const video::SColorf& from, const video::SColorf& to, float f)
{
	return video::SColorf(core::lerp(from.r, to.r, f), core::lerp(from.g, to.g, f), core::lerp(from.b, to.b, f),
	                      core::lerp(from.a, to.a, f));
}

} // namespace

// Same running average as the vector blend, with alpha mixed in as well.
void CLightColorEx::getBlendedValueEx(const video::SColorf* v, const float* w, int count, video::SColorf& out)
{
	if (count <= 0)
		return;
	if (count == 1) {
		out = v[0];
		return;
	}
	if (count == 2) {
		if (!weightCounts(w[0]))
			out = v[1];
		else if (!weightCounts(w[1]))
			out = v[0];
		else
			out = towards(v[0], v[1], w[1] / (w[0] + w[1]));
		return;
	}
	video::SColorf acc = v[0];
	float total = w[0];
	for (int i = 1; i < count; ++i) {
		if (!weightCounts(w[i]))
			continue;
		total += w[i];
		acc = towards(acc, v[i], w[i] / total);
	}
	out = acc;
}

void CLightColorEx::getAddedValueEx(const video::SColorf* v, const float* w, int count, video::SColorf& out)
{
	// Alpha starts at 0 and is not summed, so the result has an alpha of 0.
	video::SColorf sum(0.0f, 0.0f, 0.0f, 0.0f);
	for (int i = 0; i < count; ++i) {
		if (!weightCounts(w[i]))
			continue;
		sum.r += v[i].r * w[i];
		sum.g += v[i].g * w[i];
		sum.b += v[i].b * w[i];
	}
	out = sum;
}

void CVisibilityEx::getBlendedValueEx(const int32_t* v, const float* w, int count, int32_t& out)
{
	// Hidden wins: one counting value of 0 hides the result, and with no counting weight it is
	// visible.
	out = 1;
	for (int i = 0; i < count; ++i)
		if (weightCounts(w[i]) && v[i] == 0) {
			out = 0;
			return;
		}
}

void CVisibilityEx::getAddedValueEx(const int32_t* v, const float* w, int count, int32_t& out)
{
	// Here visible wins, but only for the exact value 1, whereas applyValueEx treats any non-zero
	// value as visible.
	out = 0;
	for (int i = 0; i < count; ++i)
		if (weightCounts(w[i]) && v[i] == 1) {
			out = 1;
			return;
		}
}

void CVisibilityEx::applyValueEx(const int32_t& value, void* target)
{
	// The cast from void* adjusts nothing, so the caller must have passed an ISceneNode pointer,
	// not one to a derived class with a different address.
	static_cast<scene::ISceneNode*>(target)->setVisible(value != 0);
}

void CVisibilityEx::retrieveValueEx(const void* target, int32_t& out)
{
	out = static_cast<const scene::ISceneNode*>(target)->isVisible() ? 1 : 0;
}

} // namespace animation_track
} // namespace collada
} // namespace engine
