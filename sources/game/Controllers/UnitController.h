#pragma once
// Drives an enemy or allied unit made from its template when its wave spawns:
// it appears with its wave, searches a target every 5 s, flies or drives its
// waypoint route (taking off in its stage), pursues its target, fires its
// cannon or missiles in the cone, cools down after a shot or when locked, makes
// its missile run (the missile units), takes damage and dies with the effects of
// its kind, reporting the kill. The level owns it like every controller; the
// template outlives it. A copy (the checkpoint backup) has no object and no
// place in the message system.
#include "game/Controllers/ObjectController.h"

#include "core/vector3d.h"

#include <cstdint>

class UnitTemplate;

class UnitController : public ObjectController
{
public:
    typedef engine::core::vector3d<float> vec3;
    enum EMode
    {
        MODE_IDLE = 0,
        MODE_WAYPOINTS = 1,
        MODE_PURSUIT = 2,
        MODE_FIRE = 3,
        MODE_COOLDOWN = 4,
        MODE_MISSILE_RUN = 5,
    };

    // The debriefing's rows of the player's kills.
    enum KillRow
    {
        kAirKill = 0,
        kGroundKill = 1,
        kNavalKill = 2,
    };
    // The experience a kill of the unit type gives the player, and the row of
    // the debriefing it counts in (-1 for a type the game does not know).
    static int ScoreOf(int unitType);
    static int KillRowOf(int unitType);

    UnitController(const UnitTemplate& unit, CDynamicObject* object);

    int GetControllerType() override;
    int GetPriority() override;
    int GetIconIndex() override;
    int GetUnitType() const override { return m_unitType; }
    void Update(unsigned long ms) override;
    void MissileHit() override;
    void CannonHit(int shooter) override;
    void TankGunHit() override;
    void BombHit() override;
    void OutEnergy() override;
    void MissileLocked(ObjectController* missile) override;
    void FireCannon() override;

    ObjectController* FindBestTarget();
    using ObjectController::FireMissile;
    // At the target, when no missile of the unit is in flight; true when one left.
    bool FireMissile(int unused);
    void FireTankGun();
    void UpdateWaypointAI(unsigned long ms);
    void UpdatePursuitAI(unsigned long ms);
    // An aircraft's speed in pursuit of a target ahead of it.
    void CloseIn(CDynamicObject* target, float distance, unsigned long ms);
    void UpdateFireAI(unsigned long ms);
    void UpdateGlobalCooldown(unsigned long ms);
    void UpdateCruiseMissileIA(unsigned long ms);
    // Takes the backup's state, keeping this controller's identity (index,
    // object, message identifier).
    void RestoreFrom(const UnitController& backup);

    int32_t m_score = 0;
    int32_t m_unitType = 0;
    int32_t m_missileInFlight = -1;
    int32_t m_searchTimer = 0;
    int32_t m_lastCannonShooter = -1;
    uint32_t m_lastShotTime = 0;
    bool m_inCone = false;
    int32_t m_weaponType = 0;
    float m_detectionRadius = 0.f;
    int32_t m_mode = MODE_PURSUIT;
    int32_t m_resumeMode = MODE_PURSUIT;
    bool m_prevInFront = false;
    int32_t m_speedAfterCooldown = -1;
    bool m_crashed = false;
    int32_t m_cooldownTimer = 0;
    bool m_canAttackPlayer = false;
    bool m_canAttackObjective = false;
    bool m_attackPlayerIfNear = false;
    int32_t m_threatRadius = 0;
    int32_t m_cooldownTime = 0;
    int32_t m_missShotChance = 0;
    int32_t m_lockedIdleChance = 0;
    bool m_hasWaypoints = false;
    bool m_newLeg = false;
    uint32_t m_lastShotWord = 0;
    float m_waypointWait = 0.f;
    float m_savedSpeed = 0.f;
    int32_t m_takeOffStage = -1;
    int32_t m_takeOffState = 1;
    int32_t m_takeOffParticle = -1;
    vec3 m_waypointTarget;
    vec3 m_prevWaypointPoint;
    bool m_waypointReached = true;
    bool m_routeFinished = false;
    int32_t m_missileRunCountdown = 0;
    bool m_detonated = false;
    bool m_missileRunDone = false;
    // Set on the allies a strike missile unit sends away: they lose their energy
    // at their next update.
    bool m_loseEnergy = false;

private:
    // The target's offset split along the unit's axes.
    bool TargetInCone(CDynamicObject* target, float coneFactor, bool& inFront, vec3& d) const;
    void StartCooldown();
    // The weapons of a unit that stays on its route while it has a target.
    void FireFromRoute(unsigned long ms);
    // A missile unit's arrival at its target: a strike detonates, a missile unit
    // takes the target with it and fails the mission.
    void ReachTarget(ObjectController* target);
    // A missile unit that strikes the ground within its target's hit radius has
    // reached that target; true when it has.
    bool ReachesTargetAt(const vec3& impact);
    // The terrain height under the point, 0 where none lies.
    static float GroundUnder(const vec3& point);
};
