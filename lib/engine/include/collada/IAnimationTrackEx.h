#pragma once
// A track kind: the stateless object that knows how the key values of one
// kind of animated property (a node position, a material colour, ...) are
// decoded, interpolated, combined and written into their target. One static
// instance per kind serves every file; it holds no data and owns nothing.
//
// Conventions: `anim` is the record being evaluated; `out` is a value buffer
// of getValueSize() bytes; `target` is the memory a binding animates (a node's
// vector, a material, a node for visibility); k, k0, k1 are key indices, kb
// the base key of the relative forms, t a factor in [0, 1], w a weight; times
// are milliseconds. `values` holds `count` values one after the other. No
// operation allocates.
#include <cstdint>

namespace engine
{
namespace collada
{

class CAnimationRecord;

class IAnimationTrackEx
{
public:
	virtual ~IAnimationTrackEx() {}

	virtual void getIdentityValue(void* out) const = 0;
	virtual int getValueSize() const = 0;
	virtual void getBlendedValue(const void* values, const float* weights, int count, void* out) const = 0;
	virtual void getAddedValue(const void* values, const float* weights, int count, void* out) const = 0;
	virtual void applyBlendedValue(const void* values, const float* weights, int count, void* target) const = 0;
	virtual void applyAddedValue(const void* values, const float* weights, int count, void* target) const = 0;

	virtual void getKeyBasedValue(const CAnimationRecord* anim, int k0, int k1, float t, void* out) const = 0;
	virtual void getKeyBasedValue(const CAnimationRecord* anim, int kb, int k0, int k1, float t, void* out) const = 0;
	virtual void getKeyBasedValue(const CAnimationRecord* anim, int k, void* out) const = 0;
	virtual void getKeyBasedValue(const CAnimationRecord* anim, int kb, int k, void* out) const = 0;

	// Weighted forms: out moves from its value towards the computed one by w.
	virtual void getBlendedValue(const void* values, const float* weights, int count, void* out, float w) const = 0;
	virtual void getKeyBasedValue(const CAnimationRecord* anim, int k0, int k1, float t, void* out, float w) const = 0;
	virtual void getKeyBasedValue(const CAnimationRecord* anim, int k, void* out, float w) const = 0;

	virtual void applyKeyBasedValue(const CAnimationRecord* anim, int k0, int k1, float t, void* target) const = 0;
	virtual void applyKeyBasedValue(const CAnimationRecord* anim, int kb, int k0, int k1, float t,
	                                void* target) const = 0;
	virtual void applyKeyBasedValue(const CAnimationRecord* anim, int k, void* target) const = 0;
	virtual void applyKeyBasedValue(const CAnimationRecord* anim, int kb, int k, void* target) const = 0;

	virtual void applyBlendedValue(const void* values, const float* weights, int count, void* target,
	                               float w) const = 0;
	virtual void applyKeyBasedValue(const CAnimationRecord* anim, int k0, int k1, float t, void* target,
	                                float w) const = 0;
	virtual void applyKeyBasedValue(const CAnimationRecord* anim, int k, void* target, float w) const = 0;

	// The value at a time (the key search and interpolation of the record).
	virtual void getValue(const CAnimationRecord* anim, int time, void* out, bool interpolate) const = 0;
	virtual void applyValue(const CAnimationRecord* anim, int time, void* target, bool interpolate) const = 0;
	//! key receives the key found.
	virtual void getValue(const CAnimationRecord* anim, int time, void* out, int& key, bool interpolate) const = 0;
	virtual void applyValue(const CAnimationRecord* anim, int time, void* target, int& key, bool interpolate) const = 0;

	//! Writes one value into a target.
	virtual void applyValue(const void* value, void* target) const = 0;

	//! The value at `time` relative to the key at or before baseTime.
	virtual void getValue(const CAnimationRecord* anim, int baseTime, int time, void* out, int& key,
	                      bool interpolate) const = 0;
	virtual void getValue(const CAnimationRecord* anim, int time, void* out, float w, bool interpolate) const = 0;
	virtual void getValue(const CAnimationRecord* anim, int time, void* out, int& key, float w,
	                      bool interpolate) const = 0;
	virtual void applyValue(const CAnimationRecord* anim, int baseTime, int time, void* target, int& key,
	                        bool interpolate) const = 0;
	virtual void applyValue(const CAnimationRecord* anim, int time, void* target, float w, bool interpolate) const = 0;
	virtual void applyValue(const CAnimationRecord* anim, int time, void* target, int& key, float w,
	                        bool interpolate) const = 0;

	//! Reads the target's current value.
	virtual void retrieveValue(const void* target, void* out) const = 0;
};

} // namespace collada
} // namespace engine
