// The player's life: the ceiling and its countdown, the crash into the ground
// or an object, being shot down, the lose camera, the retry request and respawn.
#include "game/Controllers/PlayerController.h"
#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/Effects/GameFx.h"

#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/Tracking/Statistics.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFInGameMenu.h"
#include "game/VyreGame.h"

#include <osp/Log.h>

#include "scene/ISceneNode.h"

#include <cmath>

namespace
{
// Takes the player's aircraft from flight to death and back. UpdateLife drives it: it counts the
// time spent above the ceiling, looks for a crash or spent energy, stages the death once and later
// asks for the retry menu. m_deathTime carries the state: -1 while flying, otherwise the level
// time of the death. ForceDeath only brings m_energy to zero and leaves the rest to the next death
// check in UpdateLife. Respawn sets m_deathTime back to -1, without which no further death would
// be noticed.
typedef engine::core::vector3df vec3;

vec3 Normalised(vec3 v)
{
    return v.normalize();
}
} // namespace

void PlayerController::SetSpawnPosition(const vec3& p, const engine::core::quaternion& q)
{
    if (!m_object)
        return;
    m_object->m_position = p;
    // Both positions must move together: UpdateLife tests the line from the previous position to
    // the current one, so a stale previous position would make the jump to the spawn point count
    // as a flight path and could crash the aircraft on the way.
    m_object->m_prevPosition = p;
    if (m_object->GetSceneNode()) {
        m_object->GetSceneNode()->setPosition(p);
        m_object->GetSceneNode()->setRotation(q);
    }
}

void PlayerController::Respawn()
{
    if (m_object) {
        m_object->m_destroyed = false;
        m_object->SetVisible(true);
        m_object->SetSpeed(10000.f);
        m_object->SetPlaneSpeedState(1);
    }
    m_energy = 100.f;
    m_weaponPack.resetAmmo();
    m_deathTime = -1;
    m_retryAsked = false;
    m_condensationCone = false;
}

void PlayerController::ForceDeath(const vec3& p)
{
    // The zero vector means that no point is given: m_crashPoint then keeps the last flying
    // position that UpdateLife stored.
    if (!(p == vec3(0.f, 0.f, 0.f)))
        m_crashPoint = p;
    m_energy = 0.f;
    VyreGame* game = VyreGame::GetInstance();
    if (game && game->m_hud)
        game->m_hud->HideDialog();
}

void PlayerController::StartOutOfZone()
{
    CLevel* level = CLevel::PeekInstance();
    m_outOfZone = true;
    m_outOfZoneStart = level ? static_cast<int>(level->m_currentTime) : 0;
    VyreGame* game = VyreGame::GetInstance();
    if (game && game->m_hud)
        SendMsg(MSG_HUD_ALERT, game->m_hud, ALERT_OUT_OF_ZONE);
}

void PlayerController::EndOutOfZone()
{
    m_outOfZone = false;
    // A negative start time makes UpdateOutOfZone return at once, so a finished countdown cannot
    // kill.
    m_outOfZoneStart = -1;
    VyreGame* game = VyreGame::GetInstance();
    if (game && game->m_hud)
        SendMsg(MSG_HUD_ALERT, game->m_hud, ALERT_BACK_IN_ZONE);
}

void PlayerController::UpdateOutOfZone(unsigned long)
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || m_outOfZoneStart < 0)
        return;
    if (static_cast<int>(level->m_currentTime) - m_outOfZoneStart > kOutOfZoneMs)
        ForceDeath(vec3(0.f, 0.f, 0.f));
}

void PlayerController::UpdateLife(unsigned long ms)
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* o = m_object;
    if (!level || !o)
        return;
    VyreGame* game = VyreGame::GetInstance();
    SWFHudMenu* hud = game ? game->m_hud : nullptr;
    const int now = static_cast<int>(level->m_currentTime);

    if (m_energy > 0.f && m_outOfZone)
        UpdateOutOfZone(ms);
    // Mission 13's script keeps its second to fourth stages low.
    const int stage = level->m_triggerManager ? level->GetCheckpointID() : 0;
    const float ceiling = level->m_missionIndex == 13 && stage >= 1 && stage <= 3 ? 30000.f : kCeiling;
    if (o->m_position.Z > ceiling) {
        // The flag lets the countdown start once per crossing; without it each frame above the
        // ceiling would restart the clock and it would never run out.
        if (!m_aboveCeiling) {
            m_aboveCeiling = true;
            StartOutOfZone();
        }
    } else if (m_aboveCeiling) {
        m_aboveCeiling = false;
        EndOutOfZone();
    }

    if (m_deathTime == -1) {
        vec3 hit, normal;
        bool terrain = false;
        // The whole path since the last position is tested, not just its end, so a fast aircraft
        // cannot pass through a thin obstacle between two frames.
        const bool crashed = level->CheckCollision(o->m_prevPosition, o->m_position, hit, normal, terrain);
        if (crashed || m_energy <= 0.f) {
            __App_info("Player", __LINE__, "%s at %.1f s of the mission",
                       crashed ? "the player crashed" : "the player was shot down", now / 1000.0);
            Statistics::GetInstance()->OnPlayerDeath();
            if (crashed)
                m_crashPoint = hit;
            o->SetSpeed(0.f);
            o->m_destroyed = true;
            o->m_position -= o->m_forward * 200.f;
            o->SetVisible(false);
            CCameraControl& camera = level->m_cameraControl;
            camera.SetControlType(6);
            camera.SetNodeTarget(o);
            if (hud) {
                hud->HideDialog();
                hud->ShowDeathMessage(crashed ? kCrashedText : kShotDownText, kDeathPanelDelayMs);
            }
            if (crashed) {
                vec3 d(0.f, 0.f, 1.f);
                vec3 n(0.2f, 0.2f, 0.9f);
                // On a slope the camera stands off along the surface normal instead of straight
                // above. With a normal of (0.6, 0, 0.8) it goes 8400 aside and 11200 up from the
                // crash point, and the lose point 15000 aside and 20000 up.
                if (terrain && normal.Z <= 0.8f) {
                    d = normal;
                    n = normal;
                }
                camera.m_position = m_crashPoint + d * 14000.f;
                camera.m_losePoint = m_crashPoint + n * 25000.f;
            } else {
                vec3 d = o->m_forward;
                // The heading is given a fixed upward share before it is normalised: a forward of
                // (1, 0, 0) becomes about (0.93, 0, 0.37), which puts the lose point some 6500
                // ahead and 2600 above.
                d.Z = 0.4f;
                d = Normalised(d);
                camera.m_position = m_crashPoint + vec3(0.f, 0.f, 15000.f);
                camera.m_losePoint = m_crashPoint + d * 7000.f;
            }
            camera.m_lookAt = m_crashPoint;
            m_deathTime = now;
            if (crashed) {
                // Into the sea it throws up a splash too.
                GameFx* effects = GameFx::GetInstance();
                effects->SetWaterSplash(m_crashPoint, 5.f);
                effects->SetGroundExplosion(m_crashPoint, normal, 5.f);
            } else if (AnimationManager* animations = level->m_animationManager) {
                AnimationNode* blast =
                    animations->SetNewAnimation(1, false, 3.f, 0, nullptr, AnimationNode::NoDirection(), m_crashPoint);
                if (blast) {
                    blast->StartAnim("anim1", false);
                    blast->SetFadeOut(50);
                }
            }
            PlayDeathSounds();
            // A crash can happen with energy left; zero here makes UpdateWeapons treat the player
            // as dead too, so targeting and locking stop.
            m_energy = 0.f;
            m_target = -1;
        }
    }
    if (m_deathTime >= 0 && !m_retryAsked && now - m_deathTime > kRetryDelayMs) {
        // The retry menu restarts from the current checkpoint: the respawn waits
        // for the game to resume (without the request, "Last checkpoint" resumed
        // a flight that stayed dead).
        m_retryAsked = true;
        level->m_playerDead = true;
        level->m_respawnRequest = true;
        if (game) {
            game->SetPause(true);
            if (game->m_inGameMenu)
                SendMsg(MSG_OPEN_RETRY_MENU, game->m_inGameMenu);
        }
    }
    // Refreshed only while flying and after the death test, so a shot-down aircraft explodes at
    // its last stored position or at the point ForceDeath gave.
    if (m_deathTime == -1)
        m_crashPoint = o->m_position;

    // The low-altitude warning, outside cinematics.
    float ground = 0.f;
    if (level->m_running && !level->m_cinematic && level->m_terrainNode &&
        level->m_terrainNode->checkHeight(o->m_position, ground) && o->m_position.Z < ground + 10000.f) {
        // The warning is sent again on each update spent low, while the flag lets the all-clear go
        // out only once.
        m_lowAltitude = true;
        if (hud)
            SendMsg(MSG_HUD_ALERT, hud, ALERT_LOW_ALTITUDE);
    } else if (m_lowAltitude) {
        m_lowAltitude = false;
        if (hud)
            SendMsg(MSG_HUD_ALERT, hud, ALERT_LOW_ALTITUDE_OVER);
    }
}
