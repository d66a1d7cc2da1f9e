/*
 * Runs a mission unit that the player does not fly, from its setup out of a template to its
 * explosion. Update is the frame's entry point: it handles messages, ends a unit out of energy,
 * looks for a target about every five seconds, holds ground units to the terrain, crashes enemy
 * flyers that hit something, and then hands the frame to one routine according to m_mode. A
 * typical fighter goes from route to pursuit to fire to cooldown and back to m_resumeMode, while
 * kinds 5, 6 and 7 have their mode forced each frame. Targets and missiles are held as indices and
 * looked up again when needed. Damage just lowers m_energy, and the death itself waits for Update.
 */
#include "game/Controllers/UnitController.h"

#include "game/CEngine.h"

#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/Controllers/PlayerController.h"
#include "game/Effects/DustTrailFX.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/CWaypoint.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/Weapons/CPoolObjects.h"
#include "game/Weapons/MissileController.h"
#include "game/Weapons/WeaponMath.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"
#include "gameutil/GameMath.h"

#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"

#include "CSoundPackDef.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>

namespace
{
const float kReadableBlastRange = 20000.f;
// The pursuit's speeds: the cruise after a pass, the top of a chase, the range
// within which the chaser holds its target's speed, and how fast it changes.
const float kCruiseSpeed = 4000.f;
// Caps the speed a chaser copies from its target. CloseIn takes the larger of this result and the
// cruise, so a unit whose default speed is above 16000 is not slowed by it.
const float kChaseSpeed = 16000.f;
const float kCloseRange = 15000.f;
// Speed gained or lost per second of chase: a 20 ms frame changes it by 60 at most.
const float kChaseAcceleration = 3000.f;
typedef engine::core::vector3d<float> vec3;
// One degree in radians. The sign gives the direction: negative X lifts the nose of an upright
// aircraft.
const float kTurnRate = 0.0174533f;

struct TypeRow
{
    // The class that behaviour branches on: 1 to 3 are ground units, 5 waits for a stage and takes
    // off, 6 and 7 run at a target, 0 and 4 are the remaining flyers.
    int kind;
    int score;
    // -1 for a type outside the table, so check it before using it as an index.
    int killRow;
};
// By unit type: its kind, the experience its kill gives the player and the
// debriefing's row the kill counts in. Every type a player can destroy counts
// in a row with a score: buildings and fixed sites (12, 15, 16, 18) as ground
// kills, aircraft taking off (14) and missile units (17, 20) as air kills.
TypeRow TypeOf(int unitType)
{
    enum
    {
        kAir = UnitController::kAirKill,
        kGround = UnitController::kGroundKill,
        kNaval = UnitController::kNavalKill
    };
    // The unit type is the index, so rows must keep their order and a new type goes at the end.
    // Type 17, for example, reads {6, 5, kAir}: kind 6, five points, an air kill.
    static const TypeRow kRows[] = {
        {0, 10, kAir},    {0, 20, kAir},    {4, 5, kAir},    {1, 5, kGround},  {1, 10, kGround}, {1, 5, kGround},
        {2, 10, kGround}, {2, 20, kGround}, {1, 25, kNaval}, {1, 50, kNaval},  {1, 10, kGround}, {1, 10, kNaval},
        {3, 10, kGround}, {1, 10, kNaval},  {5, 10, kAir},   {1, 10, kGround}, {3, 10, kGround}, {6, 5, kAir},
        {3, 10, kGround}, {4, 25, kNaval},  {7, 5, kAir}};
    // An unknown type acts as a ground unit of kind 1 that is worth nothing and counts in no row.
    if (unitType < 0 || unitType >= static_cast<int>(sizeof(kRows) / sizeof(kRows[0])))
        return {1, 0, -1};
    return kRows[unitType];
}

bool IsGroundKind(int kind)
{
    return kind >= 1 && kind <= 3;
}

// Frigates, destroyers, patrol boats and gunboats: they sail at the height the
// mission gives them (the sea's surface), not on the sea floor under it.
bool Sails(int unitType)
{
    return unitType == 8 || unitType == 9 || unitType == 11 || unitType == 13;
}

// The index of the waypoint after the one at index, -1 for none.
int NextWaypointIndex(int index)
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || index < 0 || index >= static_cast<int>(level->m_waypoints.size()))
        return -1;
    // m_next holds a scene ID, not a position in m_waypoints, so it has to be translated before it
    // can be used as an index.
    const int next = level->m_waypoints[static_cast<size_t>(index)].m_next;
    return next == -1 ? -1 : CWaypoint::GetIndexBySceneID(next);
}

const CWaypoint* WaypointAt(int index)
{
    CLevel* level = CLevel::PeekInstance();
    // Index -1, the end of a route, comes back as null, which is how UpdateWaypointAI learns that
    // there is no further leg.
    if (!level || index < 0 || index >= static_cast<int>(level->m_waypoints.size()))
        return nullptr;
    return &level->m_waypoints[static_cast<size_t>(index)];
}

const vec3 kUp(0.f, 0.f, 1.f);

// The burning debris of a helicopter or a missile unit: two bursts of big fire.
void DebrisFires(const vec3& at)
{
    GameFx* fx = GameFx::GetInstance();
    fx->SetFireParticles(1, at, vec3(getRand(-1.f, 1.f), getRand(-1.f, 1.f), getRand(0.5f, 1.f)),
                         static_cast<float>(getRand(4000, 6000)));
    // Its upward part is smaller than the first burst's, so the two fan apart.
    fx->SetFireParticles(1, at, vec3(getRand(-1.f, 1.f), getRand(-1.f, 1.f), getRand(0.3f, 0.6f)),
                         static_cast<float>(getRand(4000, 6000)));
}

// A death's explosion grows with its distance from the eye beyond 20000, so
// that a kill far off (a missile hits up to 250000 away) still shows a blast
// some 70 pixels across instead of a speck.
float ReadableScale(const vec3& at)
{
    engine::scene::ICameraSceneNode* camera = CEngine::GetCamera();
    if (!camera)
        return 1.f;
    const float distance = (at - camera->getAbsolutePosition()).getLength();
    // A blast 100000 away is drawn at scale 5; one 12000 away would get 0.6 and is held at 1, so
    // near blasts keep their size.
    return std::max(1.f, distance / kReadableBlastRange);
}

// The pitch that takes an aircraft's nose up (upright) or down (inverted)
// toward a climb; none when it climbs steeply already.
void PitchUpward(CDynamicObject* o)
{
    // For a unit vector m_forward.Z is the sine of the climb angle, so an upright aircraft is
    // pitched until it climbs at 30 degrees. Past that nothing is written here and the angular
    // velocity keeps its value.
    if (o->m_up.Z >= 0.f && o->m_forward.Z < 0.5f)
        o->m_angularVelocity.X = -kTurnRate;
    else if (o->m_up.Z < 0.f && o->m_forward.Z > -0.5f)
        o->m_angularVelocity.X = kTurnRate;
}
} // namespace

// Gives 0 when there is no level or no terrain at the point, so callers can place a unit by the
// result without testing it.
float UnitController::GroundUnder(const vec3& point)
{
    CLevel* level = CLevel::PeekInstance();
    float ground = 0.f;
    if (!level || !level->TerrainHeight(point, ground))
        return 0.f;
    return ground;
}

int UnitController::ScoreOf(int unitType)
{
    return TypeOf(unitType).score;
}

int UnitController::KillRowOf(int unitType)
{
    return TypeOf(unitType).killRow;
}

// Copies the template's figures, then picks the starting mode. The object may be null; the unit
// then counts as no enemy and has no route.
UnitController::UnitController(const UnitTemplate& unit, CDynamicObject* object) : ObjectController(object)
{
    const TypeRow row = TypeOf(unit.m_unitType);
    m_unitType = unit.m_unitType;
    m_unitKind = static_cast<signed char>(row.kind);
    m_score = row.score;
    // Negative energy becomes 0, and a unit starting with 0 is destroyed by the first Update that
    // gets as far as the energy test.
    m_energy = static_cast<float>(std::max(0, unit.m_energy));
    m_weaponType = unit.m_weaponType;
    m_threatRadius = unit.m_threatRadius;
    // Fighters fire from up to 200000 whatever their template says. The template's m_threatRadius
    // still matters to them in FindBestTarget, where it decides when a near player is taken at
    // once.
    m_detectionRadius = row.kind == 0 ? 200000.f : static_cast<float>(unit.m_threatRadius);
    m_cooldownTime = unit.m_cooldownTime;
    m_missShotChance = unit.m_missShotChance;
    m_lockedIdleChance = unit.m_lockedIdleChance;
    // Both permissions to attack the player need an enemy object, so an ally's template cannot
    // turn it against him.
    const bool enemy = object && object->m_enemy;
    m_canAttackPlayer = enemy && unit.m_canAttackPlayer;
    m_attackPlayerIfNear = enemy && unit.m_attackPlayerIfNear;
    m_canAttackObjective = unit.m_canAttackObjective;
    m_hasWaypoints = object && object->m_firstWaypoint >= 0;
    // Until its wave has spawned the unit is neither seen nor targeted.
    m_targetable = !(object && object->m_waveTrigger && !object->m_waveTrigger->m_spawned);
    // ReachesTargetAt measures against this radius: a missile unit that meets the ground within
    // 2000 of a ground target has struck it.
    if (IsGroundKind(m_unitKind))
        m_hitRadius = 2000;
    // Kind 0 has no case and keeps the speed its object already has. Kind 1 gets 3000 here but is
    // stopped again below when it has no route.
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
    // Types 0 and 1 are named after their model, the others after their type: type 14 uses string
    // 294.
    m_nameStringId = unit.m_unitType == 0 || unit.m_unitType == 1 ? CLevel::GetUnitStringID(unit.m_enemyModelId) + 169
                                                                  : 280 + unit.m_unitType;
    if (m_unitKind == 5)
        m_takeOffStage = unit.m_takeOffStage;
    // Milliseconds between the burst and the failed mission, counted down in
    // UpdateCruiseMissileIA.
    if (m_unitKind == 7)
        m_missileRunCountdown = 500;
    if ((m_unitType == 17 || m_unitType == 20) && object) {
        object->m_trail = new DustTrailFX(object, true, false, false);
        // The scene node keeps the trail alive as its child once drop() gives up the creating
        // reference. Without a node nothing holds it after that, which is why the pointer is
        // cleared below.
        if (engine::scene::ISceneNode* node = object->GetSceneNode())
            node->addChild(object->m_trail);
        object->m_trail->drop();
        if (!object->GetSceneNode())
            object->m_trail = nullptr;
        object->InitParams();
    }
    // Unlike the next branch, kind 5 keeps the rotation it was placed with; its exhaust is later
    // aimed along -m_forward.
    if (m_unitKind == 5) {
        m_mode = MODE_WAYPOINTS;
    } else if (m_hasWaypoints || IsGroundKind(m_unitKind)) {
        m_mode = MODE_WAYPOINTS;
        if (object) {
            // The rotation is overwritten directly, so the axes must be worked out again and the
            // scene node told, or steering and drawing would go by the old heading.
            object->m_rotation = engine::core::quaternion();
            object->RecomputeAxes();
            if (object->GetSceneNode())
                object->GetSceneNode()->setRotation(object->m_rotation);
        }
        // Starts full, so that FireFromRoute can launch the first missile without a wait.
        m_cooldownTimer = m_cooldownTime;
        if (!m_hasWaypoints)
            SetSpeed(0);
    } else {
        m_mode = m_unitKind == 6 || m_unitKind == 7 ? MODE_MISSILE_RUN : MODE_PURSUIT;
    }
    m_resumeMode = m_mode;
    if (m_unitKind == 7) {
        // The strike leaves the allies that cannot stand against it out of the fight.
        CLevel* level = CLevel::PeekInstance();
        // The conditional builds a temporary vector that the loop keeps alive; without a level it
        // is empty and the loop does nothing.
        for (ObjectController* c : level ? level->GetControllers() : std::vector<ObjectController*>()) {
            UnitController* ally = dynamic_cast<UnitController*>(c);
            if (!ally || ally == this || ally->GetControllerType() != CONTROLLER_ALLY || IsGroundKind(ally->m_unitKind))
                continue;
            // Both positions move together, so no path is left between the old place and the new
            // one.
            if (CDynamicObject* o = ally->GetObject())
                o->m_position = o->m_prevPosition = vec3(-10000.f, -10000.f, -10000.f);
            // The ally's own Update turns this into zero energy, and OutEnergy then plays its
            // explosion at the position set above.
            ally->m_loseEnergy = true;
        }
    }
}

// Takes over the backup's whole state but keeps this unit's identity. Index, object and owner are
// saved first because the assignment overwrites them.
void UnitController::RestoreFrom(const UnitController& backup)
{
    const int index = m_index;
    CDynamicObject* object = m_object;
    ObjectController* owner = m_owner;
    *this = backup;
    m_index = index;
    m_object = object;
    m_owner = owner;
    // The missiles locked on the unit and its own missile are gone with the respawn.
    m_lockedMissiles.clear();
    m_missileInFlight = -1;
    m_restored = true;
}

// The side is read from the object each time, so it follows m_enemy; a unit without an object
// counts as an ally.
int UnitController::GetControllerType()
{
    return m_object && m_object->m_enemy ? CONTROLLER_ENEMY : CONTROLLER_ALLY;
}

// FindBestTarget ranks by this before distance: an enemy prefers a defended ally (2) to an
// ordinary one (0), however much nearer the latter is.
int UnitController::GetPriority()
{
    if (GetControllerType() == CONTROLLER_ENEMY)
        return 1;
    return m_defended ? 2 : 0;
}

int UnitController::GetIconIndex()
{
    // The player's current target that the chosen weapon cannot take.
    CLevel* level = CLevel::PeekInstance();
    const auto* player = level ? dynamic_cast<const PlayerController*>(level->m_playerController) : nullptr;
    if (player && m_object && !player->IsValidTarget(m_object->m_index, m_unitKind))
        return 7;
    switch (m_unitKind) {
    case 1:
        return m_unitType == 4 ? 6 : 3;
    case 2:
        return m_unitType == 6 ? 6 : 4;
    case 3:
        return 5;
    default:
        // Kinds 0 and 4 to 7 share icon 2; a kind outside the known range falls back to 7.
        return m_unitKind >= 8 || m_unitKind < 0 ? 7 : 2;
    }
}

// The hit handlers just subtract and stop at 0; Update notices the empty energy and calls
// OutEnergy. The costs are 1 for a cannon shell, 3 for a tank gun, 10 for a missile and 50 for a
// bomb, so a unit with energy 25 survives two missiles and falls to the third.
void UnitController::MissileHit()
{
    if (m_energy > 0.f)
        m_energy = std::max(0.f, m_energy - 10.f);
}

void UnitController::CannonHit(int shooter)
{
    // A shell that arrives after the energy ran out must not replace the shooter who gets the kill
    // in OutEnergy.
    if (!(m_energy > 0.f))
        return;
    m_energy = std::max(0.f, m_energy - 1.f);
    m_lastCannonShooter = shooter;
    weapons::PlayPositionedSound(soundrow::kPlaneGunHit, GetPosition(), 70000.f);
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

// Plays the death that suits the kind, hides the unit and reports a cannon kill. m_destroyed lets
// it run once. A crash has to set m_crashed before the call, since that selects the ground
// explosion for kinds 0 and 4.
void UnitController::OutEnergy()
{
    if (!m_object || m_object->m_destroyed)
        return;
    CLevel* level = CLevel::PeekInstance();
    GameFx* fx = GameFx::GetInstance();
    const vec3 at = GetPosition();
    const float readable = ReadableScale(at);
    if (m_unitKind == 0 && !m_crashed) {
        // The debris carries on along the aircraft's heading at the speed it had.
        fx->SetFireParticles(0, at, m_object->m_forward, m_object->m_effectiveSpeed);
        fx->CreateNewBigExplo(at, readable);
    } else if (m_unitKind == 4 && !m_crashed) {
        DebrisFires(at);
        fx->CreateNewBigExplo(at, readable);
    } else if (m_unitKind == 5) {
        // Offsets from the unit's position and the size of each blast; the pieces lie up to about
        // 8000 away, so that the whole body seems to burst.
        static const struct
        {
            float x, y, z, size;
        } kCluster[] = {{0.f, 0.f, 0.f, 6.f},        {-7000.f, 0.f, 600.f, 5.f}, {6000.f, 400.f, 0.f, 5.f},
                        {-700.f, 7000.f, 0.f, 4.f},  {200.f, -8000.f, 0.f, 4.f}, {0.f, 500.f, -7000.f, 5.f},
                        {200.f, -700.f, 7000.f, 4.f}};
        for (const auto& blast : kCluster)
            fx->CreateNewBigExplo(at + vec3(blast.x, blast.y, blast.z), blast.size);
        fx->InitParticles();
    } else if (m_unitKind == 6 || m_unitKind == 7) {
        DebrisFires(at);
        fx->CreateNewBigExplo(at, 2.f * readable);
    } else {
        // On the ground (also what crashed into it): a ground explosion along
        // up; what falls into the sea throws up a splash too.
        if (m_crashed)
            fx->SetWaterSplash(at, readable);
        fx->SetGroundExplosion(at, kUp,
                               (m_unitKind == 3 && level && level->m_missionIndex == 9 ? 5.f : 1.f) * readable);
    }
    // The sound's range: a third of the usual for a kind 4 unit shot down in the air, three times
    // the usual for kinds 5 to 7.
    const float scale = m_unitKind == 4 && !m_crashed        ? 23333.f
                        : m_unitKind >= 5 && m_unitKind <= 7 ? 210000.f
                                                             : 70000.f;
    weapons::PlayPositionedSound(soundrow::kPlaneExplosion, at, scale);
    setVisible(false);
    m_object->m_destroyed = true;
    if (m_object->m_trail) {
        // The trail leaves the scene here, so the pointer is cleared and a later pass cannot touch
        // it.
        m_object->m_trail->remove();
        m_object->m_trail = nullptr;
    }
    __App_info("Unit", __LINE__, "unit %d destroyed", m_index);
    // The cannon's record reports the kill, unless the killing missile or bomb
    // already reported it to the same shooter.
    if (m_lastCannonShooter >= 0 && m_lastCannonShooter != m_killReportedTo && level) {
        // The shooter may be gone by now, so the lookup can find nothing and the report is
        // dropped.
        if (ObjectController* shooter = level->FindObjController(m_lastCannonShooter))
            SendMsg(MSG_KILL, shooter);
        m_lastCannonShooter = -1;
    }
}

// Being locked on can make the unit break off into a cooldown. A chance of 100 does so each time,
// since the roll does not exceed it; lower values do so less often.
void UnitController::MissileLocked(ObjectController*)
{
    if (getRand(0, 100) > m_lockedIdleChance)
        return;
    StartCooldown();
}

// Discards any cooldown already under way. The way back is the route if there is one, otherwise
// the pursuit. For kinds 5, 6 and 7 Update overrides the mode on the next frame.
void UnitController::StartCooldown()
{
    m_cooldownTimer = 0;
    m_mode = MODE_COOLDOWN;
    m_resumeMode = m_hasWaypoints ? MODE_WAYPOINTS : MODE_PURSUIT;
}

// Either scans all controllers for the highest priority, with ties going to the nearer, or
// considers the player alone. The caller stores the result in m_target.
ObjectController* UnitController::FindBestTarget()
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || !m_object)
        return nullptr;
    const int ownType = GetControllerType();
    // The player-only path below is for units that may attack him but not objectives; everything
    // else has to scan.
    if (!m_canAttackPlayer || m_canAttackObjective) {
        ObjectController* best = nullptr;
        float bestDistance = 0.f;
        int bestPriority = -1;
        for (ObjectController* c : level->GetControllers()) {
            if (!c || c == this || !c->GetObject())
                continue;
            // Skips the unit's own side as well as missiles and bombs in flight.
            const int type = c->GetControllerType();
            if (type == ownType || type == CONTROLLER_MISSILE || type == CONTROLLER_BOMB)
                continue;
            if (type == CONTROLLER_PLAYER && !m_canAttackPlayer)
                continue;
            if (type != CONTROLLER_PLAYER) {
                // Weapon 3, the tank gun, does not aim at flyers of kinds 0 and 4.
                if (m_weaponType == 3 && (c->m_unitKind == 0 || c->m_unitKind == 4))
                    continue;
                if (m_unitKind == 7 && !IsGroundKind(c->m_unitKind))
                    continue;
            }
            const float distance = (c->GetPosition() - GetPosition()).getLength();
            // Kinds 0, 6 and 7 look for targets at any distance; the rest keep to their threat
            // radius.
            const bool farAllowed = m_unitKind == 0 || m_unitKind == 6 || m_unitKind == 7;
            if (distance > static_cast<float>(m_threatRadius) && !farAllowed)
                continue;
            // A player inside the threat radius is taken at once and ends the scan. A unit of
            // higher priority wins just when it stands earlier in the list, so the order of the
            // controllers matters here.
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
    // Fighters and kind 4 chase the player from any distance, while kinds 5 to 7 get no target on
    // this path.
    return m_unitKind == 0 || m_unitKind == 4 ? player : nullptr;
}

// Sends one pooled shell toward a point ahead of the target, with at least 300 ms between shots.
void UnitController::FireCannon()
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* target = GetTargetObject();
    if (!level || !target || !m_object || level->m_currentTime - m_lastShotTime <= 300)
        return;
    // Stamped before the pool is asked, so a pool with no shell to give also costs the full wait.
    m_lastShotTime = level->m_currentTime;
    Bullets* shell = level->m_bulletPool ? level->m_bulletPool->GetBullet(false, 4000) : nullptr;
    if (!shell)
        return;
    // Leads the target by a fixed 35 frames of its travel, whatever the distance, then scatters
    // the aim by up to 50 on each axis.
    const vec3 aim = target->m_position + target->m_forward * (target->m_effectiveSpeed * target->m_frameTime * 35.f) +
                     vec3(static_cast<float>(getRand(-50, 50)), static_cast<float>(getRand(-50, 50)),
                          static_cast<float>(getRand(-50, 50)));
    // Three frames of the unit's own travel ahead, so the shell starts in front of its nose.
    const vec3 muzzle =
        m_object->m_position + m_object->m_forward * (m_object->m_effectiveSpeed * m_object->m_frameTime * 3.f);
    vec3 direction = aim - m_object->m_position;
    direction.normalize();
    shell->Init(this, muzzle, direction, 11000.f, true, 1600);
}

// Launches one homing missile and returns whether it left. While an earlier one is in flight it
// refuses, and UpdateFireAI relies on that to stay quiet about the alert.
bool UnitController::FireMissile(int)
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* target = GetTargetObject();
    if (!level || !target || m_missileInFlight >= 0)
        return false;
    // The miss chance is tested against a roll from 0 to 100, so at 100 each missile is of the
    // missing kind.
    const MISSILE_TYPE kind = m_missShotChance >= getRand(0, 100) ? MISSILE_UNIT_MISS : MISSILE_UNIT;
    m_lastShotTime = level->m_currentTime;
    const vec3 offset = IsGroundKind(m_unitKind) ? vec3(0.f, 0.f, 2000.f) : vec3();
    MissileController* missile = new MissileController(this, target, 15000, offset, kind, -1);
    // Just the index is kept. Update looks it up every frame and frees the slot once the missile
    // is gone.
    m_missileInFlight = missile->m_index;
    return true;
}

// No shell flies: the roll settles hit or miss at once, the blast is shown at the chosen point,
// and a hit is sent to the target as a message.
void UnitController::FireTankGun()
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* target = GetTargetObject();
    // The clamp comes before the cast because a negative cooldown would turn into a huge unsigned
    // number and the gun would stay silent.
    if (!level || !target || !m_object ||
        level->m_currentTime - m_lastShotTime < static_cast<unsigned>(std::max(0, m_cooldownTime)))
        return;
    m_lastShotTime = level->m_currentTime;
    const bool hit = getRand(0, 100) > m_missShotChance;
    vec3 offset;
    if (!hit) {
        // The shell lands off target, at least 1000 away.
        offset = vec3(getRand(0.f, 1.f), getRand(0.f, 1.f), 0.f);
        offset.normalize();
        // A miss lands between 1000 and half the distance away, capped at 10000. At 12000 that is
        // 1000 to 6000; at 1500 the half is 750, and the inner max lifts it to 1000 so the range
        // stays valid.
        const int half = static_cast<int>((target->m_position - m_object->m_position).getLength() / 2.f);
        offset *= static_cast<float>(getRand(1000, std::max(1000, std::min(10000, half))));
    }
    if (level->m_animationManager) {
        AnimationNode* blast = level->m_animationManager->SetNewAnimation(
            1, false, 0.5f, 0, nullptr, AnimationNode::NoDirection(), target->m_position + offset);
        if (blast) {
            blast->StartAnim("anim1", false);
            blast->SetFadeOut(50);
        }
    }
    if (hit && target->m_controller)
        SendMsg(MSG_TANK_GUN_HIT, target);
}

// Splits the way to the target into a part along the nose and a part across it. With factor 5, a
// target 10000 ahead may be up to 2000 to the side, a half-angle of about 11 degrees. It fills
// inFront and d even when the answer is false.
bool UnitController::TargetInCone(CDynamicObject* target, float coneFactor, bool& inFront, vec3& d) const
{
    d = target->m_position - m_object->m_position;
    const vec3 along = m_object->m_forward * d.dotProduct(m_object->m_forward);
    const vec3 lateral = d - along;
    inFront = d.dotProduct(m_object->m_forward) > 0.f;
    // The lengths carry no sign, so a target straight behind would pass the ratio; inFront rules
    // it out.
    return lateral.getLength() <= along.getLength() / coneFactor && inFront;
}

void UnitController::CloseIn(CDynamicObject* target, float distance, unsigned long ms)
{
    // A target ahead that flies faster than the unit's cruise would never be
    // reached: the unit gains on it up to its chase speed, and near it holds
    // the target's speed, so that a pursuit ends in a fight.
    CDynamicObject* o = m_object;
    const float cruise = std::max(kCruiseSpeed, o->m_defaultSpeed);
    const float gain = distance > kCloseRange ? 1.3f : 1.f;
    // A target flying at 10000 is chased at 13000 from beyond 15000 and at 10000 inside it. One at
    // 2000 does not pull the chaser below its cruise.
    const float want = std::max(cruise, std::min(kChaseSpeed, target->m_effectiveSpeed * gain));
    const float step = kChaseAcceleration * static_cast<float>(ms) / 1000.f;
    // The step is limited both ways, so slowing down is as gradual as speeding up.
    o->SetSpeed(o->m_speed + std::max(-step, std::min(step, want - o->m_speed)));
}

// Steers toward the target and decides when to fire or break off. Any kind may go over to fire,
// but the speed, turning and breaking off below the early return and in the overshoot test are for
// kind 0.
void UnitController::UpdatePursuitAI(unsigned long ms)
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
    // Looks at the ground below the unit and at one and two seconds of flight ahead. Where there
    // is no terrain, the last height found stays in use.
    for (int i = 0; i < 3 && level; ++i) {
        float ground = 0.f;
        if (level->TerrainHeight(o->m_position + o->m_forward * (o->m_effectiveSpeed * static_cast<float>(i)), ground))
            h = ground;
        if (o->m_position.Z - h < 5000.f) {
            avoiding = true;
            break;
        }
    }
    if (avoiding)
        PitchUpward(o);
    bool inFront = false;
    vec3 d;
    // Called for every kind, since d and inFront are needed below even where the cone itself does
    // not count.
    const bool cone = TargetInCone(target, 5.f, inFront, d);
    const bool inCone = m_unitKind != 0 || cone;
    m_inCone = inCone && d.getLength() <= m_detectionRadius;
    if (!avoiding && m_inCone && m_weaponType != 0) {
        m_mode = MODE_FIRE;
    }
    // The target was ahead last frame and is now behind: the fighter has overshot. It runs out at
    // 7000 for one cooldown, then comes back to the pursuit at 4000.
    if (!inFront && m_prevInFront && m_unitKind == 0) {
        m_cooldownTimer = 0;
        m_resumeMode = MODE_PURSUIT;
        m_mode = MODE_COOLDOWN;
        SetSpeed(7000);
        m_speedAfterCooldown = 4000;
    }
    // Has to follow the overshoot test, which compares with last frame's value.
    m_prevInFront = inFront;
    if (m_unitKind != 0)
        return;
    if (inFront && !avoiding)
        CloseIn(target, d.getLength(), ms);
    const float right = d.dotProduct(o->m_right);
    const float up = d.dotProduct(o->m_up);
    if (std::fabs(right) > 1000.f && !avoiding)
        o->m_angularVelocity.Y = right > 0.f ? -kTurnRate : kTurnRate;
    // Yaw comes first and pitch waits until the target is within 1000 sideways: one 3000 right and
    // 2000 up is turned to before the nose rises. With the target behind, the nose is pulled up
    // throughout, which loops the fighter round.
    if (!avoiding && (!inFront || (std::fabs(right) <= 1000.f && std::fabs(up) > 500.f)))
        o->m_angularVelocity.X = (!inFront || up > 0.f) ? -kTurnRate : kTurnRate;
}

void UnitController::UpdateFireAI(unsigned long ms)
{
    CDynamicObject* target = GetTargetObject();
    if (!target)
        return;
    bool inFront = false;
    vec3 d;
    // For kinds other than 0 the cone test is skipped and d stays unset; d is read just below for
    // kind 0 alone.
    const bool cone = (m_unitKind != 0 || TargetInCone(target, 5.f, inFront, d)) &&
                      (target->m_position - m_object->m_position).getLength() <= m_detectionRadius;
    // The cannon keeps the unit in fire mode for as long as the target stays in the cone and in
    // range.
    if (cone && m_weaponType == 2) {
        // The gun's shells reach 1600 ahead: an aircraft keeps closing while it fires.
        if (m_unitKind == 0)
            CloseIn(target, d.getLength(), ms);
        FireCannon();
        return;
    }
    if (cone) {
        CLevel* level = CLevel::PeekInstance();
        VyreGame* game = VyreGame::GetInstance();
        const bool atPlayer = level && target == level->GetPlayerAircraft();
        if (atPlayer)
            __App_info("Unit", __LINE__, "unit %d fires at the player", m_index);
        // The incoming alert (and the HUD's alarm with it) follows a missile
        // that has left: none while the unit's last one is still in flight,
        // none from a weapon that launches nothing.
        const bool launched = m_weaponType == 1 && FireMissile(0);
        if (launched && atPlayer && game && game->m_hud)
            SendMsg(MSG_HUD_ALERT, game->m_hud, ALERT_MISSILE_INCOMING);
        if (m_weaponType != 1 && m_weaponType != 0)
            return;
    }
    // Reached when the target has left the cone or the range, and after a missile attempt whether
    // or not one was launched.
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
        // -1 means no speed change is waiting; the overshoot in UpdatePursuitAI sets a real value.
        if (m_speedAfterCooldown != -1) {
            SetSpeed(m_speedAfterCooldown);
            m_speedAfterCooldown = -1;
        }
        return;
    }
    CLevel* level = CLevel::PeekInstance();
    if (m_unitKind != 0 || !m_object || !level || !level->m_terrainNode)
        return;
    // The climb while cooling down: high above a look-ahead point, or whenever
    // the farthest one lies over the terrain.
    CDynamicObject* o = m_object;
    bool climb = false;
    for (int i = 0; i < 3 && !climb; ++i) {
        float h = 0.f;
        const bool found =
            level->TerrainHeight(o->m_position + o->m_forward * (o->m_effectiveSpeed * static_cast<float>(i)), h);
        if (!found)
            h = 0.f;
        climb = o->m_position.Z - h > 5000.f || (i == 2 && found);
    }
    if (climb)
        PitchUpward(o);
}

// Flies kinds 6 and 7 to their target. It searches anew every frame, so the run moves on to
// another target when the old one drops out, and it keeps m_target current for ReachesTargetAt.
void UnitController::UpdateCruiseMissileIA(unsigned long ms)
{
    CLevel* level = CLevel::PeekInstance();
    ObjectController* target = FindBestTarget();
    if (!target || !target->GetObject() || m_missileRunDone || !m_object || !level)
        return;
    m_target = target->GetObject()->m_index;
    if (m_detonated) {
        if (m_unitKind == 7) {
            m_missileRunCountdown -= static_cast<int32_t>(ms);
            if (m_missileRunCountdown <= 0) {
                __App_info("Unit", __LINE__, "mission failed (unit %d struck its target) at %.1f s of the mission",
                           m_index, level->m_currentTime / 1000.0);
                level->ForceMissionFail();
                m_missileRunDone = true;
            }
        }
        return;
    }
    vec3 d = target->GetPosition() - m_object->m_position;
    const float frameTravel =
        static_cast<float>(static_cast<int>(m_object->m_effectiveSpeed / 1000.f * static_cast<float>(ms)));
    // Closer than one frame's travel, the next step would carry it past. At 12000 and 16 ms that
    // is 192.
    if (d.getLength() < frameTravel) {
        ReachTarget(target);
        return;
    }
    // The turn limit below divides by the speed.
    if (!(m_object->m_effectiveSpeed > 0.f))
        return;
    d.normalize();
    // Rounding can push the dot product slightly past 1, where acos gives no number, hence the
    // clamp.
    const float angle = std::acos(std::max(-1.f, std::min(1.f, d.dotProduct(m_object->m_forward))));
    const float limit = 1000.f / m_object->m_effectiveSpeed * engine::core::PI / 180.f * static_cast<float>(ms);
    // Turns a fifth of the remaining angle, up to a limit that shrinks with speed. At 12000 and 16
    // ms the limit is about 1.33 degrees: 10 degrees off would give 2 and is held at 1.33, while 3
    // degrees off gives 0.6.
    weapons::TurnToward(m_object, d, std::min(angle * 0.2f, limit), 0.f);
}

void UnitController::ReachTarget(ObjectController* target)
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || !m_object)
        return;
    // Kind 7 bursts now and fails the mission after its countdown in UpdateCruiseMissileIA. Kind 6
    // empties its target's energy and its own and fails the mission at once.
    if (m_unitKind == 7) {
        GameFx::GetInstance()->SetBigGroundExplosion(m_object->m_position, kUp, 5.f);
        Scene3d::StartScreenFlash(0.5f);
        level->m_flashStartTime = level->m_currentTime;
        m_detonated = true;
    } else {
        target->m_energy = 0.f;
        m_energy = 0.f;
        __App_info("Unit", __LINE__, "mission failed (unit %d struck its target) at %.1f s of the mission", m_index,
                   level->m_currentTime / 1000.0);
        level->ForceMissionFail();
        m_missileRunDone = true;
    }
    SetSpeed(0);
}

// Update asks this when an enemy flyer has hit something. True means the hit counts as a strike on
// the target, so the unit must not be treated as crashed.
bool UnitController::ReachesTargetAt(const vec3& impact)
{
    // A strike that has already burst or finished must not be carried out twice.
    if ((m_unitKind != 6 && m_unitKind != 7) || m_detonated || m_missileRunDone)
        return false;
    CDynamicObject* target = GetTargetObject();
    ObjectController* controller = target ? target->m_controller : nullptr;
    if (!controller || (target->m_position - impact).getLength() > static_cast<float>(controller->m_hitRadius))
        return false;
    // Its target stands on sloping ground: the last frames of a low run meet
    // the ground short of the target's own point.
    m_object->m_position = impact;
    ReachTarget(controller);
    return true;
}

// Lets a unit shoot without leaving its route: it does not touch m_mode and, for missiles, runs
// m_cooldownTimer itself.
void UnitController::FireFromRoute(unsigned long ms)
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* target = GetTargetObject();
    if (!target || !level || !m_object)
        return;
    const float distance = (target->m_position - m_object->m_position).getLength();
    switch (m_weaponType) {
    case 2:
        FireCannon();
        break;
    case 1: {
        if (distance > m_detectionRadius)
            break;
        // The timer advances just while the target is in range, so time spent out of range does
        // not reload.
        if (m_cooldownTimer < m_cooldownTime) {
            m_cooldownTimer += static_cast<int32_t>(ms);
            break;
        }
        // The timer stays full here, so the next missile can leave as soon as the last one is
        // gone.
        if (m_missileInFlight >= 0)
            break;
        const bool ground = IsGroundKind(m_unitKind);
        const bool miss = m_missShotChance >= getRand(0, 100);
        MISSILE_TYPE kind =
            ground ? (miss ? MISSILE_VERTICAL_MISS : MISSILE_VERTICAL) : (miss ? MISSILE_UNIT_MISS : MISSILE_UNIT);
        int lifetime = 15000;
        // Type 15 ignores the miss roll and the vertical kinds, and its missile lives 50000
        // instead of 15000.
        if (m_unitType == 15) {
            kind = MISSILE_UNIT;
            lifetime = 50000;
        }
        m_lastShotTime = level->m_currentTime;
        MissileController* missile =
            new MissileController(this, target, lifetime, ground ? vec3(0.f, 0.f, 1000.f) : vec3(), kind, -1);
        m_missileInFlight = missile->m_index;
        m_cooldownTimer = 0;
        break;
    }
    case 3:
        if (distance <= 200000.f)
            FireTankGun();
        break;
    default:
        break;
    }
}

void UnitController::UpdateWaypointAI(unsigned long ms)
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* o = m_object;
    if (!o || !level)
        return;
    // Takes effect on the next Update; the rest of this frame still follows the route.
    if (m_unitKind == 0 && GetTargetObject())
        m_mode = MODE_PURSUIT;
    if (m_unitKind == 5) {
        setVisible(true);
        const int stage = level->m_triggerManager ? level->m_triggerManager->m_currentStage : 0;
        // The unit stands still until the mission's triggers have reached its stage.
        if (stage < m_takeOffStage)
            return;
        // State 1 lights the exhaust once and moves on to 2, which drags the flame along with the
        // unit each frame.
        if (m_takeOffState == 1) {
            SetSpeed(0);
            GameFx* fx = GameFx::GetInstance();
            m_takeOffParticle = fx->SetFireParticlesColl(3, o->m_position, -o->m_forward);
            // The exhaust hangs off its target point: set at once, or its
            // first frame would burn at the world's origin.
            fx->SetFireParticlesCollTargetPos(o->m_position, m_takeOffParticle);
            m_takeOffState = 2;
        } else if (m_takeOffState == 2) {
            GameFx::GetInstance()->SetFireParticlesCollTargetPos(o->m_position, m_takeOffParticle);
        }
        // Gains 75 a second, so a 16 ms frame adds 1.2, up to 10000.
        o->SetSpeed(std::min(10000.f, o->m_speed + 0.075f * static_cast<float>(ms)));
        return;
    }
    // Arrival below just sets m_waypointReached; the next leg is set up here on the following
    // Update.
    if (m_hasWaypoints && m_waypointReached && !m_routeFinished) {
        m_waypointReached = false;
        int next = NextWaypointIndex(o->m_currentWaypoint);
        // At the end of the route the unit goes on once from its end waypoint; m_routeWrapped
        // stops a second wrap. An end index below 1 counts as none.
        if (next < 0 && o->m_endWaypoint >= 1 && !o->m_routeWrapped) {
            next = NextWaypointIndex(o->m_endWaypoint);
            o->m_currentWaypoint = o->m_endWaypoint;
            o->m_routeWrapped = true;
        }
        const CWaypoint* current = WaypointAt(o->m_currentWaypoint);
        const CWaypoint* upcoming = WaypointAt(next);
        if (!upcoming) {
            m_routeFinished = true;
            SetSpeed(0);
        } else {
            m_prevWaypointPoint = current ? current->m_position : o->m_position;
            m_waypointWait = upcoming->m_waitTime;
            m_waypointTarget = upcoming->m_position;
            // Update holds such a unit on the terrain, so the target is put there too; otherwise
            // the heading would tilt toward the waypoint's own height.
            if (m_unitKind == 1 && level->m_terrainNode && !Sails(m_unitType))
                m_waypointTarget.Z = GroundUnder(m_waypointTarget);
            // A fighter is stopped while it waits at a waypoint, so the speed to resume with is
            // saved now.
            m_savedSpeed = o->m_effectiveSpeed;
            m_newLeg = true;
        }
        // Runs the action of the waypoint just reached, also when the route ends there.
        if (o->m_currentWaypoint >= 0 && o->m_currentWaypoint < static_cast<int>(level->m_waypoints.size()))
            level->m_waypoints[static_cast<size_t>(o->m_currentWaypoint)].CWaypointsTriggerAction();
    }
    if (m_hasWaypoints && (m_unitKind == 0 || m_unitKind == 1 || m_unitKind == 4)) {
        vec3 toTarget = m_waypointTarget - o->m_position;
        vec3 direction = toTarget;
        if (direction.getLengthSQ() > 0.f)
            direction.normalize();
        // For unit vectors this length is a measure of the angle: 1 means 60 degrees and 0.001
        // about 0.06. A fighter thus corrects its heading almost constantly, while kinds 1 and 4
        // turn at the start of a leg or when far off course.
        const float off = (o->m_forward - direction).getLength();
        const bool turn = m_newLeg || (m_unitKind == 0 ? off >= 0.001f : off > 1.f && !m_routeFinished);
        if (turn) {
            if (direction.getLengthSQ() > 0.f)
                weapons::TurnToward(o, direction, engine::core::PI, 0.f);
            m_newLeg = false;
        }
        float distance = toTarget.getLength();
        // A ground unit's height follows the terrain, so just the horizontal distance decides
        // arrival.
        if (m_unitKind == 1)
            distance = vec3(toTarget.X, toTarget.Y, 0.f).getLength();
        const float arrival = m_unitKind == 0 ? 3000.f : 1500.f;
        // The wait runs down inside the arrival radius. With a wait of 0 the waypoint counts as
        // reached on the first frame there.
        if (distance <= arrival && !m_routeFinished) {
            m_waypointWait -= static_cast<float>(ms);
            if (m_unitKind == 0)
                o->SetSpeed(0.f);
            if (m_waypointWait <= 0.f) {
                m_waypointReached = true;
                if (m_unitKind == 0)
                    o->SetSpeed(m_savedSpeed);
                const int next = NextWaypointIndex(o->m_currentWaypoint);
                // After the wrap the current waypoint is the end one, whose next is the leg's target.
                o->m_currentWaypoint = next;
            }
        }
    }
    // Also reached by units that stand still or have finished their route, so they go on shooting
    // from their place.
    FireFromRoute(ms);
}

// The order matters: messages come before the energy test so that their damage counts at once, and
// crashes are settled before the mode runs so that a dead unit does not steer or shoot.
void UnitController::Update(unsigned long ms)
{
    if (!m_active || !m_object)
        return;
    if (m_loseEnergy)
        m_energy = 0.f;
    ProcessMessages();
    // OutEnergy set this on an earlier frame; the unit stays active until this pass retires it.
    if (m_object->m_destroyed) {
        m_active = false;
        return;
    }
    // A unit whose wave has not appeared skips everything below, including the energy test and its
    // weapons. It joins in once its object becomes visible.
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
            // The search comes on the first frame after the timer has reached 5000, so a lost
            // target may take that long to replace. Units with weapon 0 do not search here.
            m_searchTimer += static_cast<int32_t>(ms);
        } else if (m_weaponType != 0) {
            ObjectController* best = FindBestTarget();
            m_target = best && best->GetObject() ? best->GetObject()->m_index : -1;
            m_searchTimer = 0;
        }
    }
    CLevel* level = CLevel::PeekInstance();
    if (IsGroundKind(m_unitKind)) {
        if (level && level->m_terrainNode && !Sails(m_unitType))
            m_object->m_position.Z = GroundUnder(m_object->m_position);
    } else if (m_object->m_enemy && level && !m_detonated) {
        // A strike that has burst stays where it hit, whatever lies under it.
        vec3 hit, normal;
        bool terrain = false;
        // Tests the whole path since the last frame, so a fast unit cannot slip through thin
        // ground between two positions. Allies are not tested.
        if (level->CheckCollision(m_object->m_prevPosition, m_object->m_position, hit, normal, terrain)) {
            // Asked before the crash: a missile unit that meets the ground at its target has
            // succeeded and must not go through OutEnergy here.
            if (ReachesTargetAt(hit))
                return;
            m_crashed = true;
            OutEnergy();
            return;
        }
    }
    // Forced every frame, because MissileLocked can put any unit into cooldown, and these kinds
    // must keep to their run or take-off.
    if (m_unitKind == 6 || m_unitKind == 7)
        m_mode = MODE_MISSILE_RUN;
    else if (m_unitKind == 5)
        m_mode = MODE_WAYPOINTS;
    switch (m_mode) {
    case MODE_WAYPOINTS:
        UpdateWaypointAI(ms);
        break;
    case MODE_PURSUIT:
        // A kind other than 0 that has waypoints stays on its route even in pursuit mode.
        if (m_unitKind == 0 || !m_hasWaypoints)
            UpdatePursuitAI(ms);
        else
            UpdateWaypointAI(ms);
        break;
    case MODE_FIRE:
        UpdateFireAI(ms);
        break;
    case MODE_COOLDOWN:
        UpdateGlobalCooldown(ms);
        break;
    case MODE_MISSILE_RUN:
        UpdateCruiseMissileIA(ms);
        break;
    default:
        break;
    }
    if (m_missileInFlight >= 0 && level) {
        ObjectController* missile = level->FindObjController(m_missileInFlight);
        // A missile that is gone or no longer active frees the slot, and the unit may launch
        // again.
        if (!missile || !missile->m_active)
            m_missileInFlight = -1;
    }
}
