#pragma once
// One entry of a first-person camera's key map: an action and the key code
// that triggers it.
namespace engine
{
namespace scene
{

//! The first-person camera's actions.
enum EKEY_ACTION
{
	EKA_MOVE_FORWARD = 0,
	EKA_MOVE_BACKWARD,
	EKA_STRAFE_LEFT,
	EKA_STRAFE_RIGHT,
	EKA_JUMP_UP,
	EKA_CROUCH,
	EKA_COUNT
};

struct SKeyMap
{
	int Action;
	int KeyCode;
};

} // namespace scene
} // namespace engine
