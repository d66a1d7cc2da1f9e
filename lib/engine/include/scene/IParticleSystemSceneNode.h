/*
 * Declares the abstract interface through which callers set up and steer a particle system. A
 * caller makes an emitter or affector with one of the factory methods, adjusts it through its own
 * interface, hands it over and releases its own reference. From then on the emitter supplies new
 * particles at each step and the affectors change the living ones before they move. The factories
 * only create: nothing they return takes part in the simulation until it is passed to setEmitter
 * or addAffector.
 */
#pragma once
// A scene node that simulates a cloud of particles and draws them as
// camera-facing quads in one draw call. It holds one reference on its emitter
// and on each affector; the create operations hand a new object to the caller,
// who passes it to setEmitter or addAffector and then drops it.
#include "core/dimension2d.h"
#include "scene/IParticleAffector.h"
#include "scene/IParticleEmitter.h"
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

// The underlying type is fixed at one byte, so values must stay within 0 to 255.
enum E_PARTICLE_BILLBOARD_TYPE : unsigned char
{
	EPBT_VIEW_MATRIX = 0,
	//! Quads turned by the camera's up vector.
	EPBT_CAMERA_UP = 1
};

// The inherited constructors make a particle system placeable like any other node. Default
// arguments on virtual methods are chosen by the static type of the call, so an implementation
// that repeats them with other values would behave differently when called through this interface.
class IParticleSystemSceneNode : public ISceneNode
{
public:
	using ISceneNode::ISceneNode;

	// The 5 by 5 default applies only when the method is called without an argument; it says
	// nothing about the size a new node starts with.
	virtual void setParticleSize(const core::dimension2d<float>& size = core::dimension2d<float>(5.0f, 5.0f)) = 0;
	//! Global particles are kept in world space and stay behind when the node moves.
	virtual void setParticlesAreGlobal(bool global = true) = 0;
	// The result is the general interface; check its getType before casting to a particular kind
	// such as the box emitter.
	virtual IParticleEmitter* getEmitter() = 0;
	// The node takes a reference of its own, which is why the caller can drop a freshly created
	// emitter right after this call.
	virtual void setEmitter(IParticleEmitter* emitter) = 0;
	// Order of calls matters: a later affector works on particles the earlier ones have already
	// changed in the same step.
	virtual void addAffector(IParticleAffector* affector) = 0;
	// This interface cannot remove a single affector. To take one out, grab those to be kept,
	// clear the list, add them again in their old order and drop the extra references.
	virtual void removeAllAffectors() = 0;

	// A negative mbNumber picks a random mesh buffer for each particle. everyMeshVertex defaults
	// to false here, whereas setEveryMeshVertex called without an argument turns it on.
	virtual IParticleAnimatedMeshSceneNodeEmitter* createAnimatedMeshSceneNodeEmitter(
	    IAnimatedMeshSceneNode* node, bool useNormalDirection = true,
	    const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f), float normalDirectionModifier = 100.0f,
	    int mbNumber = -1, bool everyMeshVertex = false, unsigned minParticlesPerSecond = 5,
	    unsigned maxParticlesPerSecond = 10, const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
	    const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255), unsigned lifeTimeMin = 2000,
	    unsigned lifeTimeMax = 4000, int maxAngleDegrees = 0) = 0;
	// The default box runs from (-10, 28, -10) to (10, 30, 10): a flat slab 20 wide, 2 high and 20
	// deep, centred on (0, 29, 0).
	virtual IParticleBoxEmitter*
	createBoxEmitter(const core::aabbox3df& box = core::aabbox3df(-10, 28, -10, 10, 30, 10),
	                 const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
	                 unsigned minParticlesPerSecond = 5, unsigned maxParticlesPerSecond = 10,
	                 const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
	                 const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
	                 unsigned lifeTimeMin = 2000, unsigned lifeTimeMax = 4000, int maxAngleDegrees = 0) = 0;
	// normal and direction are separate vectors: the first belongs to the cylinder's shape, the
	// second to the particles' motion. outlineOnly is false by default here, but setOutlineOnly
	// without an argument sets it to true.
	virtual IParticleCylinderEmitter*
	createCylinderEmitter(const core::vector3df& center, float radius, const core::vector3df& normal, float length,
	                      bool outlineOnly = false,
	                      const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
	                      unsigned minParticlesPerSecond = 5, unsigned maxParticlesPerSecond = 10,
	                      const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
	                      const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
	                      unsigned lifeTimeMin = 2000, unsigned lifeTimeMax = 4000, int maxAngleDegrees = 0) = 0;
	// The emitter takes no reference on the mesh, so the caller must keep the mesh alive for as
	// long as the emitter can still be asked for particles.
	virtual IParticleMeshEmitter*
	createMeshEmitter(IMesh* mesh, bool useNormalDirection = true,
	                  const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
	                  float normalDirectionModifier = 100.0f, int mbNumber = -1, bool everyMeshVertex = false,
	                  unsigned minParticlesPerSecond = 5, unsigned maxParticlesPerSecond = 10,
	                  const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
	                  const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
	                  unsigned lifeTimeMin = 2000, unsigned lifeTimeMax = 4000, int maxAngleDegrees = 0) = 0;
	// A point emitter has no settings beyond the common ones, so it is returned as the base
	// interface, whose getType already answers EPET_POINT.
	virtual IParticleEmitter* createPointEmitter(const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
	                                             unsigned minParticlesPerSecond = 5,
	                                             unsigned maxParticlesPerSecond = 10,
	                                             const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
	                                             const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
	                                             unsigned lifeTimeMin = 2000, unsigned lifeTimeMax = 4000,
	                                             int maxAngleDegrees = 0) = 0;
	// Arguments are positional: to change only maxAngleDegrees, a caller must also spell out every
	// default before it.
	virtual IParticleRingEmitter*
	createRingEmitter(const core::vector3df& center, float radius, float ringThickness,
	                  const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
	                  unsigned minParticlesPerSecond = 5, unsigned maxParticlesPerSecond = 10,
	                  const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
	                  const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
	                  unsigned lifeTimeMin = 2000, unsigned lifeTimeMax = 4000, int maxAngleDegrees = 0) = 0;
	virtual IParticleSphereEmitter*
	createSphereEmitter(const core::vector3df& center, float radius,
	                    const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
	                    unsigned minParticlesPerSecond = 5, unsigned maxParticlesPerSecond = 10,
	                    const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
	                    const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
	                    unsigned lifeTimeMin = 2000, unsigned lifeTimeMax = 4000, int maxAngleDegrees = 0) = 0;

	// The three axis flags are independent, so passing false for affectY alone leaves the pull
	// working on x and z.
	virtual IParticleAttractionAffector* createAttractionAffector(const core::vector3df& point, float speed = 1.0f,
	                                                              bool attract = true, bool affectX = true,
	                                                              bool affectY = true, bool affectZ = true) = 0;
	virtual IParticleFadeOutAffector*
	createFadeOutParticleAffector(const video::SColor& targetColor = video::SColor(0, 0, 0, 0),
	                              unsigned timeNeededToFadeOut = 1000) = 0;
	// timeForceLost is a whole number here, while setTimeForceLost takes a float; a fractional
	// time has to be set after creation.
	virtual IParticleGravityAffector*
	createGravityAffector(const core::vector3df& gravity = core::vector3df(0.0f, -0.03f, 0.0f),
	                      unsigned timeForceLost = 1000) = 0;
	// Speed comes before the pivot and both are vectors, so swapped arguments still compile.
	virtual IParticleRotationAffector*
	createRotationAffector(const core::vector3df& speed = core::vector3df(5.0f, 5.0f, 5.0f),
	                       const core::vector3df& pivotPoint = core::vector3df(0.0f, 0.0f, 0.0f)) = 0;
	// Growing and fading times are in milliseconds, as in the affector's setters; variation is a
	// percentage.
	virtual IParticleSizeAffector* createSizeAffector(float targetSize = 1.0f, float variation = 0.0f,
	                                                  unsigned growTime = 1000, unsigned fadeTime = 0) = 0;
	// A spinTime of 0 gives particles that do not turn.
	virtual IParticleSpinAffector* createSpinAffector(unsigned spinTime = 1000, float variation = 0.0f) = 0;

	virtual unsigned getNumberOfParticles() const = 0;
	virtual void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) = 0;
	//! Below 1, each draw fades the particles' colours toward the fade-out target.
	virtual void setTransparency(float transparency) = 0;
};

} // namespace scene
} // namespace engine
