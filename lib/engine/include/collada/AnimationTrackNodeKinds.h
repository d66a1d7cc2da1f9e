/*
 * Turns the raw keys of an animation record into typed values and mixes several such values into
 * one. The getKeyBasedValueEx overloads come in four forms: one key, a point at fraction t between
 * keys k0 and k1, and the same two measured against a base key kb. Overload choice rests on
 * argument count and types alone, so the order of the key indices matters at every call. The ops
 * structs hold arithmetic shared by several kinds, and a kind class inherits one beside
 * TAnimationTrackEx, adding only what differs, such as its treatment of weights. Nothing here
 * checks a key index or clamps t; both must be valid on entry.
 */
#pragma once
// The track kinds whose targets are a node's position, rotation or scale, a
// node's visibility, a morph weight, a light's colour, an image list's frame,
// and the float and 3-float properties nothing in this engine animates. Each
// kind class is a set of static ...Ex functions (shared with its per-animation
// track class) and one static instance; none holds data.
#include "collada/CAnimationTrackEx.h"
#include "core/quaternion.h"
#include "core/vector3d.h"
#include "video/SColor.h"

namespace engine
{
namespace collada
{
namespace animation_track
{

//! Position, scale and 3-float values (three floats per key).
struct SVectorOps : SKindDefaults<core::vector3df>
{
	// In this file the flag goes together with a weightValueEx: the families that set it supply
	// that function, and the colour, visibility and image kinds have neither. The kind classes
	// name it in a using declaration so that it is this value that lookup finds in them.
	static constexpr bool Weighted = true;
	static core::vector3df key(const CAnimationRecord* a, int k)
	{
		// A key is 12 bytes, with X, Y and Z at offsets 0, 4 and 8. The index is cast to unsigned,
		// so a k of -1 would ask for key 4294967295.
		const unsigned char* p = a->getOutput(0, uint32_t(k));
		return core::vector3df(readKeyFloat(p), readKeyFloat(p + 4), readKeyFloat(p + 8));
	}
	// t is not limited to 0 .. 1; a value outside it extrapolates. From 2 to 6 at t 0.25 a
	// component becomes 2 + 4 * 0.25 = 3.
	static core::vector3df lerp(const core::vector3df& a, const core::vector3df& b, float t) { return a + (b - a) * t; }
	static void getIdentityValueEx(core::vector3df& out) { out = core::vector3df(0.0f, 0.0f, 0.0f); }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, core::vector3df& out) { out = key(a, k); }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, core::vector3df& out)
	{
		out = lerp(key(a, k0), key(a, k1), t);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, core::vector3df& out)
	{
		out = key(a, k) - key(a, kb);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, core::vector3df& out)
	{
		const core::vector3df base = key(a, kb);
		// Taking the base off both ends gives the same as taking it off the result: with base 1,
		// keys 3 and 5 and t 0.5, the ends 2 and 4 give 3, which is 4 - 1.
		out = lerp(key(a, k0) - base, key(a, k1) - base, t);
	}
	// out is both input and result, so it must hold a value beforehand. w is the share of the new
	// value: 10 mixed with 20 at w 0.25 gives 7.5 + 5 = 12.5.
	static void weightValueEx(core::vector3df& out, const core::vector3df& value, float w)
	{
		out = out * (1.0f - w) + value * w;
	}
	//! counting: whether weights that do not count are skipped.
	static void blend(const core::vector3df* v, const float* w, int count, core::vector3df& out, bool counting);
	static void getAddedValueEx(const core::vector3df* v, const float* w, int count, core::vector3df& out);
};

class CPositionEx : public TAnimationTrackEx<CPositionEx, core::vector3df>, public SVectorOps
{
public:
	using SVectorOps::Weighted;
	static void getBlendedValueEx(const core::vector3df* v, const float* w, int count, core::vector3df& out)
	{
		// The last argument is the whole difference from CVector3dEx: here weights that do not
		// count are skipped.
		blend(v, w, count, out, true);
	}
	static const CPositionEx s_Instance;
};

//! The kind of scale (type 10) and the 3-float properties: as the position,
//! but its blends count every weight.
class CVector3dEx : public TAnimationTrackEx<CVector3dEx, core::vector3df>, public SVectorOps
{
public:
	using SVectorOps::Weighted;
	static void getBlendedValueEx(const core::vector3df* v, const float* w, int count, core::vector3df& out)
	{
		blend(v, w, count, out, false);
	}
	static const CVector3dEx s_Instance;
};

//! One component of a position or scale (one float per key) written at
//! byte 4 * C of the vector; the other two components are left alone.
template <int C>
struct SComponentOps : SVectorOps
{
	// C must be 0, 1 or 2; any other value would fall through to Z.
	static float& at(core::vector3df& v) { return C == 0 ? v.X : (C == 1 ? v.Y : v.Z); }
	// Reads 4 bytes only. The inherited key() would read 12 and run on into the following keys.
	static float key1(const CAnimationRecord* a, int k) { return readKeyFloat(a->getOutput(0, uint32_t(k))); }
	// This set of overloads hides the three-float ones of SVectorOps. Since one component is
	// written, the caller must fill out first: with C = 1 and a key of 7, (1, 2, 3) becomes (1, 7,
	// 3).
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, core::vector3df& out) { at(out) = key1(a, k); }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, core::vector3df& out)
	{
		const float f0 = key1(a, k0);
		at(out) = f0 + t * (key1(a, k1) - f0);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, core::vector3df& out)
	{
		at(out) = key1(a, k) - key1(a, kb);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, core::vector3df& out)
	{
		const float base = key1(a, kb);
		const float f0 = key1(a, k0) - base;
		// f0 already has the base removed, so the second key loses it here too. Base 2, keys 5 and
		// 9, t 0.5: f0 is 3, the step is 9 - 2 - 3 = 4, and the result is 5.
		at(out) = f0 + t * (key1(a, k1) - base - f0);
	}
	// Works on whole vectors, so the two components this kind does not animate are mixed as well
	// and must be set in each input.
	static void getBlendedValueEx(const core::vector3df* v, const float* w, int count, core::vector3df& out)
	{
		blend(v, w, count, out, true);
	}
};

template <int C>
class CPositionComponentEx : public TAnimationTrackEx<CPositionComponentEx<C>, core::vector3df>, public SComponentOps<C>
{
public:
	using SComponentOps<C>::Weighted;
	using SComponentOps<C>::getKeyBasedValueEx;
	static const CPositionComponentEx s_Instance;
};

// A static member of a class template may be defined in a header, and each C in use gets its own
// instance. The kinds that are not templates only declare theirs here and need one definition in a
// source file.
template <int C>
const CPositionComponentEx<C> CPositionComponentEx<C>::s_Instance;

typedef CPositionComponentEx<0> CPositionXEx;
typedef CPositionComponentEx<1> CPositionYEx;
typedef CPositionComponentEx<2> CPositionZEx;

//! Rotation as a quaternion (four floats per key: x, y, z, w).
struct SQuaternionOps : SKindDefaults<core::quaternion>
{
	static constexpr bool Weighted = true;
	// The four floats are passed on as stored, with no normalising step here; slerp and the
	// inverse expect keys of unit length.
	static core::quaternion key(const CAnimationRecord* a, int k)
	{
		const unsigned char* p = a->getOutput(0, uint32_t(k));
		return core::quaternion(readKeyFloat(p), readKeyFloat(p + 4), readKeyFloat(p + 8), readKeyFloat(p + 12));
	}
	// Takes its argument by value, so makeInverse works on a copy and the caller's quaternion
	// stays as it was.
	static core::quaternion inverse(core::quaternion q) { return q.makeInverse(); }
	static void getIdentityValueEx(core::quaternion& out) { out = core::quaternion(0.0f, 0.0f, 0.0f, 1.0f); }
	static void weightValueEx(core::quaternion& out, const core::quaternion& value, float w)
	{
		// Copied first because out is both the starting rotation and the place slerp writes to. A
		// w of 0 keeps the old rotation and 1 gives the new one.
		const core::quaternion from = out;
		out.slerp(from, value, w);
	}
	static void getBlendedValueEx(const core::quaternion* v, const float* w, int count, core::quaternion& out);
	static void getAddedValueEx(const core::quaternion* v, const float* w, int count, core::quaternion& out);
};

class CQuaternionEx : public TAnimationTrackEx<CQuaternionEx, core::quaternion>, public SQuaternionOps
{
public:
	using SQuaternionOps::Weighted;
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, core::quaternion& out) { out = key(a, k); }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, core::quaternion& out)
	{
		out.slerp(key(a, k0), key(a, k1), t);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, core::quaternion& out)
	{
		// The inverse of the base stands in for subtraction: when k equals kb the result is the
		// identity, apart from rounding. Quaternion products do not commute, so swapping the
		// factors would give another rotation.
		out = inverse(key(a, kb)) * key(a, k);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, core::quaternion& out)
	{
		const core::quaternion base = inverse(key(a, kb));
		// Both ends are made relative with the base on the same side as in the single-key form, so
		// the two forms agree at t 0.
		out.slerp(base * key(a, k0), base * key(a, k1), t);
	}
	static const CQuaternionEx s_Instance;
};

//! Rotation angle in radians (one float per key); the axis already in the
//! value stays.
class CQuaternionAngleEx : public TAnimationTrackEx<CQuaternionAngleEx, core::quaternion>, public SQuaternionOps
{
public:
	using SQuaternionOps::Weighted;
	static float angle(const CAnimationRecord* a, int k) { return readKeyFloat(a->getOutput(0, uint32_t(k))); }
	// Only the axis of the old value is used; its angle is thrown away. out must therefore hold a
	// rotation about the wanted axis on entry. An identity quaternion carries no axis, and the
	// result then depends on what toAngleAxis answers for it.
	static void setAngle(core::quaternion& out, float value)
	{
		float old;
		core::vector3df axis;
		out.toAngleAxis(old, axis);
		out.fromAngleAxis(value, axis);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, core::quaternion& out)
	{
		setAngle(out, angle(a, k));
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, core::quaternion& out)
	{
		const float a0 = angle(a, k0);
		// Angles are interpolated as plain numbers, without looking for a shorter way round: from
		// 0 to 6 radians at t 0.5 gives 3.
		setAngle(out, a0 + t * (angle(a, k1) - a0));
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, core::quaternion& out)
	{
		setAngle(out, angle(a, k) - angle(a, kb));
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, core::quaternion& out)
	{
		const float base = angle(a, kb);
		const float a0 = angle(a, k0) - base;
		setAngle(out, a0 + t * (angle(a, k1) - base - a0));
	}
	static const CQuaternionAngleEx s_Instance;
};

//! One float per key: morph weights and the properties with no target here.
struct SFloatOps : SKindDefaults<float>
{
	static constexpr bool Weighted = true;
	static float key(const CAnimationRecord* a, int k) { return readKeyFloat(a->getOutput(0, uint32_t(k))); }
	static void getIdentityValueEx(float& out) { out = 0.0f; }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, float& out) { out = key(a, k); }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, float& out)
	{
		const float f0 = key(a, k0);
		out = f0 + t * (key(a, k1) - f0);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, float& out)
	{
		out = key(a, k) - key(a, kb);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, float& out)
	{
		const float base = key(a, kb);
		const float f0 = key(a, k0) - base;
		out = f0 + t * (key(a, k1) - base - f0);
	}
	static void weightValueEx(float& out, float value, float w) { out = out * (1.0f - w) + value * w; }
	// A plain weighted sum, not divided by the total weight: values 2 and 4 with weights 0.5 and
	// 0.25 give 2. The old content of out is ignored, and a count of 0 gives 0.
	static void getBlendedValueEx(const float* v, const float* w, int count, float& out)
	{
		float sum = 0.0f;
		for (int i = 0; i < count; ++i)
			sum += v[i] * w[i];
		out = sum;
	}
	// Adding is the same weighted sum as blending, so weights of 1 give the ordinary total.
	static void getAddedValueEx(const float* v, const float* w, int count, float& out)
	{
		getBlendedValueEx(v, w, count, out);
	}
};

class CWeightEx : public TAnimationTrackEx<CWeightEx, float>, public SFloatOps
{
public:
	using SFloatOps::Weighted;
	static const CWeightEx s_Instance;
};

// Same arithmetic as CWeightEx, but a separate type with its own instance.
class CFloatEx : public TAnimationTrackEx<CFloatEx, float>, public SFloatOps
{
public:
	using SFloatOps::Weighted;
	static const CFloatEx s_Instance;
};

//! A light's colour: three bytes per key; alpha is never written.
class CLightColorEx : public TAnimationTrackEx<CLightColorEx, video::SColorf>, public SKindDefaults<video::SColorf>
{
public:
	// c is the byte offset within the key and must be 0 .. 2, as a key has three bytes. The byte
	// is scaled to 0 .. 1: 51 becomes 0.2 and 255 becomes 1.
	static float channel(const CAnimationRecord* a, int k, int c)
	{
		return float(a->getOutput(0, uint32_t(k))[c]) / 255.0f;
	}
	// Alpha starts at 1 here because the keys carry none.
	static void getIdentityValueEx(video::SColorf& out) { out = video::SColorf(0.0f, 0.0f, 0.0f, 1.0f); }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, video::SColorf& out);
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, video::SColorf& out);
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, video::SColorf& out);
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, video::SColorf& out);
	static void getBlendedValueEx(const video::SColorf* v, const float* w, int count, video::SColorf& out);
	static void getAddedValueEx(const video::SColorf* v, const float* w, int count, video::SColorf& out);
	static const CLightColorEx s_Instance;
};

//! A node's visibility: 1 when the key's float is at least 1.0; the target is
//! the scene node itself. Never interpolates.
class CVisibilityEx : public TAnimationTrackEx<CVisibilityEx, int32_t>, public SKindDefaults<int32_t>
{
public:
	static int32_t key(const CAnimationRecord* a, int k)
	{
		// Compares bit patterns: 0x3F800000 is 1.0f, and non-negative floats sort in the same
		// order as their bits. So 0.5f (0x3F000000) gives 0 and 2.0f (0x40000000) gives 1.
		return readKeyInt(a->getOutput(0, uint32_t(k))) >= 0x3F800000 ? 1 : 0;
	}
	static void getIdentityValueEx(int32_t& out) { out = 1; }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, int32_t& out) { out = key(a, k); }
	// Holds the earlier key for the whole interval; even at t 0.99 the state is still that of k0.
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int, float, int32_t& out) { out = key(a, k0); }
	// The base key is ignored, since an on/off state has no useful difference; the relative forms
	// answer the same as the absolute ones.
	static void getKeyBasedValueEx(const CAnimationRecord* a, int, int k, int32_t& out) { out = key(a, k); }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int, int k0, int, float, int32_t& out)
	{
		out = key(a, k0);
	}
	static void getBlendedValueEx(const int32_t* v, const float* w, int count, int32_t& out);
	static void getAddedValueEx(const int32_t* v, const float* w, int count, int32_t& out);
	//! target: the scene node.
	static void applyValueEx(const int32_t& value, void* target);
	static void retrieveValueEx(const void* target, int32_t& out);
	static const CVisibilityEx s_Instance;
};

//! An image list's frame (one 32-bit integer per key); never interpolates.
//! Not in the kind table: only its per-animation track uses it.
class CImageFileListEx : public TAnimationTrackEx<CImageFileListEx, int32_t>, public SKindDefaults<int32_t>
{
public:
	static int32_t key(const CAnimationRecord* a, int k) { return readKeyInt(a->getOutput(0, uint32_t(k))); }
	static void getIdentityValueEx(int32_t& out) { out = 0; }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, int32_t& out) { out = key(a, k); }
	// A frame number cannot be interpolated, so the frame of k0 stays until the caller moves on to
	// the next pair of keys.
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int, float, int32_t& out) { out = key(a, k0); }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int, int k, int32_t& out) { out = key(a, k); }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int, int k0, int, float, int32_t& out)
	{
		out = key(a, k0);
	}
	static void getBlendedValueEx(const int32_t* v, const float*, int count, int32_t& out)
	{
		// The first value wins whatever the weights, because averaging frames 2 and 6 would select
		// the unrelated frame 4. With a count of 0, out keeps its old value, unlike the float
		// blend, which writes 0.
		if (count > 0)
			out = v[0];
	}
	// Frames are not summed either: this too answers the first value.
	static void getAddedValueEx(const int32_t* v, const float* w, int count, int32_t& out)
	{
		getBlendedValueEx(v, w, count, out);
	}
	static const CImageFileListEx s_Instance;
};

} // namespace animation_track
} // namespace collada
} // namespace engine
