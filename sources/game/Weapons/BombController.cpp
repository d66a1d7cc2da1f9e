/*
 * Flies one bomb from release to impact as a small state machine driven by Update. Near the
 * release point the bomb takes over the player's speed; later updates add speed and bend its path
 * toward the target point, until one finds it arrived and sends the messages. The update after
 * that plays the sound and retires the controller. Each phase ends in a break, so one call never
 * runs two of them.
 */
#include "game/Weapons/BombController.h"

#include "game/Effects/GameFx.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Weapons/WeaponMath.h"
#include "platform/GamePadManager.h"

#include "core/engineMath.h"
#include "scene/ISceneNode.h"

#include "CSoundPackDef.h"

namespace
{
const float kArrivalDistance = 500.f;
// The fire key of game pad 0.
const uint32_t kFireKey = 8192;
const float kTopSpeed = 90000.f;
} // namespace

BombController::BombController(ObjectController* owner, const vec3& releasePoint, const vec3& target,
                               const engine::core::array<int>& units, const vec3& offset)
    : m_releasePoint(releasePoint), m_targetPoint(target), m_units(units)
{
    (void)offset;
    m_object = weapons::LaunchObject(this, owner, &CLevel::CreateBomb, releasePoint);
    SetSpeed(500);
    // Update raises the speed itself while the bomb falls, so the object gets no acceleration of
    // its own.
    m_object->SetAcceleration(0.f);
}

void BombController::Steer(unsigned long ms)
{
    // 17 degrees per second, scaled to this update and turned into radians: 16 ms give 0.272
    // degrees, about 0.0047.
    const float limit = static_cast<float>(ms) * 0.017f * engine::core::PI / 180.f;
    // The limit is compared with the angle in degrees, so a turn of more than
    // the limit in degrees is cut to the limit in radians.
    const vec3 to = m_targetPoint - m_object->m_position;
    vec3 dir = to;
    if (!(dir.getLengthSQ() > 0.f))
        return;
    dir.normalize();
    // Rounding can push the product slightly past 1, where acos returns no number.
    const float cosine = std::max(-1.f, std::min(1.f, dir.dotProduct(m_object->m_forward)));
    const float angle = std::acos(cosine);
    const float turn = angle * 180.f / engine::core::PI > limit ? limit : angle;
    weapons::TurnToward(m_object, to, turn, 0.f);
}

void BombController::Explode()
{
    CLevel* level = CLevel::PeekInstance();
    if (m_units.size() == 0) {
        if (m_owner)
            SendMsg(MSG_WEAPON_FINISHED, m_owner);
    } else if (level) {
        // The units were stored by index at release, so one that is no longer found is skipped.
        for (unsigned i = 0; i < m_units.size(); ++i)
            if (ObjectController* unit = level->FindObjController(m_units[i]))
                SendMsg(MSG_BOMB_HIT, unit);
    }
    GameFx::GetInstance()->SetBigGroundExplosion(m_targetPoint, engine::core::vector3d<float>(0.f, 0.f, 1.f), 1.f);
    SetSpeed(0);
    m_object->SetSpeedToReach(0.f);
    setVisible(false);
    // A release of the fire key ends the player's hold, which brings the camera back.
    if (level && level->m_cameraControl.GetNodeTarget() == m_object)
        GamePadManager::GetInstance()->GetGamePad(0)->KeyboardKeyReleased(kFireKey);
    m_phase = PHASE_EXPLODED;
}

void BombController::Update(unsigned long ms)
{
    if (!m_active || !m_object)
        return;
    ProcessMessages();
    if (m_owner && !m_owner->m_active)
        m_owner = nullptr;
    CLevel* level = CLevel::PeekInstance();
    switch (m_phase) {
    case PHASE_RELEASED:
        if ((m_object->m_position - m_releasePoint).getLength() <= kArrivalDistance) {
            CDynamicObject* player = level ? level->GetPlayerAircraft() : nullptr;
            SetSpeed(static_cast<int>(player ? player->m_effectiveSpeed : 0.f));
            m_phase = PHASE_FALLING;
        }
        break;
    case PHASE_FALLING: {
        const bool arrived =
            (m_object->m_position - m_targetPoint).getLength() <= kArrivalDistance || m_object->m_position.Z < 0.f;
        if (!arrived) {
            // The gain follows the elapsed time: 16 ms add 64. From the top speed on nothing more
            // is added.
            if (m_object->m_effectiveSpeed < kTopSpeed)
                m_object->SetSpeed(m_object->m_speed + 4.f * static_cast<float>(ms));
            float ground = 0.f;
            const bool overTerrain = level && level->TerrainHeight(m_object->m_position, ground);
            // Where no terrain height is known the bomb counts as above ground and keeps falling;
            // below a known height it explodes short of the target.
            if (!overTerrain || m_object->m_position.Z >= ground) {
                Steer(ms);
                break;
            }
        }
        Explode();
        Steer(ms);
        break;
    }
    default:
        m_active = false;
        weapons::PlayPositionedSound(soundrow::kEnemyBomb3, m_targetPoint, 70000.f);
        break;
    }
}
