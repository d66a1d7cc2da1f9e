#pragma once
// One fired missile: it makes its missile object, drops from the launcher,
// boosts, homes on a lead point of its target at a limited turn rate, and ends
// by a swept proximity hit, an impact, an overshoot or its lifetime, telling
// the target and the owner by game messages. The level owns it like every
// controller and deletes it (with its object) once it clears its active flag.
// The owner is a plain pointer that the level clears when the owner dies.
#include "game/Controllers/ObjectController.h"

#include "core/vector3d.h"

#include <string>

enum MISSILE_TYPE
{
    MISSILE_STANDARD = 1,
    MISSILE_MULTI_AIR = 2,
    MISSILE_MULTI_GROUND = 3,
    MISSILE_LONG_RANGE = 4,
    MISSILE_UNIT = 5,
    MISSILE_UNIT_MISS = 6,
    MISSILE_VERTICAL = 7,
    MISSILE_VERTICAL_MISS = 8,
};

class MissileController : public ObjectController
{
public:
    typedef engine::core::vector3d<float> vec3;
    enum EPhase
    {
        PHASE_DROP = 0,
        PHASE_BOOST = 1,
        PHASE_HOMING = 2,
        PHASE_FINISHED = 3,
    };

    MissileController(ObjectController* owner, CDynamicObject* target, int lifetime, const vec3& launchOffset,
                      MISSILE_TYPE kind, int group);

    int GetControllerType() override { return 4; }
    int GetIconIndex() override { return 2; }
    int GetPriority() override { return 0; }
    void Update(unsigned long ms) override;
    void OnMessage(MsgObject* msg) override;
    int GetWeaponKind() const override { return m_kind; }
    int GetWeaponGroup() const override { return m_group; }

    // The lead to add to the target's position: where the target will be when
    // the missile could reach it (at most one second ahead).
    vec3 getTargetOffset(CDynamicObject* target);
    // Ends the flight as a miss: evaded to the target, lost to the owner.
    void SetMissileMiss();
    void SetMissileHit();
    void SetMissileEvaded() { SetMissileMiss(); }

    // The largest turn allowed in this frame for the missile's kind, radians.
    float TurnLimit(unsigned long ms) const;

    uint8_t m_kind = MISSILE_STANDARD;
    int32_t m_group = -1;
    bool m_groundTarget = false;
    int32_t m_lifetime = 0;
    int32_t m_phaseTimer = 0;
    int32_t m_missileHitRadius = 0;
    vec3 m_drift;
    float m_driftRate = 0.f;
    int32_t m_phase = PHASE_DROP;
    // The angle turned in the last frame (radians), for the checks of the turn rate.
    float m_lastTurn = 0.f;
    // The object locked at launch (-1 without a lock), kept for the fight's log
    // after the target is cleared; set once the missile's end is logged.
    int32_t m_lockedOn = -1;
    bool m_lockedOnPlayer = false;
    std::string m_shooter;
    bool m_endLogged = false;
    // The lifetime it was launched with, for the time flown at its end.
    int32_t m_launchLifetime = 0;

private:
    // One line of the fight's log for the missile's end (the player's and the
    // units' missiles fired with a lock): "hit", "flared" or "missed (why)".
    void LogEnd(const char* how);
    void Finish(bool collided, const vec3& normal, bool terrain);
    // The trail stops emitting and begins to fade.
    void TrailOff();
    // Top speed and acceleration of the homing flight by kind.
    void StartHoming();
};
