#include "collada/CAnimationTrackEx.h"

namespace engine
{
namespace collada
{

// Every time form searches sampler 0; a record without one (a type that
// animates nothing) yields nothing.

void CAnimationTrackEx::getValue(const CAnimationRecord* anim, int time, void* out, bool interpolate) const
{
	int key = 0;
	getValue(anim, time, out, key, interpolate);
}

void CAnimationTrackEx::applyValue(const CAnimationRecord* anim, int time, void* target, bool interpolate) const
{
	int key = 0;
	applyValue(anim, time, target, key, interpolate);
}

void CAnimationTrackEx::getValue(const CAnimationRecord* anim, int time, void* out, int& key, bool interpolate) const
{
	if (anim->getSamplerCount() == 0)
		return;
	int k = 0;
	float t = 0.0f;
	if (anim->findKeys(0, time, interpolate, k, t))
		getKeyBasedValue(anim, k, k + 1, t, out);
	else
		getKeyBasedValue(anim, k, out);
	key = k;
}

void CAnimationTrackEx::applyValue(const CAnimationRecord* anim, int time, void* target, int& key,
                                   bool interpolate) const
{
	if (anim->getSamplerCount() == 0)
		return;
	int k = 0;
	float t = 0.0f;
	if (anim->findKeys(0, time, interpolate, k, t))
		applyKeyBasedValue(anim, k, k + 1, t, target);
	else
		applyKeyBasedValue(anim, k, target);
	key = k;
}

void CAnimationTrackEx::getValue(const CAnimationRecord* anim, int baseTime, int time, void* out, int& key,
                                 bool interpolate) const
{
	if (anim->getSamplerCount() == 0)
		return;
	int kb = 0;
	anim->findKeyFrameNo(0, baseTime, kb);
	int k = 0;
	float t = 0.0f;
	if (anim->findKeys(0, time, interpolate, k, t))
		getKeyBasedValue(anim, kb, k, k + 1, t, out);
	else
		getKeyBasedValue(anim, kb, k, out);
	key = k;
}

void CAnimationTrackEx::getValue(const CAnimationRecord* anim, int time, void* out, float w, bool interpolate) const
{
	int key = 0;
	getValue(anim, time, out, key, w, interpolate);
}

void CAnimationTrackEx::getValue(const CAnimationRecord* anim, int time, void* out, int& key, float w,
                                 bool interpolate) const
{
	if (anim->getSamplerCount() == 0)
		return;
	int k = 0;
	float t = 0.0f;
	if (anim->findKeys(0, time, interpolate, k, t))
		getKeyBasedValue(anim, k, k + 1, t, out, w);
	else
		getKeyBasedValue(anim, k, out, w);
	key = k;
}

void CAnimationTrackEx::applyValue(const CAnimationRecord* anim, int baseTime, int time, void* target, int& key,
                                   bool interpolate) const
{
	if (anim->getSamplerCount() == 0)
		return;
	int kb = 0;
	anim->findKeyFrameNo(0, baseTime, kb);
	int k = 0;
	float t = 0.0f;
	if (anim->findKeys(0, time, interpolate, k, t))
		applyKeyBasedValue(anim, kb, k, k + 1, t, target);
	else
		applyKeyBasedValue(anim, kb, k, target);
	key = k;
}

void CAnimationTrackEx::applyValue(const CAnimationRecord* anim, int time, void* target, float w,
                                   bool interpolate) const
{
	int key = 0;
	applyValue(anim, time, target, key, w, interpolate);
}

void CAnimationTrackEx::applyValue(const CAnimationRecord* anim, int time, void* target, int& key, float w,
                                   bool interpolate) const
{
	if (anim->getSamplerCount() == 0)
		return;
	int k = 0;
	float t = 0.0f;
	if (anim->findKeys(0, time, interpolate, k, t))
		applyKeyBasedValue(anim, k, k + 1, t, target, w);
	else
		applyKeyBasedValue(anim, k, target, w);
	key = k;
}

} // namespace collada
} // namespace engine
