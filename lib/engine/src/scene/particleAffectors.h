/*
 * Holds the settings of six particle affectors, each of which works on an array of particles
 * handed to its affect method together with the current time. A constructor takes the initial
 * settings, converting or replacing some of them, and the setters change them between calls to
 * affect. Fade-out, gravity, size and spin also override the attribute pair that writes and reads
 * settings. Attraction and rotation instead keep a LastTime, so those objects carry state beyond
 * their settings.
 */
#pragma once
// The affector kinds behind the particle system node's create operations.
#include "scene/IParticleAffector.h"

namespace engine
{
namespace scene
{

class CParticleAttractionAffector : public IParticleAttractionAffector
{
public:
	// All four flags are bool, and attract comes before the axis flags here although its field is
	// declared after them. A call with them in the wrong order still compiles.
	CParticleAttractionAffector(const core::vector3df& point, float speed, bool attract, bool affectX, bool affectY,
	                            bool affectZ)
	    : Point(point), Speed(speed), AffectX(affectX), AffectY(affectY), AffectZ(affectZ), Attract(attract)
	{
	}
	void affect(unsigned now, SParticle* particles, unsigned count) override;
	void setPoint(const core::vector3df& point) override { Point = point; }
	void setAttract(bool attract) override { Attract = attract; }
	void setAffectX(bool affect) override { AffectX = affect; }
	void setAffectY(bool affect) override { AffectY = affect; }
	void setAffectZ(bool affect) override { AffectZ = affect; }
	// The reference is to the live field, so a caller that keeps it sees the effect of a later
	// setPoint.
	const core::vector3df& getPoint() const override { return Point; }
	bool getAttract() const override { return Attract; }
	bool getAffectX() const override { return AffectX; }
	bool getAffectY() const override { return AffectY; }
	bool getAffectZ() const override { return AffectZ; }
	void setSpeed(float speed) override { Speed = speed; }
	float getSpeed() const override { return Speed; }

private:
	core::vector3df Point;
	float Speed;
	bool AffectX, AffectY, AffectZ;
	bool Attract;
	// Starts at 0 and has no accessor, so neither the constructor's arguments nor a setter can
	// change it.
	unsigned LastTime = 0;
};

class CParticleFadeOutAffector : public IParticleFadeOutAffector
{
public:
	// A time of 0 becomes 1.0f, so an affector never starts out with a zero fade time; 500 is kept
	// as 500.0f.
	CParticleFadeOutAffector(const video::SColor& targetColor, unsigned fadeOutTime)
	    : TargetColor(targetColor), FadeOutTime(fadeOutTime ? static_cast<float>(fadeOutTime) : 1.0f)
	{
	}
	void affect(unsigned now, SParticle* particles, unsigned count) override;
	void setTargetColor(const video::SColor& c) override { TargetColor = c; }
	void setFadeOutTime(float t) override { FadeOutTime = t; }
	const video::SColor& getTargetColor() const override { return TargetColor; }
	float getFadeOutTime() const override { return FadeOutTime; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	// Declaring this override hides the base class's other overloads of the same name; the
	// using-declaration below makes them callable again on this type.
	int deserializeAttributes(int startIndex, io::IAttributes* in,
	                          io::SAttributeReadWriteOptions* options = nullptr) override;
	using IParticleAffector::deserializeAttributes;

private:
	video::SColor TargetColor;
	float FadeOutTime;
};

class CParticleGravityAffector : public IParticleGravityAffector
{
public:
	// The time arrives as an integer but is kept as a float, as its setter takes it. A float holds
	// whole numbers exactly up to 16777216; larger ones may be rounded.
	CParticleGravityAffector(const core::vector3df& gravity, unsigned timeForceLost)
	    : TimeForceLost(static_cast<float>(timeForceLost)), Gravity(gravity)
	{
	}
	void affect(unsigned now, SParticle* particles, unsigned count) override;
	void setTimeForceLost(float t) override { TimeForceLost = t; }
	void setGravity(const core::vector3df& g) override { Gravity = g; }
	float getTimeForceLost() const override { return TimeForceLost; }
	const core::vector3df& getGravity() const override { return Gravity; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	int deserializeAttributes(int startIndex, io::IAttributes* in,
	                          io::SAttributeReadWriteOptions* options = nullptr) override;
	using IParticleAffector::deserializeAttributes;

private:
	float TimeForceLost;
	core::vector3df Gravity;
};

class CParticleRotationAffector : public IParticleRotationAffector
{
public:
	// Speed comes first in the parameters and the pivot second, the reverse of the fields. Both
	// are vectors, so swapped arguments compile without complaint.
	CParticleRotationAffector(const core::vector3df& speed, const core::vector3df& pivotPoint)
	    : PivotPoint(pivotPoint), Speed(speed)
	{
	}
	void affect(unsigned now, SParticle* particles, unsigned count) override;
	void setPivotPoint(const core::vector3df& p) override { PivotPoint = p; }
	void setSpeed(const core::vector3df& s) override { Speed = s; }
	const core::vector3df& getPivotPoint() const override { return PivotPoint; }
	const core::vector3df& getSpeed() const override { return Speed; }

private:
	core::vector3df PivotPoint;
	core::vector3df Speed;
	// Belongs to this one object, like the LastTime of the attraction affector; setting a new
	// speed or pivot leaves it as it is.
	unsigned LastTime = 0;
};

class CParticleSizeAffector : public IParticleSizeAffector
{
public:
	// Both times are converted to float once here, so the getters and setters can work on the
	// fields without converting. Zero is accepted and kept for either time.
	CParticleSizeAffector(float targetSize, float variation, unsigned growTime, unsigned fadeTime)
	    : TargetSize(targetSize),
	      Variation(variation),
	      GrowForTime(static_cast<float>(growTime)),
	      FadeForTime(static_cast<float>(fadeTime))
	{
	}
	void affect(unsigned now, SParticle* particles, unsigned count) override;
	void setTargetSize(float s) override { TargetSize = s; }
	void setVariation(float v) override { Variation = v; }
	void setGrowForTime(float t) override { GrowForTime = t; }
	void setFadeForTime(float t) override { FadeForTime = t; }
	float getTargetSize() const override { return TargetSize; }
	float getVariation() const override { return Variation; }
	float getGrowForTime() const override { return GrowForTime; }
	float getFadeForTime() const override { return FadeForTime; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	int deserializeAttributes(int startIndex, io::IAttributes* in,
	                          io::SAttributeReadWriteOptions* options = nullptr) override;
	using IParticleAffector::deserializeAttributes;

private:
	float TargetSize;
	float Variation;
	float GrowForTime;
	float FadeForTime;
};

class CParticleSpinAffector : public IParticleSpinAffector
{
public:
	// Zero stands for the default of 1000 here. That holds for construction only: setSpinTime
	// stores a zero as zero.
	CParticleSpinAffector(unsigned spinTime, float variation)
	    : SpinTime(spinTime ? spinTime : 1000), Variation(variation)
	{
	}
	void affect(unsigned now, SParticle* particles, unsigned count) override;
	// The comparison comes before the cast because converting a negative float to unsigned is
	// undefined. Negative values and NaN give 0, and fractions are dropped, so after setting 250.7
	// getSpinTime returns 250.
	void setSpinTime(float ms) override { SpinTime = ms > 0.0f ? static_cast<unsigned>(ms) : 0u; }
	void setVariation(float v) override { Variation = v; }
	float getSpinTime() const override { return static_cast<float>(SpinTime); }
	float getVariation() const override { return Variation; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	int deserializeAttributes(int startIndex, io::IAttributes* in,
	                          io::SAttributeReadWriteOptions* options = nullptr) override;
	using IParticleAffector::deserializeAttributes;

private:
	unsigned SpinTime;
	float Variation;
};

} // namespace scene
} // namespace engine
