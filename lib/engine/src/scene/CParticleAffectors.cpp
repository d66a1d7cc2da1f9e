/*
 * Changes arrays of particles in place at a given time in milliseconds: position, colour,
 * velocity, size or spin. Attraction and rotation move particles by the time since their previous
 * call, which they keep in LastTime. The other affectors work from a particle's start or end time,
 * so their results do not build up from call to call. Those others also write their settings in a
 * fixed order and read them back through PositionalReader, returning the index where the next
 * reader should continue.
 */
#include "particleAffectors.h"

#include "core/engineMath.h"
#include "io/IAttributes.h"
#include "os/Randomizer.h"

#include <cmath>
#include <cstring>

namespace engine
{
namespace scene
{

// The closing null marks the end of the list for code that walks it without a count.
const char* const ParticleAffectorTypeNames[] = {"None",   "Attract", "FadeOut", "Gravity",
                                                 "Rotate", "Size",    "Spin",    nullptr};

namespace
{

//! A percentage drawn at birth: (random mod v) / 100 with v = variation × 100.
//! A variation too small to give v ≥ 1 means none.
float drawVariation(float variation)
{
	// Written as a negated comparison so that a value that is not a number also ends up as no
	// variation.
	if (!(variation > 0.0f) || core::isZeroExp(variation))
		return 0.0f;
	const float scaled = variation * 100.0f;
	// Converting a float beyond the int range is undefined, so large values are capped first. A
	// variation of 20 gives v = 2000, and a remainder of 1234 then yields 12.34 percent.
	const int v = scaled < 2147483520.0f ? static_cast<int>(scaled) : 2147483647;
	if (v <= 0)
		return 0.0f;
	return static_cast<float>(os::Randomizer::rand() % v) / 100.0f;
}

// Positional reading: each expected name in turn at the next index.
class PositionalReader
{
public:
	PositionalReader(io::IAttributes* in, int index) : In(in), Index(index) {}
	bool next(const char* name)
	{
		// The first failure is final: later calls fail too, and the index stays at the first
		// unread attribute. Starting at 4 with only the first name matching, the reader ends at 5.
		if (Stopped || !In || Index < 0 || Index >= In->getAttributeCount())
			return Stopped = true, false;
		const char* at = In->getAttributeName(Index);
		if (!at || std::strcmp(at, name) != 0)
			return Stopped = true, false;
		return true;
	}
	// Call this only after next has returned true, since it moves on without any check of its own.
	int take() { return Index++; }
	int index() const { return Index; }
	io::IAttributes* in() const { return In; }

private:
	io::IAttributes* In;
	int Index;
	bool Stopped = false;
};

} // namespace

void CParticleAttractionAffector::affect(unsigned now, SParticle* particles, unsigned count)
{
	// Zero means no earlier call, so the first one just starts the clock. Otherwise the whole time
	// since zero would count as one step.
	if (LastTime == 0) {
		LastTime = now;
		return;
	}
	const float seconds = static_cast<float>(now - LastTime) / 1000.0f;
	// The clock advances even while disabled, so enabling the affector again does not cause one
	// large jump.
	LastTime = now;
	if (!Enabled)
		return;
	for (unsigned i = 0; i < count; ++i) {
		core::vector3df d = Point - particles[i].pos;
		const float lengthSQ = d.getLengthSQ();
		// Scaling to length 1 makes the step independent of distance: at speed 30, 20 ms move a
		// particle 0.6 units. A particle already at the point has no direction, and skipping it
		// avoids dividing by zero.
		if (!core::isZeroExp(lengthSQ))
			d *= 1.0f / std::sqrt(lengthSQ);
		d *= Speed * seconds;
		if (!Attract)
			d = -d;
		if (AffectX)
			particles[i].pos.X += d.X;
		if (AffectY)
			particles[i].pos.Y += d.Y;
		if (AffectZ)
			particles[i].pos.Z += d.Z;
	}
}

void CParticleFadeOutAffector::affect(unsigned now, SParticle* particles, unsigned count)
{
	if (!Enabled)
		return;
	for (unsigned i = 0; i < count; ++i) {
		const float remaining = static_cast<float>(particles[i].endTime - now);
		// The weight of the start colour falls from 1 to 0 as the end nears: with 250 ms left of
		// 1000 it is 0.25. A FadeOutTime of 0 never reaches the division, because remaining is not
		// negative.
		if (remaining < FadeOutTime)
			particles[i].color = particles[i].startColor.getInterpolated(TargetColor, remaining / FadeOutTime);
	}
}

void CParticleFadeOutAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	if (!out)
		return;
	out->addColor("TargetColor", TargetColor);
	out->addFloat("FadeOutTime", FadeOutTime);
}

int CParticleFadeOutAffector::deserializeAttributes(int startIndex, io::IAttributes* in,
                                                    io::SAttributeReadWriteOptions*)
{
	// The names must be asked for in the order serializeAttributes writes them, because a mismatch
	// ends the reading and leaves the remaining settings unchanged.
	PositionalReader r(in, startIndex);
	if (r.next("TargetColor"))
		TargetColor = in->getAttributeAsColor(r.take());
	if (r.next("FadeOutTime"))
		FadeOutTime = in->getAttributeAsFloat(r.take());
	return r.index();
}

void CParticleGravityAffector::affect(unsigned now, SParticle* particles, unsigned count)
{
	if (!Enabled)
		return;
	for (unsigned i = 0; i < count; ++i) {
		float d = static_cast<float>(now - particles[i].startTime) / TimeForceLost;
		// A time of 0 (d not a number or infinite) means the force is felt at once.
		if (!(d < 1.0f))
			d = 1.0f;
		else if (d < 0.0f)
			d = 0.0f;
		// Blending from startVector, not from the current vector, keeps the result independent of
		// the frame rate. At 250 ms of 1000, d is 0.25, giving three quarters start velocity and
		// one quarter gravity.
		particles[i].vector = particles[i].startVector * (1.0f - d) + Gravity * d;
	}
}

void CParticleGravityAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	if (!out)
		return;
	out->addVector3d("Gravity", Gravity);
	out->addFloat("TimeForceLost", TimeForceLost);
}

int CParticleGravityAffector::deserializeAttributes(int startIndex, io::IAttributes* in,
                                                    io::SAttributeReadWriteOptions*)
{
	PositionalReader r(in, startIndex);
	if (r.next("Gravity"))
		Gravity = in->getAttributeAsVector3d(r.take());
	if (r.next("TimeForceLost"))
		TimeForceLost = in->getAttributeAsFloat(r.take());
	return r.index();
}

void CParticleRotationAffector::affect(unsigned now, SParticle* particles, unsigned count)
{
	if (LastTime == 0) {
		LastTime = now;
		return;
	}
	const float seconds = static_cast<float>(now - LastTime) / 1000.0f;
	LastTime = now;
	if (!Enabled)
		return;
	for (unsigned i = 0; i < count; ++i) {
		// Each turn works on the position left by the one before, so the order X, Y, Z affects the
		// result when several speeds are set.
		if (!core::isZeroExp(Speed.X))
			particles[i].pos.rotateYZBy(Speed.X * seconds, PivotPoint);
		if (!core::isZeroExp(Speed.Y))
			particles[i].pos.rotateXZBy(Speed.Y * seconds, PivotPoint);
		if (!core::isZeroExp(Speed.Z))
			particles[i].pos.rotateXYBy(Speed.Z * seconds, PivotPoint);
	}
}

void CParticleSizeAffector::affect(unsigned now, SParticle* particles, unsigned count)
{
	if (!Enabled)
		return;
	const bool grows = GrowForTime > 0.0f && !core::isZeroExp(GrowForTime);
	const bool fades = FadeForTime > 0.0f && !core::isZeroExp(FadeForTime);
	for (unsigned i = 0; i < count; ++i) {
		SParticle& p = particles[i];
		// The variation is drawn only in the call whose time equals the particle's start, then
		// kept, so the size does not flicker between frames.
		if (p.startTime == now)
			p.sizeVariation = drawVariation(Variation);
		// The variation only ever shrinks the target: size 10 with a variation of 20 percent gives
		// 8.
		const float s = TargetSize - TargetSize * p.sizeVariation / 100.0f;
		p.size = s;
		const float age = static_cast<float>(now - p.startTime);
		const float remaining = static_cast<float>(p.endTime - now);
		if (grows && age < GrowForTime)
			p.size = s * age / GrowForTime;
		// Fading comes second and starts again from s, so it replaces the growing size where both
		// periods overlap. With s = 8 and 25 of 100 ms remaining, the size is 2.
		if (fades && remaining < FadeForTime)
			p.size = s * remaining / FadeForTime;
	}
}

void CParticleSizeAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	if (!out)
		return;
	out->addFloat("TargetSize", TargetSize);
	out->addFloat("Variation", Variation);
	out->addFloat("GrowForTime", GrowForTime);
	out->addFloat("FadeForTime", FadeForTime);
}

int CParticleSizeAffector::deserializeAttributes(int startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	PositionalReader r(in, startIndex);
	if (r.next("TargetSize"))
		TargetSize = in->getAttributeAsFloat(r.take());
	if (r.next("Variation"))
		Variation = in->getAttributeAsFloat(r.take());
	if (r.next("GrowForTime"))
		GrowForTime = in->getAttributeAsFloat(r.take());
	if (r.next("FadeForTime"))
		FadeForTime = in->getAttributeAsFloat(r.take());
	return r.index();
}

void CParticleSpinAffector::affect(unsigned now, SParticle* particles, unsigned count)
{
	if (!Enabled)
		return;
	for (unsigned i = 0; i < count; ++i) {
		SParticle& p = particles[i];
		if (p.startTime == now)
			p.spinVariation = drawVariation(Variation);
		p.spin = 0.0f;
		const float spinTime = static_cast<float>(SpinTime);
		// The variation shortens the turn: 1000 ms with 20 percent gives a period of 800. At age
		// 1000 the remainder is 200, a quarter turn of about 1.57 radians.
		const float periodF = spinTime - spinTime * p.spinVariation / 100.0f;
		const int period = periodF < 2147483520.0f ? static_cast<int>(periodF) : 2147483647;
		// A period below 1 ms leaves the spin at 0 and keeps the modulo from dividing by zero.
		if (period > 0) {
			const int age = static_cast<int>(now - p.startTime);
			// A negative age (a particle from the future) turns backwards.
			p.spin = static_cast<float>(age % period) / static_cast<float>(period) * 3.1415927f * 2.0f;
		}
	}
}

void CParticleSpinAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	if (!out)
		return;
	out->addFloat("SpinTime", static_cast<float>(SpinTime));
	out->addFloat("Variation", Variation);
}

int CParticleSpinAffector::deserializeAttributes(int startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	PositionalReader r(in, startIndex);
	// SpinTime is written as a float and goes back through its setter, unlike Variation, which is
	// assigned directly.
	if (r.next("SpinTime"))
		setSpinTime(in->getAttributeAsFloat(r.take()));
	if (r.next("Variation"))
		Variation = in->getAttributeAsFloat(r.take());
	return r.index();
}

} // namespace scene
} // namespace engine
