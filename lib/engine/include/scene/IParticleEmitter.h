#pragma once
// Particle emitters: each animation step the particle system node asks its
// emitter for the particles due since the last step. The emitter owns the
// particles it hands out; they stay valid until its next emitt, and the
// caller copies what it keeps. Emitters hold no reference on the mesh or node
// they emit from: that must outlive them.
#include "core/aabbox3d.h"
#include "io/IAttributeExchangingObject.h"
#include "scene/SParticle.h"

namespace engine
{
namespace scene
{

class IMesh;
class IAnimatedMeshSceneNode;

enum E_PARTICLE_EMITTER_TYPE
{
	EPET_POINT = 0,
	EPET_ANIMATED_MESH = 1,
	EPET_BOX = 2,
	EPET_CYLINDER = 3,
	EPET_MESH = 4,
	EPET_RING = 5,
	EPET_SPHERE = 6,
	EPET_COUNT = 7
};

//! Indexed by emitter type; ends with a null entry.
extern const char* const ParticleEmitterTypeNames[];

class IParticleEmitter : public virtual io::IAttributeExchangingObject
{
public:
	using io::IAttributeExchangingObject::deserializeAttributes;

	//! The number of new particles; when above 0, outArray points at the first.
	//! Answering 0 leaves outArray alone.
	virtual int emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray) = 0;
	virtual void setDirection(const core::vector3df& newDirection) = 0;
	virtual void setMinParticlesPerSecond(unsigned minPPS) = 0;
	virtual void setMaxParticlesPerSecond(unsigned maxPPS) = 0;
	virtual void setMinStartColor(const video::SColor& color) = 0;
	virtual void setMaxStartColor(const video::SColor& color) = 0;
	virtual const core::vector3df& getDirection() const = 0;
	virtual unsigned getMinParticlesPerSecond() const = 0;
	virtual unsigned getMaxParticlesPerSecond() const = 0;
	virtual const video::SColor& getMinStartColor() const = 0;
	virtual const video::SColor& getMaxStartColor() const = 0;
	//! Reads the kind's attributes; answers the index of the last one read.
	virtual int deserializeAttributes(int startIndex, io::IAttributes* in,
	                                  io::SAttributeReadWriteOptions* options = nullptr)
	{
		return 0;
	}
	virtual E_PARTICLE_EMITTER_TYPE getType() const { return EPET_POINT; }
	virtual unsigned getMinLifeTime() const = 0;
	virtual unsigned getMaxLifeTime() const = 0;
	virtual int getMaxAngleDegrees() const = 0;
};

class IParticleBoxEmitter : public IParticleEmitter
{
public:
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_BOX; }
	virtual void setBox(const core::aabbox3df& box) = 0;
	virtual const core::aabbox3df& getBox() const = 0;
};

class IParticleCylinderEmitter : public IParticleEmitter
{
public:
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_CYLINDER; }
	virtual void setCenter(const core::vector3df& center) = 0;
	virtual void setNormal(const core::vector3df& normal) = 0;
	virtual void setRadius(float radius) = 0;
	virtual void setLength(float length) = 0;
	virtual void setOutlineOnly(bool outlineOnly = true) = 0;
	virtual const core::vector3df& getCenter() const = 0;
	virtual const core::vector3df& getNormal() const = 0;
	virtual float getRadius() const = 0;
	virtual float getLength() const = 0;
	virtual bool getOutlineOnly() const = 0;
};

class IParticleRingEmitter : public IParticleEmitter
{
public:
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_RING; }
	virtual void setCenter(const core::vector3df& center) = 0;
	virtual void setRadius(float radius) = 0;
	virtual void setRingThickness(float thickness) = 0;
	virtual const core::vector3df& getCenter() const = 0;
	virtual float getRadius() const = 0;
	virtual float getRingThickness() const = 0;
};

class IParticleSphereEmitter : public IParticleEmitter
{
public:
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_SPHERE; }
	virtual void setCenter(const core::vector3df& center) = 0;
	virtual void setRadius(float radius) = 0;
	virtual const core::vector3df& getCenter() const = 0;
	virtual float getRadius() const = 0;
};

//! Settings shared by the two emitters that emit from mesh vertices.
class IParticleVertexEmitter : public IParticleEmitter
{
public:
	virtual void setUseNormalDirection(bool useNormalDirection = true) = 0;
	virtual void setNormalDirectionModifier(float modifier) = 0;
	virtual void setEveryMeshVertex(bool everyMeshVertex = true) = 0;
	virtual bool isUsingNormalDirection() const = 0;
	virtual float getNormalDirectionModifier() const = 0;
	virtual bool getEveryMeshVertex() const = 0;
	bool getUseNormalDirection() const { return isUsingNormalDirection(); }
	//! Negative: a random buffer per particle.
	virtual int getMBNumber() const = 0;
};

class IParticleMeshEmitter : public IParticleVertexEmitter
{
public:
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_MESH; }
	virtual void setMesh(IMesh* mesh) = 0;
	virtual const IMesh* getMesh() const = 0;
};

class IParticleAnimatedMeshSceneNodeEmitter : public IParticleVertexEmitter
{
public:
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_ANIMATED_MESH; }
	//! The emitter keeps no reference to the node, which must outlive it (as
	//! it does when the particle system is its child).
	virtual void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) = 0;
	virtual IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const = 0;
};

} // namespace scene
} // namespace engine
