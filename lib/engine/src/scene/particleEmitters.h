/*
 * Declares the particle emitters, which differ in the shape they emit from but share one set of
 * rate, colour, life time and angle settings. Each emitt call receives the current time and the
 * time since the last call, and gives back a count together with a pointer to the new particles.
 * CParticleEmitterBase holds the common settings, the particle array and the helpers for timing
 * and completing particles. CParticleVertexEmitterBase adds what the two mesh-based kinds have in
 * common. Both bases are templates over the interface, so each kind implements its own interface
 * without repeating the shared accessors.
 */
#pragma once
// The emitter kinds behind the particle system node's create operations.
#include "core/array.h"
#include "scene/IParticleEmitter.h"

namespace engine
{
namespace scene
{
// A forward declaration is enough, since the header only stores a pointer to this type.
class IAnimatedMesh;
}
}

namespace engine
{
namespace scene
{

//! The settings and the emission rule shared by every kind.
template <class Interface>
class CParticleEmitterBase : public Interface
{
public:
	// The minimum and maximum of each pair have the same type and stand side by side, so exchanged
	// arguments compile. The values are stored as given, without comparing the two.
	CParticleEmitterBase(const core::vector3df& direction, unsigned minPPS, unsigned maxPPS,
	                     const video::SColor& minColor, const video::SColor& maxColor, unsigned lifeMin,
	                     unsigned lifeMax, int maxAngle)
	    : Direction(direction),
	      MinParticlesPerSecond(minPPS),
	      MaxParticlesPerSecond(maxPPS),
	      MinStartColor(minColor),
	      MaxStartColor(maxColor),
	      MinLifeTime(lifeMin),
	      MaxLifeTime(lifeMax),
	      MaxAngleDegrees(maxAngle)
	{
		Particles.setGranularity(64);
	}

	void setDirection(const core::vector3df& v) override { Direction = v; }
	// Each bound is stored alone, without looking at the other. Moving from 5 and 10 to 20 and 30
	// by setting the minimum first passes through 20 and 10, so set both before the next emission.
	void setMinParticlesPerSecond(unsigned n) override { MinParticlesPerSecond = n; }
	void setMaxParticlesPerSecond(unsigned n) override { MaxParticlesPerSecond = n; }
	void setMinStartColor(const video::SColor& c) override { MinStartColor = c; }
	void setMaxStartColor(const video::SColor& c) override { MaxStartColor = c; }
	const core::vector3df& getDirection() const override { return Direction; }
	unsigned getMinParticlesPerSecond() const override { return MinParticlesPerSecond; }
	unsigned getMaxParticlesPerSecond() const override { return MaxParticlesPerSecond; }
	const video::SColor& getMinStartColor() const override { return MinStartColor; }
	const video::SColor& getMaxStartColor() const override { return MaxStartColor; }
	// The life times and the angle have getters but no setters here, so after construction only
	// derived classes can change them, through the protected fields.
	unsigned getMinLifeTime() const override { return MinLifeTime; }
	unsigned getMaxLifeTime() const override { return MaxLifeTime; }
	int getMaxAngleDegrees() const override { return MaxAngleDegrees; }

protected:
	//! Accumulates dt; answers how many particles are due now (0 when none).
	unsigned due(unsigned dt);
	//! Start time, vector (turned about center), end time and colours.
	void finish(SParticle& p, unsigned now, const core::vector3df& vector,
	            const core::vector3df& center = core::vector3df()) const;
	// Gives out the internal array without copying it. The emitter keeps ownership, and the
	// pointer holds only until Particles is next changed or the emitter is destroyed. With nothing
	// to emit, outArray is left untouched, so the caller must check the count before using it.
	int handOut(SParticle*& outArray)
	{
		if (Particles.empty())
			return 0;
		outArray = Particles.pointer();
		return static_cast<int>(Particles.size());
	}

	// One array serves the emitter for its whole life, so its storage can be reused from one batch
	// to the next. A derived class has to clear the previous batch itself, because handOut returns
	// whatever the array holds.
	core::array<SParticle> Particles;
	core::vector3df Direction;
	unsigned MinParticlesPerSecond;
	unsigned MaxParticlesPerSecond;
	video::SColor MinStartColor;
	video::SColor MaxStartColor;
	unsigned MinLifeTime;
	unsigned MaxLifeTime;
	// Starts at 0 and is kept per emitter, so two emitters with equal settings still keep time
	// separately.
	unsigned Time = 0;
	int MaxAngleDegrees;
};

// Adds no settings of its own, which is why the base constructor can be inherited unchanged.
class CParticlePointEmitter : public CParticleEmitterBase<IParticleEmitter>
{
public:
	using CParticleEmitterBase::CParticleEmitterBase;
	int emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	int deserializeAttributes(int startIndex, io::IAttributes* in,
	                          io::SAttributeReadWriteOptions* options = nullptr) override;
	using IParticleEmitter::deserializeAttributes;

private:
	// Being a member, it stays valid after emitt returns, which a local variable would not.
	SParticle Particle;
};

class CParticleBoxEmitter : public CParticleEmitterBase<IParticleBoxEmitter>
{
public:
	// The box comes first, followed by the shared settings in the order the base constructor
	// expects. A new shared setting therefore has to be added to this list and to those of the
	// other kinds.
	CParticleBoxEmitter(const core::aabbox3df& box, const core::vector3df& direction, unsigned minPPS, unsigned maxPPS,
	                    const video::SColor& minColor, const video::SColor& maxColor, unsigned lifeMin,
	                    unsigned lifeMax, int maxAngle);
	int emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray) override;
	void setBox(const core::aabbox3df& box) override;
	const core::aabbox3df& getBox() const override { return Box; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	int deserializeAttributes(int startIndex, io::IAttributes* in,
	                          io::SAttributeReadWriteOptions* options = nullptr) override;
	using IParticleEmitter::deserializeAttributes;

private:
	core::aabbox3df Box;
};

class CParticleCylinderEmitter : public CParticleEmitterBase<IParticleCylinderEmitter>
{
public:
	// Center, normal and direction are all vectors, so only their position tells them apart.
	// Direction is the one that belongs to the base class.
	CParticleCylinderEmitter(const core::vector3df& center, float radius, const core::vector3df& normal, float length,
	                         bool outlineOnly, const core::vector3df& direction, unsigned minPPS, unsigned maxPPS,
	                         const video::SColor& minColor, const video::SColor& maxColor, unsigned lifeMin,
	                         unsigned lifeMax, int maxAngle);
	int emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray) override;
	void setCenter(const core::vector3df& c) override { Center = c; }
	void setNormal(const core::vector3df& n) override { Normal = n; }
	void setRadius(float r) override;
	void setLength(float l) override;
	void setOutlineOnly(bool o) override { OutlineOnly = o; }
	const core::vector3df& getCenter() const override { return Center; }
	const core::vector3df& getNormal() const override { return Normal; }
	float getRadius() const override { return Radius; }
	float getLength() const override { return Length; }
	bool getOutlineOnly() const override { return OutlineOnly; }

private:
	core::vector3df Center;
	core::vector3df Normal;
	// The initialisers give both fields a defined value even if the constructor's initialiser list
	// leaves them out. OutlineOnly has none, so the constructor must set it before anything reads
	// it.
	float Radius = 0.0f;
	float Length = 0.0f;
	bool OutlineOnly;
};

class CParticleRingEmitter : public CParticleEmitterBase<IParticleRingEmitter>
{
public:
	CParticleRingEmitter(const core::vector3df& center, float radius, float ringThickness,
	                     const core::vector3df& direction, unsigned minPPS, unsigned maxPPS,
	                     const video::SColor& minColor, const video::SColor& maxColor, unsigned lifeMin,
	                     unsigned lifeMax, int maxAngle);
	int emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray) override;
	void setCenter(const core::vector3df& c) override { Center = c; }
	void setRadius(float r) override { Radius = r; }
	void setRingThickness(float t) override;
	const core::vector3df& getCenter() const override { return Center; }
	float getRadius() const override { return Radius; }
	float getRingThickness() const override { return RingThickness; }

private:
	core::vector3df Center;
	// Has no initialiser, unlike RingThickness below, so every constructor must give it a value.
	float Radius;
	float RingThickness = 0.0f;
};

class CParticleSphereEmitter : public CParticleEmitterBase<IParticleSphereEmitter>
{
public:
	// Has the same leading arguments as the ring emitter apart from the ring thickness; the radius
	// is followed directly by the direction.
	CParticleSphereEmitter(const core::vector3df& center, float radius, const core::vector3df& direction,
	                       unsigned minPPS, unsigned maxPPS, const video::SColor& minColor,
	                       const video::SColor& maxColor, unsigned lifeMin, unsigned lifeMax, int maxAngle);
	int emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray) override;
	void setCenter(const core::vector3df& c) override { Center = c; }
	void setRadius(float r) override;
	const core::vector3df& getCenter() const override { return Center; }
	float getRadius() const override { return Radius; }

private:
	core::vector3df Center;
	float Radius = 0.0f;
};

//! The vertex-emission settings and rule of the two mesh kinds.
template <class Interface>
class CParticleVertexEmitterBase : public CParticleEmitterBase<Interface>
{
public:
	// The int, bool and unsigned arguments convert into one another silently, so a misplaced
	// mbNumber, everyMeshVertex or minPPS does not stop compilation. The shared settings go to the
	// base, and the remaining four are initialised in the order of their fields.
	CParticleVertexEmitterBase(bool useNormalDirection, const core::vector3df& direction, float normalModifier,
	                           int mbNumber, bool everyMeshVertex, unsigned minPPS, unsigned maxPPS,
	                           const video::SColor& minColor, const video::SColor& maxColor, unsigned lifeMin,
	                           unsigned lifeMax, int maxAngle)
	    : CParticleEmitterBase<Interface>(direction, minPPS, maxPPS, minColor, maxColor, lifeMin, lifeMax, maxAngle),
	      MBNumber(mbNumber),
	      EveryMeshVertex(everyMeshVertex),
	      UseNormalDirection(useNormalDirection),
	      NormalDirectionModifier(normalModifier)
	{
	}
	// These setters touch only this class's fields. Template code here that needs a field of the
	// base must write this->, because names from a dependent base are not found without it.
	void setUseNormalDirection(bool b) override { UseNormalDirection = b; }
	void setNormalDirectionModifier(float m) override { NormalDirectionModifier = m; }
	void setEveryMeshVertex(bool b) override { EveryMeshVertex = b; }
	bool isUsingNormalDirection() const override { return UseNormalDirection; }
	float getNormalDirectionModifier() const override { return NormalDirectionModifier; }
	bool getEveryMeshVertex() const override { return EveryMeshVertex; }
	int getMBNumber() const override { return MBNumber; }

protected:
	//! Emits `amount` repetitions from the vertices of mesh.
	void emitFromMesh(const IMesh* mesh, unsigned amount, unsigned now, bool singleTurnsDirection = false);
	//! Warns once about a buffer number the mesh does not have.
	static void checkMesh(const IMesh* mesh, int mbNumber);

	// Fixed at construction as far as the public methods go: it has a getter but no setter. It is
	// signed, so it can also hold negative values.
	int MBNumber;
	bool EveryMeshVertex;
	bool UseNormalDirection;
	float NormalDirectionModifier;
};

class CParticleMeshEmitter : public CParticleVertexEmitterBase<IParticleMeshEmitter>
{
public:
	// Takes the mesh first and then the arguments of the vertex base in their order, so the two
	// lists must be changed together.
	CParticleMeshEmitter(IMesh* mesh, bool useNormalDirection, const core::vector3df& direction, float normalModifier,
	                     int mbNumber, bool everyMeshVertex, unsigned minPPS, unsigned maxPPS,
	                     const video::SColor& minColor, const video::SColor& maxColor, unsigned lifeMin,
	                     unsigned lifeMax, int maxAngle);
	int emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray) override;
	void setMesh(IMesh* mesh) override;
	const IMesh* getMesh() const override { return Mesh; }

private:
	// A plain pointer, null until a mesh is set. The class declares no destructor, so destroying
	// the emitter does nothing to the mesh, in contrast to the node emitter below.
	IMesh* Mesh = nullptr;
	unsigned MBCount = 0;
};

class CParticleAnimatedMeshSceneNodeEmitter : public CParticleVertexEmitterBase<IParticleAnimatedMeshSceneNodeEmitter>
{
public:
	CParticleAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node, bool useNormalDirection,
	                                      const core::vector3df& direction, float normalModifier, int mbNumber,
	                                      bool everyMeshVertex, unsigned minPPS, unsigned maxPPS,
	                                      const video::SColor& minColor, const video::SColor& maxColor,
	                                      unsigned lifeMin, unsigned lifeMax, int maxAngle);
	~CParticleAnimatedMeshSceneNodeEmitter() override;
	int emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray) override;
	// Sets a node without handing over the caller's reference; use adoptAnimatedMeshSceneNode when
	// the emitter is to release it.
	void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) override;
	IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const override { return Node; }
	//! Emits from `node` and takes over the caller's reference to it, released
	//! with the emitter or when another node is set: a clone's copy of the
	//! node has no other owner.
	void adoptAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node);

private:
	IAnimatedMeshSceneNode* Node = nullptr;
	// Tells whether the reference on Node is the emitter's to release. It describes the current
	// Node only, so the two must change together: a stale true would release a reference the
	// emitter was never given, and a stale false would leak an adopted one.
	bool OwnsNode = false;
	IAnimatedMesh* AnimatedMesh = nullptr;
	unsigned MBCount = 0;
};

} // namespace scene
} // namespace engine
