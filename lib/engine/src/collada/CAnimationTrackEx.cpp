/*
 * Turns a time on an animation record into one key, or into a pair of neighbouring keys and a
 * fraction, and hands that to the key-based functions that read or apply the value. The overloads
 * end in atKeys, which searches sampler 0 and picks between the two cases. They differ in whether
 * they report the key found, add the key of a base time, or pass a weight through.
 */
#include "collada/CAnimationTrackEx.h"

namespace engine
{
namespace collada
{

// Every time form searches sampler 0; a record without one (a type that
// animates nothing) yields nothing.

namespace
{

// Calls between(k, t) when time falls between keys k and k + 1, else at(k), and
// leaves the key found in key.
template <class Between, class At>
void atKeys(const CAnimationRecord* anim, int time, bool interpolate, int& key, Between between, At at)
{
	// With no sampler neither callback runs, so the output and key keep whatever the caller put
	// there.
	if (anim->getSamplerCount() == 0)
		return;
	int k = 0;
	float t = 0.0f;
	// A time halfway between keys 3 and 4 gives between(3, 0.5) when interpolating; with no pair
	// to blend, at(k) runs alone.
	if (anim->findKeys(0, time, interpolate, k, t))
		between(k, t);
	else
		at(k);
	key = k;
}

} // namespace

void CAnimationTrackEx::getValue(const CAnimationRecord* anim, int time, void* out, bool interpolate) const
{
	// key has to be an int variable: only that binds to the int& overload, while an int literal in
	// its place would convert to float and select the overload that takes a weight.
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
	atKeys(
	    anim, time, interpolate, key, [&](int k, float t) { getKeyBasedValue(anim, k, k + 1, t, out); },
	    [&](int k) { getKeyBasedValue(anim, k, out); });
}

void CAnimationTrackEx::applyValue(const CAnimationRecord* anim, int time, void* target, int& key,
                                   bool interpolate) const
{
	atKeys(
	    anim, time, interpolate, key, [&](int k, float t) { applyKeyBasedValue(anim, k, k + 1, t, target); },
	    [&](int k) { applyKeyBasedValue(anim, k, target); });
}

void CAnimationTrackEx::getValue(const CAnimationRecord* anim, int baseTime, int time, void* out, int& key,
                                 bool interpolate) const
{
	// The base time is resolved to a single key, never to a pair, and kb stays local: key reports
	// only the key found for time. The sampler check is repeated because this search runs ahead of
	// the check in atKeys.
	int kb = 0;
	if (anim->getSamplerCount() != 0)
		anim->findKeyFrameNo(0, baseTime, kb);
	atKeys(
	    anim, time, interpolate, key, [&](int k, float t) { getKeyBasedValue(anim, kb, k, k + 1, t, out); },
	    [&](int k) { getKeyBasedValue(anim, kb, k, out); });
}

void CAnimationTrackEx::getValue(const CAnimationRecord* anim, int time, void* out, float w, bool interpolate) const
{
	int key = 0;
	getValue(anim, time, out, key, w, interpolate);
}

void CAnimationTrackEx::getValue(const CAnimationRecord* anim, int time, void* out, int& key, float w,
                                 bool interpolate) const
{
	atKeys(
	    anim, time, interpolate, key, [&](int k, float t) { getKeyBasedValue(anim, k, k + 1, t, out, w); },
	    [&](int k) { getKeyBasedValue(anim, k, out, w); });
}

void CAnimationTrackEx::applyValue(const CAnimationRecord* anim, int baseTime, int time, void* target, int& key,
                                   bool interpolate) const
{
	int kb = 0;
	if (anim->getSamplerCount() != 0)
		anim->findKeyFrameNo(0, baseTime, kb);
	atKeys(
	    anim, time, interpolate, key, [&](int k, float t) { applyKeyBasedValue(anim, kb, k, k + 1, t, target); },
	    [&](int k) { applyKeyBasedValue(anim, kb, k, target); });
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
	atKeys(
	    anim, time, interpolate, key, [&](int k, float t) { applyKeyBasedValue(anim, k, k + 1, t, target, w); },
	    [&](int k) { applyKeyBasedValue(anim, k, target, w); });
}

} // namespace collada
} // namespace engine
