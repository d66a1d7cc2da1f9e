/*
 * Declares a scene node that emits, moves and draws many particles through one mesh buffer with a
 * single material. OnAnimate advances the particle array through doParticleSystem, and render
 * later turns that array into quads, so within a frame animation comes first and drawing shows its
 * result. Emitters and affectors come from the create calls and are put to work by setEmitter and
 * addAffector. The inline setters only store values for later steps and draws.
 */
#pragma once
// The particle system node: one emitter, a list of affectors applied in
// order, and at most MaxParticles particles drawn as camera-facing quads
// from one growing mesh buffer of standard vertices with 16-bit indices.
// Particle time is the engine timer's, not the time handed to OnAnimate.
#include "core/array.h"
#include "core/list.h"
#include "scene/CMeshBuffer.h"
#include "scene/IParticleSystemSceneNode.h"

namespace engine
{
namespace scene
{

class CParticleSystemSceneNode : public IParticleSystemSceneNode
{
public:
	//! Four vertices per particle stay addressable by 16-bit indices.
	static constexpr unsigned MaxParticles = 16250;

	// Takes no parent, so a new node stands outside the tree until it is added as a child; the
	// scene manager's attach does this for the nodes it makes. Rotation is a vector here, whereas
	// the mesh scene node's constructor takes a quaternion.
	CParticleSystemSceneNode(bool createDefaultEmitter, int id = -1,
	                         const core::vector3df& position = core::vector3df(0.0f, 0.0f, 0.0f),
	                         const core::vector3df& rotation = core::vector3df(0.0f, 0.0f, 0.0f),
	                         const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
	~CParticleSystemSceneNode() override;

	// Only stores the size: neither the particles already alive nor the quads in the buffer are
	// rewritten by this call.
	void setParticleSize(const core::dimension2d<float>& size = core::dimension2d<float>(5.0f, 5.0f)) override
	{
		ParticleSize = size;
	}
	void setParticlesAreGlobal(bool global = true) override { ParticlesAreGlobal = global; }
	// Null while no emitter is set, which is the state Emitter starts in. The pointer comes
	// without an added reference, so a caller that keeps it must take its own.
	IParticleEmitter* getEmitter() override { return Emitter; }
	void setEmitter(IParticleEmitter* emitter) override;
	void addAffector(IParticleAffector* affector) override;
	void removeAllAffectors() override;

	// None of the create overrides here repeats a default argument. An override does not inherit
	// defaults, so a call through this class must spell out every value, while a call through the
	// interface can use whatever defaults that declares.
	IParticleAnimatedMeshSceneNodeEmitter* createAnimatedMeshSceneNodeEmitter(
	    IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
	    float normalDirectionModifier, int mbNumber, bool everyMeshVertex, unsigned minParticlesPerSecond,
	    unsigned maxParticlesPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
	    unsigned lifeTimeMin, unsigned lifeTimeMax, int maxAngleDegrees) override;
	IParticleBoxEmitter* createBoxEmitter(const core::aabbox3df& box, const core::vector3df& direction,
	                                      unsigned minParticlesPerSecond, unsigned maxParticlesPerSecond,
	                                      const video::SColor& minStartColor, const video::SColor& maxStartColor,
	                                      unsigned lifeTimeMin, unsigned lifeTimeMax, int maxAngleDegrees) override;
	IParticleCylinderEmitter* createCylinderEmitter(const core::vector3df& center, float radius,
	                                                const core::vector3df& normal, float length, bool outlineOnly,
	                                                const core::vector3df& direction, unsigned minParticlesPerSecond,
	                                                unsigned maxParticlesPerSecond, const video::SColor& minStartColor,
	                                                const video::SColor& maxStartColor, unsigned lifeTimeMin,
	                                                unsigned lifeTimeMax, int maxAngleDegrees) override;
	IParticleMeshEmitter* createMeshEmitter(IMesh* mesh, bool useNormalDirection, const core::vector3df& direction,
	                                        float normalDirectionModifier, int mbNumber, bool everyMeshVertex,
	                                        unsigned minParticlesPerSecond, unsigned maxParticlesPerSecond,
	                                        const video::SColor& minStartColor, const video::SColor& maxStartColor,
	                                        unsigned lifeTimeMin, unsigned lifeTimeMax, int maxAngleDegrees) override;
	IParticleEmitter* createPointEmitter(const core::vector3df& direction, unsigned minParticlesPerSecond,
	                                     unsigned maxParticlesPerSecond, const video::SColor& minStartColor,
	                                     const video::SColor& maxStartColor, unsigned lifeTimeMin, unsigned lifeTimeMax,
	                                     int maxAngleDegrees) override;
	IParticleRingEmitter* createRingEmitter(const core::vector3df& center, float radius, float ringThickness,
	                                        const core::vector3df& direction, unsigned minParticlesPerSecond,
	                                        unsigned maxParticlesPerSecond, const video::SColor& minStartColor,
	                                        const video::SColor& maxStartColor, unsigned lifeTimeMin,
	                                        unsigned lifeTimeMax, int maxAngleDegrees) override;
	IParticleSphereEmitter* createSphereEmitter(const core::vector3df& center, float radius,
	                                            const core::vector3df& direction, unsigned minParticlesPerSecond,
	                                            unsigned maxParticlesPerSecond, const video::SColor& minStartColor,
	                                            const video::SColor& maxStartColor, unsigned lifeTimeMin,
	                                            unsigned lifeTimeMax, int maxAngleDegrees) override;

	IParticleAttractionAffector* createAttractionAffector(const core::vector3df& point, float speed, bool attract,
	                                                      bool affectX, bool affectY, bool affectZ) override;
	IParticleFadeOutAffector* createFadeOutParticleAffector(const video::SColor& targetColor,
	                                                        unsigned timeNeededToFadeOut) override;
	IParticleGravityAffector* createGravityAffector(const core::vector3df& gravity, unsigned timeForceLost) override;
	IParticleRotationAffector* createRotationAffector(const core::vector3df& speed,
	                                                  const core::vector3df& pivotPoint) override;
	IParticleSizeAffector* createSizeAffector(float targetSize, float variation, unsigned growTime,
	                                          unsigned fadeTime) override;
	IParticleSpinAffector* createSpinAffector(unsigned spinTime, float variation) override;

	unsigned getNumberOfParticles() const override { return Particles.size(); }
	void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) override { BillboardType = type; }
	// Stored as given, with no clamping; the starting value is 1.
	void setTransparency(float transparency) override { Transparency = transparency; }

	void OnRegisterSceneNode() override;
	//! The node's own step, then the particle step at the engine timer's time.
	void OnAnimate(unsigned timeMs) override;
	//! Rewrites the quads for the active camera; draws them when data is not null.
	void render(void* data) override;
	//! Node space, grown by half the larger particle dimension.
	const core::aabbox3df& getBoundingBox() const override { return Buffer->getBoundingBox(); }
	// The index is ignored because there is one buffer: index 0 and index 7 give the same
	// material, and a change made through the pointer applies to the whole system.
	video::SMaterial* getMaterial(unsigned) override { return &Buffer->getMaterial(); }
	unsigned getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_PARTICLE_SYSTEM; }
	// Whatever names this writes, deserializeAttributes has to read back, so a change to one needs
	// the matching change in the other.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ISceneNode* clone() override;

	//! One particle step at time now (the engine timer's time in OnAnimate).
	void doParticleSystem(unsigned now);
	// Points into the array's own storage, with getNumberOfParticles elements to read. A step that
	// adds particles can move that storage, so fetch the pointer again after each one.
	const SParticle* getParticles() const { return Particles.const_pointer(); }
	const IMeshBuffer* getMeshBuffer() const { return Buffer; }

private:
	// With at most MaxParticles alive the buffer needs 16250 times 4, or 65000, vertices. The
	// highest index is then 64999, which still fits the 65535 limit of 16 bits.
	void reallocateBuffers();

	// Holds bare pointers, so clearing the list alone destroys no affector.
	core::list<IParticleAffector*> AffectorList;
	IParticleEmitter* Emitter = nullptr;
	core::array<SParticle> Particles;
	core::dimension2d<float> ParticleSize;
	// Zero is also a possible timer value, so this field alone cannot tell the first step from one
	// taken at time 0.
	unsigned LastEmitTime = 0;
	// Has no initialiser, unlike Emitter, so the constructor must set it: getMaterial and
	// getBoundingBox dereference it without a check.
	CMeshBuffer<video::S3DVertex>* Buffer;
	E_PARTICLE_BILLBOARD_TYPE BillboardType = EPBT_VIEW_MATRIX;
	bool ParticlesAreGlobal = true;
	float Transparency = 1.0f;
};

} // namespace scene
} // namespace engine
