// The camera node: projection settings, the aspect of the render target, the
// view and frustum of each registration, events and the target tracker.
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CCameraTargetTrackerSceneNode.h"
#include "scene/ISceneNodeAnimator.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// Checks the camera node from outside: the projection it builds, the view and frustum it sets when
// the scene is drawn, where its events go and who holds the active camera. CameraScene pairs a
// recording driver of a chosen size with a scene manager, so one test can have two screens. The
// drawing tests run drawAll() and compare the camera's matrices with ones built from the expected
// eye, target and up vector. EventAnimator moves nothing: it counts the events it is offered and
// answers as it was told.
class EventAnimator : public ISceneNodeAnimator
{
public:
	explicit EventAnimator(bool enabled, bool absorbs) : Enabled(enabled), Absorbs(absorbs) {}
	void animateNode(ISceneNode*, unsigned) override {}
	ISceneNodeAnimator* createClone() override { return nullptr; }
	bool isEventReceiverEnabled() const override { return Enabled; }
	bool OnEvent(const SEvent&) override
	{
		++Events;
		return Absorbs;
	}
	// Enabled decides whether the camera offers an event at all, Absorbs whether the event stops
	// here.
	bool Enabled;
	bool Absorbs;
	int Events = 0;
};

struct CameraScene
{
	explicit CameraScene(core::dimension2d<int> size = core::dimension2d<int>(800, 480))
	    : Driver(new scenetest::RecordingDriver(size)), Smgr(new CSceneManager(Driver, nullptr, nullptr))
	{
	}
	~CameraScene()
	{
		// The manager goes first, while the driver it was built on still exists.
		Smgr->drop();
		Driver->drop();
	}
	// Must stay declared before Smgr: members are initialised in this order, and the manager's
	// constructor is handed the driver.
	scenetest::RecordingDriver* Driver;
	CSceneManager* Smgr;
};

} // namespace

TEST(CameraSceneNodeTest, AspectFollowsTheRenderTargetOnceInATree)
{
	// Made without a manager, so there is no render target to ask and the camera shows its
	// built-in values: an aspect of 5 to 3 and a field of view of 72 degrees.
	CCameraSceneNode* loose = new CCameraSceneNode();
	EXPECT_FLOAT_EQ(loose->getAspectRatio(), 1.6666666f);
	EXPECT_FLOAT_EQ(loose->getFOV(), 1.2566371f);
	EXPECT_FLOAT_EQ(loose->getNearValue(), 1.0f);
	EXPECT_FLOAT_EQ(loose->getFarValue(), 3000.0f);
	EXPECT_EQ(loose->getType(), ESNT_CAMERA);
	loose->drop();

	CameraScene landscape;
	EXPECT_FLOAT_EQ(landscape.Smgr->addCameraSceneNode()->getAspectRatio(), 1.6666666f);
	CameraScene portrait(core::dimension2d<int>(480, 800));
	ICameraSceneNode* camera = portrait.Smgr->addCameraSceneNode();
	// 480 / 800, from the size of this scene's own driver.
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 0.6f);
	core::matrix4 expected;
	expected.buildProjectionMatrixPerspectiveFov(1.2566371f, 0.6f, 1.0f, 3000.0f);
	EXPECT_EQ(camera->getProjectionMatrix(), expected);
}

TEST(CameraSceneNodeTest, OrthogonalMagnitudeIsTheHalfHeight)
{
	CCameraSceneNode* camera = new CCameraSceneNode();
	core::matrix4 ortho;
	// Only a start that makes the camera orthogonal; setMAG() below replaces the extent of -1 to
	// 1.
	ortho.buildProjectionMatrixOrtho(-1, 1, -1, 1, 1, 3000);
	camera->setProjectionMatrix(ortho, true);
	EXPECT_TRUE(camera->isOrthogonal());
	camera->setMAG(10.0f);
	const core::matrix4& p = camera->getProjectionMatrix();
	// 20 units high and 33.33 wide.
	EXPECT_NEAR(2.0f / p[0], 33.333f, 1e-3f);
	EXPECT_NEAR(2.0f / p[5], 20.0f, 1e-4f);
	// Depth runs from 0 at the near plane to 1 at the far one: (1 - 1) / 2999 = 0 and (3000 - 1) /
	// 2999 = 1.
	EXPECT_FLOAT_EQ(p[10], 1.0f / 2999.0f);
	EXPECT_FLOAT_EQ(p[14], -1.0f / 2999.0f);
	// With p[15] at 1 and p[11] at 0, w stays 1, so size does not shrink with distance.
	EXPECT_FLOAT_EQ(p[15], 1.0f);
	EXPECT_FLOAT_EQ(p[11], 0.0f);
	camera->drop();
}

TEST(CameraSceneNodeTest, LookingAlongTheUpVectorTiltsTheUpVector)
{
	CameraScene scene;
	ICameraSceneNode* camera =
	    scene.Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 50, 0));
	scene.Smgr->drawAll();
	core::matrix4 expected;
	// An up vector of (0, 1, 0) would be parallel to the view and leave no sideways axis. The
	// camera adds 0.5 to its x, which makes the two differ.
	expected.buildCameraLookAtMatrix(core::vector3df(0, 0, 0), core::vector3df(0, 50, 0), core::vector3df(0.5f, 1, 0));
	EXPECT_EQ(camera->getViewMatrix(), expected);
	// A NaN is unequal to itself, so this loop finds any element spoiled by a zero-length axis.
	for (float element : camera->getViewMatrix().M)
		EXPECT_EQ(element, element);
	EXPECT_EQ(scene.Driver->Transforms[video::ETS_VIEW], expected);
	EXPECT_EQ(scene.Driver->Transforms[video::ETS_PROJECTION], camera->getProjectionMatrix());
}

TEST(CameraSceneNodeTest, AnInvisibleActiveCameraIsNotRegisteredAndKeepsItsLastFrustum)
{
	CameraScene scene;
	ICameraSceneNode* camera = scene.Smgr->addCameraSceneNode();
	scene.Smgr->drawAll();
	// A copy, not a reference: the box is compared after the second draw.
	const core::aabbox3df box = camera->getViewFrustum()->getBoundingBox();
	camera->setVisible(false);
	// A frustum worked out anew would lie around x = 1000, so an unchanged box proves that nothing
	// was recalculated.
	camera->setPosition(core::vector3df(1000, 0, 0));
	scene.Smgr->update(0.0f);
	// The first draw recorded its own transforms; only those of the second may count.
	scene.Driver->Events.clear();
	scene.Smgr->drawAll();
	EXPECT_EQ(std::count(scene.Driver->Events.begin(), scene.Driver->Events.end(), "transform 0"), 0);
	EXPECT_EQ(camera->getViewFrustum()->getBoundingBox(), box);
}

TEST(CameraSceneNodeTest, ReadingAttributesIgnoresTheStoredAspect)
{
	CameraScene scene;
	ICameraSceneNode* camera = scene.Smgr->addCameraSceneNode();
	camera->setFOV(0.5f);
	camera->setTarget(core::vector3df(1, 2, 3));
	io::CAttributes list;
	camera->serializeAttributes(&list);
	// Both values are changed after writing. The far value must be taken and the aspect must not,
	// which shows that the list was read and the aspect left out.
	list.setAttribute("Aspect", 3.0f);
	list.setAttribute("ZFar", 500.0f);
	ICameraSceneNode* other = scene.Smgr->addCameraSceneNode();
	other->deserializeAttributes(&list);
	EXPECT_FLOAT_EQ(other->getFOV(), 0.5f);
	EXPECT_FLOAT_EQ(other->getFarValue(), 500.0f);
	EXPECT_EQ(other->getTarget(), core::vector3df(1, 2, 3));
	// Still 800 / 480, from the driver's size.
	EXPECT_FLOAT_EQ(other->getAspectRatio(), 1.6666666f);
}

TEST(CameraSceneNodeTest, EventsGoToTheFirstAnimatorThatTakesThem)
{
	CameraScene scene;
	ICameraSceneNode* camera = scene.Smgr->addCameraSceneNode();
	EventAnimator* deaf = new EventAnimator(false, true);
	EventAnimator* taker = new EventAnimator(true, true);
	EventAnimator* last = new EventAnimator(true, true);
	for (EventAnimator* a : {deaf, taker, last}) {
		camera->addAnimator(a);
		// The camera holds the animators from here on, so the raw pointers stay usable as long as
		// the camera does.
		a->drop();
	}
	SEvent event = {};
	event.EventType = EET_KEY_INPUT_EVENT;
	EXPECT_TRUE(scene.Smgr->postEventFromUser(event));
	// It would have absorbed the event, but as it is not an enabled receiver it is not even asked.
	EXPECT_EQ(deaf->Events, 0);
	EXPECT_EQ(taker->Events, 1);
	// It would take the event as well, so the order in which animators were added decides.
	EXPECT_EQ(last->Events, 0);

	camera->setInputReceiverEnabled(false);
	EXPECT_FALSE(scene.Smgr->postEventFromUser(event));
	EXPECT_EQ(taker->Events, 1);

	// Events reach animators by way of the active camera, so without one there is nobody to take
	// them.
	scene.Smgr->setActiveCamera(nullptr);
	EXPECT_FALSE(scene.Smgr->postEventFromUser(event));
}

TEST(CameraSceneNodeTest, TheTrackerLooksAtItsNodeOneFrameLate)
{
	CameraScene scene;
	ISceneNode* target = scene.Smgr->addEmptySceneNode();
	target->setPosition(core::vector3df(0, 0, 50));
	ICameraSceneNode* tracker = scene.Smgr->addCameraSceneNodeTargetTraker(nullptr, core::vector3df(0, 0, 0), target);
	EXPECT_EQ(tracker->getType(), ESNT_CAMERA_TARGET_TRACKER);
	EXPECT_EQ(tracker->getTargetNode(), target);
	// One reference is held by the tree and one by the tracker.
	EXPECT_EQ(target->getReferenceCount(), 2);
	EXPECT_EQ(scene.Smgr->getActiveCamera(), tracker);

	scene.Smgr->update(0.0f);
	scene.Smgr->drawAll();
	EXPECT_EQ(tracker->getTarget(), core::vector3df(0, 0, 50));
	target->setPosition(core::vector3df(10, 0, 50));
	scene.Smgr->update(0.0f);
	scene.Smgr->drawAll();
	// The view of this frame was built before the target moved to (10, 0, 50).
	core::matrix4 stale;
	stale.buildCameraLookAtMatrix(core::vector3df(0, 0, 0), core::vector3df(0, 0, 50), core::vector3df(0, 1, 0));
	EXPECT_EQ(tracker->getViewMatrix(), stale);
	// The tracker has by now taken up the new position, although the view of this same frame was
	// still built from the old one.
	EXPECT_EQ(tracker->getTarget(), core::vector3df(10, 0, 50));
}

TEST(CameraSceneNodeTest, AddingACameraMakesItActiveAndReleasesTheOldOne)
{
	CameraScene scene;
	ICameraSceneNode* first = scene.Smgr->addCameraSceneNode();
	// One reference is the tree's, the other the manager's hold on its active camera.
	EXPECT_EQ(first->getReferenceCount(), 2);
	ICameraSceneNode* second = scene.Smgr->addCameraSceneNode();
	EXPECT_EQ(scene.Smgr->getActiveCamera(), second);
	EXPECT_EQ(first->getReferenceCount(), 1);
	// The active camera is held even out of the tree; clearing the scene lets it go.
	second->grab();
	// Of the three references the tree's goes; the test's and the manager's remain.
	second->remove();
	EXPECT_EQ(second->getReferenceCount(), 2);
	scene.Smgr->clear();
	EXPECT_EQ(scene.Smgr->getActiveCamera(), nullptr);
	EXPECT_EQ(second->getReferenceCount(), 1);
	second->drop();
}
