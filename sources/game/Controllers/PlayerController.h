#pragma once
// Drives the player's aircraft: turns this frame's control inputs into the
// object's angular velocity and target speed, smooths pitch and roll, and
// leans the camera. The level owns it (one of its controllers).
// PENDING(weapons): targeting, lock-on, weapons, flares and damage beyond the
// base rules; PENDING(effects): speed effects and the crash's explosion;
// PENDING(sounds): engine, lock and crash sounds.
#include "game/Controllers/ObjectController.h"

#include "core/quaternion.h"
#include "core/vector3d.h"

class PlayerController : public ObjectController
{
public:
    explicit PlayerController(CDynamicObject* object);

    int GetControllerType() override { return 1; }
    int GetPriority() override { return 2; }
    void Update(unsigned long ms) override;
    void MissileLocked(ObjectController* missile) override;

    // Speeds and handling from the aircraft's factors.
    void SetPlaneSettings(float speed, float handling, float armour, float acceleration);
    void UpdateInput(unsigned long ms);

    // Crash, death and respawn (PlayerControllerDeath.cpp).
    // Puts the aircraft at p facing q.
    void SetSpawnPosition(const engine::core::vector3df& p, const engine::core::quaternion& q);
    // Alive again with full energy and ammunition at cruise speed.
    void Respawn();
    // Kills the player at the next update; a non-zero p becomes the crash point.
    void ForceDeath(const engine::core::vector3df& p);
    // Above the ceiling the player has 5 s to come down before dying.
    void StartOutOfZone();
    void EndOutOfZone();
    void UpdateOutOfZone(unsigned long ms);
    // The ceiling, the crash test, the death and the retry request, the low-altitude alert.
    void UpdateLife(unsigned long ms);
    bool IsDead() const { return m_deathTime >= 0; }

    static constexpr float kCeiling = 500000.f;
    // Dead this long, the retry menu is asked for.
    static constexpr int kRetryDelayMs = 3500;
    static constexpr int kOutOfZoneMs = 5000;
    // Time of death (level milliseconds), -1 while alive.
    int m_deathTime = -1;
    bool m_retryAsked = false;
    bool m_outOfZone = false;
    bool m_aboveCeiling = false;
    int m_outOfZoneStart = -1;
    bool m_lowAltitude = false;
    engine::core::vector3df m_crashPoint;
    // The statistics and achievement checks of one frame of flight (none in
    // multiplayer).
    void UpdateStatistics(unsigned long ms);
    static bool IsMultiplayer();

    float m_speedFactor = 1.f;
    float m_handling = 1.f;
    float m_armour = 1.f;
    float m_accelerationFactor = 1.f;
    float m_afterburnerSpeed = 0.f;
    float m_minSpeed = 0.f;
    float m_cruiseSpeed = 0.f;
    float m_acceleration = 0.f;

private:
    unsigned long m_logTimer = 0;
};
