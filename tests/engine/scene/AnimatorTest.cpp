// The built-in animators: their motion over time, their attributes and
// copies, and the animator factory's defaults.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "os/Timer.h"
#include "scene/CSceneNodeAnimatorDelete.h"
#include "scene/CSceneNodeAnimatorFlyCircle.h"
#include "scene/CSceneNodeAnimatorFlyStraight.h"
#include "scene/CSceneNodeAnimatorFollowSpline.h"
#include "scene/CSceneNodeAnimatorRotation.h"
#include "scene/CSceneNodeAnimatorTexture.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNodeAnimatorFactory.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// Drives the animators by hand with chosen times and checks where they leave a node, what they
// write to and read from attribute lists, and how their references are counted. The fixture
// supplies one empty node; at() animates it and returns its position, so the motion tests read as
// pairs of time and place. An animator made with new carries one reference, which the test gives
// back with drop(); one attached to a node is held by that node as well. Only the deletion test
// lets the scene manager run the animation, through update() and drawAll().
class AnimatorTest : public scenetest::SceneTest
{
protected:
	AnimatorTest()
	{
		// The timer is static and shared by all tests, so it is set back before anything that
		// might read it is built.
		os::Timer::setTime(0);
		Node = Smgr->addEmptySceneNode();
	}

	// Each call moves the shared Node. The position comes back by value, so an earlier result
	// stays valid when the same animator is asked for another time, even an earlier one.
	core::vector3df at(ISceneNodeAnimator* animator, unsigned time)
	{
		animator->animateNode(Node, time);
		return Node->getPosition();
	}

	// Not grabbed here: the scene tree holds it. A test that lets the node leave the tree must
	// grab it first.
	ISceneNode* Node;
};

} // namespace

TEST_F(AnimatorTest, FlyCircleRunsInThePlaneAcrossItsDirection)
{
	// The last direction has length 3, which shows that the length of the direction does not scale
	// the circle.
	const core::vector3df directions[] = {core::vector3df(0, 1, 0), core::vector3df(1, 0, 0), core::vector3df(0, 0, 3)};
	for (const core::vector3df& direction : directions) {
		CSceneNodeAnimatorFlyCircle* circle =
		    new CSceneNodeAnimatorFlyCircle(100, core::vector3df(1, 2, 3), 10.0f, core::PI / 1000.0f, direction);
		// With a unit axis the dot product below is the distance from the circle's plane, in the
		// same units as the radius.
		core::vector3df axis = direction;
		axis.normalize();
		// At pi / 1000 a millisecond, 350 lies an eighth of a turn after 100, 600 a quarter and
		// 1100 a half.
		for (unsigned t : {100u, 350u, 600u, 1100u}) {
			const core::vector3df offset = at(circle, t) - core::vector3df(1, 2, 3);
			EXPECT_NEAR(offset.getLength(), 10.0f, 1e-4f);
			EXPECT_NEAR(offset.dotProduct(axis), 0.0f, 1e-4f);
		}
		// Half a turn after a thousand milliseconds at pi per second.
		const core::vector3df start = at(circle, 100) - core::vector3df(1, 2, 3);
		const core::vector3df half = at(circle, 1100) - core::vector3df(1, 2, 3);
		// Points half a turn apart lie opposite each other about the centre, so their offsets
		// cancel, wherever on the circle the motion begins.
		EXPECT_TRUE((start + half).equals(core::vector3df(0, 0, 0), 1e-4f));
		circle->drop();
	}
}

TEST_F(AnimatorTest, FlyStraightStopsAtTheEndOrLoops)
{
	CSceneNodeAnimatorFlyStraight* once =
	    new CSceneNodeAnimatorFlyStraight(core::vector3df(0, 0, 0), core::vector3df(100, 0, 0), 1000, false, 500);
	EXPECT_EQ(at(once, 500), core::vector3df(0, 0, 0));
	// A quarter of the way: (750 - 500) / 1000 * 100 = 25.
	EXPECT_EQ(at(once, 750), core::vector3df(25, 0, 0));
	EXPECT_EQ(at(once, 1500), core::vector3df(100, 0, 0));
	EXPECT_EQ(at(once, 9000), core::vector3df(100, 0, 0));
	once->drop();

	CSceneNodeAnimatorFlyStraight* looping =
	    new CSceneNodeAnimatorFlyStraight(core::vector3df(0, 10, 0), core::vector3df(0, 30, 0), 200, true, 0);
	EXPECT_EQ(at(looping, 100), core::vector3df(0, 20, 0));
	// The second round: 250 is 50 past the end of a 200 ms way, and 50 / 200 of the 20 units from
	// 10 gives 15.
	EXPECT_EQ(at(looping, 250), core::vector3df(0, 15, 0));
	EXPECT_EQ(looping->getType(), ESNAT_FLY_STRAIGHT);

	// A file's time for the way of 0 is refused.
	scenetest::ScopedLog log;
	io::CAttributes list;
	// The list names neither end of the way. The halfway point 20 below shows that missing entries
	// leave the old ones in place.
	list.addInt("TimeForWay", 0);
	looping->deserializeAttributes(&list);
	EXPECT_EQ(at(looping, 100), core::vector3df(0, 20, 0));
	EXPECT_TRUE(log.contains("no time for the way"));
	looping->drop();
}

TEST_F(AnimatorTest, FollowSplineOfTwoPointsPassesBothOnTheSecond)
{
	core::array<core::vector3df> points;
	points.push_back(core::vector3df(0, 0, 0));
	points.push_back(core::vector3df(10, 5, 10));
	// Speed 2 passes two points a second: 500 ms is 1.0 and lands on point 1, 1000 ms is 2.0 and
	// wraps round to point 0.
	CSceneNodeAnimatorFollowSpline* spline = new CSceneNodeAnimatorFollowSpline(0, points, 2.0f, 0.5f);
	EXPECT_EQ(at(spline, 0), points[0]);
	EXPECT_EQ(at(spline, 500), points[1]);
	EXPECT_EQ(at(spline, 1000), points[0]);
	const core::vector3df between = at(spline, 250);
	EXPECT_NEAR(between.X, 5.0f, 1e-4f);
	spline->drop();

	core::array<core::vector3df> one;
	one.push_back(core::vector3df(7, 7, 7));
	CSceneNodeAnimatorFollowSpline* single = new CSceneNodeAnimatorFollowSpline(0, one);
	EXPECT_EQ(at(single, 12345), core::vector3df(7, 7, 7));
	single->drop();
}

TEST_F(AnimatorTest, SplinePointsWrittenForAnEditorReadBack)
{
	const struct
	{
		std::vector<core::vector3df> points;
		// Can be smaller than the number of points written, as the third case shows.
		size_t readBack;
	} cases[] = {
	    {{core::vector3df(1, 0, 0), core::vector3df(2, 0, 0)}, 2},
	    {{core::vector3df(1, 0, 0), core::vector3df(2, 0, 0), core::vector3df(3, 0, 0)}, 3},
	    // A real last point (0, 0, 0) is taken for the editor's spare one.
	    {{core::vector3df(1, 0, 0), core::vector3df(2, 0, 0), core::vector3df(0, 0, 0)}, 2},
	};
	io::SAttributeReadWriteOptions editor;
	// The same options go to the writer and the reader: the one adds a spare point at the end, the
	// other has to take it off again.
	editor.Flags = 2;
	for (const auto& c : cases) {
		core::array<core::vector3df> points;
		for (const core::vector3df& p : c.points)
			points.push_back(p);
		CSceneNodeAnimatorFollowSpline* spline = new CSceneNodeAnimatorFollowSpline(0, points, 1.5f, 0.25f);
		io::CAttributes list;
		spline->serializeAttributes(&list, &editor);
		// With two points the list has five entries: two that are not points, the two points and
		// the spare one.
		EXPECT_EQ(list.getAttributeCount(), int(2 + c.points.size() + 1));
		// Starts without points, so whatever is counted afterwards came from the list.
		CSceneNodeAnimatorFollowSpline* copy = new CSceneNodeAnimatorFollowSpline(0, core::array<core::vector3df>());
		copy->deserializeAttributes(&list, &editor);
		EXPECT_EQ(copy->getPoints().size(), c.readBack);
		copy->drop();
		spline->drop();
	}
}

TEST_F(AnimatorTest, RotationAddsTheStepScaledByTenthsOfAMillisecond)
{
	const core::quaternion step(0.01f, 0.02f, 0.0f, 0.001f);
	CSceneNodeAnimatorRotation* rotation = new CSceneNodeAnimatorRotation(0, step);
	rotation->animateNode(Node, 100);
	const core::quaternion& q = Node->getRotation();
	// 100 ms scale the step by 10, and the parts are added one by one to the node's (0, 0, 0, 1):
	// X is 10 * 0.01 = 0.1 and W is 1 + 10 * 0.001 = 1.01. The sum is not normalised.
	EXPECT_FLOAT_EQ(q.X, 0.1f);
	EXPECT_FLOAT_EQ(q.Y, 0.2f);
	EXPECT_FLOAT_EQ(q.W, 1.01f);
	// The same time again changes nothing.
	rotation->animateNode(Node, 100);
	// The scale comes from the time since the previous call, which is zero here.
	EXPECT_FLOAT_EQ(Node->getRotation().X, 0.1f);
	rotation->drop();
}

TEST_F(AnimatorTest, TextureAnimatorWithoutLoopStaysOnTheLast)
{
	core::array<video::ITexture*> textures;
	for (const char* name : {"one", "two", "three"})
		textures.push_back(Driver->addTexture(core::dimension2d<int>(2, 2), name));
	// The texture is dereferenced below for its reference count, so a null must end the test now.
	ASSERT_NE(textures[0], nullptr);
	SMesh* mesh = scenetest::makeBoxMesh({video::EMT_SOLID});
	IMeshSceneNode* node = Smgr->addMeshSceneNode(mesh);
	mesh->drop();
	CSceneNodeAnimatorTexture* animator = new CSceneNodeAnimatorTexture(textures, 100, false, 1000);
	// One reference is the driver's, the other the animator's.
	EXPECT_EQ(textures[0]->getReferenceCount(), 2);
	const struct
	{
		// The index is (time - 1000) / 100 rounded down and held at 2: 1099 gives 0, 1250 gives 2,
		// and 1300 would give 3 but stays on the last.
		unsigned time;
		unsigned texture;
	} cases[] = {{1000, 0}, {1099, 0}, {1100, 1}, {1250, 2}, {1300, 2}, {5000, 2}};
	for (const auto& c : cases) {
		animator->animateNode(node, c.time);
		EXPECT_EQ(node->getMaterial(0)->getTexture(0), textures[c.texture]) << c.time;
	}

	// Written and read back by name.
	{
		// The list is given the driver so that a name can be turned back into a texture. The copy
		// must end up with the very same pointer, not a second texture.
		io::CAttributes list(Driver);
		animator->serializeAttributes(&list);
		CSceneNodeAnimatorTexture* copy = new CSceneNodeAnimatorTexture(core::array<video::ITexture*>(), 50, true, 0);
		copy->deserializeAttributes(&list);
		ASSERT_EQ(copy->getTextures().size(), 3u);
		EXPECT_EQ(copy->getTextures()[1], textures[1]);
		copy->drop();
	}
	animator->drop();
	// Back to the driver's reference alone: the animator, its copy and the list have returned all
	// they took.
	EXPECT_EQ(textures[0]->getReferenceCount(), 1);
}

TEST_F(AnimatorTest, DeletionQueuesTheNodeOnlyAfterItsTime)
{
	ISceneNodeAnimator* deletion = Smgr->createDeleteAnimator(1000);
	Node->addAnimator(deletion);
	deletion->drop();
	// Leaving the tree gives up the tree's reference. Without this one the node could be gone
	// before getParent() is asked below.
	Node->grab();
	Smgr->update(1000.0f);
	Smgr->drawAll();
	// Exactly at 1000 the node still stands; the millisecond added next takes it past its time.
	EXPECT_NE(Node->getParent(), nullptr);
	Smgr->update(1.0f);
	Smgr->drawAll();
	EXPECT_EQ(Node->getParent(), nullptr);
	Node->drop();

	// Not while the manager serves an editor.
	ISceneNode* kept = Smgr->addEmptySceneNode();
	// With a time of 0 it is due at the very next update, so only the editor parameter set below
	// can keep the node.
	ISceneNodeAnimator* second = Smgr->createDeleteAnimator(0);
	kept->addAnimator(second);
	second->drop();
	Smgr->getParameters()->setAttribute(ENGINE_SCENE_MANAGER_IS_EDITOR, true);
	Smgr->update(50.0f);
	Smgr->drawAll();
	EXPECT_NE(kept->getParent(), nullptr);
}

TEST_F(AnimatorTest, TheDefaultFactoryMakesAnimatorsByNameAndAddsThem)
{
	ISceneNodeAnimatorFactory* factory = Smgr->getDefaultSceneNodeAnimatorFactory();
	// Nine types make 8 the last valid index. Index 9, the first one past it, must answer null.
	EXPECT_EQ(factory->getCreatableSceneNodeAnimatorTypeCount(), 9u);
	EXPECT_STREQ(factory->getCreateableSceneNodeAnimatorTypeName(8u), "cameraMaya");
	EXPECT_EQ(factory->getCreateableSceneNodeAnimatorTypeName(9u), nullptr);
	EXPECT_EQ(factory->getCreateableSceneNodeAnimatorType(12), ESNAT_UNKNOWN);
	EXPECT_STREQ(Smgr->getAnimatorTypeName(ESNAT_DELETION), "deletion");

	// The order matters: the loop turns the index into the expected type, so each name must stand
	// at the value of its enumerator.
	const char* made[] = {"flyCircle", "flyStraight", "followSpline", "rotation", "texture", "deletion"};
	for (unsigned i = 0; i < 6; ++i) {
		ISceneNodeAnimator* animator = factory->createSceneNodeAnimator(made[i], Node);
		ASSERT_NE(animator, nullptr) << made[i];
		EXPECT_EQ(animator->getType(), ESCENE_NODE_ANIMATOR_TYPE(i));
		// One reference belongs to the node it was added to and one to the caller, who must drop
		// it.
		EXPECT_EQ(animator->getReferenceCount(), 2);
		// A copy is the same kind, with a reference for the caller.
		ISceneNodeAnimator* copy = animator->createClone();
		EXPECT_EQ(copy->getType(), animator->getType());
		EXPECT_EQ(copy->getReferenceCount(), 1);
		copy->drop();
		animator->drop();
	}
	// The clones were not attached, and the caller's drops left the node's own references alone.
	EXPECT_EQ(Node->getAnimators().size(), 6u);
	// Names are compared with case, so a capital F finds nothing.
	EXPECT_EQ(factory->createSceneNodeAnimator("FlyCircle", Node), nullptr);
	EXPECT_EQ(factory->createSceneNodeAnimator("unknown", nullptr), nullptr);
}
