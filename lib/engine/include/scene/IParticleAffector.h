#pragma once
// Particle affectors change every particle of a particle system node at each
// step, after emission and before motion, in the order they were added. The
// node holds one reference on each; an affector may be shared by nodes (the
// attraction and rotation kinds then share one clock).
#include "io/IAttributeExchangingObject.h"
#include "scene/SParticle.h"

namespace engine
{
namespace scene
{

enum E_PARTICLE_AFFECTOR_TYPE
{
	EPAT_NONE = 0,
	EPAT_ATTRACT = 1,
	EPAT_FADE_OUT = 2,
	EPAT_GRAVITY = 3,
	EPAT_ROTATE = 4,
	EPAT_SCALE = 5,
	EPAT_SPIN = 6,
	EPAT_COUNT = 7
};

//! Indexed by affector type; ends with a null entry.
extern const char* const ParticleAffectorTypeNames[];

class IParticleAffector : public virtual io::IAttributeExchangingObject
{
public:
	using io::IAttributeExchangingObject::deserializeAttributes;

	virtual void affect(unsigned now, SParticle* particlearray, unsigned count) = 0;
	virtual void setEnabled(bool enabled) { Enabled = enabled; }
	virtual bool getEnabled() const { return Enabled; }
	//! Reads by position from startIndex; answers the index after the last read.
	virtual int deserializeAttributes(int startIndex, io::IAttributes* in,
	                                  io::SAttributeReadWriteOptions* options = nullptr)
	{
		return 0;
	}
	virtual E_PARTICLE_AFFECTOR_TYPE getType() const = 0;

protected:
	bool Enabled = true;
};

class IParticleAttractionAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ATTRACT; }
	virtual void setPoint(const core::vector3df& point) = 0;
	virtual void setAttract(bool attract) = 0;
	virtual void setAffectX(bool affect) = 0;
	virtual void setAffectY(bool affect) = 0;
	virtual void setAffectZ(bool affect) = 0;
	virtual const core::vector3df& getPoint() const = 0;
	virtual bool getAttract() const = 0;
	virtual bool getAffectX() const = 0;
	virtual bool getAffectY() const = 0;
	virtual bool getAffectZ() const = 0;
	virtual void setSpeed(float speed) = 0;
	virtual float getSpeed() const = 0;
};

class IParticleFadeOutAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_FADE_OUT; }
	virtual void setTargetColor(const video::SColor& targetColor) = 0;
	virtual void setFadeOutTime(float fadeOutTime) = 0;
	virtual const video::SColor& getTargetColor() const = 0;
	virtual float getFadeOutTime() const = 0;
};

class IParticleGravityAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_GRAVITY; }
	virtual void setTimeForceLost(float timeForceLost) = 0;
	virtual void setGravity(const core::vector3df& gravity) = 0;
	virtual float getTimeForceLost() const = 0;
	virtual const core::vector3df& getGravity() const = 0;
};

class IParticleRotationAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ROTATE; }
	virtual void setPivotPoint(const core::vector3df& point) = 0;
	virtual void setSpeed(const core::vector3df& speed) = 0;
	virtual const core::vector3df& getPivotPoint() const = 0;
	virtual const core::vector3df& getSpeed() const = 0;
};

class IParticleSizeAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SCALE; }
	virtual void setTargetSize(float size) = 0;
	virtual void setVariation(float percent) = 0;
	virtual void setGrowForTime(float ms) = 0;
	virtual void setFadeForTime(float ms) = 0;
	virtual float getTargetSize() const = 0;
	virtual float getVariation() const = 0;
	virtual float getGrowForTime() const = 0;
	virtual float getFadeForTime() const = 0;
};

class IParticleSpinAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SPIN; }
	//! Truncated to whole milliseconds; 0 stops the turning.
	virtual void setSpinTime(float ms) = 0;
	virtual void setVariation(float percent) = 0;
	virtual float getSpinTime() const = 0;
	virtual float getVariation() const = 0;
};

} // namespace scene
} // namespace engine
