/*
 * Ties one animation record to the kind that knows its value type, so that callers can read, blend
 * or apply values without knowing that type. Most methods hand the stored record to the matching
 * method of Kind; the weighted apply by time finds the keys itself and calls the key-based forms.
 * The small constructors pair each track class with its kind, and CImageFileList adds a lookup
 * that repeats over time. The record and kind are held by pointer and used without a null check,
 * so both must be valid while the track is in use.
 */
#include "collada/CAnimationTrack.h"

#include "collada/AnimationTrackMaterialKinds.h"
#include "collada/AnimationTrackNodeKinds.h"

namespace engine
{
namespace collada
{

// The per-animation forms are the kind's forms over this track's record: the
// kind writes a value into a target the same way whoever asks.

CAnimationTrack::CAnimationTrack(const CAnimationRecord* animation, const IAnimationTrackEx* kind)
    : Animation(animation), Kind(kind)
{
}

// Values travel through untyped pointers, so a buffer passed to this track must hold the kind's
// own value type, whose size this reports.
int CAnimationTrack::getValueSize() const { return Kind->getValueSize(); }

void CAnimationTrack::getBlendedValue(const void* values, const float* weights, int count, void* out) const
{
	Kind->getBlendedValue(values, weights, count, out);
}

void CAnimationTrack::applyBlendedValue(const void* values, const float* weights, int count, void* target) const
{
	Kind->applyBlendedValue(values, weights, count, target);
}

// Takes what findKeys delivers: key k, its follower k + 1 and the fraction t between them.
void CAnimationTrack::getKeyBasedValue(int k0, int k1, float t, void* out) const
{
	Kind->getKeyBasedValue(Animation, k0, k1, t, out);
}

void CAnimationTrack::applyKeyBasedValue(int k0, int k1, float t, void* target) const
{
	Kind->applyKeyBasedValue(Animation, k0, k1, t, target);
}

void CAnimationTrack::getKeyBasedValue(int k, void* out) const { Kind->getKeyBasedValue(Animation, k, out); }

void CAnimationTrack::applyKeyBasedValue(int k, void* target) const { Kind->applyKeyBasedValue(Animation, k, target); }

void CAnimationTrack::getBlendedValue(const void* values, const float* weights, int count, void* out, float w) const
{
	Kind->getBlendedValue(values, weights, count, out, w);
}

void CAnimationTrack::applyBlendedValue(const void* values, const float* weights, int count, void* target,
                                        float w) const
{
	Kind->applyBlendedValue(values, weights, count, target, w);
}

void CAnimationTrack::getKeyBasedValue(int k0, int k1, float t, void* out, float w) const
{
	Kind->getKeyBasedValue(Animation, k0, k1, t, out, w);
}

void CAnimationTrack::applyKeyBasedValue(int, int, float, void*, float) const {}

void CAnimationTrack::getKeyBasedValue(int k, void* out, float w) const
{
	Kind->getKeyBasedValue(Animation, k, out, w);
}

void CAnimationTrack::applyKeyBasedValue(int, void*, float) const {}

void CAnimationTrack::getValue(int time, void* out, bool interpolate) const
{
	Kind->getValue(Animation, time, out, interpolate);
}

void CAnimationTrack::applyValue(int time, void* target, bool interpolate) const
{
	Kind->applyValue(Animation, time, target, interpolate);
}

// Whether key is written depends on the kind; the texture transform leaves it alone, so set it
// before the call.
void CAnimationTrack::getValue(int time, void* out, int& key, bool interpolate) const
{
	Kind->getValue(Animation, time, out, key, interpolate);
}

void CAnimationTrack::applyValue(int time, void* target, int& key, bool interpolate) const
{
	Kind->applyValue(Animation, time, target, key, interpolate);
}

void CAnimationTrack::getValue(int time, void* out, float w, bool interpolate) const
{
	Kind->getValue(Animation, time, out, w, interpolate);
}

void CAnimationTrack::applyValue(int time, void* target, float w, bool interpolate) const
{
	// Gives the overload below a place to store the key, which is then dropped.
	int key = 0;
	applyValue(time, target, key, w, interpolate);
}

void CAnimationTrack::getValue(int time, void* out, int& key, float w, bool interpolate) const
{
	Kind->getValue(Animation, time, out, key, w, interpolate);
}

// Looks up the keys on sampler 0 alone and passes the weight on. The weighted key-based forms
// defined above have empty bodies, so with them the target stays unchanged, though key is still
// set.
void CAnimationTrack::applyValue(int time, void* target, int& key, float w, bool interpolate) const
{
	// findKeys indexes the sampler without a check, so an empty record has to leave first; key
	// then keeps its old value.
	if (Animation->getSamplerCount() == 0)
		return;
	int k = 0;
	float t = 0.0f;
	// A true result guarantees that key k + 1 exists.
	if (Animation->findKeys(0, time, interpolate, k, t))
		applyKeyBasedValue(k, k + 1, t, target, w);
	else
		applyKeyBasedValue(k, target, w);
	key = k;
}

// Start and end come from sampler 0; the other samplers of a texture transform may cover a
// different span. A record without samplers gives 0.
float CAnimationTrack::getStart() const { return Animation->getSamplerCount() ? float(Animation->getStart(0)) : 0.0f; }

// Key times are 32-bit integers, and a float holds them exactly only up to 16777216.
float CAnimationTrack::getEnd() const { return Animation->getSamplerCount() ? float(Animation->getEnd(0)) : 0.0f; }

namespace animation_track
{

CPosition::CPosition(const CAnimationRecord* animation) : CAnimationTrack(animation, &CPositionEx::s_Instance) {}
// The single-axis tracks go through the CPosition constructor that takes a kind, so they remain
// CPosition objects whose kind handles one component.
CPositionX::CPositionX(const CAnimationRecord* animation) : CPosition(animation, &CPositionXEx::s_Instance) {}
CPositionY::CPositionY(const CAnimationRecord* animation) : CPosition(animation, &CPositionYEx::s_Instance) {}
CPositionZ::CPositionZ(const CAnimationRecord* animation) : CPosition(animation, &CPositionZEx::s_Instance) {}
CQuaternion::CQuaternion(const CAnimationRecord* animation) : CAnimationTrack(animation, &CQuaternionEx::s_Instance) {}
CQuaternionAngle::CQuaternionAngle(const CAnimationRecord* animation)
    : CAnimationTrack(animation, &CQuaternionAngleEx::s_Instance)
{
}
CWeight::CWeight(const CAnimationRecord* animation) : CAnimationTrack(animation, &CWeightEx::s_Instance) {}
CLightColor::CLightColor(const CAnimationRecord* animation) : CAnimationTrack(animation, &CLightColorEx::s_Instance) {}
CVisibility::CVisibility(const CAnimationRecord* animation) : CAnimationTrack(animation, &CVisibilityEx::s_Instance) {}
CFloat::CFloat(const CAnimationRecord* animation) : CAnimationTrack(animation, &CFloatEx::s_Instance) {}
CVector3d::CVector3d(const CAnimationRecord* animation) : CAnimationTrack(animation, &CVector3dEx::s_Instance) {}
CTransparency::CTransparency(const CAnimationRecord* animation) : CAnimationTrack(animation, &CTransparencyEx::Instance)
{
}
CTextureTransform::CTextureTransform(const CAnimationRecord* animation)
    : CAnimationTrack(animation, &CTextureTransformEx::s_Instance)
{
}

// Period is the end time of sampler 0, read once at construction. A record without samplers gets
// 0, which turns wrapping off.
CImageFileList::CImageFileList(const CAnimationRecord* animation)
    : CAnimationTrack(animation, &CImageFileListEx::s_Instance),
      Period(animation->getSamplerCount() ? animation->getEnd(0) : 0)
{
}

void CImageFileList::getValue(int time, void* out) const
{
	int key = 0;
	getValue(time, out, key);
}

void CImageFileList::getValue(int time, void* out, int& key) const
{
	// Leaves both out and key unwritten when there is nothing to look up.
	if (Animation->getSamplerCount() == 0)
		return;
	// The remainder keeps the time's sign; INT_MIN % -1 cannot occur with a
	// positive period.
	const int wrapped = Period > 0 ? time % Period : time;
	// With a period of 1000, time 2300 is looked up as 300, and time 1000 becomes 0 and so starts
	// over. A time of -300 stays negative and finds key 0 if the keys start at 0.
	int k = 0;
	// The result is ignored because a key is held until the next one: there is no interpolation
	// between images.
	Animation->findKeyFrameNo(0, wrapped, k);
	*static_cast<int32_t*>(out) = CImageFileListEx::key(Animation, k);
	key = k;
}

} // namespace animation_track
} // namespace collada
} // namespace engine
