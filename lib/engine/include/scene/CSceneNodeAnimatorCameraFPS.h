#pragma once
// First-person control of a camera node: keys move it (forward, backward,
// strafe, jump) and the pointer turns it. Acts only on camera nodes ('cam_').
// Holds a reference on its cursor control, which may be absent; then pointer
// positions come from the events, mapped over a 640 x 480 area.
#include "core/array.h"
#include "core/position2d.h"
#include "core/vector3d.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/SKeyMap.h"

namespace engine
{
namespace gui
{
class ICursorControl;
} // namespace gui

namespace scene
{

class CSceneNodeAnimatorCameraFPS : public ISceneNodeAnimator
{
public:
	struct SCamKeyMap
	{
		int Action;
		unsigned char KeyCode;
	};

	//! moveSpeed is in units per second. Without a key map (or with size 0)
	//! the arrow keys move and J jumps.
	CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, float rotateSpeed = 100.0f,
	                            float moveSpeed = 500.0f, float jumpSpeed = 0.0f, const SKeyMap* keyMapArray = nullptr,
	                            int keyMapSize = 0, bool noVerticalMovement = false);
	~CSceneNodeAnimatorCameraFPS() override;

	void animateNode(ISceneNode* node, unsigned timeMs) override;
	bool OnEvent(const SEvent& event) override;
	bool isEventReceiverEnabled() const override { return true; }
	ISceneNodeAnimator* createClone() override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_FPS; }

	//! Units per millisecond.
	float getMoveSpeed() const { return MoveSpeed; }
	//! Stored as given (units per millisecond).
	void setMoveSpeed(float speed) { MoveSpeed = speed; }
	float getRotateSpeed() const { return RotateSpeed; }
	void setRotateSpeed(float speed) { RotateSpeed = speed; }
	void setVerticalMovement(bool allow) { NoVerticalMovement = !allow; }
	//! Takes the entries whose action is 0 to 4, in order.
	void setKeyMap(const SKeyMap* map, unsigned count);
	const core::vector3df& getTargetVector() const { return TargetVector; }

private:
	void allKeysUp();

	gui::ICursorControl* CursorControl;
	float MaxVerticalAngle;
	float MoveSpeed;
	float RotateSpeed;
	float JumpSpeed;
	unsigned LastAnimationTime;
	bool FirstUpdate;
	bool NoVerticalMovement;
	core::position2d<float> CenterCursor;
	core::position2d<float> CursorPos;
	bool CursorKeys[EKA_COUNT];
	core::array<SCamKeyMap> KeyMap;
	core::array<SKeyMap> GivenKeyMap;
	core::vector3df TargetVector;
};

} // namespace scene
} // namespace engine
