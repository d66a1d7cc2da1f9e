/*
 * Puts a new weapon object into the level, steers objects frame by frame and hands sounds to the
 * game's sound manager. LaunchObject gives the object its starting axes, and TurnToward later
 * rotates forward and up together, deriving right, the rotation and the scene node from them
 * through RotationFromAxes. The sound functions do nothing, or answer false, while there is no
 * game. Positioned sounds also need a level for its camera, and leave a record of the last one in
 * a variable of this namespace.
 */
#include "game/Weapons/WeaponMath.h"

#include "game/Controllers/ObjectController.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/VyreGame.h"

#include "ISound.h"
#include "core/CMatrix4.h"
#include "scene/ISceneNode.h"

#include <algorithm>
#include <cmath>

namespace weapons
{

// The weapon must exist and create must fill in the object, since both are used at once. The owner
// may be null: the mesh flag is then false and the object keeps the axes it was created with.
CDynamicObject* LaunchObject(ObjectController* weapon, ObjectController* owner,
                             void (CLevel::*create)(CDynamicObject*&, bool), const vec3& start)
{
    CLevel* level = CLevel::GetInstance();
    CDynamicObject* object = nullptr;
    (level->*create)(object, owner && owner->GetControllerType() == CONTROLLER_PLAYER);
    object->m_controller = weapon;
    level->AddObjController(weapon);
    weapon->m_targetable = true;
    weapon->m_owner = owner;
    object->m_position = start;
    // Both positions begin at start, so a movement measured between them is zero before the first
    // update.
    object->m_prevPosition = start;
    object->SetSpawnPos(start);
    CDynamicObject* from = owner ? owner->GetObject() : nullptr;
    if (from) {
        // The rotation drawn by the owner's node comes before the stored one, so the weapon leaves
        // the way its owner is seen.
        object->m_rotation = from->GetSceneNode() ? from->GetSceneNode()->getRotation() : from->m_rotation;
        object->m_forward = from->m_forward;
        object->m_up = from->m_up;
        object->m_right = from->m_right;
    }
    if (engine::scene::ISceneNode* node = object->GetSceneNode()) {
        node->setPosition(start);
        node->setRotation(object->m_rotation);
    }
    return object;
}

engine::core::quaternion RotationFromAxes(const vec3& forward, const vec3& up)
{
    // Columns: the images of the model's x, y and z axes. The model's x is
    // -forward x up turned: (0, -1, 0) x (0, 0, 1) = (-1, 0, 0), so x = forward x up.
    const vec3 x = forward.crossProduct(up);
    // The model faces along -y, so its +y axis lands opposite to forward.
    const vec3 y = -forward;
    engine::core::matrix4 m;
    m[0] = x.X;
    m[1] = x.Y;
    m[2] = x.Z;
    m[4] = y.X;
    m[5] = y.Y;
    m[6] = y.Z;
    m[8] = up.X;
    m[9] = up.Y;
    m[10] = up.Z;
    // The quaternion reads the matrix in getMatrix's layout, the transpose of
    // the one the scene node draws with: so this is the rotation the node draws
    // along these axes.
    return engine::core::quaternion(m);
}

// Rotates forward and up by one quaternion, so they stay a matching pair. With 0.5 radians to go
// and maxTurn 0.1 it turns 0.1; with 0.05 to go it turns just 0.05 and does not overshoot.
float TurnToward(CDynamicObject* object, const vec3& direction, float maxTurn, float deadZone)
{
    if (!object)
        return 0.f;
    vec3 to = direction;
    // Written as a negated test so that a NaN direction is turned away along with a zero one,
    // before normalize.
    if (!(to.getLengthSQ() > 0.f))
        return 0.f;
    to.normalize();
    const vec3 f = object->m_forward;
    // Rounding can push the product of two unit vectors slightly past 1, where acos would give
    // NaN.
    const float cosine = std::max(-1.f, std::min(1.f, f.dotProduct(to)));
    const float angle = std::acos(cosine);
    if (!(angle > deadZone))
        return 0.f;
    vec3 axis = f.crossProduct(to);
    if (!(axis.getLengthSQ() > 1e-12f)) {
        // Straight behind: any axis at right angles to forward will do; up keeps it level.
        axis = object->m_up;
    }
    axis.normalize();
    // A negative maxTurn counts as zero, so the object is not turned the wrong way.
    const float turn = std::min(angle, std::max(0.f, maxTurn));
    engine::core::quaternion step;
    step.fromAngleAxis(turn, axis);
    vec3 forward = step * f;
    vec3 up = step * object->m_up;
    forward.normalize();
    // Keeps up at right angles to forward against rounding.
    up = up - forward * up.dotProduct(forward);
    up.normalize();
    object->m_forward = forward;
    object->m_up = up;
    object->m_right = -forward.crossProduct(up);
    object->m_rotation = RotationFromAxes(forward, up);
    if (object->GetSceneNode())
        object->GetSceneNode()->setRotation(object->m_rotation);
    return turn;
}

void PlayGameSound(int id, bool loop)
{
    VyreGame* game = VyreGame::GetInstance();
    // A negative id means no sound; it is tested before the cast, which would make -1 a huge
    // index.
    if (game && id >= 0)
        game->PlaySound(static_cast<unsigned>(id), loop);
}

void StopGameSound(int id)
{
    VyreGame* game = VyreGame::GetInstance();
    if (game && id >= 0)
        game->StopSound(static_cast<unsigned>(id));
}

bool IsGameSoundPlaying(int id)
{
    VyreGame* game = VyreGame::GetInstance();
    return game && id >= 0 && game->GetSoundStatus(static_cast<unsigned>(id)) == ISound::STATE_PLAYING;
}

namespace
{
PositionedSound s_lastPositionedSound;
} // namespace

const PositionedSound& LastPositionedSound()
{
    return s_lastPositionedSound;
}

void ResetLastPositionedSound()
{
    s_lastPositionedSound = PositionedSound{};
}

void PlayPositionedSound(int id, const vec3& point, float scale)
{
    VyreGame* game = VyreGame::GetInstance();
    CLevel* level = CLevel::PeekInstance();
    // A zero scale is refused because the offset is divided by it.
    if (!game || !level || !(scale != 0.f))
        return;
    const CCameraControl& camera = level->m_cameraControl;
    const vec3 d = point - camera.m_position;
    // The z axis is mirrored for the sound manager, and the listener's vectors below are mirrored
    // to match. An offset of (100, 0, 50) at scale 50 becomes (2, 0, -1).
    const vec3 position(d.X / scale, d.Y / scale, d.Z / -scale);
    s_lastPositionedSound = PositionedSound{id, position, scale};
    game->SetSoundPosition(static_cast<unsigned>(id), position);
    const vec3 back = camera.m_back;
    const vec3 up = camera.m_up;
    game->SetListenerOrientation(vec3(back.X, back.Y, -back.Z), vec3(up.X, up.Y, -up.Z));
    game->PlaySound(static_cast<unsigned>(id), false);
}

} // namespace weapons
