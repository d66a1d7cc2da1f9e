#include "game/Controllers/UnitController.h"

#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Weapons/CPoolObjects.h"
#include "game/Weapons/MissileController.h"
#include "game/Weapons/WeaponMath.h"
#include "gameutil/GameMath.h"

#include "scene/ISceneNode.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>

namespace
{
typedef engine::core::vector3d<float> vec3;
const float kTurnRate = 0.0174533f;

struct TypeRow
{
    int kind;
    int score;
};
TypeRow TypeOf(int unitType)
{
    static const TypeRow kRows[] = {{0, 10}, {0, 20}, {4, 5}, {1, 5},  {1, 10}, {1, 5}, {2, 10},
                                    {2, 20}, {1, 25}, {1, 50}, {1, 0},  {1, 10}, {3, 0}, {1, 10},
                                    {5, 0},  {1, 0},  {3, 0},  {6, 0},  {3, 0},  {4, 0}, {7, 0}};
    if (unitType < 0 || unitType >= static_cast<int>(sizeof(kRows) / sizeof(kRows[0])))
        return {1, 0};
    return kRows[unitType];
}

bool IsGroundKind(int kind)
{
    return kind >= 1 && kind <= 3;
}
} // namespace

UnitController::UnitController(const UnitTemplate& unit, CDynamicObject* object) : ObjectController(object)
{
    const TypeRow row = TypeOf(unit.m_unitType);
    m_unitType = unit.m_unitType;
    m_unitKind = static_cast<signed char>(row.kind);
    m_score = row.score;
    m_energy = static_cast<float>(std::max(0, unit.m_energy));
    m_weaponType = unit.m_weaponType;
    m_threatRadius = unit.m_threatRadius;
    m_detectionRadius = row.kind == 0 ? 200000.f : static_cast<float>(unit.m_threatRadius);
    m_cooldownTime = unit.m_cooldownTime;
    m_missShotChance = unit.m_missShotChance;
    m_lockedIdleChance = unit.m_lockedIdleChance;
    const bool enemy = object && object->m_enemy;
    m_canAttackPlayer = enemy && unit.m_canAttackPlayer;
    m_attackPlayerIfNear = enemy && unit.m_attackPlayerIfNear;
    m_canAttackObjective = unit.m_canAttackObjective;
    m_hasWaypoints = object && object->m_firstWaypoint >= 0;
    // Until its wave has spawned the unit is neither seen nor targeted.
    m_targetable = !(object && object->m_waveTrigger && !object->m_waveTrigger->m_spawned);
    if (IsGroundKind(m_unitKind))
        m_hitRadius = 2000;
    switch (m_unitKind) {
    case 1:
        SetSpeed(3000);
        break;
    case 2:
    case 3:
    case 5:
        SetSpeed(0);
        break;
    case 4:
        SetSpeed(6000);
        break;
    case 6:
    case 7:
        SetSpeed(12000);
        break;
    default:
        break;
    }
    if (m_unitKind == 5 || m_hasWaypoints || IsGroundKind(m_unitKind)) {
        m_mode = MODE_WAYPOINTS;
        m_cooldownTimer = m_cooldownTime;
    } else {
        m_mode = m_unitKind == 6 || m_unitKind == 7 ? MODE_MISSILE_RUN : MODE_PURSUIT;
    }
    m_resumeMode = m_mode;
}

int UnitController::GetControllerType()
{
    return m_object && m_object->m_enemy ? CONTROLLER_ENEMY : CONTROLLER_ALLY;
}

int UnitController::GetPriority()
{
    if (GetControllerType() == CONTROLLER_ENEMY)
        return 1;
    return m_defended ? 2 : 0;
}

int UnitController::GetIconIndex()
{
    switch (m_unitKind) {
    case 1:
        return m_unitType == 4 ? 6 : 3;
    case 2:
        return m_unitType == 6 ? 6 : 4;
    case 3:
        return 5;
    default:
        return m_unitKind >= 8 || m_unitKind < 0 ? 7 : 2;
    }
}

void UnitController::MissileHit()
{
    if (m_energy > 0.f)
        m_energy = std::max(0.f, m_energy - 10.f);
}

void UnitController::CannonHit(int shooter)
{
    if (!(m_energy > 0.f))
        return;
    m_energy = std::max(0.f, m_energy - 1.f);
    m_lastCannonShooter = shooter;
    weapons::PlayPositionedSound(18, GetPosition(), 70000.f);
}

void UnitController::TankGunHit()
{
    if (m_energy > 0.f)
        m_energy = std::max(0.f, m_energy - 3.f);
}

void UnitController::BombHit()
{
    if (m_energy > 0.f)
        m_energy = std::max(0.f, m_energy - 50.f);
}

void UnitController::OutEnergy()
{
    if (!m_object || m_object->m_destroyed)
        return;
    CLevel* level = CLevel::PeekInstance();
    // PENDING(effects): fire particles and big explosions by unit kind.
    if (level && level->m_animationManager) {
        AnimationNode* blast = level->m_animationManager->SetNewAnimation(1, false, 1.f, 0, nullptr,
                                                                          AnimationNode::NoDirection(), GetPosition());
        if (blast)
            blast->StartAnim("anim1", false);
    }
    const float scale = m_unitKind == 4 && !m_crashed ? 23333.f : m_unitKind >= 5 && m_unitKind <= 7 ? 210000.f
                                                                                                    : 70000.f;
    weapons::PlayPositionedSound(14, GetPosition(), scale);
    setVisible(false);
    m_object->m_destroyed = true;
    __App_info("Unit", __LINE__, "unit %d destroyed", m_index);
    if (m_lastCannonShooter >= 0 && level) {
        if (ObjectController* shooter = level->FindObjController(m_lastCannonShooter))
            SendMsg(MSG_KILL, shooter);
        m_lastCannonShooter = -1;
    }
}

void UnitController::MissileLocked(ObjectController*)
{
    if (getRand(0, 100) > m_lockedIdleChance)
        return;
    StartCooldown();
}

void UnitController::StartCooldown()
{
    m_cooldownTimer = 0;
    m_mode = MODE_COOLDOWN;
    m_resumeMode = m_hasWaypoints ? MODE_WAYPOINTS : MODE_PURSUIT;
}

ObjectController* UnitController::FindBestTarget()
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || !m_object)
        return nullptr;
    const int ownType = GetControllerType();
    if (!m_canAttackPlayer || m_canAttackObjective) {
        ObjectController* best = nullptr;
        float bestDistance = 0.f;
        int bestPriority = -1;
        for (ObjectController* c : level->GetControllers()) {
            if (!c || c == this || !c->GetObject())
                continue;
            const int type = c->GetControllerType();
            if (type == ownType || type == CONTROLLER_MISSILE || type == CONTROLLER_BOMB)
                continue;
            if (type == CONTROLLER_PLAYER && !m_canAttackPlayer)
                continue;
            if (type != CONTROLLER_PLAYER) {
                if (m_weaponType == 3 && (c->m_unitKind == 0 || c->m_unitKind == 4))
                    continue;
                if (m_unitKind == 7 && !IsGroundKind(c->m_unitKind))
                    continue;
            }
            const float distance = (c->GetPosition() - GetPosition()).getLength();
            const bool farAllowed = m_unitKind == 0 || m_unitKind == 6 || m_unitKind == 7;
            if (distance > static_cast<float>(m_threatRadius) && !farAllowed)
                continue;
            if (type == CONTROLLER_PLAYER && m_attackPlayerIfNear && distance <= static_cast<float>(m_threatRadius) &&
                !(best && bestPriority > c->GetPriority())) {
                best = c;
                break;
            }
            const int priority = c->GetPriority();
            if (!best || priority > bestPriority || (priority == bestPriority && distance < bestDistance)) {
                best = c;
                bestPriority = priority;
                bestDistance = distance;
            }
        }
        return best;
    }
    ObjectController* player = level->m_playerController;
    if (!player || !player->GetObject())
        return nullptr;
    if (IsGroundKind(m_unitKind))
        return (player->GetPosition() - GetPosition()).getLength() <= static_cast<float>(m_threatRadius) ? player
                                                                                                         : nullptr;
    return m_unitKind == 0 || m_unitKind == 4 ? player : nullptr;
}

void UnitController::FireCannon()
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* target = GetTargetObject();
    if (!level || !target || !m_object || level->m_currentTime - m_lastShotTime <= 300)
        return;
    m_lastShotTime = level->m_currentTime;
    Bullets* shell = level->m_bulletPool ? level->m_bulletPool->GetBullet(false, 4000) : nullptr;
    if (!shell)
        return;
    const vec3 aim = target->m_position +
                     target->m_forward * (target->m_effectiveSpeed * target->m_frameTime * 35.f) +
                     vec3(static_cast<float>(getRand(-50, 50)), static_cast<float>(getRand(-50, 50)),
                          static_cast<float>(getRand(-50, 50)));
    const vec3 muzzle = m_object->m_position + m_object->m_forward * (m_object->m_effectiveSpeed * m_object->m_frameTime * 3.f);
    vec3 direction = aim - m_object->m_position;
    direction.normalize();
    shell->Init(this, muzzle, direction, 11000.f, true, 1600);
}

void UnitController::FireMissile(int)
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* target = GetTargetObject();
    if (!level || !target || m_missileInFlight >= 0)
        return;
    const MISSILE_TYPE kind = m_missShotChance >= getRand(0, 100) ? MISSILE_UNIT_MISS : MISSILE_UNIT;
    m_lastShotTime = level->m_currentTime;
    const vec3 offset = IsGroundKind(m_unitKind) ? vec3(0.f, 0.f, 2000.f) : vec3();
    MissileController* missile = new MissileController(this, target, 15000, offset, kind, -1);
    m_missileInFlight = missile->m_index;
}

void UnitController::FireTankGun()
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* target = GetTargetObject();
    if (!level || !target || level->m_currentTime - m_lastShotTime < static_cast<unsigned>(m_cooldownTime))
        return;
    m_lastShotTime = level->m_currentTime;
    if (getRand(0, 100) > m_missShotChance && target->m_controller)
        SendMsg(MSG_TANK_GUN_HIT, target);
}

bool UnitController::TargetInCone(CDynamicObject* target, float coneFactor, bool& inFront, vec3& d) const
{
    d = target->m_position - m_object->m_position;
    const vec3 along = m_object->m_forward * d.dotProduct(m_object->m_forward);
    const vec3 lateral = d - along;
    inFront = d.dotProduct(m_object->m_forward) > 0.f;
    return lateral.getLength() <= along.getLength() / coneFactor && inFront;
}

void UnitController::UpdatePursuitAI(unsigned long)
{
    CDynamicObject* target = GetTargetObject();
    if (!target) {
        m_mode = m_hasWaypoints ? MODE_WAYPOINTS : MODE_PURSUIT;
        return;
    }
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* o = m_object;
    bool avoiding = false;
    float h = 0.f;
    for (int i = 0; i < 3 && level; ++i) {
        float ground = 0.f;
        if (level->TerrainHeight(o->m_position + o->m_forward * (o->m_effectiveSpeed * static_cast<float>(i)), ground))
            h = ground;
        if (o->m_position.Z - h < 5000.f) {
            avoiding = true;
            break;
        }
    }
    if (avoiding) {
        if (o->m_up.Z >= 0.f && o->m_forward.Z < 0.5f)
            o->m_angularVelocity.X = -kTurnRate;
        else if (o->m_up.Z < 0.f && o->m_forward.Z > -0.5f)
            o->m_angularVelocity.X = kTurnRate;
    }
    bool inFront = false;
    vec3 d;
    const bool cone = TargetInCone(target, 5.f, inFront, d);
    const bool inCone = m_unitKind != 0 || cone;
    m_inCone = inCone && d.getLength() <= m_detectionRadius;
    if (!avoiding && m_inCone && m_weaponType != 0) {
        m_mode = MODE_FIRE;
    }
    if (!inFront && m_prevInFront && m_unitKind == 0) {
        m_cooldownTimer = 0;
        m_resumeMode = MODE_PURSUIT;
        m_mode = MODE_COOLDOWN;
        SetSpeed(7000);
        m_speedAfterCooldown = 4000;
    }
    m_prevInFront = inFront;
    if (m_unitKind != 0)
        return;
    const float right = d.dotProduct(o->m_right);
    const float up = d.dotProduct(o->m_up);
    if (std::fabs(right) > 1000.f && !avoiding)
        o->m_angularVelocity.Y = right > 0.f ? -kTurnRate : kTurnRate;
    if (!avoiding && (!inFront || (std::fabs(right) <= 1000.f && std::fabs(up) > 500.f)))
        o->m_angularVelocity.X = (!inFront || up > 0.f) ? -kTurnRate : kTurnRate;
}

void UnitController::UpdateFireAI(unsigned long)
{
    CDynamicObject* target = GetTargetObject();
    if (!target)
        return;
    bool inFront = false;
    vec3 d;
    const bool cone = (m_unitKind != 0 || TargetInCone(target, 5.f, inFront, d)) &&
                      (target->m_position - m_object->m_position).getLength() <= m_detectionRadius;
    if (cone && m_weaponType == 2) {
        FireCannon();
        return;
    }
    if (cone) {
        CLevel* level = CLevel::PeekInstance();
        if (level && target == level->GetPlayerAircraft())
            __App_info("Unit", __LINE__, "unit %d fires at the player", m_index);
        if (m_weaponType == 1)
            FireMissile(0);
        else if (m_weaponType != 0)
            return;
    }
    m_mode = MODE_COOLDOWN;
    m_cooldownTimer = 0;
    m_resumeMode = m_hasWaypoints ? MODE_WAYPOINTS : MODE_PURSUIT;
}

void UnitController::UpdateGlobalCooldown(unsigned long ms)
{
    m_cooldownTimer += static_cast<int32_t>(ms);
    if (m_cooldownTimer >= m_cooldownTime) {
        m_cooldownTimer = 0;
        m_mode = m_resumeMode;
        if (m_speedAfterCooldown != -1) {
            SetSpeed(m_speedAfterCooldown);
            m_speedAfterCooldown = -1;
        }
    }
}

void UnitController::Update(unsigned long ms)
{
    if (!m_active || !m_object)
        return;
    ProcessMessages();
    if (m_object->m_destroyed) {
        m_active = false;
        return;
    }
    if (!m_targetable) {
        if (m_object->m_waveTrigger && m_object->GetVisible()) {
            m_targetable = true;
            setVisible(true);
        } else {
            return;
        }
    }
    if (!(m_energy > 0.f)) {
        OutEnergy();
        return;
    }
    if (m_mode != MODE_IDLE) {
        if (m_searchTimer < 5000) {
            m_searchTimer += static_cast<int32_t>(ms);
        } else if (m_weaponType != 0) {
            ObjectController* best = FindBestTarget();
            m_target = best && best->GetObject() ? best->GetObject()->m_index : -1;
            m_searchTimer = 0;
        }
    }
    CLevel* level = CLevel::PeekInstance();
    if (IsGroundKind(m_unitKind)) {
        float ground = 0.f;
        if (level && level->TerrainHeight(m_object->m_position, ground))
            m_object->m_position.Z = ground;
    } else if (m_object->m_enemy && level) {
        vec3 hit, normal;
        bool terrain = false;
        if (level->CheckCollision(m_object->m_prevPosition, m_object->m_position, hit, normal, terrain)) {
            m_crashed = true;
            OutEnergy();
            return;
        }
    }
    switch (m_mode) {
    case MODE_WAYPOINTS:
        // PENDING(waypoints): the route is not flown yet; an aircraft with a
        // target pursues it, ground units fire from where they stand.
        if (GetTargetObject()) {
            if (m_unitKind == 0)
                m_mode = MODE_PURSUIT;
            else if (m_weaponType == 2)
                FireCannon();
            else if (m_weaponType == 1) {
                if (m_cooldownTimer < m_cooldownTime)
                    m_cooldownTimer += static_cast<int32_t>(ms);
                else if (m_missileInFlight < 0) {
                    FireMissile(0);
                    m_cooldownTimer = 0;
                }
            } else if (m_weaponType == 3)
                FireTankGun();
        }
        break;
    case MODE_PURSUIT:
        UpdatePursuitAI(ms);
        break;
    case MODE_FIRE:
        UpdateFireAI(ms);
        break;
    case MODE_COOLDOWN:
        UpdateGlobalCooldown(ms);
        break;
    default:
        // PENDING(units): the missile run of kinds 6 and 7.
        break;
    }
    if (m_missileInFlight >= 0 && level) {
        ObjectController* missile = level->FindObjController(m_missileInFlight);
        if (!missile || !missile->m_active)
            m_missileInFlight = -1;
    }
}
