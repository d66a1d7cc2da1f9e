#pragma once
// The common part of every track kind: the operations that take a time (key
// search, interpolation factor, then the kind's key-based operation) and the
// default forms that write a value into a target, written once for all kinds.
// TAnimationTrackEx fills in the rest from a kind's static functions, so a
// kind is a set of static ...Ex functions plus one static instance.
//
// The kinds hold no data; the records they read are checked CAnimationRecord
// views, so evaluation never reads outside a file image.
#include <cstring>

#include "collada/CAnimationRecord.h"
#include "collada/IAnimationTrackEx.h"

namespace engine
{
namespace collada
{

class CAnimationTrackEx : public IAnimationTrackEx
{
public:
	void getValue(const CAnimationRecord* anim, int time, void* out, bool interpolate) const override;
	void applyValue(const CAnimationRecord* anim, int time, void* target, bool interpolate) const override;
	void getValue(const CAnimationRecord* anim, int time, void* out, int& key, bool interpolate) const override;
	void applyValue(const CAnimationRecord* anim, int time, void* target, int& key, bool interpolate) const override;
	void getValue(const CAnimationRecord* anim, int baseTime, int time, void* out, int& key,
	              bool interpolate) const override;
	void getValue(const CAnimationRecord* anim, int time, void* out, float w, bool interpolate) const override;
	void getValue(const CAnimationRecord* anim, int time, void* out, int& key, float w,
	              bool interpolate) const override;
	void applyValue(const CAnimationRecord* anim, int baseTime, int time, void* target, int& key,
	                bool interpolate) const override;
	void applyValue(const CAnimationRecord* anim, int time, void* target, float w, bool interpolate) const override;
	void applyValue(const CAnimationRecord* anim, int time, void* target, int& key, float w,
	                bool interpolate) const override;
	using IAnimationTrackEx::applyValue;

	//! Copies getValueSize() bytes.
	void retrieveValue(const void* target, void* out) const override
	{
		std::memcpy(out, target, size_t(getValueSize()));
	}

	// Weighted target forms write nothing.
	void applyBlendedValue(const void*, const float*, int, void*, float) const override {}
	void applyKeyBasedValue(const CAnimationRecord*, int, int, float, void*, float) const override {}
	void applyKeyBasedValue(const CAnimationRecord*, int, void*, float) const override {}
	using IAnimationTrackEx::applyBlendedValue;
	using IAnimationTrackEx::applyKeyBasedValue;
};

//! Reads the little-endian float or 32-bit integer at p (any alignment).
inline float readKeyFloat(const unsigned char* p)
{
	float v;
	std::memcpy(&v, p, 4);
	return v;
}

inline int32_t readKeyInt(const unsigned char* p)
{
	int32_t v;
	std::memcpy(&v, p, 4);
	return v;
}

//! A weight takes part in a blend when its exponent bits are not all zero (so
//! neither 0 nor a denormal does).
inline bool weightCounts(float w)
{
	uint32_t bits;
	std::memcpy(&bits, &w, 4);
	return (bits & 0x7F800000u) != 0;
}

inline bool isExactlyOne(float w)
{
	uint32_t bits;
	std::memcpy(&bits, &w, 4);
	return bits == 0x3F800000u;
}

//! Defaults a kind's statics may hide: no weighted form, values copied
//! byte for byte to and from targets.
template <class V>
struct SKindDefaults
{
	typedef V Value;
	static constexpr bool Weighted = false;
	static void weightValueEx(V&, const V&, float) {}
	static void applyValueEx(const V& value, void* target) { std::memcpy(target, &value, sizeof(V)); }
	static void retrieveValueEx(const void* target, V& out) { std::memcpy(&out, target, sizeof(V)); }
};

//! A kind from the static functions of Kind over values of type V.
template <class Kind, class V>
class TAnimationTrackEx : public CAnimationTrackEx
{
public:
	void getIdentityValue(void* out) const override { Kind::getIdentityValueEx(*static_cast<V*>(out)); }
	int getValueSize() const override { return int(sizeof(V)); }
	void getBlendedValue(const void* values, const float* weights, int count, void* out) const override
	{
		Kind::getBlendedValueEx(static_cast<const V*>(values), weights, count, *static_cast<V*>(out));
	}
	void getAddedValue(const void* values, const float* weights, int count, void* out) const override
	{
		Kind::getAddedValueEx(static_cast<const V*>(values), weights, count, *static_cast<V*>(out));
	}
	void applyBlendedValue(const void* values, const float* weights, int count, void* target) const override
	{
		V v;
		Kind::retrieveValueEx(target, v);
		Kind::getBlendedValueEx(static_cast<const V*>(values), weights, count, v);
		Kind::applyValueEx(v, target);
	}
	void applyAddedValue(const void* values, const float* weights, int count, void* target) const override
	{
		V v;
		Kind::retrieveValueEx(target, v);
		Kind::getAddedValueEx(static_cast<const V*>(values), weights, count, v);
		Kind::applyValueEx(v, target);
	}

	void getKeyBasedValue(const CAnimationRecord* anim, int k0, int k1, float t, void* out) const override
	{
		Kind::getKeyBasedValueEx(anim, k0, k1, t, *static_cast<V*>(out));
	}
	void getKeyBasedValue(const CAnimationRecord* anim, int kb, int k0, int k1, float t, void* out) const override
	{
		Kind::getKeyBasedValueEx(anim, kb, k0, k1, t, *static_cast<V*>(out));
	}
	void getKeyBasedValue(const CAnimationRecord* anim, int k, void* out) const override
	{
		Kind::getKeyBasedValueEx(anim, k, *static_cast<V*>(out));
	}
	void getKeyBasedValue(const CAnimationRecord* anim, int kb, int k, void* out) const override
	{
		Kind::getKeyBasedValueEx(anim, kb, k, *static_cast<V*>(out));
	}

	void getBlendedValue(const void* values, const float* weights, int count, void* out, float w) const override
	{
		if (!Kind::Weighted)
			return;
		V& o = *static_cast<V*>(out);
		V v = o;
		Kind::getBlendedValueEx(static_cast<const V*>(values), weights, count, v);
		Kind::weightValueEx(o, v, w);
	}
	void getKeyBasedValue(const CAnimationRecord* anim, int k0, int k1, float t, void* out, float w) const override
	{
		if (!Kind::Weighted)
			return;
		V& o = *static_cast<V*>(out);
		V v = o;
		Kind::getKeyBasedValueEx(anim, k0, k1, t, v);
		Kind::weightValueEx(o, v, w);
	}
	void getKeyBasedValue(const CAnimationRecord* anim, int k, void* out, float w) const override
	{
		if (!Kind::Weighted)
			return;
		V& o = *static_cast<V*>(out);
		V v = o;
		Kind::getKeyBasedValueEx(anim, k, v);
		Kind::weightValueEx(o, v, w);
	}

	void applyKeyBasedValue(const CAnimationRecord* anim, int k0, int k1, float t, void* target) const override
	{
		V v;
		Kind::retrieveValueEx(target, v);
		Kind::getKeyBasedValueEx(anim, k0, k1, t, v);
		Kind::applyValueEx(v, target);
	}
	void applyKeyBasedValue(const CAnimationRecord* anim, int kb, int k0, int k1, float t, void* target) const override
	{
		V v;
		Kind::retrieveValueEx(target, v);
		Kind::getKeyBasedValueEx(anim, kb, k0, k1, t, v);
		Kind::applyValueEx(v, target);
	}
	void applyKeyBasedValue(const CAnimationRecord* anim, int k, void* target) const override
	{
		V v;
		Kind::retrieveValueEx(target, v);
		Kind::getKeyBasedValueEx(anim, k, v);
		Kind::applyValueEx(v, target);
	}
	void applyKeyBasedValue(const CAnimationRecord* anim, int kb, int k, void* target) const override
	{
		V v;
		Kind::retrieveValueEx(target, v);
		Kind::getKeyBasedValueEx(anim, kb, k, v);
		Kind::applyValueEx(v, target);
	}
	using CAnimationTrackEx::applyBlendedValue;
	using CAnimationTrackEx::applyKeyBasedValue;

	void applyValue(const void* value, void* target) const override
	{
		Kind::applyValueEx(*static_cast<const V*>(value), target);
	}
	using CAnimationTrackEx::applyValue;

	void retrieveValue(const void* target, void* out) const override
	{
		Kind::retrieveValueEx(target, *static_cast<V*>(out));
	}
};

} // namespace collada
} // namespace engine
