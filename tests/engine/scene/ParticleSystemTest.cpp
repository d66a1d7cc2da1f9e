// The particle system node: emission counts over time, the particle limit,
// expiry, the bounding box, reference handling, attributes and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "scene/CParticleSystemSceneNode.h"
#include "scene/IAnimatedMeshSceneNode.h"
#include "scene/ICameraSceneNode.h"

using namespace engine;
using namespace engine::scene;

namespace
{

const video::SColor White(255, 255, 255, 255);
const core::vector3df Up(0.0f, 0.03f, 0.0f);

// Hands out the particles it is given, once, whatever the time.
class FixedEmitter : public IParticleEmitter
{
public:
	// Copies the pending offer into Held and points out at that storage, so the pointer stays good
	// until the next step that has an offer. With nothing pending, out is left untouched and only
	// the count of 0 tells the caller so.
	int emitt(unsigned, unsigned, SParticle*& out) override
	{
		if (Offer.empty())
			return 0;
		Held = Offer;
		Offer.clear();
		out = Held.data();
		return static_cast<int>(Held.size());
	}
	void setDirection(const core::vector3df&) override {}
	void setMinParticlesPerSecond(unsigned) override {}
	void setMaxParticlesPerSecond(unsigned) override {}
	void setMinStartColor(const video::SColor&) override {}
	void setMaxStartColor(const video::SColor&) override {}
	const core::vector3df& getDirection() const override { return Direction; }
	unsigned getMinParticlesPerSecond() const override { return 1; }
	unsigned getMaxParticlesPerSecond() const override { return 1; }
	const video::SColor& getMinStartColor() const override { return Color; }
	const video::SColor& getMaxStartColor() const override { return Color; }
	unsigned getMinLifeTime() const override { return 0; }
	unsigned getMaxLifeTime() const override { return 0; }
	int getMaxAngleDegrees() const override { return 0; }

	// Replaces any offer still pending rather than adding to it. Only position and end time are
	// set here; a test that needs more edits Offer before the next step.
	void offer(unsigned count, unsigned endTime, const core::vector3df& pos = core::vector3df())
	{
		SParticle p;
		p.pos = pos;
		p.endTime = endTime;
		Offer.assign(count, p);
	}

	std::vector<SParticle> Offer;
	// Backing storage for the pointer handed out by emitt. It is separate from Offer because Offer
	// is cleared in the same call.
	std::vector<SParticle> Held;
	core::vector3df Direction;
	video::SColor Color;
};

class ParticleSystemTest : public scenetest::SceneTest
{
protected:
	// The node is owned by the scene, so callers never drop it. The cast reaches members of the
	// concrete class, such as MaxParticles and the particle array.
	CParticleSystemSceneNode* add(bool defaultEmitter = false)
	{
		return static_cast<CParticleSystemSceneNode*>(Smgr->addParticleSystemSceneNode(defaultEmitter));
	}
	// A node owning the emitter given; the caller's reference is dropped.
	CParticleSystemSceneNode* addWith(IParticleEmitter* emitter)
	{
		// This is always a new node, so addWith(add()->createBoxEmitter(...)) leaves two in the
		// scene: the one that made the emitter and the one that runs it.
		CParticleSystemSceneNode* node = add();
		node->setEmitter(emitter);
		emitter->drop();
		return node;
	}
	// Returns a borrowed pointer: the reference from new is dropped, so the emitter lives only as
	// long as the node holds it.
	FixedEmitter* addFixed(CParticleSystemSceneNode*& node)
	{
		FixedEmitter* emitter = new FixedEmitter();
		node = add();
		node->setEmitter(emitter);
		emitter->drop();
		return emitter;
	}
};

} // namespace

TEST_F(ParticleSystemTest, TheFirstStepOnlyStartsTheClock)
{
	CParticleSystemSceneNode* node = add(true);
	ASSERT_NE(node->getEmitter(), nullptr);
	EXPECT_EQ(node->getEmitter()->getType(), EPET_BOX);
	// If the 5000 counted as elapsed time, particles would already appear here. Only the 1000 ms
	// up to the next call are to count.
	node->doParticleSystem(5000);
	EXPECT_EQ(node->getNumberOfParticles(), 0u);
	node->doParticleSystem(6000);
	// 5 to 9 per second over one second.
	EXPECT_GE(node->getNumberOfParticles(), 5u);
	EXPECT_LE(node->getNumberOfParticles(), 10u);
}

TEST_F(ParticleSystemTest, EmittedCountFollowsTheIntervalRule)
{
	// 10 per second: one particle per 100 ms, due only once more than an
	// interval has gathered, rounded, and at most twice the rate at once.
	struct Case
	{
		// Step lengths in milliseconds, applied in order after the call that starts the clock; the
		// counts are those expected after the last one.
		std::vector<unsigned> steps;
		unsigned boxCount;
		unsigned pointCount;
	};
	// A step of 100 ms is not more than the interval and gives 0, while 160 ms is 1.6 intervals
	// and rounds to 2. Two steps of 60 gather 120 ms and give 1. 100000 ms would be 1000 particles
	// but is cut to 20. Three steps of 150 each round 1.5 up to 2, giving 6, so gathered time
	// starts from zero after an emission. The point emitter gives one particle per due step,
	// however long the step.
	const Case cases[] = {
	    {{100}, 0, 0}, {{101}, 1, 1},    {{140}, 1, 1},     {{160}, 2, 1},
	    {{250}, 3, 1}, {{60, 60}, 1, 1}, {{100000}, 20, 1}, {{150, 150, 150}, 6, 3},
	};
	for (const Case& c : cases) {
		// The lifetime of 1000000 ms outlasts the longest step of 100000 ms, so no particle
		// expires and the counts measure emission alone.
		CParticleSystemSceneNode* box = addWith(add()->createBoxEmitter(core::aabbox3df(-1, -1, -1, 1, 1, 1), Up, 10,
		                                                                10, White, White, 1000000, 1000000, 0));
		CParticleSystemSceneNode* point =
		    addWith(add()->createPointEmitter(Up, 10, 10, White, White, 1000000, 1000000, 0));
		unsigned now = 1;
		box->doParticleSystem(now);
		point->doParticleSystem(now);
		for (unsigned dt : c.steps) {
			now += dt;
			box->doParticleSystem(now);
			point->doParticleSystem(now);
		}
		EXPECT_EQ(box->getNumberOfParticles(), c.boxCount) << c.steps.size() << " steps, first " << c.steps[0];
		EXPECT_EQ(point->getNumberOfParticles(), c.pointCount) << c.steps.size() << " steps, first " << c.steps[0];
	}
}

TEST_F(ParticleSystemTest, DrawnRatesStayBelowTheMaximum)
{
	// Rates 5 to 10: intervals of 200 down to 112 ms, so 150 ms is due only
	// at rates above 6.67, and 250 ms always gives 2 or 3 particles.
	CParticleSystemSceneNode* node = addWith(
	    add()->createBoxEmitter(core::aabbox3df(-1, -1, -1, 1, 1, 1), Up, 5, 10, White, White, 1000000, 1000000, 0));
	unsigned now = 1;
	node->doParticleSystem(now);
	unsigned before = 0;
	for (int i = 0; i < 200; ++i) {
		now += 1000;
		node->doParticleSystem(now);
		// This difference equals the particles added only because none expire: 200 steps of 1000
		// ms stay well within the 1000000 ms lifetime. A falling count would wrap round, being
		// unsigned, and fail the upper bound.
		const unsigned added = node->getNumberOfParticles() - before;
		before = node->getNumberOfParticles();
		// One second at a rate of 5 to 9.
		EXPECT_GE(added, 5u);
		EXPECT_LE(added, 9u);
	}
}

TEST_F(ParticleSystemTest, AZeroMaximumRateEmitsNothing)
{
	// A rate of 0 has no finite interval, so it needs its own handling. Nothing may become due
	// even after a step of almost 100 seconds.
	CParticleSystemSceneNode* node = addWith(add()->createPointEmitter(Up, 0, 0, White, White, 1000, 1000, 0));
	node->doParticleSystem(1);
	node->doParticleSystem(100000);
	EXPECT_EQ(node->getNumberOfParticles(), 0u);
}

TEST_F(ParticleSystemTest, TheCountNeverPassesTheLimit)
{
	CParticleSystemSceneNode* node = nullptr;
	FixedEmitter* emitter = addFixed(node);
	node->doParticleSystem(1);
	emitter->offer(16240, 1000000);
	node->doParticleSystem(2);
	EXPECT_EQ(node->getNumberOfParticles(), 16240u);
	// 16240 + 20 would make 16260, yet the result must be exactly MaxParticles: an offer that does
	// not fit is cut to the room left. The third offer then finds no room at all.
	emitter->offer(20, 1000000);
	node->doParticleSystem(3);
	EXPECT_EQ(node->getNumberOfParticles(), CParticleSystemSceneNode::MaxParticles);
	emitter->offer(20, 1000000);
	node->doParticleSystem(4);
	EXPECT_EQ(node->getNumberOfParticles(), CParticleSystemSceneNode::MaxParticles);

	// A box emitter at its highest rate keeps to the limit too.
	CParticleSystemSceneNode* busy = addWith(
	    add()->createBoxEmitter(core::aabbox3df(-1, -1, -1, 1, 1, 1), Up, 200, 200, White, White, 1000000, 1000000, 0));
	unsigned now = 1;
	busy->doParticleSystem(now);
	// At 200 per second a 2000 ms step yields 400, which is also the cap of twice the rate. 45
	// steps would give 18000, past the limit, and take 90000 ms, too short for anything to expire.
	for (int i = 0; i < 45; ++i) {
		now += 2000;
		busy->doParticleSystem(now);
		ASSERT_LE(busy->getNumberOfParticles(), CParticleSystemSceneNode::MaxParticles);
	}
	EXPECT_EQ(busy->getNumberOfParticles(), CParticleSystemSceneNode::MaxParticles);
}

TEST_F(ParticleSystemTest, AParticleEndingNowSurvivesThatStepAndGoesInTheNext)
{
	CParticleSystemSceneNode* node = nullptr;
	FixedEmitter* emitter = addFixed(node);
	node->setParticleSize(core::dimension2d<float>(10.0f, 4.0f));
	node->setParticlesAreGlobal(false);
	node->doParticleSystem(100);
	// The end time equals the time of the coming step, and a particle goes only once the time is
	// past its end. The box starts at the node's origin and takes in (1, 2, 3), which is why its
	// lower corner is -5 on every axis and its upper one (6, 7, 8) after growing by 5.
	emitter->offer(1, 200, core::vector3df(1, 2, 3));
	node->doParticleSystem(200);
	ASSERT_EQ(node->getNumberOfParticles(), 1u);
	// Width 10 and height 4 grow the box by 5 on every side.
	EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-5, -5, -5, 6, 7, 8));
	node->doParticleSystem(201);
	EXPECT_EQ(node->getNumberOfParticles(), 0u);
	// The last removing step still rebuilt the box, from the origin alone.
	EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-5, -5, -5, 5, 5, 5));
	// With nothing left to remove, the box must stay as the previous step left it.
	node->doParticleSystem(300);
	EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-5, -5, -5, 5, 5, 5));
}

TEST_F(ParticleSystemTest, TheBoundingBoxHoldsEveryParticle)
{
	for (bool global : {true, false}) {
		// A moved, turned and unevenly scaled node makes world and node space differ, so mixing
		// them up would show. With an identity transform the global and local runs would look the
		// same.
		CParticleSystemSceneNode* node = static_cast<CParticleSystemSceneNode*>(
		    Smgr->addParticleSystemSceneNode(false, nullptr, -1, core::vector3df(40, -5, 12),
		                                     core::vector3df(0.3f, 1.1f, -0.4f), core::vector3df(2, 1, 0.5f)));
		IParticleEmitter* emitter = node->createSphereEmitter(
		    core::vector3df(3, 0, 0), 6.0f, core::vector3df(0.01f, 0.02f, 0.0f), 100, 150, White, White, 300, 3000, 40);
		node->setEmitter(emitter);
		emitter->drop();
		node->setParticlesAreGlobal(global);
		// A zero size removes the margin around the box, which could otherwise hide a particle
		// lying slightly outside.
		node->setParticleSize(core::dimension2d<float>(0.0f, 0.0f));
		// No scene update runs in this test, so the absolute transformation has to be brought up
		// to date by hand before it is inverted and before the first step.
		node->updateAbsolutePosition();
		core::matrix4 toNode;
		ASSERT_TRUE(node->getAbsoluteTransformation().getInverse(toNode));
		unsigned now = 1;
		for (int step = 0; step < 40; ++step) {
			now += 33;
			node->doParticleSystem(now);
			const core::aabbox3df box = node->getBoundingBox();
			const SParticle* p = node->getParticles();
			for (unsigned i = 0; i < node->getNumberOfParticles(); ++i) {
				core::vector3df pos = p[i].pos;
				// Global particles are kept in world space but the box is in node space, so the
				// position is taken back before comparing. Local ones are compared as they are.
				if (global)
					toNode.transformVect(pos);
				const float e = 1e-3f;
				ASSERT_TRUE(pos.X >= box.MinCorner.X - e && pos.X <= box.MaxCorner.X + e &&
				            pos.Y >= box.MinCorner.Y - e && pos.Y <= box.MaxCorner.Y + e &&
				            pos.Z >= box.MinCorner.Z - e && pos.Z <= box.MaxCorner.Z + e)
				    << "step " << step << " particle " << i;
			}
		}
		// Guards against passing with loops that checked few particles or none.
		EXPECT_GT(node->getNumberOfParticles(), 50u);
	}
}

TEST_F(ParticleSystemTest, SettingTheEmitterItHoldsKeepsItAlive)
{
	CParticleSystemSceneNode* node = add(true);
	IParticleEmitter* emitter = node->getEmitter();
	// The old emitter and the new one are the same object here. Dropping the held reference before
	// taking the new one could free the emitter that is about to be set.
	node->setEmitter(emitter);
	ASSERT_EQ(node->getEmitter(), emitter);
	EXPECT_EQ(node->getEmitter()->getType(), EPET_BOX);
	node->setEmitter(nullptr);
	EXPECT_EQ(node->getEmitter(), nullptr);
}

TEST_F(ParticleSystemTest, EmittersOfZeroExtentWarnAndStartOnTheirEdge)
{
	CParticleSystemSceneNode* maker = add();
	struct Case
	{
		const char* name;
		IParticleEmitter* emitter;
	};
	// The log must be in place before the cases are built, because the warnings come from the
	// create calls in the initializer. They are counted before any emitter runs.
	scenetest::ScopedLog log;
	const Case cases[] = {
	    {"flat box",
	     maker->createBoxEmitter(core::aabbox3df(0, 0, 0, 4, 0, 4), Up, 50, 50, White, White, 9000, 9000, 0)},
	    {"cylinder of no radius", maker->createCylinderEmitter(core::vector3df(1, 2, 3), 0.0f, core::vector3df(0, 1, 0),
	                                                           0.0f, false, Up, 50, 50, White, White, 9000, 9000, 0)},
	    {"ring of no thickness",
	     maker->createRingEmitter(core::vector3df(1, 2, 3), 2.0f, 0.0f, Up, 50, 50, White, White, 9000, 9000, 0)},
	    {"sphere of no radius",
	     maker->createSphereEmitter(core::vector3df(1, 2, 3), 0.0f, Up, 50, 50, White, White, 9000, 9000, 0)},
	};
	EXPECT_GE(log.count(ELL_WARNING), 4);
	for (const Case& c : cases) {
		// Each emitter in the table carries the reference from its creation, and addWith drops it,
		// so an entry must be used exactly once.
		CParticleSystemSceneNode* node = addWith(c.emitter);
		node->setParticlesAreGlobal(false);
		node->doParticleSystem(1);
		node->doParticleSystem(1001);
		ASSERT_GT(node->getNumberOfParticles(), 0u) << c.name;
		const SParticle* p = node->getParticles();
		// A remainder by a zero extent is NaN in floating point, and such a position would spoil
		// the box and the vertices. The loop asks only for finite values, not for an exact place
		// on the shape.
		for (unsigned i = 0; i < node->getNumberOfParticles(); ++i)
			ASSERT_TRUE(std::isfinite(p[i].pos.X) && std::isfinite(p[i].pos.Y) && std::isfinite(p[i].pos.Z)) << c.name;
	}
}

TEST_F(ParticleSystemTest, MeshEmittersGuardEmptyMeshesAndEmitAtEveryVertex)
{
	CParticleSystemSceneNode* maker = add();
	SMesh* empty = new SMesh();
	// Two buffers let the tests below tell all buffers (-1) from a single chosen one (1).
	SMesh* boxes = scenetest::makeBoxMesh({video::EMT_SOLID, video::EMT_SOLID});
	{
		scenetest::ScopedLog log;
		CParticleSystemSceneNode* none =
		    addWith(maker->createMeshEmitter(empty, true, Up, 100.0f, -1, false, 10, 10, White, White, 9000, 9000, 0));
		EXPECT_TRUE(log.contains("no buffers"));
		none->doParticleSystem(1);
		none->doParticleSystem(1001);
		EXPECT_EQ(none->getNumberOfParticles(), 0u);
	}
	// 3 due (250 ms at 10 per second) on two boxes of 8 vertices.
	CParticleSystemSceneNode* every =
	    addWith(maker->createMeshEmitter(boxes, false, Up, 100.0f, -1, true, 10, 10, White, White, 9000, 9000, 0));
	every->doParticleSystem(1);
	every->doParticleSystem(251);
	// With buffer number -1 both boxes are used, so 3 repetitions over 16 vertices make 48
	// particles. One buffer alone would give 24.
	EXPECT_EQ(every->getNumberOfParticles(), 3u * 16u);

	CParticleSystemSceneNode* random =
	    addWith(maker->createMeshEmitter(boxes, true, Up, 100.0f, 1, false, 10, 10, White, White, 9000, 9000, 0));
	// Local particles keep their positions in the mesh's own coordinates, so they can be compared
	// with the box corners directly.
	random->setParticlesAreGlobal(false);
	random->doParticleSystem(1);
	random->doParticleSystem(251);
	ASSERT_EQ(random->getNumberOfParticles(), 3u);
	for (unsigned i = 0; i < 3; ++i) {
		// Buffer 1 is the box from (2, -1, -1) to (4, 1, 1); normals (0, 0, -1) / 100.
		EXPECT_GE(random->getParticles()[i].pos.X, 2.0f);
		EXPECT_EQ(random->getParticles()[i].vector, core::vector3df(0, 0, -0.01f));
	}
	// Nodes go before the meshes they emit from.
	Smgr->getRootSceneNode()->removeAll();
	empty->drop();
	boxes->drop();
}

TEST_F(ParticleSystemTest, AnAnimatedMeshNodeEmitsFromItsCurrentFrame)
{
	SAnimatedMesh* mesh = scenetest::makeFramedMesh(3);
	IAnimatedMeshSceneNode* source = Smgr->addAnimatedMeshSceneNode(mesh);
	mesh->drop();
	// The mesh is sampled at the node's current frame, so the frame has to be set before the first
	// emission.
	source->setCurrentFrame(2.0f);
	CParticleSystemSceneNode* maker = add();

	IParticleAnimatedMeshSceneNodeEmitter* one = maker->createAnimatedMeshSceneNodeEmitter(
	    source, false, Up, 100.0f, -1, false, 10, 10, White, White, 9000, 9000, 0);
	EXPECT_EQ(one->getType(), EPET_ANIMATED_MESH);
	EXPECT_EQ(one->getAnimatedMeshSceneNode(), source);
	SParticle* out = nullptr;
	// The arguments are the current time and the milliseconds since the last call. 100 ms is not
	// more than the interval, so nothing is due and out stays null, but the time is kept: the next
	// 150 ms make 250, or 2.5 intervals, rounded to 3.
	EXPECT_EQ(one->emitt(1000, 100, out), 0);
	EXPECT_EQ(out, nullptr);
	ASSERT_EQ(one->emitt(1250, 150, out), 3);
	for (int i = 0; i < 3; ++i) {
		// Frame 2 is the box of 3 units each way.
		EXPECT_FLOAT_EQ(std::fabs(out[i].pos.X), 3.0f);
		// The exact direction can be expected because normals are not used and the largest angle
		// is 0. Likewise, equal lifetime bounds of 9000 fix the end time at 1250 + 9000 = 10250.
		EXPECT_EQ(out[i].vector, Up);
		EXPECT_EQ(out[i].startTime, 1250u);
		EXPECT_EQ(out[i].endTime, 10250u);
	}
	// A long pause is cut to twice the rate of repetitions.
	EXPECT_EQ(one->emitt(90000, 90000, out), 20);
	// This emitter was never given to a node, so the test's reference is the one to release.
	one->drop();

	IParticleAnimatedMeshSceneNodeEmitter* every = maker->createAnimatedMeshSceneNodeEmitter(
	    source, true, Up, 10.0f, -1, true, 10, 10, White, White, 9000, 9000, 0);
	// 150 ms at 10 per second: 2 repetitions over the 8 vertices.
	ASSERT_EQ(every->emitt(1000, 150, out), 16);
	// The direction is the vertex normal divided by the modifier: (0, 0, -1) / 10. Up plays no
	// part once normals are used.
	EXPECT_EQ(out[0].vector, core::vector3df(0, 0, -0.1f));
	every->drop();

	// A buffer number the mesh does not have warns and emits nothing.
	scenetest::ScopedLog log;
	IParticleAnimatedMeshSceneNodeEmitter* missing = maker->createAnimatedMeshSceneNodeEmitter(
	    source, true, Up, 10.0f, 4, false, 10, 10, White, White, 9000, 9000, 0);
	EXPECT_EQ(log.count(ELL_WARNING), 1);
	EXPECT_EQ(missing->emitt(1000, 500, out), 0);
	missing->drop();
}

TEST_F(ParticleSystemTest, AttributesWriteAndReadTheEmitterAndAffectors)
{
	CParticleSystemSceneNode* node = add(true);
	IParticleAffector* fade = node->createFadeOutParticleAffector(video::SColor(0, 10, 20, 30), 500);
	IParticleAffector* spin = node->createSpinAffector(1500, 20.0f);
	IParticleAffector* attract = node->createAttractionAffector(core::vector3df(1, 2, 3), 1.0f, true, true, true, true);
	node->addAffector(fade);
	// Added between the two affectors that are written, so the read-back also shows that leaving
	// it out does not lose the one after it.
	node->addAffector(attract);
	node->addAffector(spin);
	fade->drop();
	spin->drop();
	attract->drop();
	node->setParticleSize(core::dimension2d<float>(3, 4));

	io::CAttributes* attributes = new io::CAttributes();
	node->serializeAttributes(attributes);
	CParticleSystemSceneNode* copy = add();
	copy->deserializeAttributes(attributes);
	ASSERT_NE(copy->getEmitter(), nullptr);
	ASSERT_EQ(copy->getEmitter()->getType(), EPET_BOX);
	// The cast relies on the type check just before it.
	auto* box = static_cast<IParticleBoxEmitter*>(copy->getEmitter());
	// The box is read back centred on the origin.
	EXPECT_EQ(box->getBox(), core::aabbox3df(-7.5f, -15, -10, 7.5f, 15, 10));
	EXPECT_EQ(box->getMaxParticlesPerSecond(), 10u);

	io::CAttributes* again = new io::CAttributes();
	// Writing the copy out again shows what it took in on reading, including the affector values,
	// without needing access to the affectors themselves.
	copy->serializeAttributes(again);
	// Attraction writes nothing and is not made again: fade-out and spin come back.
	std::vector<std::string> affectors;
	// Several attributes share the name "Affector", so they are walked by index; a lookup by name
	// could not list them all in order.
	for (int i = 0; i < again->getAttributeCount(); ++i)
		if (std::string(again->getAttributeName(i)) == "Affector")
			affectors.push_back(again->getAttributeAsEnumeration(i));
	EXPECT_EQ(affectors, (std::vector<std::string>{"FadeOut", "Spin"}));
	EXPECT_FLOAT_EQ(again->getAttributeAsFloat("FadeOutTime"), 500.0f);
	EXPECT_FLOAT_EQ(again->getAttributeAsFloat("SpinTime"), 1500.0f);
	EXPECT_EQ(again->getAttributeAsColor("TargetColor"), video::SColor(0, 10, 20, 30));
	EXPECT_FLOAT_EQ(again->getAttributeAsFloat("ParticleHeight"), 4.0f);

	// Out-of-range values are corrected on reading.
	again->setAttribute("MaxParticlesPerSecond", 500);
	again->setAttribute("MinParticlesPerSecond", 0);
	// Each component is read as half the box's size on that axis: 2 becomes -2 to 2. The values 0
	// and -3 are not positive and both become 1.
	again->setAttribute("Box", core::vector3df(0, 2, -3));
	copy->deserializeAttributes(again);
	// Fetched again because reading can replace the emitter, which would leave the earlier pointer
	// dangling.
	box = static_cast<IParticleBoxEmitter*>(copy->getEmitter());
	EXPECT_EQ(box->getMaxParticlesPerSecond(), 200u);
	EXPECT_EQ(box->getMinParticlesPerSecond(), 1u);
	EXPECT_EQ(box->getBox(), core::aabbox3df(-1, -2, -1, 1, 2, 1));

	// A sphere is not made again on reading; no "Emitter" keeps what is there.
	again->setAttribute("Emitter", "Sphere", ParticleEmitterTypeNames);
	copy->deserializeAttributes(again);
	EXPECT_EQ(copy->getEmitter(), nullptr);
	IParticleEmitter* point = copy->createPointEmitter(Up, 5, 10, White, White, 2000, 4000, 0);
	copy->setEmitter(point);
	point->drop();
	io::CAttributes* bare = new io::CAttributes();
	bare->addBool("GlobalParticles", true);
	copy->deserializeAttributes(bare);
	// Compared by pointer: the very same emitter must remain, not an equal one built anew.
	EXPECT_EQ(copy->getEmitter(), point);

	// Without an emitter, "Emitter" is written as empty text.
	copy->setEmitter(nullptr);
	io::CAttributes* none = new io::CAttributes();
	copy->serializeAttributes(none);
	EXPECT_STREQ(none->getAttributeAsString("Emitter").c_str(), "");
	attributes->drop();
	again->drop();
	bare->drop();
	none->drop();
}

TEST_F(ParticleSystemTest, DrawingWritesOneQuadPerParticleInOneCall)
{
	// 50 units away is far beyond twice the particle size, so the fade near the camera does not
	// touch the colours checked here. Looking along z also lines the sprites up with the X and Y
	// axes.
	Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
	CParticleSystemSceneNode* node = nullptr;
	FixedEmitter* emitter = addFixed(node);
	node->setParticleSize(core::dimension2d<float>(2.0f, 4.0f));
	node->doParticleSystem(1);
	emitter->offer(3, 100000, core::vector3df(1, 1, 1));
	// The colours must be set before the next step, since that step copies the pending offer.
	for (SParticle& p : emitter->Offer)
		p.color = video::SColor(200, 100, 50, 20);
	node->doParticleSystem(2);
	IParticleAffector* fade = node->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 10);
	node->addAffector(fade);
	fade->drop();
	Smgr->drawAll();
	// Three quads of two triangles each make 6 primitives, and they must arrive in a single call.
	int draws = 0;
	for (const std::string& e : Driver->Events)
		draws += e == "primitives 6";
	EXPECT_EQ(draws, 1);
	const auto* v = static_cast<const video::S3DVertex*>(node->getMeshBuffer()->getVertices());
	ASSERT_EQ(node->getMeshBuffer()->getVertexCount(), 12u);
	// Vertices 1 and 3 are opposite corners of the first quad, so their differences give its full
	// width and height.
	EXPECT_FLOAT_EQ(std::fabs(v[3].Pos.X - v[1].Pos.X), 2.0f);
	EXPECT_FLOAT_EQ(std::fabs(v[3].Pos.Y - v[1].Pos.Y), 4.0f);
	// Entries 6 to 11 belong to the second quad, whose vertices are 4 to 7. With 16-bit indices
	// and four vertices per particle, one buffer can address at most 16384 particles.
	const auto* indices = static_cast<const unsigned short*>(node->getMeshBuffer()->getIndices());
	EXPECT_EQ(std::vector<unsigned short>(indices + 6, indices + 12), (std::vector<unsigned short>{4, 6, 5, 4, 7, 6}));

	// Transparency 0.5 halves the colour toward the fade target at every draw.
	node->setTransparency(0.5f);
	node->render(nullptr);
	// Drawing changes the stored particle, not just its vertices, so repeated calls compound: red
	// goes 200, 100, 50. Fractions are cut, so blue goes 50, 25, 12.
	EXPECT_EQ(node->getParticles()[0].color, video::SColor(100, 50, 25, 10));
	node->render(nullptr);
	EXPECT_EQ(node->getParticles()[0].color, video::SColor(50, 25, 12, 5));
}

// Particles nearer the camera than twice their size fade out, and those within
// their size are not drawn: the rest keep their order in the one draw.
TEST_F(ParticleSystemTest, ParticlesNearTheCameraFadeAndTheNearestAreLeftOut)
{
	Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
	CParticleSystemSceneNode* node = nullptr;
	FixedEmitter* emitter = addFixed(node);
	node->setParticleSize(core::dimension2d<float>(10.0f, 10.0f));
	node->doParticleSystem(1);
	struct Case
	{
		float distance;
		bool drawn;
		unsigned alpha;
	};
	// The alpha scale is (distance - size) / size, held between 0 and 1. With size 10, a distance
	// of 15 gives 0.5 and 200 becomes 100; a distance of 20 gives 1 and leaves 200. At 10 or less
	// the scale is 0 and the particle is skipped.
	const Case cases[] = {
	    {5.0f, false, 0},    // the camera within the sprite
	    {10.0f, false, 0},   // at its size
	    {15.0f, true, 100},  // halfway through the fade
	    {20.0f, true, 200},  // twice its size: as emitted
	    {400.0f, true, 200}, // far
	};
	emitter->offer(5, 100000);
	for (size_t k = 0; k < 5; ++k) {
		emitter->Offer[k].pos = core::vector3df(0, 0, cases[k].distance);
		emitter->Offer[k].color = video::SColor(200, 100, 50, 20);
	}
	node->doParticleSystem(2);
	Driver->Events.clear();
	Smgr->drawAll();
	// Three of the five cases are drawn, so the event looked for is "primitives 6".
	int drawn = 0;
	for (const Case& c : cases)
		drawn += c.drawn;
	int draws = 0;
	for (const std::string& e : Driver->Events)
		draws += e == "primitives " + std::to_string(2 * drawn);
	EXPECT_EQ(draws, 1);
	const auto* v = static_cast<const video::S3DVertex*>(node->getMeshBuffer()->getVertices());
	// Counts drawn particles only: skipped ones leave no gap in the vertex buffer, so quad 0 is
	// the particle at distance 15.
	int quad = 0;
	for (const Case& c : cases) {
		if (!c.drawn)
			continue;
		SCOPED_TRACE(c.distance);
		EXPECT_NEAR(v[quad * 4].Pos.Z, c.distance, 1e-3f);
		for (int k = 0; k < 4; ++k)
			EXPECT_EQ(v[quad * 4 + k].Color.getAlpha(), c.alpha);
		// Only alpha is faded; the other channels stay as emitted.
		EXPECT_EQ(v[quad * 4].Color.getRed(), 100u);
		++quad;
	}
	// The particles themselves keep their colour.
	EXPECT_EQ(node->getParticles()[2].color.getAlpha(), 200u);

	// All of them at the camera: nothing is drawn.
	SParticle* particles = const_cast<SParticle*>(node->getParticles());
	// Moved in place through the cast pointer, as a fresh offer would add to these five instead of
	// moving them. Distance 1 is well within the size of 10.
	for (size_t k = 0; k < 5; ++k)
		particles[k].pos = core::vector3df(0, 0, 1);
	Driver->Events.clear();
	Smgr->drawAll();
	// rfind with position 0 matches only at the start of the string, so this refuses any
	// primitives event whatever its count. The events were cleared above so that the previous draw
	// does not count.
	for (const std::string& e : Driver->Events)
		EXPECT_EQ(e.rfind("primitives", 0), std::string::npos) << e;
}

TEST_F(ParticleSystemTest, ACloneSharesAffectorsAndCopiesTheEmitter)
{
	CParticleSystemSceneNode* node =
	    addWith(add()->createRingEmitter(core::vector3df(1, 2, 3), 5.0f, 1.0f, Up, 3, 7, White, White, 100, 200, 10));
	IParticleAffector* gravity = node->createGravityAffector(core::vector3df(0, -0.03f, 0), 1000);
	node->addAffector(gravity);
	gravity->drop();
	ISceneNode* copy = node->clone();
	auto* particles = static_cast<CParticleSystemSceneNode*>(copy);
	ASSERT_NE(particles->getEmitter(), nullptr);
	// The clone needs an emitter of its own; a shared one would mix the gathered time and particle
	// storage of two systems.
	EXPECT_NE(particles->getEmitter(), node->getEmitter());
	// Radius 5, angle 10 and rate 7 all differ, so a value copied into the wrong field would show.
	auto* ring = static_cast<IParticleRingEmitter*>(particles->getEmitter());
	EXPECT_EQ(ring->getType(), EPET_RING);
	EXPECT_FLOAT_EQ(ring->getRadius(), 5.0f);
	EXPECT_EQ(ring->getMaxAngleDegrees(), 10);
	EXPECT_EQ(ring->getMaxParticlesPerSecond(), 7u);
	copy->drop();
}

TEST_F(ParticleSystemTest, ACloneOfAnAnimatedMeshEmitterHoldsTheOnlyReferenceToItsNodeCopy)
{
	SAnimatedMesh* mesh = scenetest::makeFramedMesh(3);
	IAnimatedMeshSceneNode* source = Smgr->addAnimatedMeshSceneNode(mesh);
	mesh->drop();
	CParticleSystemSceneNode* node = add();
	IParticleAnimatedMeshSceneNodeEmitter* emitter = node->createAnimatedMeshSceneNodeEmitter(
	    source, false, Up, 100.0f, -1, false, 10, 10, White, White, 9000, 9000, 0);
	node->setEmitter(emitter);
	emitter->drop();
	ISceneNode* copy = node->clone();
	auto* copied =
	    static_cast<IParticleAnimatedMeshSceneNodeEmitter*>(static_cast<CParticleSystemSceneNode*>(copy)->getEmitter());
	ASSERT_NE(copied->getAnimatedMeshSceneNode(), nullptr);
	EXPECT_NE(copied->getAnimatedMeshSceneNode(), source);
	// Dropping the copy frees the node copy with it (the leak checker sees the rest).
	EXPECT_EQ(copied->getAnimatedMeshSceneNode()->getReferenceCount(), 1);
	// The test owns the reference returned by clone, so it has to release it.
	copy->drop();
}

// A particle system under the node it emits from: the emitter takes no
// reference to the node, so removing the node frees both.
TEST_F(ParticleSystemTest, AnAnimatedMeshEmitterUnderItsNodeGoesWithIt)
{
	SAnimatedMesh* mesh = scenetest::makeFramedMesh(3);
	IAnimatedMeshSceneNode* source = Smgr->addAnimatedMeshSceneNode(mesh);
	mesh->drop();
	IParticleSystemSceneNode* system = Smgr->addParticleSystemSceneNode(false, source);
	IParticleAnimatedMeshSceneNodeEmitter* emitter = system->createAnimatedMeshSceneNodeEmitter(
	    source, false, Up, 100.0f, -1, false, 10, 10, White, White, 9000, 9000, 0);
	system->setEmitter(emitter);
	emitter->drop();
	// A reference from the emitter would close a ring: the node holds its child system, the system
	// holds the emitter, and the emitter would hold the node. None of them could then reach a
	// count of zero.
	EXPECT_EQ(source->getReferenceCount(), 1) << "the scene's only";

	// Watched through references of our own: the node's last one is ours once
	// it is out of the scene, and dropping it lets its child go.
	source->grab();
	// The extra references keep both objects readable after removal. Removing the source takes its
	// count from 2 to 1, and dropping ours frees it and releases the child, whose count falls from
	// 2 to 1 in turn.
	system->grab();
	source->remove();
	EXPECT_EQ(source->getReferenceCount(), 1);
	source->drop();
	EXPECT_EQ(system->getReferenceCount(), 1);
	system->drop();
}
