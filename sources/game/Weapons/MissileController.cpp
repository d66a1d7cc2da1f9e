/*
 * Guides one missile from launch to its end and reports the outcome to the target and the owner by
 * messages. The constructor places it and chooses between a drop and an immediate homing start;
 * Update then takes it through the phases, tests for hits, collisions and the end of its lifetime,
 * and calls Finish when the flight ends there. Afterwards the controller stays only for its smoke
 * trail. A lost target is marked by m_target at -1, and the missile then flies on unguided.
 * Messages have to go out before the target or owner they are meant for is cleared.
 */
#include "game/Weapons/MissileController.h"

#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/CEngine.h"
#include "game/Effects/DustTrailFX.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/VyreGame.h"
#include "game/Weapons/WeaponMath.h"

#include "core/engineMath.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"

#include "CSoundPackDef.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
typedef engine::core::vector3d<float> vec3;

bool IsGroundKind(int kind)
{
    return kind >= 1 && kind <= 3;
}

bool CheatEnabled(int n)
{
    VyreGame* game = VyreGame::GetInstance();
    // Before the game object exists every cheat counts as off.
    return game && game->IsThisCheatEnabled(n);
}

// The fight's log names the shooter: "the player" or "unit <index>".
std::string ShooterName(ObjectController* owner)
{
    if (!owner)
        return "nobody";
    if (owner->GetControllerType() == CONTROLLER_PLAYER)
        return "the player";
    return "unit " + std::to_string(owner->m_index);
}

int MissionNumber()
{
    CLevel* level = CLevel::PeekInstance();
    // Missions are indexed from 0 but logged from 1, so a 0 in the log means that there was no
    // level.
    return level ? level->m_missionIndex + 1 : 0;
}

// A lock ends in a frame long after launch: the proportional share of the
// angle left that a missile turns is set per sixtieth of a second of flight,
// so that a slow frame turns as far as the quick frames in its time.
float ShareOfAnglePerFrame(unsigned long ms)
{
    // A frame of one sixtieth turns 1 - 0.8 = 0.2 of the angle. A frame twice as long turns 1 -
    // 0.64 = 0.36, just what two short ones would.
    const float sixtieths = static_cast<float>(ms) * 60.f / 1000.f;
    return 1.f - std::pow(0.8f, sixtieths);
}
} // namespace

MissileController::MissileController(ObjectController* owner, CDynamicObject* target, int lifetime,
                                     const vec3& launchOffset, MISSILE_TYPE kind, int group)
    : m_kind(static_cast<uint8_t>(kind)), m_group(group), m_lifetime(lifetime), m_launchLifetime(lifetime)
{
    const bool ownerIsPlayer = owner && owner->GetControllerType() == CONTROLLER_PLAYER;
    CDynamicObject* from = owner ? owner->GetObject() : nullptr;
    // Without an owner's object the launch offset itself becomes the start position.
    const vec3 start = (from ? from->m_position : vec3()) + launchOffset;
    CDynamicObject* object = weapons::LaunchObject(this, owner, &CLevel::CreateMissile, start);
    m_object = object;
    SetTargetObject(target);
    object->m_enemy = from && from->m_enemy;
    SetSpeed(static_cast<int>(from ? from->m_effectiveSpeed : 0.f));
    object->SetAcceleration(800.f);

    const int ownerKind = owner ? owner->m_unitKind : -1;
    // For an owner of kind 2 the aim at the target takes precedence over the vertical start,
    // whatever the missile's kind. If both positions coincide, the forward direction is left as it
    // was.
    if (ownerKind == 2 && target) {
        vec3 d = target->m_position - start;
        if (d.getLengthSQ() > 0.f)
            object->m_forward = d.normalize();
    } else if (m_kind == MISSILE_VERTICAL || m_kind == MISSILE_VERTICAL_MISS) {
        object->m_forward = vec3(0.f, 0.f, 1.f);
        object->m_rotation = engine::core::quaternion(engine::core::PI / 2.f, 0.f, 0.f);
        object->RecomputeAxes();
        // Set a second time because RecomputeAxes may have changed it; the missile has to start
        // exactly upward.
        object->m_forward = vec3(0.f, 0.f, 1.f);
        if (object->GetSceneNode())
            object->GetSceneNode()->setRotation(object->m_rotation);
    }
    // The smoke trail lives under the scene root, so that it goes on fading
    // after the missile's own node is hidden.
    object->m_trail = new DustTrailFX(object, true, !object->m_enemy, false);
    object->InitParams();
    if (CEngine::s_scene)
        CEngine::s_scene->getRootSceneNode()->addChild(object->m_trail);
    // The root took its own reference in addChild, so this drop leaves the trail to the scene.
    // Without a scene it gives up the only reference held here, which is why the pointer is
    // cleared next.
    object->m_trail->drop();
    if (!CEngine::s_scene)
        object->m_trail = nullptr;

    if (target) {
        SendMsg(MSG_MISSILE_LOCKED, target);
        ObjectController* targetController = target->m_controller;
        m_groundTarget = targetController && IsGroundKind(targetController->m_unitKind);
        // A target without a controller gets radius 0, and no distance is below that, so homing
        // alone cannot score a hit on it.
        m_missileHitRadius = targetController ? targetController->m_hitRadius : 0;
        // With cheat 0 on, a radius of 30 becomes 300000, so the player's missile scores from
        // almost anywhere once homing begins.
        if (ownerIsPlayer && CheatEnabled(0))
            m_missileHitRadius *= 10000;
        // The index and the shooter's name are kept as copies for the log, since target and owner
        // may both be gone when the flight ends.
        m_lockedOn = target->m_index;
        m_shooter = ShooterName(owner);
        m_lockedOnPlayer = targetController && targetController->GetControllerType() == CONTROLLER_PLAYER;
        __App_info("Fight", __LINE__,
                   "mission %d: missile %d (kind %d) of %s launched locked on object %d%s (unit type %d, kind %d) "
                   "%.0f away, hit radius %d",
                   MissionNumber(), m_index, m_kind, m_shooter.c_str(), target->m_index,
                   m_lockedOnPlayer ? ", the player" : "", targetController ? targetController->GetUnitType() : -1,
                   targetController ? targetController->m_unitKind : -1, (target->m_position - start).getLength(),
                   m_missileHitRadius);
    } else if (ownerIsPlayer) {
        __App_info("Fight", __LINE__, "mission %d: missile %d (kind %d) of the player launched without a lock",
                   MissionNumber(), m_index, m_kind);
    }
    // Owners of kind 0 and 4 let the missile fall clear first: 250 ms at 0.2 per ms take it 50
    // units down. For the others, and without an owner (-1), homing starts with the first update.
    if (ownerKind != 0 && ownerKind != 4) {
        m_phase = PHASE_HOMING;
        m_phaseTimer = 0;
        StartHoming();
    } else {
        m_phase = PHASE_DROP;
        m_drift = vec3(0.f, 0.f, -1.f);
        m_driftRate = 0.2f;
        m_phaseTimer = 250;
    }
}

void MissileController::StartHoming()
{
    // The range test relies on the unit kinds standing next to each other in the enum.
    const bool unitKind = m_kind >= MISSILE_UNIT && m_kind <= MISSILE_VERTICAL_MISS;
    const float top = unitKind ? 20000.f : 40000.f;
    m_object->SetSpeedToReach(top);
    m_object->SetAcceleration(unitKind ? 10000.f : 20000.f);
    m_object->m_afterburnerSpeed = top;
}

float MissileController::TurnLimit(unsigned long ms) const
{
    const float speed = m_object ? m_object->m_effectiveSpeed : 0.f;
    // A missile that stands still cannot turn, and the division below needs a speed above zero.
    if (!(speed > 0.f))
        return 0.f;
    // The allowed turn shrinks as the speed grows: 2 degrees per ms at 40000, 4 degrees at 20000.
    // The result is in radians.
    float rate = 80000.f / speed * engine::core::PI / 180.f;
    if (m_kind == MISSILE_UNIT || m_kind == MISSILE_UNIT_MISS)
        rate *= 0.3f;
    else if (m_kind == MISSILE_VERTICAL || m_kind == MISSILE_VERTICAL_MISS)
        rate *= static_cast<float>(15000 - m_lifetime) * 0.00002f;
    // A vertical missile's factor grows as its lifetime runs down: 0 with 15000 ms left, 0.1 with
    // 10000, 0.2 with 5000. With more than 15000 left it is negative, and the lower bound makes
    // that no turn at all.
    return std::max(0.f, rate * static_cast<float>(ms));
}

vec3 MissileController::getTargetOffset(CDynamicObject* target)
{
    // If either of the two stands still, no offset is taken and the aim is the target's own
    // position.
    if (!target || !m_object || !(target->m_effectiveSpeed > 0.f) || !(m_object->m_effectiveSpeed > 0.f))
        return vec3();
    const vec3 tv = target->m_forward * target->m_effectiveSpeed;
    const vec3 mv = m_object->m_forward * m_object->m_effectiveSpeed;
    const float distance = (target->m_position - m_object->m_position).getLength();
    // The length of the velocity difference. At 20000 apart and a difference of 25000 the time is
    // 0.8 s, so a target flying at 1000 is led by 800.
    const float closing = (tv - mv).getLength();
    // Equal velocities would divide by zero (0/0 when the two also meet): the
    // lead is then capped like any long one.
    float t = closing > 0.f ? distance / closing : 1.f;
    // The negated test also catches a value that is not a number. The lead is at most one second
    // of the target's flight.
    if (!(t <= 1.f))
        t = 1.f;
    vec3 offset = tv * t;
    if (!std::isfinite(offset.X) || !std::isfinite(offset.Y) || !std::isfinite(offset.Z)) {
        __App_info("Missile", __LINE__, "warning: the lead on object %d is not a number; none is taken",
                   target->m_index);
        return vec3();
    }
    // The aim point lies 4000 higher until the missile is within 16000 of a ground target, so that
    // the final descent comes late.
    if (m_groundTarget && distance > 16000.f)
        offset.Z += 4000.f;
    return offset;
}

void MissileController::LogEnd(const char* how)
{
    // Only a missile that was launched with a lock is logged, and only once: the first reason
    // given stands and later calls do nothing.
    if (m_lockedOn < 0 || m_endLogged)
        return;
    m_endLogged = true;
    __App_info("Fight", __LINE__, "mission %d: missile %d (kind %d) of %s locked on object %d%s: %s after %d ms",
               MissionNumber(), m_index, m_kind, m_shooter.c_str(), m_lockedOn, m_lockedOnPlayer ? ", the player" : "",
               how, m_launchLifetime - m_lifetime);
}

void MissileController::TrailOff()
{
    if (m_object && m_object->m_trail)
        m_object->m_trail->FireOff();
}

void MissileController::SetMissileMiss()
{
    LogEnd("missed (the flight was called off)");
    m_phase = PHASE_FINISHED;
    TrailOff();
    if (CDynamicObject* target = GetTargetObject())
        SendMsg(MSG_MISSILE_EVADED, target);
    if (m_owner)
        SendMsg(MSG_WEAPON_FINISHED, m_owner);
    // Cleared only now, as both messages above still needed them. Without an owner, no later step
    // can report this weapon as finished again.
    m_target = -1;
    m_owner = nullptr;
}

void MissileController::SetMissileHit()
{
    LogEnd("hit");
    m_phase = PHASE_FINISHED;
    if (CDynamicObject* target = GetTargetObject())
        SendMsg(MSG_MISSILE_HIT, target);
    TrailOff();
    setVisible(false);
}

void MissileController::OnMessage(MsgObject* msg)
{
    ObjectController::OnMessage(msg);
    if (msg->type != MSG_FLARE)
        return;
    if (m_target >= 0)
        LogEnd("flared");
    // The flare does not end the flight: without a target the missile is no longer steered and
    // goes on until it collides or its lifetime runs out.
    m_target = -1;
    if (CLevel* level = CLevel::PeekInstance()) {
        if (ObjectController* sender = level->FindSenderController(msg))
            SendMsg(MSG_MISSILE_DECOYED, sender);
    }
    // The owner is told at once, while the missile is still flying.
    if (m_owner)
        SendMsg(MSG_WEAPON_FINISHED, m_owner);
}

void MissileController::Finish(bool collided, const vec3& normal, bool terrain)
{
    CLevel* level = CLevel::PeekInstance();
    const vec3 at = m_object->m_position;
    // A collision gives a ground explosion along the surface normal, with fire added for anything
    // but terrain. A flight that ended in the air gets the blast animation instead, if the level
    // has an animation manager.
    if (collided) {
        GameFx* fx = GameFx::GetInstance();
        fx->SetGroundExplosion(at, normal, 1.f);
        if (!terrain)
            fx->SetFireParticlesColl(2, at, normal);
    } else if (level && level->m_animationManager) {
        AnimationNode* blast =
            level->m_animationManager->SetNewAnimation(1, false, 0.16f, 0, nullptr, AnimationNode::NoDirection(), at);
        if (blast)
            blast->StartAnim("test1", false);
    }
    SetSpeed(0);
    m_object->SetSpeedToReach(0.f);
    setVisible(false);
    // The camera is moved to another control type only if it was following this missile.
    if (level && level->m_cameraControl.GetNodeTarget() == m_object)
        level->m_cameraControl.SetControlType(4);
    weapons::PlayPositionedSound(soundrow::kPlaneDamage, at, 23333.f);
    m_target = -1;
    TrailOff();
}

void MissileController::Update(unsigned long ms)
{
    if (!m_active || !m_object)
        return;
    CLevel* level = CLevel::PeekInstance();
    m_lastTurn = 0.f;
    // Under camera control type 6 the missile is called off, and the finished branch below then
    // skips the wait for the trail, so the controller retires within this same call.
    if (level && level->m_cameraControl.GetControlType() == 6 && m_phase != PHASE_FINISHED)
        SetMissileMiss();
    // Messages are handled before the target is looked up, so that a flare already counts in this
    // update.
    ProcessMessages();
    CDynamicObject* target = GetTargetObject();
    // Dropping a destroyed target here keeps the later phases from steering toward it or hitting
    // it again.
    if (target && target->m_destroyed) {
        m_target = -1;
        target = nullptr;
    }
    if (m_owner && !m_owner->m_active)
        m_owner = nullptr;

    if (m_phase == PHASE_FINISHED) {
        // The controller stays until its trail has faded (or the lose camera).
        DustTrailFX* trail = m_object->m_trail;
        if (trail && !trail->isDustFinish() && !(level && level->m_cameraControl.GetControlType() == 6))
            return;
        if (trail) {
            // Taking the trail off the root gives up the scene's reference to it, so the pointer
            // must not be used afterwards.
            trail->remove();
            m_object->m_trail = nullptr;
        }
        m_active = false;
        return;
    }

    bool finished = false;
    bool collided = false;
    vec3 hitPoint, normal;
    bool terrain = false;
    const int32_t dt = static_cast<int32_t>(ms);
    if (m_phase == PHASE_DROP) {
        m_object->m_position += m_drift * (m_driftRate * static_cast<float>(ms));
        m_phaseTimer -= dt;
        if (m_phaseTimer <= 0) {
            float top;
            // A missile that has lost its target, or never had one, speeds up more gently and gets
            // the lower top speed.
            if (target) {
                const bool unitKind = m_kind >= MISSILE_UNIT && m_kind <= MISSILE_VERTICAL_MISS;
                top = unitKind ? 20000.f : 40000.f;
                m_object->SetAcceleration(unitKind ? 10000.f : 20000.f);
            } else {
                top = 20000.f;
                m_object->SetAcceleration(5000.f);
            }
            m_object->SetSpeedToReach(top);
            m_object->m_afterburnerSpeed = top;
            m_phaseTimer = 250;
            m_phase = PHASE_BOOST;
        }
    } else if (m_phase == PHASE_BOOST) {
        m_phaseTimer -= dt;
        if (m_phaseTimer <= 0) {
            if (target)
                m_object->SetAcceleration(20000.f);
            // Homing acts after another 50 ms: 250 + 250 + 50 = 550 ms after a dropped launch, and
            // a little later as each phase ends on a whole frame.
            m_phaseTimer = 50;
            m_phase = PHASE_HOMING;
        }
    } else if (m_phase == PHASE_HOMING && target && target->GetVisible()) {
        m_phaseTimer -= dt;
        // The timer is not set again, so once it has run out this block runs on every update with
        // a visible target.
        if (m_phaseTimer <= 0) {
            vec3 aim = target->m_position - m_object->m_position;
            if (m_kind == MISSILE_UNIT_MISS)
                aim -= target->m_forward * 350.f;
            else
                aim += getTargetOffset(target);
            // The hit test uses the closest distance that MinDistOverTime finds, not the present
            // one, and it measures to the target itself, not to the led aim point.
            const float closest = m_object->MinDistOverTime(target, 0.01f);
            if (static_cast<float>(m_missileHitRadius) > closest) {
                LogEnd("hit");
                SendMsg(MSG_MISSILE_HIT, target);
                setVisible(false);
                m_phase = PHASE_FINISHED;
                finished = true;
            } else {
                // The aim is not of length 1, so the limit is a distance: the aim point has to be
                // more than 0.1 units behind the missile.
                const bool overshot = aim.dotProduct(m_object->m_forward) < -0.1f;
                // A vertical missile starts upward and at first turns slowly, so its target may
                // well be behind it. It is spared the overshoot test while at least 10000 ms
                // remain.
                const bool keepsTurning =
                    m_kind == MISSILE_LONG_RANGE ||
                    ((m_kind == MISSILE_VERTICAL || m_kind == MISSILE_VERTICAL_MISS) && m_lifetime >= 10000);
                if (overshot && !keepsTurning) {
                    // A missile that flew past is no evasion of the target and
                    // no loss the owner hears of.
                    LogEnd("missed (flew past)");
                    m_phase = PHASE_FINISHED;
                    m_target = -1;
                    m_owner = nullptr;
                    finished = true;
                } else {
                    // The kinds meant to miss stop steering once the closest distance is below
                    // 5000 and carry on straight.
                    const bool blind =
                        (m_kind == MISSILE_UNIT_MISS || m_kind == MISSILE_VERTICAL_MISS) && closest < 5000.f;
                    if (!blind) {
                        // A copy, because normalize changes the vector in place and TurnToward
                        // below takes the aim at full length.
                        vec3 to = aim;
                        const float turnLimit = TurnLimit(ms);
                        const float angle =
                            to.getLengthSQ() > 0.f
                                ? std::acos(
                                      std::max(-1.f, std::min(1.f, to.normalize().dotProduct(m_object->m_forward))))
                                : 0.f;
                        // The smaller of two turns is used. At 0.5 radians off and one sixtieth of
                        // a second the share is 0.1; at speed 40000 the limit is about 0.58, so
                        // 0.1 is turned.
                        m_lastTurn = weapons::TurnToward(m_object, aim,
                                                         std::min(angle * ShareOfAnglePerFrame(ms), turnLimit), 0.01f);
                    }
                }
            }
        }
    }

    if (!finished) {
        // The whole way since the previous position is tested, so that a fast missile does not
        // skip through something thin between two frames.
        if (level && level->CheckCollision(m_object->m_prevPosition, m_object->m_position, hitPoint, normal, terrain)) {
            collided = true;
            // A defended objective counts the impact as a hit.
            CDynamicObject* t = GetTargetObject();
            if (t && !t->m_destroyed && t->m_controller && t->m_controller->m_defended) {
                LogEnd("hit");
                SendMsg(MSG_MISSILE_HIT, t);
            }
        }
        m_lifetime -= dt;
        if (collided || m_lifetime <= 0) {
            // The reason is worked out before the target is cleared below; afterwards every end
            // would read as a target that was gone.
            if (m_lockedOn >= 0 && !m_endLogged) {
                CDynamicObject* t = GetTargetObject();
                LogEnd(collided           ? (terrain ? "missed (hit the ground)" : "missed (hit an object)")
                       : !t               ? "missed (the target was gone)"
                       : !t->GetVisible() ? "missed (the target was hidden)"
                                          : "missed (its lifetime ran out)");
            }
            m_phase = PHASE_FINISHED;
            m_target = -1;
            m_owner = nullptr;
            finished = true;
        }
    }
    // Finish runs in the update in which the flight ended; later ones return earlier, in the
    // branch that waits for the trail.
    if (m_phase == PHASE_FINISHED && finished)
        Finish(collided, normal, terrain);
}
