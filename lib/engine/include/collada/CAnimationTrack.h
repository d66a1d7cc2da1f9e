#pragma once
// The per-animation track object: one per animation record of a scene,
// created when the scene's animator is built, evaluating its record through
// the static operations of its class's track kind. The named classes below
// differ only in the kind they use (and CImageFileList in its period).
//
// Ownership: created with one reference for the creator. The record is not
// owned: it lives in its file's side table, which the animator keeps loaded
// for as long as it holds the track.
#include "IReferenceCounted.h"
#include "collada/CAnimationRecord.h"
#include "collada/IAnimationTrackEx.h"

namespace engine
{
namespace collada
{

class CAnimationTrack : public virtual IReferenceCounted
{
public:
	CAnimationTrack(const CAnimationRecord* animation, const IAnimationTrackEx* kind);

	const CAnimationRecord* getAnimation() const { return Animation; }

	virtual int getValueSize() const;
	virtual void getBlendedValue(const void* values, const float* weights, int count, void* out) const;
	virtual void applyBlendedValue(const void* values, const float* weights, int count, void* target) const;
	virtual void getKeyBasedValue(int k0, int k1, float t, void* out) const;
	virtual void applyKeyBasedValue(int k0, int k1, float t, void* target) const;
	virtual void getKeyBasedValue(int k, void* out) const;
	virtual void applyKeyBasedValue(int k, void* target) const;
	virtual void getBlendedValue(const void* values, const float* weights, int count, void* out, float w) const;
	virtual void applyBlendedValue(const void* values, const float* weights, int count, void* target, float w) const;
	virtual void getKeyBasedValue(int k0, int k1, float t, void* out, float w) const;
	//! Writes nothing.
	virtual void applyKeyBasedValue(int k0, int k1, float t, void* target, float w) const;
	virtual void getKeyBasedValue(int k, void* out, float w) const;
	//! Writes nothing.
	virtual void applyKeyBasedValue(int k, void* target, float w) const;
	//! The kind of this class (null for an image list).
	virtual const IAnimationTrackEx* getAnimationTrackEx() const { return Kind; }

	virtual void getValue(int time, void* out, bool interpolate) const;
	virtual void applyValue(int time, void* target, bool interpolate) const;
	virtual void getValue(int time, void* out, int& key, bool interpolate) const;
	virtual void applyValue(int time, void* target, int& key, bool interpolate) const;
	virtual void getValue(int time, void* out, float w, bool interpolate) const;
	//! Ends in the weighted key-based apply: writes nothing.
	virtual void applyValue(int time, void* target, float w, bool interpolate) const;
	virtual void getValue(int time, void* out, int& key, float w, bool interpolate) const;
	virtual void applyValue(int time, void* target, int& key, float w, bool interpolate) const;

	//! First and last key time of sampler 0, and their difference.
	float getStart() const;
	float getEnd() const;
	float getLength() const { return getEnd() - getStart(); }

protected:
	const CAnimationRecord* Animation;
	//! The kind whose operations this class uses.
	const IAnimationTrackEx* Kind;
};

// The per-animation classes, each over its kind.
namespace animation_track
{

class CPosition : public CAnimationTrack
{
public:
	explicit CPosition(const CAnimationRecord* animation);

protected:
	CPosition(const CAnimationRecord* animation, const IAnimationTrackEx* kind) : CAnimationTrack(animation, kind) {}
};

//! Also the scale components (types 11 .. 13), bound to the scale vector.
class CPositionX : public CPosition
{
public:
	explicit CPositionX(const CAnimationRecord* animation);
};
class CPositionY : public CPosition
{
public:
	explicit CPositionY(const CAnimationRecord* animation);
};
class CPositionZ : public CPosition
{
public:
	explicit CPositionZ(const CAnimationRecord* animation);
};
class CQuaternion : public CAnimationTrack
{
public:
	explicit CQuaternion(const CAnimationRecord* animation);
};
class CQuaternionAngle : public CAnimationTrack
{
public:
	explicit CQuaternionAngle(const CAnimationRecord* animation);
};
class CWeight : public CAnimationTrack
{
public:
	explicit CWeight(const CAnimationRecord* animation);
};
class CLightColor : public CAnimationTrack
{
public:
	explicit CLightColor(const CAnimationRecord* animation);
};
class CVisibility : public CAnimationTrack
{
public:
	explicit CVisibility(const CAnimationRecord* animation);
};
class CFloat : public CAnimationTrack
{
public:
	explicit CFloat(const CAnimationRecord* animation);
};
class CVector3d : public CAnimationTrack
{
public:
	explicit CVector3d(const CAnimationRecord* animation);
};
class CTransparency : public CAnimationTrack
{
public:
	explicit CTransparency(const CAnimationRecord* animation);
};
class CTextureTransform : public CAnimationTrack
{
public:
	explicit CTextureTransform(const CAnimationRecord* animation);
};
//! Any of the twenty material colour kinds.
class CColorCommonVirtual : public CAnimationTrack
{
public:
	CColorCommonVirtual(const CAnimationRecord* animation, const IAnimationTrackEx* kind)
	    : CAnimationTrack(animation, kind)
	{
	}
};

//! An image list's frame; has no kind object of its own.
class CImageFileList : public CAnimationTrack
{
public:
	explicit CImageFileList(const CAnimationRecord* animation);

	const IAnimationTrackEx* getAnimationTrackEx() const override { return nullptr; }

	//! The frame at `time` taken modulo the period (a period of 0 or less
	//! does not wrap).
	virtual void getValue(int time, void* out) const;
	virtual void getValue(int time, void* out, int& key) const;
	using CAnimationTrack::getValue;

	int getPeriod() const { return Period; }

private:
	//! The last key time.
	int Period;
};

} // namespace animation_track
} // namespace collada
} // namespace engine
