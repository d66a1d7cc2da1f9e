/*
 * Steers a camera from pointer and key input. OnEvent only records the pointer position and one
 * flag per action; animateNode turns that state into rotation and movement, scaling movement by
 * the time since its last call. With a cursor control, the pointer is put back to the middle after
 * a turn, so its next offset is fresh motion.
 */
#include "scene/CSceneNodeAnimatorCameraFPS.h"

#include "ICursorControl.h"
#include "core/CMatrix4.h"
#include "scene/ICameraSceneNode.h"

namespace engine
{
namespace scene
{

namespace
{

const int PointerMoved = 6;

// Without a cursor control, the event's pixel position over 640 x 480.
core::position2d<float> fromEvent(const SEvent& event)
{
	// The float divisors avoid integer division: pixel (480, 120) gives (0.75, 0.25).
	return core::position2d<float>((event.MouseInput.X - 320) / 640.0f + 0.5f,
	                               (event.MouseInput.Y - 240) / 480.0f + 0.5f);
}

} // namespace

// moveSpeed is divided by 1000 because animateNode multiplies by milliseconds; jumpSpeed is stored
// as given, so it is already per millisecond.
CSceneNodeAnimatorCameraFPS::CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, float rotateSpeed,
                                                         float moveSpeed, float jumpSpeed, const SKeyMap* keyMapArray,
                                                         int keyMapSize, bool noVerticalMovement)
    : CursorControl(cursorControl),
      MaxVerticalAngle(88.0f),
      MoveSpeed(moveSpeed / 1000.0f),
      RotateSpeed(rotateSpeed),
      JumpSpeed(jumpSpeed),
      LastAnimationTime(0),
      FirstUpdate(true),
      NoVerticalMovement(noVerticalMovement),
      CenterCursor(0.0f, 0.0f),
      CursorPos(0.0f, 0.0f)
{
	if (CursorControl)
		CursorControl->grab();
	allKeysUp();
	if (keyMapArray && keyMapSize > 0) {
		for (int i = 0; i < keyMapSize; ++i)
			GivenKeyMap.push_back(keyMapArray[i]);
		setKeyMap(keyMapArray, static_cast<unsigned>(keyMapSize));
	} else {
		// GivenKeyMap stays empty here, so a clone receives a null map and falls back to these
		// defaults too.
		const SCamKeyMap defaults[5] = {{EKA_MOVE_FORWARD, 38},
		                                {EKA_MOVE_BACKWARD, 40},
		                                {EKA_STRAFE_LEFT, 37},
		                                {EKA_STRAFE_RIGHT, 39},
		                                {EKA_JUMP_UP, 74}};
		for (const SCamKeyMap& entry : defaults)
			KeyMap.push_back(entry);
	}
}

CSceneNodeAnimatorCameraFPS::~CSceneNodeAnimatorCameraFPS()
{
	if (CursorControl)
		CursorControl->drop();
}

void CSceneNodeAnimatorCameraFPS::allKeysUp()
{
	for (bool& key : CursorKeys)
		key = false;
}

void CSceneNodeAnimatorCameraFPS::setKeyMap(const SKeyMap* map, unsigned count)
{
	KeyMap.clear();
	// A null map leaves KeyMap empty, and key events then go unhandled.
	for (unsigned i = 0; map && i < count; ++i) {
		// Action later indexes CursorKeys in OnEvent, so values outside the range are dropped
		// here.
		if (map[i].Action < EKA_MOVE_FORWARD || map[i].Action > EKA_JUMP_UP)
			continue;
		SCamKeyMap entry;
		entry.Action = map[i].Action;
		entry.KeyCode = static_cast<unsigned char>(map[i].KeyCode);
		KeyMap.push_back(entry);
	}
}

bool CSceneNodeAnimatorCameraFPS::OnEvent(const SEvent& event)
{
	if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == PointerMoved) {
		CursorPos = CursorControl ? CursorControl->getRelativePosition() : fromEvent(event);
		return true;
	}
	if (event.EventType == EET_KEY_INPUT_EVENT) {
		// The first match ends the search; a key listed twice drives only the earlier entry's
		// action.
		for (unsigned i = 0; i < KeyMap.size(); ++i) {
			if (KeyMap[i].KeyCode == event.KeyInput.Key) {
				CursorKeys[KeyMap[i].Action] = event.KeyInput.PressedDown;
				return true;
			}
		}
	}
	return false;
}

void CSceneNodeAnimatorCameraFPS::animateNode(ISceneNode* node, unsigned timeMs)
{
	if (!node || node->getType() != ESNT_CAMERA)
		return;
	ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(node);

	// Makes the first dt zero, so the camera does not leap by the whole clock value.
	if (FirstUpdate) {
		if (CursorControl) {
			CenterCursor = CursorControl->getRelativePosition();
			CursorPos = CenterCursor;
		}
		LastAnimationTime = timeMs;
		FirstUpdate = false;
	}
	const float dt = static_cast<float>(timeMs - LastAnimationTime);
	LastAnimationTime = timeMs;

	core::vector3df pos = camera->getPosition();
	core::vector3df relativeRotation = (camera->getTarget() - camera->getAbsolutePosition()).getHorizontalAngle();

	if (!CursorControl || !(CursorPos == CenterCursor)) {
		relativeRotation.Y += (0.5f - CursorPos.X) * RotateSpeed;
		relativeRotation.X -= (0.5f - CursorPos.Y) * RotateSpeed;
		// Angles wrap at 360, so with a limit of 88 the allowed pitch is up to 88 or from 272
		// upward: 100 becomes 88 and 260 becomes 272.
		if (relativeRotation.X > MaxVerticalAngle * 2 && relativeRotation.X < 360.0f - MaxVerticalAngle)
			relativeRotation.X = 360.0f - MaxVerticalAngle;
		else if (relativeRotation.X > MaxVerticalAngle && relativeRotation.X < 360.0f - MaxVerticalAngle)
			relativeRotation.X = MaxVerticalAngle;
		if (CursorControl) {
			CursorControl->setPosition(0.5f, 0.5f);
			// Read back instead of assumed to be 0.5, because the test above compares for exact
			// equality.
			CenterCursor = CursorControl->getRelativePosition();
			CursorPos = CenterCursor;
		} else
			CenterCursor = CursorPos;
	}

	core::vector3df target(0.0f, 0.0f, 100.0f);
	core::matrix4 mat;
	mat.setRotationDegrees(core::vector3df(relativeRotation.X, relativeRotation.Y, 0.0f));
	mat.transformVect(target);

	core::vector3df moveDir = target;
	// Rebuilt from yaw alone, so looking up or down changes neither height nor walking speed.
	if (NoVerticalMovement) {
		moveDir.set(0.0f, 0.0f, 100.0f);
		core::matrix4 yaw;
		yaw.setRotationDegrees(core::vector3df(0.0f, relativeRotation.Y, 0.0f));
		yaw.transformVect(moveDir);
	}
	moveDir.normalize();

	if (CursorKeys[EKA_MOVE_FORWARD])
		pos += moveDir * dt * MoveSpeed;
	if (CursorKeys[EKA_MOVE_BACKWARD])
		pos -= moveDir * dt * MoveSpeed;

	// For a view along +Z with +Y up this yields -X, hence left adds and right subtracts.
	core::vector3df strafe = target.crossProduct(camera->getUpVector());
	if (NoVerticalMovement)
		strafe.Y = 0.0f;
	strafe.normalize();
	if (CursorKeys[EKA_STRAFE_LEFT])
		pos += strafe * dt * MoveSpeed;
	if (CursorKeys[EKA_STRAFE_RIGHT])
		pos -= strafe * dt * MoveSpeed;

	if (CursorKeys[EKA_JUMP_UP])
		pos += camera->getUpVector() * dt * JumpSpeed;

	camera->setPosition(pos);
	TargetVector = target;
	// Until here target is only a direction; adding the moved position keeps the view angle while
	// walking.
	camera->setTarget(target + pos);
}

ISceneNodeAnimator* CSceneNodeAnimatorCameraFPS::createClone()
{
	// Scales MoveSpeed back up, since the constructor divides it again.
	return new CSceneNodeAnimatorCameraFPS(CursorControl, RotateSpeed, MoveSpeed * 1000.0f, JumpSpeed,
	                                       GivenKeyMap.size() ? GivenKeyMap.const_pointer() : nullptr,
	                                       static_cast<int>(GivenKeyMap.size()), NoVerticalMovement);
}

} // namespace scene
} // namespace engine
