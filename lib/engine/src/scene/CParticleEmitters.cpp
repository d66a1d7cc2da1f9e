/*
 * Works out how many particles are due and gives each its position, direction, colour and life
 * span, starting from points, boxes, cylinders, rings, spheres or mesh vertices. An emitt() call
 * asks due() for the number that the elapsed time calls for, places the particles in the emitter's
 * own shape and lets finish() fill in the rest. The batch belongs to the emitter and the next one
 * overwrites it, so a caller must copy what it wants to keep. Point and box settings can be saved
 * and read back, in an attribute order that the particle system node relies on.
 */
#include "particleEmitters.h"

#include "io/IAttributes.h"
#include "os/Printer.h"
#include "os/Randomizer.h"
#include "scene/IAnimatedMesh.h"
#include "scene/IAnimatedMeshSceneNode.h"
#include "scene/IMesh.h"
#include "scene/IMeshBuffer.h"

#include <cmath>

namespace engine
{
namespace scene
{

// A name's position is the type number it is saved under, so the order has to follow the emitter
// type enum. The nullptr ends the table.
const char* const ParticleEmitterTypeNames[] = {"Point", "AnimatedMesh", "Box",    "Cylinder",
                                                "Mesh",  "Ring",         "Sphere", nullptr};

namespace
{

unsigned urand() { return static_cast<unsigned>(os::Randomizer::rand()); }

//! A random offset within extent; an extent of 0 (or not a number) gives 0.
float randomWithin(float extent)
{
	// Drawn before the extent is checked, so a flat side uses up a random number too.
	const float r = static_cast<float>(os::Randomizer::rand());
	if (!(extent != 0.0f) || !std::isfinite(extent))
		return 0.0f;
	// The random number is whole, so a whole extent gives whole offsets: 1234 within 15 gives 4.
	// Callers that need finer steps pass the extent times 1000 and scale the result by 0.001.
	return std::fmod(r, extent);
}

void warnIfZero(float extent, const char* what)
{
	if (extent == 0.0f)
		os::Printer::log("Particle emitter extent is zero, particles start on its edge", what, ELL_WARNING);
}

} // namespace

// Returns the size of the next batch, or 0 while it is too early for one. The definition is
// visible in this source file alone, so an emitter compiled elsewhere would need an explicit
// instantiation here.
template <class I>
unsigned CParticleEmitterBase<I>::due(unsigned dt)
{
	Time += dt;
	// The rate is drawn anew on each call and leaves out the maximum: 5 and 10 give 5 to 9. Equal
	// limits are split off because a remainder by 0 is undefined. The maximum must not be below
	// the minimum, or the unsigned difference wraps.
	const unsigned perSecond = MinParticlesPerSecond == MaxParticlesPerSecond
	                               ? MinParticlesPerSecond
	                               : MinParticlesPerSecond + urand() % (MaxParticlesPerSecond - MinParticlesPerSecond);
	// A rate of 0 makes the interval infinite, so the test below keeps returning 0.
	const float interval = 1000.0f / static_cast<float>(perSecond);
	if (!(static_cast<float>(Time) > interval))
		return 0;
	// Cleared only once a new batch is due, so an array handed out earlier keeps its contents
	// through calls that return 0.
	Particles.set_used(0);
	// Rounds to the nearest whole number: 250 ms at 10 per second is 2.5 intervals of 100 ms, so 3
	// particles. The clock then restarts at 0 and carries no remainder over.
	unsigned amount = static_cast<unsigned>(static_cast<float>(Time) / interval + 0.5f);
	Time = 0;
	// Holds back the flood after a long pause: with limits of 5 and 10, a gap of 5 seconds at 9
	// per second asks for 45 particles and gets 20.
	if (amount > MaxParticlesPerSecond * 2)
		amount = MaxParticlesPerSecond * 2;
	return amount;
}

template <class I>
void CParticleEmitterBase<I>::finish(SParticle& p, unsigned now, const core::vector3df& vector,
                                     const core::vector3df& center) const
{
	p.startTime = now;
	p.vector = vector;
	if (MaxAngleDegrees) {
		// For 10 degrees the range is 20, so a random 37 leaves 17 and turns the vector by 7
		// degrees. Each plane draws its own angle.
		const int range = 2 * MaxAngleDegrees;
		p.vector.rotateXYBy(os::Randomizer::rand() % range - MaxAngleDegrees, center);
		p.vector.rotateYZBy(os::Randomizer::rand() % range - MaxAngleDegrees, center);
		p.vector.rotateXZBy(os::Randomizer::rand() % range - MaxAngleDegrees, center);
	}
	// Limits of 2000 and 4000 give a life of 2000 to 3999 ms. As in due(), equal limits must not
	// reach the remainder.
	p.endTime = now + (MinLifeTime == MaxLifeTime ? MinLifeTime : MinLifeTime + urand() % (MaxLifeTime - MinLifeTime));
	p.color = MinStartColor.getInterpolated(MaxStartColor, static_cast<float>(urand() % 100) / 100.0f);
	// The start values are stored after the blend and the turn, so they record what this particle
	// began with and not the emitter's settings.
	p.startColor = p.color;
	p.startVector = p.vector;
}

// --- point ----------------------------------------------------------------------

int CParticlePointEmitter::emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray)
{
	if (!due(timeSinceLastCall))
		return 0;
	// One particle however many are due; its position stays at the origin.
	finish(Particle, now, Direction);
	outArray = &Particle;
	return 1;
}

namespace
{

// MaxAngleDegrees has to stay the last entry: readCommon() returns its position, and the particle
// system node expects the affectors right behind it. Another setting after it would end that
// search at once.
void writeCommon(io::IAttributes* out, const core::vector3df& direction, unsigned minPPS, unsigned maxPPS,
                 video::SColor minColor, video::SColor maxColor, unsigned lifeMin, unsigned lifeMax, int maxAngle)
{
	out->addVector3d("Direction", direction);
	out->addInt("MinParticlesPerSecond", static_cast<int>(minPPS));
	out->addInt("MaxParticlesPerSecond", static_cast<int>(maxPPS));
	out->addColor("MinStartColor", minColor);
	out->addColor("MaxStartColor", maxColor);
	out->addInt("MinLifeTime", static_cast<int>(lifeMin));
	out->addInt("MaxLifeTime", static_cast<int>(lifeMax));
	out->addInt("MaxAngleDegrees", maxAngle);
}

// Reads the common settings by name, correcting what is out of range.
template <class E>
int readCommon(io::IAttributes* in, E& e, core::vector3df& direction, unsigned& minPPS, unsigned& maxPPS,
               video::SColor& minColor, video::SColor& maxColor, unsigned& lifeMin, unsigned& lifeMax, int& maxAngle)
{
	direction = in->getAttributeAsVector3d("Direction");
	if (core::isZeroExp(direction.getLength()))
		direction.set(0.0f, 0.01f, 0.0f);
	int lo = in->getAttributeAsInt("MinParticlesPerSecond");
	int hi = in->getAttributeAsInt("MaxParticlesPerSecond");
	// The maximum is brought into 1 to 200 first and the minimum is then lowered to it, so saved
	// values of 300 and 500 both become 200. This gives due() the ordered limits its unsigned
	// subtraction needs.
	lo = lo < 1 ? 1 : lo;
	hi = hi < 1 ? 1 : hi;
	hi = hi > 200 ? 200 : hi;
	lo = lo > hi ? hi : lo;
	minPPS = static_cast<unsigned>(lo);
	maxPPS = static_cast<unsigned>(hi);
	minColor = in->getAttributeAsColor("MinStartColor");
	maxColor = in->getAttributeAsColor("MaxStartColor");
	lifeMin = static_cast<unsigned>(in->getAttributeAsInt("MinLifeTime"));
	lifeMax = static_cast<unsigned>(in->getAttributeAsInt("MaxLifeTime"));
	// Keeps the limits in order for the unsigned subtraction in finish().
	if (lifeMax < lifeMin)
		lifeMax = lifeMin;
	maxAngle = in->getAttributeAsInt("MaxAngleDegrees");
	return in->findAttribute("MaxAngleDegrees");
}

} // namespace

void CParticlePointEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	if (out)
		writeCommon(out, Direction, MinParticlesPerSecond, MaxParticlesPerSecond, MinStartColor, MaxStartColor,
		            MinLifeTime, MaxLifeTime, MaxAngleDegrees);
}

int CParticlePointEmitter::deserializeAttributes(int, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	if (!in)
		return 0;
	return readCommon(in, *this, Direction, MinParticlesPerSecond, MaxParticlesPerSecond, MinStartColor, MaxStartColor,
	                  MinLifeTime, MaxLifeTime, MaxAngleDegrees);
}

// --- box ------------------------------------------------------------------------

CParticleBoxEmitter::CParticleBoxEmitter(const core::aabbox3df& box, const core::vector3df& direction, unsigned minPPS,
                                         unsigned maxPPS, const video::SColor& minColor, const video::SColor& maxColor,
                                         unsigned lifeMin, unsigned lifeMax, int maxAngle)
    : CParticleEmitterBase(direction, minPPS, maxPPS, minColor, maxColor, lifeMin, lifeMax, maxAngle)
{
	setBox(box);
}

void CParticleBoxEmitter::setBox(const core::aabbox3df& box)
{
	Box = box;
	const core::vector3df extent = Box.getExtent();
	// The product is 0 as soon as one side is, so a flat box is reported too.
	warnIfZero(extent.X * extent.Y * extent.Z, "box");
}

int CParticleBoxEmitter::emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray)
{
	const unsigned amount = due(timeSinceLastCall);
	if (!amount)
		return 0;
	const core::vector3df extent = Box.getExtent();
	for (unsigned i = 0; i < amount; ++i) {
		SParticle p;
		// Offsets count from MinCorner. An X side from -10 to 5 has an extent of 15, so a random
		// 29 leaves 14 and lands on 4.
		p.pos.X = Box.MinCorner.X + randomWithin(extent.X);
		p.pos.Y = Box.MinCorner.Y + randomWithin(extent.Y);
		p.pos.Z = Box.MinCorner.Z + randomWithin(extent.Z);
		finish(p, now, Direction);
		Particles.push_back(p);
	}
	return handOut(outArray);
}

void CParticleBoxEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	if (!out)
		return;
	// Saved as half the extent on each axis. Reading builds a box centred on the origin from it:
	// 7.5 on X becomes -7.5 to 7.5.
	out->addVector3d("Box", Box.getExtent() * 0.5f);
	writeCommon(out, Direction, MinParticlesPerSecond, MaxParticlesPerSecond, MinStartColor, MaxStartColor, MinLifeTime,
	            MaxLifeTime, MaxAngleDegrees);
}

int CParticleBoxEmitter::deserializeAttributes(int, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	if (!in)
		return 0;
	core::vector3df b = in->getAttributeAsVector3d("Box");
	// Not greater than zero (denormals included) reads as 1.
	if (!(b.X > 0.0f) || core::isZeroExp(b.X))
		b.X = 1.0f;
	if (!(b.Y > 0.0f) || core::isZeroExp(b.Y))
		b.Y = 1.0f;
	if (!(b.Z > 0.0f) || core::isZeroExp(b.Z))
		b.Z = 1.0f;
	Box.MinCorner = -b;
	Box.MaxCorner = b;
	return readCommon(in, *this, Direction, MinParticlesPerSecond, MaxParticlesPerSecond, MinStartColor, MaxStartColor,
	                  MinLifeTime, MaxLifeTime, MaxAngleDegrees);
}

// --- cylinder -------------------------------------------------------------------

CParticleCylinderEmitter::CParticleCylinderEmitter(const core::vector3df& center, float radius,
                                                   const core::vector3df& normal, float length, bool outlineOnly,
                                                   const core::vector3df& direction, unsigned minPPS, unsigned maxPPS,
                                                   const video::SColor& minColor, const video::SColor& maxColor,
                                                   unsigned lifeMin, unsigned lifeMax, int maxAngle)
    : CParticleEmitterBase(direction, minPPS, maxPPS, minColor, maxColor, lifeMin, lifeMax, maxAngle),
      Center(center),
      Normal(normal),
      OutlineOnly(outlineOnly)
{
	setRadius(radius);
	setLength(length);
}

void CParticleCylinderEmitter::setRadius(float r)
{
	Radius = r;
	warnIfZero(r, "cylinder radius");
}

void CParticleCylinderEmitter::setLength(float l)
{
	Length = l;
	warnIfZero(l, "cylinder length");
}

int CParticleCylinderEmitter::emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray)
{
	const unsigned amount = due(timeSinceLastCall);
	if (!amount)
		return 0;
	for (unsigned i = 0; i < amount; ++i) {
		SParticle p;
		const float d = OutlineOnly ? Radius : randomWithin(Radius * 1000.0f) * 0.001f;
		p.pos = Center + core::vector3df(d, 0.0f, d);
		// Turns by whole degrees in the XZ plane, whatever Normal is. This has to come before the
		// shift along Normal, or the shift would be turned as well.
		p.pos.rotateXZBy(urand() % 360, Center);
		// Normal is used at the length it was given: if it is 1 long, a Length of 10 shifts the
		// particle by at most 9.999, and a Normal 2 long doubles that.
		const float l = randomWithin(Length * 1000.0f) * 0.001f;
		p.pos += Normal * l;
		finish(p, now, Direction);
		Particles.push_back(p);
	}
	return handOut(outArray);
}

// --- ring -----------------------------------------------------------------------

CParticleRingEmitter::CParticleRingEmitter(const core::vector3df& center, float radius, float ringThickness,
                                           const core::vector3df& direction, unsigned minPPS, unsigned maxPPS,
                                           const video::SColor& minColor, const video::SColor& maxColor,
                                           unsigned lifeMin, unsigned lifeMax, int maxAngle)
    : CParticleEmitterBase(direction, minPPS, maxPPS, minColor, maxColor, lifeMin, lifeMax, maxAngle),
      Center(center),
      Radius(radius)
{
	setRingThickness(ringThickness);
}

void CParticleRingEmitter::setRingThickness(float t)
{
	RingThickness = t;
	warnIfZero(t, "ring thickness");
}

int CParticleRingEmitter::emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray)
{
	const unsigned amount = due(timeSinceLastCall);
	if (!amount)
		return 0;
	for (unsigned i = 0; i < amount; ++i) {
		SParticle p;
		// Half the thickness and a separate random sign spread the particles to both sides of
		// Radius: a RingThickness of 4 gives offsets of up to 1.999 either way.
		float d = randomWithin(RingThickness * 0.5f * 1000.0f) * 0.001f;
		if (os::Randomizer::rand() % 2)
			d = -d;
		p.pos = Center + core::vector3df(Radius + d, 0.0f, Radius + d);
		p.pos.rotateXZBy((urand() % 3600) * 0.1f, Center);
		// The ring turns its direction about its centre, as if it were a point.
		finish(p, now, Direction, Center);
		Particles.push_back(p);
	}
	return handOut(outArray);
}

// --- sphere ---------------------------------------------------------------------

CParticleSphereEmitter::CParticleSphereEmitter(const core::vector3df& center, float radius,
                                               const core::vector3df& direction, unsigned minPPS, unsigned maxPPS,
                                               const video::SColor& minColor, const video::SColor& maxColor,
                                               unsigned lifeMin, unsigned lifeMax, int maxAngle)
    : CParticleEmitterBase(direction, minPPS, maxPPS, minColor, maxColor, lifeMin, lifeMax, maxAngle), Center(center)
{
	setRadius(radius);
}

void CParticleSphereEmitter::setRadius(float r)
{
	Radius = r;
	warnIfZero(r, "sphere radius");
}

int CParticleSphereEmitter::emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray)
{
	const unsigned amount = due(timeSinceLastCall);
	if (!amount)
		return 0;
	for (unsigned i = 0; i < amount; ++i) {
		SParticle p;
		const float d = randomWithin(Radius * 1000.0f) * 0.001f;
		// Starts on the diagonal; three independent turns about Center then spread the particles
		// around it.
		p.pos = Center + core::vector3df(d, d, d);
		p.pos.rotateXYBy(urand() % 360, Center);
		p.pos.rotateYZBy(urand() % 360, Center);
		p.pos.rotateXZBy(urand() % 360, Center);
		finish(p, now, Direction);
		Particles.push_back(p);
	}
	return handOut(outArray);
}

// --- mesh kinds -----------------------------------------------------------------

template <class I>
void CParticleVertexEmitterBase<I>::checkMesh(const IMesh* mesh, int mbNumber)
{
	if (!mesh)
		return;
	// Only reports. emitFromMesh() tests the buffer number again for each particle. A negative
	// number asks for a random buffer, so it is not compared here.
	const unsigned count = mesh->getMeshBufferCount();
	if (count == 0)
		os::Printer::log("Particle emitter mesh has no buffers, nothing is emitted", ELL_WARNING);
	else if (mbNumber >= 0 && static_cast<unsigned>(mbNumber) >= count)
		os::Printer::log("Particle emitter buffer number is not in the mesh, nothing is emitted", ELL_WARNING);
}

// Appends particles at vertex positions. With EveryMeshVertex, each one due stands for a full
// round over the mesh, so 3 due and 100 vertices give 300 particles, which the limit in due() does
// not hold back. Otherwise each one due picks a single random vertex.
template <class I>
void CParticleVertexEmitterBase<I>::emitFromMesh(const IMesh* mesh, unsigned amount, unsigned now,
                                                 bool singleTurnsDirection)
{
	if (!mesh)
		return;
	const unsigned bufferCount = mesh->getMeshBufferCount();
	// The node emitter's single-vertex case turns the direction instead of a
	// normal-based vector when it turns vectors at all.
	const auto emitAt = [&](const IMeshBuffer* buffer, unsigned vertex, bool turnsDirection) {
		SParticle p;
		p.pos = buffer->getPosition(vertex);
		// The normal is divided by the modifier, so a larger modifier makes slower particles: a
		// normal 1 long over 100 moves 0.01 units per ms.
		const bool normal = UseNormalDirection && !(turnsDirection && this->MaxAngleDegrees);
		this->finish(p, now, normal ? buffer->getNormal(vertex) / NormalDirectionModifier : this->Direction);
		this->Particles.push_back(p);
	};
	for (unsigned i = 0; i < amount; ++i) {
		if (EveryMeshVertex) {
			for (unsigned b = 0; b < bufferCount; ++b) {
				const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
				const unsigned vertexCount = buffer ? buffer->getVertexCount() : 0;
				for (unsigned v = 0; v < vertexCount; ++v)
					emitAt(buffer, v, false);
			}
			continue;
		}
		if (bufferCount == 0)
			continue;
		// A negative MBNumber draws a buffer per particle. The count was checked first because a
		// remainder by 0 is undefined; the vertex count below is guarded for the same reason.
		const unsigned b = MBNumber < 0 ? urand() % bufferCount : static_cast<unsigned>(MBNumber);
		if (b >= bufferCount)
			continue;
		const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const unsigned vertexCount = buffer ? buffer->getVertexCount() : 0;
		if (vertexCount == 0)
			continue;
		emitAt(buffer, urand() % vertexCount, singleTurnsDirection);
	}
}

CParticleMeshEmitter::CParticleMeshEmitter(IMesh* mesh, bool useNormalDirection, const core::vector3df& direction,
                                           float normalModifier, int mbNumber, bool everyMeshVertex, unsigned minPPS,
                                           unsigned maxPPS, const video::SColor& minColor,
                                           const video::SColor& maxColor, unsigned lifeMin, unsigned lifeMax,
                                           int maxAngle)
    : CParticleVertexEmitterBase(useNormalDirection, direction, normalModifier, mbNumber, everyMeshVertex, minPPS,
                                 maxPPS, minColor, maxColor, lifeMin, lifeMax, maxAngle)
{
	// Called from the body because checkMesh() reads MBNumber, which the base constructor has set
	// by then.
	setMesh(mesh);
}

void CParticleMeshEmitter::setMesh(IMesh* mesh)
{
	Mesh = mesh;
	MBCount = mesh ? mesh->getMeshBufferCount() : 0;
	checkMesh(mesh, MBNumber);
}

int CParticleMeshEmitter::emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray)
{
	const unsigned amount = due(timeSinceLastCall);
	if (!amount)
		return 0;
	emitFromMesh(Mesh, amount, now);
	return handOut(outArray);
}

CParticleAnimatedMeshSceneNodeEmitter::CParticleAnimatedMeshSceneNodeEmitter(
    IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction, float normalModifier,
    int mbNumber, bool everyMeshVertex, unsigned minPPS, unsigned maxPPS, const video::SColor& minColor,
    const video::SColor& maxColor, unsigned lifeMin, unsigned lifeMax, int maxAngle)
    : CParticleVertexEmitterBase(useNormalDirection, direction, normalModifier, mbNumber, everyMeshVertex, minPPS,
                                 maxPPS, minColor, maxColor, lifeMin, lifeMax, maxAngle)
{
	setAnimatedMeshSceneNode(node);
}

CParticleAnimatedMeshSceneNodeEmitter::~CParticleAnimatedMeshSceneNodeEmitter()
{
	// A node that was merely set carries no reference to give back; an adopted one does.
	if (OwnsNode && Node)
		Node->drop();
}

void CParticleAnimatedMeshSceneNodeEmitter::setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node)
{
	// No reference to the node: its particle system is often its child, and the
	// two would then keep each other alive.
	if (OwnsNode && Node != node) {
		// An owned node is released when another one, or none, takes its place. Setting the same
		// node again keeps the ownership.
		Node->drop();
		OwnsNode = false;
	}
	Node = node;
	// The mesh is looked up here and emitt() uses this stored pointer. Frame 0 serves to count and
	// check the buffers.
	AnimatedMesh = node ? node->getMesh() : nullptr;
	const IMesh* frame = AnimatedMesh ? AnimatedMesh->getMesh(0, 255) : nullptr;
	MBCount = frame ? frame->getMeshBufferCount() : 0;
	checkMesh(frame, MBNumber);
}

// Takes over a reference the caller holds, so the caller must not drop() it afterwards. It is
// given back in the destructor or when a different node is set.
void CParticleAnimatedMeshSceneNodeEmitter::adoptAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node)
{
	// Has to come first: it releases a different node owned before and clears OwnsNode. If
	// OwnsNode is still set afterwards, this same node was adopted earlier.
	setAnimatedMeshSceneNode(node);
	if (!node)
		return;
	// Already owned: one reference is enough.
	if (OwnsNode)
		node->drop();
	OwnsNode = true;
}

int CParticleAnimatedMeshSceneNodeEmitter::emitt(unsigned now, unsigned timeSinceLastCall, SParticle*& outArray)
{
	const unsigned amount = due(timeSinceLastCall);
	if (!amount)
		return 0;
	if (Node && AnimatedMesh) {
		// Rounded down to a whole frame, so 12.7 emits from the vertices of frame 12.
		const int frame = static_cast<int>(std::floor(Node->getFrameNr()));
		emitFromMesh(AnimatedMesh->getMesh(frame, 255, Node->getStartFrame(), Node->getEndFrame()), amount, now, true);
	}
	outArray = Particles.pointer();
	return static_cast<int>(Particles.size());
}

} // namespace scene
} // namespace engine
