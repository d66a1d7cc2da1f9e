/*
 * Runs a particle system as a scene node: it keeps the live particles, moves and ages them, and
 * draws them as quads that face the camera or lie across its up vector. On each animation step
 * doParticleSystem() copies new particles from the emitter, lets the affectors change them, moves
 * them, removes the expired and updates the bounding box. render() later rebuilds the vertices
 * from that list. Emitters and affectors are reference counted, and the node holds one reference
 * to each it uses. The rest creates, saves, loads and clones these parts.
 */
#include "scene/CParticleSystemSceneNode.h"

#include "io/IAttributes.h"
#include "os/Printer.h"
#include "os/Timer.h"
#include "particleAffectors.h"
#include "particleEmitters.h"
#include "scene/IAnimatedMeshSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/SViewFrustum.h"
#include "video/IVideoDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine
{
namespace scene
{

namespace
{
const video::SColor OpaqueBlack(255, 0, 0, 0);
const video::SColor OpaqueWhite(255, 255, 255, 255);
// Directions are in units per millisecond, so this is 30 units per second along Y.
const core::vector3df DefaultDirection(0.0f, 0.03f, 0.0f);
const core::aabbox3df DefaultBox(-10.0f, 0.0f, -10.0f, 5.0f, 30.0f, 10.0f);
} // namespace

// The rotation goes into the quaternion unconverted and is meant in radians, which is why clone()
// converts its degrees before calling this.
CParticleSystemSceneNode::CParticleSystemSceneNode(bool createDefaultEmitter, int id, const core::vector3df& position,
                                                   const core::vector3df& rotation, const core::vector3df& scale)
    : IParticleSystemSceneNode(id, position, core::quaternion(rotation.X, rotation.Y, rotation.Z), scale),
      Buffer(new CMeshBuffer<video::S3DVertex>())
{
	Particles.setGranularity(64);
	Buffer->Vertices.setGranularity(256);
	Buffer->Indices.setGranularity(256);
	if (createDefaultEmitter) {
		IParticleEmitter* emitter =
		    createBoxEmitter(DefaultBox, DefaultDirection, 5, 10, OpaqueBlack, OpaqueWhite, 2000, 4000, 0);
		setEmitter(emitter);
		// setEmitter() has taken its own reference, so the one from creation is given back;
		// otherwise the emitter would outlive the node.
		emitter->drop();
	}
	setParticleSize(core::dimension2d<float>(5.0f, 5.0f));
}

CParticleSystemSceneNode::~CParticleSystemSceneNode()
{
	if (Emitter)
		Emitter->drop();
	Buffer->drop();
	removeAllAffectors();
}

void CParticleSystemSceneNode::setEmitter(IParticleEmitter* emitter)
{
	// Take the new reference first: the emitter held may be the one given.
	if (emitter)
		emitter->grab();
	// With nullptr this just lets go of the old emitter. Particles already in the list live out
	// their time.
	if (Emitter)
		Emitter->drop();
	Emitter = emitter;
}

// Takes its own reference, so the caller still has to drop() the one it holds. Affectors work on
// the particles in the order they were added.
void CParticleSystemSceneNode::addAffector(IParticleAffector* affector)
{
	if (!affector)
		return;
	affector->grab();
	AffectorList.push_back(affector);
}

void CParticleSystemSceneNode::removeAllAffectors()
{
	for (IParticleAffector* affector : AffectorList)
		affector->drop();
	AffectorList.clear();
}

// --- create operations ------------------------------------------------------------

IParticleAnimatedMeshSceneNodeEmitter* CParticleSystemSceneNode::createAnimatedMeshSceneNodeEmitter(
    IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
    float normalDirectionModifier, int mbNumber, bool everyMeshVertex, unsigned minPPS, unsigned maxPPS,
    const video::SColor& minStartColor, const video::SColor& maxStartColor, unsigned lifeTimeMin, unsigned lifeTimeMax,
    int maxAngleDegrees)
{
	// Builds the emitter without attaching it, as the other create functions do. The caller owns
	// the first reference and passes the emitter to setEmitter(), then drops it. The emitter takes
	// no reference to the node, so the node has to outlive its use here.
	return new CParticleAnimatedMeshSceneNodeEmitter(node, useNormalDirection, direction, normalDirectionModifier,
	                                                 mbNumber, everyMeshVertex, minPPS, maxPPS, minStartColor,
	                                                 maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

IParticleBoxEmitter* CParticleSystemSceneNode::createBoxEmitter(const core::aabbox3df& box,
                                                                const core::vector3df& direction, unsigned minPPS,
                                                                unsigned maxPPS, const video::SColor& minStartColor,
                                                                const video::SColor& maxStartColor,
                                                                unsigned lifeTimeMin, unsigned lifeTimeMax,
                                                                int maxAngleDegrees)
{
	return new CParticleBoxEmitter(box, direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin,
	                               lifeTimeMax, maxAngleDegrees);
}

IParticleCylinderEmitter* CParticleSystemSceneNode::createCylinderEmitter(
    const core::vector3df& center, float radius, const core::vector3df& normal, float length, bool outlineOnly,
    const core::vector3df& direction, unsigned minPPS, unsigned maxPPS, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, unsigned lifeTimeMin, unsigned lifeTimeMax, int maxAngleDegrees)
{
	return new CParticleCylinderEmitter(center, radius, normal, length, outlineOnly, direction, minPPS, maxPPS,
	                                    minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

// A negative mbNumber picks a random mesh buffer for each particle; with everyMeshVertex the
// number is not used for emitting.
IParticleMeshEmitter* CParticleSystemSceneNode::createMeshEmitter(
    IMesh* mesh, bool useNormalDirection, const core::vector3df& direction, float normalDirectionModifier, int mbNumber,
    bool everyMeshVertex, unsigned minPPS, unsigned maxPPS, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, unsigned lifeTimeMin, unsigned lifeTimeMax, int maxAngleDegrees)
{
	return new CParticleMeshEmitter(mesh, useNormalDirection, direction, normalDirectionModifier, mbNumber,
	                                everyMeshVertex, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin,
	                                lifeTimeMax, maxAngleDegrees);
}

IParticleEmitter* CParticleSystemSceneNode::createPointEmitter(const core::vector3df& direction, unsigned minPPS,
                                                               unsigned maxPPS, const video::SColor& minStartColor,
                                                               const video::SColor& maxStartColor, unsigned lifeTimeMin,
                                                               unsigned lifeTimeMax, int maxAngleDegrees)
{
	return new CParticlePointEmitter(direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
	                                 maxAngleDegrees);
}

IParticleRingEmitter*
CParticleSystemSceneNode::createRingEmitter(const core::vector3df& center, float radius, float ringThickness,
                                            const core::vector3df& direction, unsigned minPPS, unsigned maxPPS,
                                            const video::SColor& minStartColor, const video::SColor& maxStartColor,
                                            unsigned lifeTimeMin, unsigned lifeTimeMax, int maxAngleDegrees)
{
	return new CParticleRingEmitter(center, radius, ringThickness, direction, minPPS, maxPPS, minStartColor,
	                                maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

IParticleSphereEmitter*
CParticleSystemSceneNode::createSphereEmitter(const core::vector3df& center, float radius,
                                              const core::vector3df& direction, unsigned minPPS, unsigned maxPPS,
                                              const video::SColor& minStartColor, const video::SColor& maxStartColor,
                                              unsigned lifeTimeMin, unsigned lifeTimeMax, int maxAngleDegrees)
{
	return new CParticleSphereEmitter(center, radius, direction, minPPS, maxPPS, minStartColor, maxStartColor,
	                                  lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

// Affectors come with a reference the caller owns, like the emitters, and have no effect until
// addAffector() puts them in the list.
IParticleAttractionAffector* CParticleSystemSceneNode::createAttractionAffector(const core::vector3df& point,
                                                                                float speed, bool attract, bool affectX,
                                                                                bool affectY, bool affectZ)
{
	return new CParticleAttractionAffector(point, speed, attract, affectX, affectY, affectZ);
}

IParticleFadeOutAffector* CParticleSystemSceneNode::createFadeOutParticleAffector(const video::SColor& targetColor,
                                                                                  unsigned timeNeededToFadeOut)
{
	return new CParticleFadeOutAffector(targetColor, timeNeededToFadeOut);
}

IParticleGravityAffector* CParticleSystemSceneNode::createGravityAffector(const core::vector3df& gravity,
                                                                          unsigned timeForceLost)
{
	return new CParticleGravityAffector(gravity, timeForceLost);
}

IParticleRotationAffector* CParticleSystemSceneNode::createRotationAffector(const core::vector3df& speed,
                                                                            const core::vector3df& pivotPoint)
{
	return new CParticleRotationAffector(speed, pivotPoint);
}

IParticleSizeAffector* CParticleSystemSceneNode::createSizeAffector(float targetSize, float variation,
                                                                    unsigned growTime, unsigned fadeTime)
{
	return new CParticleSizeAffector(targetSize, variation, growTime, fadeTime);
}

IParticleSpinAffector* CParticleSystemSceneNode::createSpinAffector(unsigned spinTime, float variation)
{
	return new CParticleSpinAffector(spinTime, variation);
}

// --- simulation ---------------------------------------------------------------------

void CParticleSystemSceneNode::OnAnimate(unsigned timeMs)
{
	// The particles run on os::Timer and not on timeMs, so they stand still while that timer is
	// stopped, though the base class still gets its call.
	ISceneNode::OnAnimate(timeMs);
	if (!os::Timer::isStopped())
		doParticleSystem(os::Timer::getTime());
}

void CParticleSystemSceneNode::doParticleSystem(unsigned now)
{
	// 0 means no step has run yet. The first call only notes the time; without this, dt would be
	// the whole time since the timer began and the emitter would start with a burst.
	if (LastEmitTime == 0) {
		LastEmitTime = now;
		return;
	}
	// Unsigned subtraction stays right when the clock wraps: from 4294967290 to 5 gives 11.
	const unsigned dt = now - LastEmitTime;
	LastEmitTime = now;

	// A hidden system stops emitting but its particles still move and expire. Because LastEmitTime
	// was already moved on, showing it again does not make up for the hidden time.
	if (Emitter && isVisible() && Emitter->getMaxParticlesPerSecond() != 0) {
		SParticle* array = nullptr;
		int n = Emitter->emitt(now, dt, array);
		if (n > 0 && array) {
			// The list never grows past MaxParticles here, so this subtraction cannot wrap. What
			// does not fit is discarded and not kept for the next step.
			const unsigned room = MaxParticles - Particles.size();
			const unsigned take = static_cast<unsigned>(n) < room ? static_cast<unsigned>(n) : room;
			for (unsigned i = 0; i < take; ++i) {
				// A copy, because the array belongs to the emitter and is reused for its next
				// batch. Global particles are moved into world space once, at birth, so the node
				// can move away from them; the others stay relative to it.
				SParticle p = array[i];
				AbsoluteTransformation.rotateVect(p.startVector);
				if (ParticlesAreGlobal)
					AbsoluteTransformation.transformVect(p.pos);
				Particles.push_back(p);
			}
		}
	}

	if (Particles.empty())
		return;

	// Runs before the move, so a changed vector already counts in this step. Particles that are
	// about to be removed are passed along too.
	for (IParticleAffector* affector : AffectorList)
		affector->affect(now, Particles.pointer(), Particles.size());

	core::aabbox3df box;
	// Starts as a single point at the node, so the box includes the node's position as well as the
	// particles. Global particles need that point in world space.
	box.reset(ParticlesAreGlobal ? AbsoluteTransformation.getTranslation() : core::vector3df(0.0f, 0.0f, 0.0f));

	// Survivors keep their order; one pass moves them down over the expired.
	const float step = static_cast<float>(dt);
	unsigned kept = 0;
	for (unsigned i = 0; i < Particles.size(); ++i) {
		SParticle& p = Particles[i];
		// The comparison is strict, so a particle whose endTime equals now survives this step.
		if (p.endTime < now)
			continue;
		p.pos += p.vector * step;
		box.addInternalPoint(p.pos);
		// The particle is moved before it is copied down. kept is never above i, so the copy
		// cannot overwrite one that is still to be read.
		if (kept != i)
			Particles[kept] = p;
		++kept;
	}
	Particles.set_used(kept);

	// Positions are the centres of the quads, so the box grows by half the longer side: 2.5 for
	// particles of 5 by 5.
	const float grow = (ParticleSize.Width > ParticleSize.Height ? ParticleSize.Width : ParticleSize.Height) * 0.5f;
	box.MinCorner -= core::vector3df(grow, grow, grow);
	box.MaxCorner += core::vector3df(grow, grow, grow);

	// The box was gathered in world space for global particles, but it is stored relative to the
	// node. If the matrix has no inverse, the box stays as it is.
	if (ParticlesAreGlobal) {
		core::matrix4 inverse;
		if (AbsoluteTransformation.getInverse(inverse))
			inverse.transformBoxEx(box);
	}
	Buffer->setBoundingBox(box);
}

void CParticleSystemSceneNode::OnRegisterSceneNode()
{
	// The 1 is a marker and not an address to follow: render() only tests its data for null. A
	// system without live particles is not registered.
	if (isVisible() && !Particles.empty() && SceneManager)
		SceneManager->registerNodeForRendering(this, &Buffer->getMaterial(), reinterpret_cast<void*>(1),
		                                       ESNRP_AUTOMATIC, nullptr, ESNRP_NODE_LAYER);
	ISceneNode::OnRegisterSceneNode();
}

// --- drawing ------------------------------------------------------------------------

void CParticleSystemSceneNode::reallocateBuffers()
{
	// Four vertices and six indices per particle. The buffers only grow, so the texture
	// coordinates and indices of existing quads stay valid and just the added quads are filled in.
	// render() rewrites positions, colours and normals.
	const unsigned n = Particles.size();
	if (Buffer->Vertices.size() >= n * 4 && Buffer->Indices.size() >= n * 6)
		return;

	const unsigned oldVertices = Buffer->Vertices.size();
	if (oldVertices < n * 4) {
		Buffer->Vertices.set_used(n * 4);
		for (unsigned v = oldVertices; v + 3 < n * 4; v += 4) {
			Buffer->Vertices[v + 0].TCoords.set(0.0f, 0.0f);
			Buffer->Vertices[v + 1].TCoords.set(0.0f, 1.0f);
			Buffer->Vertices[v + 2].TCoords.set(1.0f, 1.0f);
			Buffer->Vertices[v + 3].TCoords.set(1.0f, 0.0f);
		}
	}
	const unsigned oldIndices = Buffer->Indices.size();
	if (oldIndices < n * 6) {
		Buffer->Indices.set_used(n * 6);
		// Picks up where the old quads end: 12 indices are 2 quads, so the next vertex is 8 and
		// its triangles are 8, 10, 9 and 8, 11, 10. Sixteen-bit indices reach 65536 vertices, so
		// MaxParticles must not exceed 16384.
		unsigned short v = static_cast<unsigned short>(oldIndices / 6 * 4);
		for (unsigned i = oldIndices; i + 5 < n * 6; i += 6, v = static_cast<unsigned short>(v + 4)) {
			Buffer->Indices[i + 0] = v;
			Buffer->Indices[i + 1] = static_cast<unsigned short>(v + 2);
			Buffer->Indices[i + 2] = static_cast<unsigned short>(v + 1);
			Buffer->Indices[i + 3] = v;
			Buffer->Indices[i + 4] = static_cast<unsigned short>(v + 3);
			Buffer->Indices[i + 5] = static_cast<unsigned short>(v + 2);
		}
	}
	Buffer->setDirty(EBT_VERTEX_AND_INDEX);
}

void CParticleSystemSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!driver || !camera)
		return;

	// One pass over the affectors decides which particle fields count below: size and spin are
	// ignored unless a matching affector is present. With several fade-out affectors, the last one
	// sets the target colour.
	bool useSize = false;
	bool useSpin = false;
	bool haveFadeTarget = false;
	video::SColor fadeTarget;
	for (IParticleAffector* affector : AffectorList) {
		switch (affector->getType()) {
		case EPAT_SCALE: useSize = true; break;
		case EPAT_SPIN: useSpin = true; break;
		case EPAT_FADE_OUT:
			fadeTarget = static_cast<IParticleFadeOutAffector*>(affector)->getTargetColor();
			haveFadeTarget = true;
			break;
		default: break;
		}
	}

	const float w = ParticleSize.Width;
	const float h = ParticleSize.Height;
	core::vector3df horizontal, vertical, normal;
	// These quads lie flat across the up vector. With up along Y and a view along Z, horizontal
	// runs along X and vertical along negative Z, so the quads lie in the XZ plane.
	if (BillboardType == EPBT_CAMERA_UP) {
		const core::vector3df& up = camera->getUpVector();
		core::vector3df view = camera->getTarget() - camera->getAbsolutePosition();
		view.normalize();
		horizontal = up.crossProduct(view);
		horizontal.normalize();
		horizontal *= w * 0.5f;
		vertical = up.crossProduct(horizontal);
		vertical.normalize();
		vertical *= h * 0.5f;
		normal = up;
	} else {
		// The screen axes are read straight from the matrix. Both are scaled to half a side, since
		// each corner is the centre plus or minus the two.
		const core::matrix4& m = camera->getViewFrustum()->getTransform(0);
		horizontal.set(m[0], m[4], m[8]);
		horizontal *= w * 0.5f;
		vertical.set(m[1], m[5], m[9]);
		vertical *= -h * 0.5f;
		normal.set(m[2], m[6], m[10]);
	}

	// Must run before the loop, which writes up to four vertices for each particle in the list.
	reallocateBuffers();

	// A particle nearer the camera than its own size covers half the screen or more:
	// flying through a smoke cloud of a few dozen drew the screen over that many times
	// (frames of 50 ms and more in software). One nearer than twice its size fades out
	// on the way there and is left out within its size.
	const core::vector3df eye = camera->getAbsolutePosition();
	// Particles that are not global store positions relative to the node, so its translation is
	// added to measure the distance to the camera. The world matrix below uses the same
	// translation.
	const core::vector3df origin = ParticlesAreGlobal ? core::vector3df() : AbsoluteTransformation.getTranslation();
	unsigned drawn = 0;
	for (unsigned i = 0; i < Particles.size(); ++i) {
		SParticle& p = Particles[i];
		// Without a fade-out affector there is no colour to fade toward.
		if (Transparency < 1.0f && haveFadeTarget)
			p.color = p.color.getInterpolated(fadeTarget, Transparency);

		const float size = useSize ? p.size * std::max(1.0f, w != 0.0f ? h / w : 1.0f) : std::max(w, h);
		const float distance = (p.pos + origin - eye).getLength();
		if (distance <= size)
			continue;
		// The fade goes into a copy, so it does not build up in the particle from frame to frame.
		// At size 5 and distance 7.5, an alpha of 200 becomes 100. A size of 0 never reaches the
		// division, because distance would have to be negative.
		video::SColor colour = p.color;
		if (distance < 2.0f * size)
			colour.A = static_cast<unsigned char>(static_cast<float>(colour.A) * (distance - size) / size);

		core::vector3df hx = horizontal;
		core::vector3df vx = vertical;
		if (useSize) {
			// horizontal is w / 2 long, so this makes it half of p.size: with w at 5 and p.size at
			// 8, 2.5 becomes 4. A side of 0 gives a vector of no length instead of a division by
			// 0.
			hx = w != 0.0f ? horizontal * (p.size / w) : core::vector3df();
			vx = h != 0.0f ? vertical * (p.size / h) : core::vector3df();
		}
		if (useSpin) {
			// The quaternion takes half the angle, so spin is in radians: a spin of pi gives s = 1
			// and half a turn. Turning both axes about the normal keeps the corners square,
			// provided the normal is 1 long.
			const float s = std::sin(p.spin * 0.5f);
			const core::quaternion turn(normal.X * s, normal.Y * s, normal.Z * s, std::cos(p.spin * 0.5f));
			hx = turn * hx;
			vx = turn * vx;
		}
		// The index is drawn and not i, so left-out particles leave no gap: 10 particles with 3
		// left out fill the first 28 vertices, drawn as 14 triangles.
		video::S3DVertex* v = &Buffer->Vertices[drawn * 4];
		++drawn;
		v[3].Pos = p.pos + hx + vx;
		v[2].Pos = p.pos + hx - vx;
		v[1].Pos = p.pos - hx - vx;
		v[0].Pos = p.pos - hx + vx;
		for (unsigned k = 0; k < 4; ++k) {
			v[k].Color = colour;
			v[k].Normal = normal;
		}
	}

	// Without data the vertices are still brought up to date, but nothing is sent to the driver.
	if (!data)
		return;

	// Global particles are already in world space and use the identity matrix. For the others just
	// the translation is applied, as the node's rotation would turn the quads away from the
	// camera.
	core::matrix4 world;
	if (!ParticlesAreGlobal)
		world.setTranslation(AbsoluteTransformation.getTranslation());
	driver->setTransform(video::ETS_WORLD, world);
	driver->setMaterial(Buffer->getMaterial());
	const unsigned n = drawn;
	if (n == 0)
		return;
	driver->drawVertexPrimitiveList(Buffer->getVertices(), Buffer->getIndices(), 0, n * 4, n * 2, video::EVT_STANDARD,
	                                Buffer->getPrimitiveType(), Buffer->getIndexType(), nullptr);
}

// --- attributes and cloning -----------------------------------------------------------

void CParticleSystemSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	out->addBool("GlobalParticles", ParticlesAreGlobal);
	out->addFloat("ParticleWidth", ParticleSize.Width);
	out->addFloat("ParticleHeight", ParticleSize.Height);
	// EPET_COUNT stands for having no emitter. The emitter's settings have to come before the
	// affectors, because loading finds the affectors by their position behind them.
	out->addEnum("Emitter", Emitter ? static_cast<int>(Emitter->getType()) : static_cast<int>(EPET_COUNT),
	             ParticleEmitterTypeNames);
	if (Emitter)
		Emitter->serializeAttributes(out, options);
	// Several entries share the name Affector, so they are told apart by position: each is
	// followed directly by its own settings.
	for (IParticleAffector* affector : AffectorList) {
		out->addEnum("Affector", static_cast<int>(affector->getType()), ParticleAffectorTypeNames);
		affector->serializeAttributes(out);
	}
	// This extra entry names no affector, and loading steps over it.
	if (options && (options->Flags & 2))
		out->addEnum("Affector", static_cast<int>(EPAT_NONE), ParticleAffectorTypeNames);
}

void CParticleSystemSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	ISceneNode::deserializeAttributes(in, options);
	ParticlesAreGlobal = in->getAttributeAsBool("GlobalParticles");
	ParticleSize.Width = in->getAttributeAsFloat("ParticleWidth");
	ParticleSize.Height = in->getAttributeAsFloat("ParticleHeight");

	// Without an Emitter entry the present emitter and affectors are both kept. With one, both are
	// replaced.
	if (!in->existsAttribute("Emitter"))
		return;
	setEmitter(nullptr);
	IParticleEmitter* emitter = nullptr;
	// The settings passed here are just starting values; deserializeAttributes() overwrites them
	// with the saved ones.
	switch (in->getAttributeAsEnumeration("Emitter", ParticleEmitterTypeNames)) {
	case EPET_POINT:
		emitter = createPointEmitter(DefaultDirection, 5, 10, OpaqueBlack, OpaqueWhite, 2000, 4000, 0);
		break;
	case EPET_BOX:
		emitter = createBoxEmitter(DefaultBox, DefaultDirection, 5, 10, OpaqueBlack, OpaqueWhite, 2000, 4000, 0);
		break;
	default: break;
	}
	int index = 1;
	if (emitter) {
		// The emitter returns the position of its last entry, MaxAngleDegrees, so the first
		// affector is one further on: a return of 14 starts the search at 15.
		index = emitter->deserializeAttributes(0, in, options) + 1;
		setEmitter(emitter);
		emitter->drop();
	}

	removeAllAffectors();
	// Stops at the first entry with another name, so the affectors must follow one another without
	// a break.
	while (index >= 0 && index < in->getAttributeCount()) {
		const char* name = in->getAttributeName(index);
		if (!name || std::strcmp(name, "Affector") != 0)
			break;
		IParticleAffector* affector = nullptr;
		switch (in->getAttributeAsEnumeration(index, ParticleAffectorTypeNames)) {
		case EPAT_FADE_OUT: affector = createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000); break;
		case EPAT_GRAVITY: affector = createGravityAffector(core::vector3df(0.0f, -0.03f, 0.0f), 1000); break;
		case EPAT_SCALE: affector = createSizeAffector(1.0f, 0.0f, 1000, 0); break;
		case EPAT_SPIN: affector = createSpinAffector(1000, 0.0f); break;
		default: break;
		}
		// Steps past the Affector entry itself, because the affector reads its settings from index
		// on. It returns the position where the search continues.
		++index;
		if (affector) {
			index = affector->deserializeAttributes(index, in);
			addAffector(affector);
			affector->drop();
		}
	}
}

ISceneNode* CParticleSystemSceneNode::clone()
{
	// The constructor takes angles, so the quaternion is turned back into them through a matrix.
	// The factor below is pi / 180, so 90 degrees become about 1.5708.
	core::matrix4 turn;
	RelativeRotation.getMatrix_transposed(turn);
	const core::vector3df degrees = turn.getRotationDegrees();
	CParticleSystemSceneNode* copy =
	    new CParticleSystemSceneNode(false, ID, RelativeTranslation, degrees * 0.017453292f, RelativeScale);
	copy->cloneMembers(this);
	// Copies the material's values, so changing one system's material later leaves the other's as
	// it is. Live particles are not copied here.
	copy->Buffer->getMaterial() = Buffer->getMaterial();
	// The affectors are shared and not duplicated: both systems hold a reference to the same
	// objects, so a changed setting shows in both.
	for (IParticleAffector* affector : AffectorList)
		copy->addAffector(affector);
	copy->ParticleSize = ParticleSize;
	// With the time taken over, a copy of a running system can emit on its next step instead of
	// spending it on noting the time.
	copy->LastEmitTime = LastEmitTime;
	copy->ParticlesAreGlobal = ParticlesAreGlobal;

	IParticleEmitter* e = Emitter;
	IParticleEmitter* made = nullptr;
	if (e) {
		const core::vector3df& dir = e->getDirection();
		const unsigned lo = e->getMinParticlesPerSecond(), hi = e->getMaxParticlesPerSecond();
		const video::SColor c0 = e->getMinStartColor(), c1 = e->getMaxStartColor();
		const unsigned l0 = e->getMinLifeTime(), l1 = e->getMaxLifeTime();
		const int angle = e->getMaxAngleDegrees();
		// Emitters are rebuilt and not shared, because each carries its own clock and batch. Two
		// systems calling one emitter would split its particles between them. The casts rely on
		// getType() naming the real class.
		switch (e->getType()) {
		case EPET_POINT: made = copy->createPointEmitter(dir, lo, hi, c0, c1, l0, l1, angle); break;
		case EPET_BOX:
			made = copy->createBoxEmitter(static_cast<IParticleBoxEmitter*>(e)->getBox(), dir, lo, hi, c0, c1, l0, l1,
			                              angle);
			break;
		case EPET_CYLINDER: {
			auto* c = static_cast<IParticleCylinderEmitter*>(e);
			made = copy->createCylinderEmitter(c->getCenter(), c->getRadius(), c->getNormal(), c->getLength(),
			                                   c->getOutlineOnly(), dir, lo, hi, c0, c1, l0, l1, angle);
			break;
		}
		case EPET_RING: {
			auto* r = static_cast<IParticleRingEmitter*>(e);
			made = copy->createRingEmitter(r->getCenter(), r->getRadius(), r->getRingThickness(), dir, lo, hi, c0, c1,
			                               l0, l1, angle);
			break;
		}
		case EPET_SPHERE: {
			auto* s = static_cast<IParticleSphereEmitter*>(e);
			made = copy->createSphereEmitter(s->getCenter(), s->getRadius(), dir, lo, hi, c0, c1, l0, l1, angle);
			break;
		}
		case EPET_MESH: {
			auto* m = static_cast<IParticleMeshEmitter*>(e);
			made = copy->createMeshEmitter(const_cast<IMesh*>(m->getMesh()), m->isUsingNormalDirection(), dir,
			                               m->getNormalDirectionModifier(), m->getMBNumber(), m->getEveryMeshVertex(),
			                               lo, hi, c0, c1, l0, l1, angle);
			break;
		}
		case EPET_ANIMATED_MESH: {
			auto* a = static_cast<IParticleAnimatedMeshSceneNodeEmitter*>(e);
			// The copy emits from a copy of the node.
			IAnimatedMeshSceneNode* node =
			    a->getAnimatedMeshSceneNode()
			        ? static_cast<IAnimatedMeshSceneNode*>(a->getAnimatedMeshSceneNode()->clone())
			        : nullptr;
			// Created without a node at first, because the constructor would merely borrow it and
			// nobody would release the copy. Adopting it afterwards ties its life to the emitter.
			IParticleAnimatedMeshSceneNodeEmitter* copied = copy->createAnimatedMeshSceneNodeEmitter(
			    nullptr, a->isUsingNormalDirection(), dir, a->getNormalDirectionModifier(), a->getMBNumber(),
			    a->getEveryMeshVertex(), lo, hi, c0, c1, l0, l1, angle);
			// The emitter holds the only reference to the copy.
			static_cast<CParticleAnimatedMeshSceneNodeEmitter*>(copied)->adoptAnimatedMeshSceneNode(node);
			made = copied;
			break;
		}
		// For a type without a case made stays null, and the copy has no emitter, as it was
		// constructed without the default one.
		default: break;
		}
	}
	if (made) {
		copy->setEmitter(made);
		made->drop();
	}
	return copy;
}

} // namespace scene
} // namespace engine
