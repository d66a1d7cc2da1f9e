// Particle affectors: values at given ages, the clocks of the attraction and
// rotation kinds, and the guards for variations too small to draw from.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestSupport.h"
#include "scene/CParticleSystemSceneNode.h"

using namespace engine;
using namespace engine::scene;

namespace
{

class ParticleAffectorTest : public ::testing::Test
{
protected:
	// The particle system serves just as a factory for affectors. The tests call affect themselves
	// with times of their choice, so no scene or timer is involved.
	ParticleAffectorTest() : Maker(new CParticleSystemSceneNode(false)) {}
	~ParticleAffectorTest() override { Maker->drop(); }

	// A particle born at 1000 that lives until end.
	static SParticle born(unsigned end = 5000)
	{
		// The current vector and colour begin equal to the start values, so an affector that does
		// nothing leaves them as they are. The default life is 4000 ms.
		SParticle p;
		p.startTime = 1000;
		p.endTime = end;
		p.startVector = core::vector3df(0.0f, 1.0f, 0.0f);
		p.vector = p.startVector;
		p.startColor = video::SColor(255, 200, 100, 40);
		p.color = p.startColor;
		return p;
	}

	CParticleSystemSceneNode* Maker;
};

} // namespace

TEST_F(ParticleAffectorTest, SpinTurnsOncePerPeriod)
{
	struct Case
	{
		unsigned spinTime;
		unsigned age;
		float spin;
	};
	const float pi = 3.1415927f;
	// The angle is the part of the current period that has passed, times 2 pi: age 2500 with
	// period 2000 leaves 500, a quarter turn. A spin time of 0 given at creation acts as 1000, so
	// age 250 is a quarter turn as well.
	const Case cases[] = {
	    {2000, 0, 0.0f},  {2000, 500, pi / 2},          {2000, 1000, pi}, {2000, 2000, 0.0f}, {2000, 2500, pi / 2},
	    {0, 250, pi / 2}, {1000, 999, 2 * pi * 0.999f},
	};
	for (const Case& c : cases) {
		IParticleSpinAffector* spin = Maker->createSpinAffector(c.spinTime, 0.0f);
		SParticle p = born();
		// Called at the particle's start time first, since the variation is drawn at birth.
		spin->affect(1000, &p, 1);
		spin->affect(1000 + c.age, &p, 1);
		EXPECT_NEAR(p.spin, c.spin, 1e-5f) << "spin time " << c.spinTime << " age " << c.age;
		spin->drop();
	}
	// Set to 0 afterwards, the particles no longer turn.
	IParticleSpinAffector* spin = Maker->createSpinAffector(1000, 0.0f);
	// Unlike a 0 at creation, which turns once in 1000 ms, a 0 set later stops the spin.
	spin->setSpinTime(0.0f);
	SParticle p = born();
	spin->affect(1300, &p, 1);
	EXPECT_EQ(p.spin, 0.0f);
	spin->drop();
}

TEST_F(ParticleAffectorTest, SizeGrowsAndFades)
{
	struct Case
	{
		unsigned grow, fade;
		// An absolute time, not an age: 1500 is 500 ms after birth, so growing over 1000 ms gives
		// 0.5. Fading works from the time left, and 4500 leaves 500 of 1000, again 0.5.
		unsigned now;
		float size;
	};
	// Particles live from 1000 to 5000.
	const Case cases[] = {
	    {1000, 0, 1000, 0.0f},
	    {1000, 0, 1500, 0.5f},
	    {1000, 0, 2000, 1.0f},
	    {1000, 0, 4000, 1.0f},
	    {0, 1000, 4500, 0.5f},
	    {0, 1000, 3000, 1.0f},
	    {0, 0, 1200, 1.0f},
	    // Both running: the fade value is kept.
	    {4000, 3000, 3000, 2.0f / 3.0f},
	};
	// In the last case growth alone would give 2000 / 4000 = 0.5, and fading gives 2000 / 3000.
	// The larger 2/3 is expected because the fade is applied last.
	for (const Case& c : cases) {
		IParticleSizeAffector* size = Maker->createSizeAffector(1.0f, 0.0f, c.grow, c.fade);
		SParticle p = born();
		size->affect(c.now, &p, 1);
		EXPECT_NEAR(p.size, c.size, 1e-6f) << "grow " << c.grow << " fade " << c.fade << " at " << c.now;
		size->drop();
	}
}

TEST_F(ParticleAffectorTest, VariationsAreDrawnAtBirthAndTinyOnesMeanNone)
{
	IParticleSizeAffector* size = Maker->createSizeAffector(10.0f, 50.0f, 0, 0);
	// A variation of 0.005 is below what can be drawn from, so each particle must get exactly 0.
	IParticleSpinAffector* spin = Maker->createSpinAffector(1000, 0.005f);
	SParticle particles[64];
	for (SParticle& p : particles)
		p = born();
	size->affect(1000, particles, 64);
	spin->affect(1000, particles, 64);
	float drawn = 0.0f;
	for (const SParticle& p : particles) {
		ASSERT_GE(p.sizeVariation, 0.0f);
		ASSERT_LT(p.sizeVariation, 50.0f);
		// The variation is a percentage taken off the size: a draw of 20 turns 10 into 8.
		EXPECT_FLOAT_EQ(p.size, 10.0f - 10.0f * p.sizeVariation / 100.0f);
		EXPECT_EQ(p.spinVariation, 0.0f);
		drawn += p.sizeVariation;
	}
	// Guards against a draw that yields zero for all 64 particles, which the range checks above
	// would accept.
	EXPECT_GT(drawn, 0.0f);
	// Later steps keep the variation drawn at birth.
	const float first = particles[0].sizeVariation;
	// A new draw at this setting would come from a much smaller range; the exact comparison below
	// shows that the old value was kept.
	size->setVariation(1.0f);
	size->affect(1500, particles, 64);
	EXPECT_EQ(particles[0].sizeVariation, first);
	size->drop();
	spin->drop();
}

TEST_F(ParticleAffectorTest, GravityTakesOverTheVector)
{
	struct Case
	{
		unsigned timeForceLost;
		unsigned age;
		core::vector3df vector;
	};
	// Gravity's share is age / timeForceLost, held at 1. Halfway, half of (0, 1, 0) plus half of
	// (2, -1, 0) is (1, 0, 0). A time of 0 means full gravity at once instead of a division by
	// zero.
	const Case cases[] = {
	    {1000, 0, core::vector3df(0, 1, 0)},     {1000, 500, core::vector3df(1, 0, 0)},
	    {1000, 1000, core::vector3df(2, -1, 0)}, {1000, 3000, core::vector3df(2, -1, 0)},
	    {0, 10, core::vector3df(2, -1, 0)},
	};
	for (const Case& c : cases) {
		IParticleGravityAffector* gravity = Maker->createGravityAffector(core::vector3df(2, -1, 0), c.timeForceLost);
		SParticle p = born();
		gravity->affect(1000 + c.age, &p, 1);
		EXPECT_NEAR(p.vector.X, c.vector.X, 1e-6f) << c.timeForceLost << " at age " << c.age;
		EXPECT_NEAR(p.vector.Y, c.vector.Y, 1e-6f) << c.timeForceLost << " at age " << c.age;
		gravity->drop();
	}
}

TEST_F(ParticleAffectorTest, FadeOutBlendsTowardTheTargetNearTheEnd)
{
	struct Case
	{
		unsigned now;
		video::SColor color;
	};
	// Start colour (255, 200, 100, 40), target (0, 0, 0, 0) ARGB; the particle ends at 5000.
	const Case cases[] = {
	    {3000, video::SColor(255, 200, 100, 40)},
	    {4750, video::SColor(63, 50, 25, 10)},
	    {5000, video::SColor(0, 0, 0, 0)},
	    // After its end the remaining time wraps: left alone.
	    {5001, video::SColor(255, 200, 100, 40)},
	};
	for (const Case& c : cases) {
		IParticleFadeOutAffector* fade = Maker->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000);
		SParticle p = born();
		fade->affect(c.now, &p, 1);
		EXPECT_EQ(p.color, c.color) << "at " << c.now;
		fade->drop();
	}
}

TEST_F(ParticleAffectorTest, AttractionAndRotationStartTheirClockFirstAndKeepItWhenDisabled)
{
	IParticleAttractionAffector* attract =
	    Maker->createAttractionAffector(core::vector3df(10, 0, 0), 2.0f, true, true, true, false);
	IParticleRotationAffector* rotate = Maker->createRotationAffector(core::vector3df(0, 90, 0), core::vector3df());
	SParticle p = born();
	p.pos.set(0, 0, 0);
	SParticle q = p;
	q.pos.set(1, 0, 0);
	// The first call has no earlier time to measure from, so it just records 1000 and must move
	// nothing.
	attract->affect(1000, &p, 1);
	rotate->affect(1000, &q, 1);
	EXPECT_EQ(p.pos, core::vector3df(0, 0, 0));
	EXPECT_EQ(q.pos, core::vector3df(1, 0, 0));

	// One second at 2 units per second toward (10, 0, 0).
	attract->affect(2000, &p, 1);
	EXPECT_NEAR(p.pos.X, 2.0f, 1e-5f);
	// A quarter turn about Y in one second.
	rotate->affect(2000, &q, 1);
	EXPECT_NEAR(q.pos.X, 0.0f, 1e-5f);
	// The sign of Z depends on the direction of rotation, so just the distance is checked.
	EXPECT_NEAR(std::fabs(q.pos.Z), 1.0f, 1e-5f);

	// Disabled for a second, then enabled: no jump for the lost time.
	attract->setEnabled(false);
	rotate->setEnabled(false);
	// A disabled affector must still record the time. From 3000 to 3500 the pull is 0.5 s times 2,
	// taking X from 2 to 3; measured from 2000 it would be 1.5 s and X would reach 5.
	attract->affect(3000, &p, 1);
	rotate->affect(3000, &q, 1);
	EXPECT_NEAR(p.pos.X, 2.0f, 1e-5f);
	attract->setEnabled(true);
	attract->affect(3500, &p, 1);
	EXPECT_NEAR(p.pos.X, 3.0f, 1e-5f);
	attract->drop();
	rotate->drop();
}
