// The first-person and orbit camera animators driven by pointer and key
// events, without a cursor control.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "scene/CSceneNodeAnimatorCameraFPS.h"
#include "scene/CSceneNodeAnimatorCameraMaya.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNodeAnimatorFactory.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// Feeds made-up mouse and key events to the two camera animators, calls animateNode() with chosen
// times and measures where the camera and its target end up. The animators built directly get a
// null cursor control, so pointer positions reach them only through OnEvent(). An event shows its
// effect on the camera at a following animateNode(), which is why the tests alternate the two
// calls. The last test makes the same animators through the scene manager and the factory.
SEvent pointer(int kind, int x = 320, int y = 240)
{
	SEvent e;
	e.EventType = EET_MOUSE_INPUT_EVENT;
	e.MouseInput.X = x;
	e.MouseInput.Y = y;
	e.MouseInput.Wheel = 0.0f;
	e.MouseInput.Event = kind;
	return e;
}

// Only the code and the direction vary. A key sent as down stays held until the same code is sent
// with down false.
SEvent key(int code, bool down)
{
	SEvent e;
	e.EventType = EET_KEY_INPUT_EVENT;
	e.KeyInput.Char = 0;
	e.KeyInput.Key = code;
	e.KeyInput.PressedDown = down;
	e.KeyInput.Shift = false;
	e.KeyInput.Control = false;
	return e;
}

const int Moved = 6;

} // namespace

class CameraAnimators : public scenetest::SceneTest
{
protected:
	ICameraSceneNode* camera()
	{
		ICameraSceneNode* cam = Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
		// Done by hand because the tests may animate the camera before any scene update has run.
		cam->updateAbsolutePosition();
		return cam;
	}
};

TEST_F(CameraAnimators, FirstPersonWithoutPointerTurnsEveryFrame)
{
	ICameraSceneNode* cam = camera();
	// Lives on the stack, so nothing may take over a reference to it: it is handed to
	// animateNode() and not added to the camera.
	CSceneNodeAnimatorCameraFPS fps(nullptr, 10.0f, 500.0f);
	fps.animateNode(cam, 0);
	const core::vector3df angle = (cam->getTarget() - cam->getPosition()).getHorizontalAngle();
	// Half the turning speed of 10 on each axis, as if the pointer stood half a screen from the
	// middle. The 355 below is -5 brought into the range from 0 to 360.
	EXPECT_NEAR(angle.Y, 5.0f, 1e-3f);
	EXPECT_NEAR(angle.X, 355.0f, 1e-3f);
	EXPECT_NEAR((cam->getTarget() - cam->getPosition()).getLength(), 100.0f, 1e-3f);
}

TEST_F(CameraAnimators, FirstPersonKeysMoveByTimeAndSpeed)
{
	ICameraSceneNode* cam = camera();
	CSceneNodeAnimatorCameraFPS* fps = new CSceneNodeAnimatorCameraFPS(nullptr, 10.0f, 500.0f, 0.0f);
	EXPECT_TRUE(fps->isEventReceiverEnabled());
	// The speed is given per second and kept per millisecond: 500 / 1000.
	EXPECT_FLOAT_EQ(fps->getMoveSpeed(), 0.5f);
	// The pointer in the middle: no turning.
	EXPECT_TRUE(fps->OnEvent(pointer(Moved, 320, 240)));
	EXPECT_FALSE(fps->OnEvent(key(65, true)));
	EXPECT_TRUE(fps->OnEvent(key(38, true)));
	// The first call only sets the time to count from. The second then moves 100 ms * 0.5 = 50
	// units, and the target moves along with the camera.
	fps->animateNode(cam, 1000);
	fps->animateNode(cam, 1100);
	EXPECT_TRUE(cam->getPosition().equals(core::vector3df(0, 0, 50), 1e-3f));
	EXPECT_TRUE(cam->getTarget().equals(core::vector3df(0, 0, 150), 1e-3f));
	fps->OnEvent(key(38, false));

	// Jumping with jump speed 0 stays put; strafing moves sideways.
	EXPECT_TRUE(fps->OnEvent(key(74, true)));
	fps->animateNode(cam, 1200);
	EXPECT_TRUE(cam->getPosition().equals(core::vector3df(0, 0, 50), 1e-3f));
	fps->OnEvent(key(74, false));
	fps->OnEvent(key(37, true));
	fps->animateNode(cam, 1300);
	// Either side is accepted. The distance is again 100 ms * 0.5, and the forward position must
	// not change.
	EXPECT_NEAR(std::fabs(cam->getPosition().X), 50.0f, 1e-3f);
	EXPECT_NEAR(cam->getPosition().Z, 50.0f, 1e-3f);

	ISceneNodeAnimator* copy = fps->createClone();
	EXPECT_FLOAT_EQ(static_cast<CSceneNodeAnimatorCameraFPS*>(copy)->getMoveSpeed(), 0.5f);
	copy->drop();
	fps->drop();
}

TEST_F(CameraAnimators, KeyMapsTakeOnlyMovementActions)
{
	// Key 88 has a bare number as its action and key 67 a named one that this animator does not
	// use; neither is taken.
	const SKeyMap map[] = {{EKA_MOVE_FORWARD, 87}, {7, 88}, {EKA_CROUCH, 67}};
	CSceneNodeAnimatorCameraFPS fps(nullptr, 10.0f, 500.0f, 0.0f, map, 3);
	EXPECT_TRUE(fps.OnEvent(key(87, true)));
	EXPECT_FALSE(fps.OnEvent(key(88, true)));
	EXPECT_FALSE(fps.OnEvent(key(67, true)));
	// Key 38 moves forward by default, but a map passed in replaces the default keys instead of
	// adding to them.
	EXPECT_FALSE(fps.OnEvent(key(38, true)));
}

TEST_F(CameraAnimators, NonCameraNodesAreLeftAlone)
{
	ISceneNode* empty = Smgr->addEmptySceneNode();
	empty->setPosition(core::vector3df(1, 2, 3));
	CSceneNodeAnimatorCameraFPS fps(nullptr);
	// The held key and the second that passes below would move a camera, so an unchanged position
	// means the node's kind was checked.
	fps.OnEvent(key(38, true));
	fps.animateNode(empty, 0);
	fps.animateNode(empty, 1000);
	CSceneNodeAnimatorCameraMaya maya(nullptr);
	maya.animateNode(empty, 0);
	EXPECT_TRUE(empty->getPosition().equals(core::vector3df(1, 2, 3)));
}

TEST_F(CameraAnimators, OrbitZoomStopsAtATenthAndStoresTheUnclampedSum)
{
	ICameraSceneNode* cam = camera();
	Smgr->drawAll(); // the camera's frustum
	CSceneNodeAnimatorCameraMaya maya(nullptr, -1500.0f, 139.9f, 1500.0f);
	maya.animateNode(cam, 0);
	// The camera began 100 away from its target; the first call already brings it to the
	// animator's own starting zoom of 70.
	EXPECT_NEAR((cam->getPosition() - cam->getTarget()).getLength(), 70.0f, 1e-3f);

	EXPECT_TRUE(maya.OnEvent(pointer(2)));
	// A call between press and move lets the drag start at 320, so that the move to 640 counts as
	// half a screen.
	maya.animateNode(cam, 10);
	EXPECT_TRUE(maya.OnEvent(pointer(Moved, 640, 240)));
	maya.animateNode(cam, 20);
	// Half a screen at zoom speed 139.9 takes off 69.95 and leaves 0.05. The camera is held at
	// 0.1, while the stored zoom checked below is the 0.05.
	EXPECT_NEAR((cam->getPosition() - cam->getTarget()).getLength(), 0.1f, 1e-4f);
	EXPECT_TRUE(maya.OnEvent(pointer(5)));
	maya.animateNode(cam, 30);
	EXPECT_NEAR(maya.getCurrentZoom(), 0.05f, 1e-3f);

	// A drag that would end below zero leaves the zoom as it was.
	CSceneNodeAnimatorCameraMaya far(nullptr, -1500.0f, 200.0f, 1500.0f);
	far.animateNode(cam, 0);
	far.OnEvent(pointer(2));
	far.animateNode(cam, 10);
	// Half a screen at speed 200 takes off 100, and 70 - 100 is below zero.
	far.OnEvent(pointer(Moved, 640, 240));
	far.animateNode(cam, 20);
	far.OnEvent(pointer(5));
	far.animateNode(cam, 30);
	EXPECT_FLOAT_EQ(far.getCurrentZoom(), 70.0f);

	// These kinds and keys are not used by the orbit animator, so it leaves them for others.
	EXPECT_FALSE(maya.OnEvent(pointer(7)));
	EXPECT_FALSE(maya.OnEvent(pointer(8)));
	EXPECT_FALSE(maya.OnEvent(key(38, true)));
}

TEST_F(CameraAnimators, OrbitRotationTurnsAroundTheTarget)
{
	ICameraSceneNode* cam = camera();
	Smgr->drawAll();
	// The speed is chosen so that a quarter of the screen makes 90 degrees: from 320 to 480 is 160
	// of 640 pixels.
	CSceneNodeAnimatorCameraMaya maya(nullptr, -90.0f / 0.25f, 200.0f, 1500.0f);
	maya.animateNode(cam, 0);
	maya.OnEvent(pointer(0));
	maya.animateNode(cam, 10);
	// A quarter of the screen to the right: a quarter turn in the XZ plane.
	maya.OnEvent(pointer(Moved, 480, 240));
	maya.animateNode(cam, 20);
	const core::vector3df offset = cam->getPosition() - cam->getTarget();
	EXPECT_NEAR(offset.getLength(), 70.0f, 1e-3f);
	// Either sense of turning is accepted; the quarter turn must bring the whole distance of 70
	// onto the z axis.
	EXPECT_NEAR(std::fabs(offset.Z), 70.0f, 1e-3f);
	EXPECT_NEAR(offset.Y, 0.0f, 1e-3f);
}

TEST_F(CameraAnimators, SceneManagerAndFactoryMakeBoth)
{
	ICameraSceneNode* fps = Smgr->addCameraSceneNodeFPS();
	ASSERT_EQ(fps->getAnimators().size(), 1u);
	EXPECT_EQ((*fps->getAnimators().begin())->getType(), ESNAT_CAMERA_FPS);
	ICameraSceneNode* maya = Smgr->addCameraSceneNodeMaya();
	ASSERT_EQ(maya->getAnimators().size(), 1u);
	EXPECT_EQ((*maya->getAnimators().begin())->getType(), ESNAT_CAMERA_MAYA);
	// The camera added last is the active one.
	EXPECT_EQ(Smgr->getActiveCamera(), maya);

	ISceneNodeAnimatorFactory* factory = Smgr->getDefaultSceneNodeAnimatorFactory();
	ASSERT_NE(factory, nullptr);
	ISceneNodeAnimator* made = factory->createSceneNodeAnimator("cameraFPS", fps);
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->getType(), ESNAT_CAMERA_FPS);
	// The camera keeps its own reference to the new animator; this gives back the caller's.
	made->drop();
	made = factory->createSceneNodeAnimator("cameraMaya", maya);
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->getType(), ESNAT_CAMERA_MAYA);
	made->drop();
}
