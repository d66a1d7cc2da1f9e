#pragma once
// Small shared rules of the weapons and the units: a weapon's object made and
// launched, turning an object toward a direction at a limited rate, the
// rotation that gives an object a forward and an up, and sounds placed relative
// to the camera.
#include "core/quaternion.h"
#include "core/vector3d.h"

class CDynamicObject;
class CLevel;
class ObjectController;

namespace weapons
{
typedef engine::core::vector3d<float> vec3;

// A weapon's object made by the level's create (CLevel::CreateMissile or
// CreateBomb; its mesh drawn for the player's own weapons), joined to the
// weapon's controller, which joins the level with its owner and becomes
// targetable; the object starts at start, turned as the owner's object is.
// The controller keeps the answer as its object.
CDynamicObject* LaunchObject(ObjectController* weapon, ObjectController* owner,
                             void (CLevel::*create)(CDynamicObject*&, bool), const vec3& start);

// The rotation whose drawn matrix (the scene node's) takes the model's forward
// (0, -1, 0) to forward and its up (0, 0, 1) to up (both unit length and at
// right angles).
engine::core::quaternion RotationFromAxes(const vec3& forward, const vec3& up);

// Turns the object's forward toward direction by at most maxTurn radians, about
// the axis between them, when the angle between them exceeds deadZone. Forward,
// up, the rotation and the scene node are written. Returns the angle turned.
float TurnToward(CDynamicObject* object, const vec3& direction, float maxTurn, float deadZone);

// Plays the sound once as heard from the level's camera, the distance divided
// by scale (a larger scale sounds nearer).
void PlayPositionedSound(int id, const vec3& point, float scale);
// The last sound played by PlayPositionedSound, for tests and the debugger.
struct PositionedSound
{
    int id = -1;
    vec3 position;
    float scale = 0.f;
};
const PositionedSound& LastPositionedSound();
// The last positioned sound forgotten, as in a fresh process.
void ResetLastPositionedSound();
// Plays (or restarts) a sound of the game's sound manager; nothing without one.
void PlayGameSound(int id, bool loop = false);
void StopGameSound(int id);
bool IsGameSoundPlaying(int id);
} // namespace weapons
