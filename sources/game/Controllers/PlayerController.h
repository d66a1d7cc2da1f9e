#pragma once
// Drives the player's aircraft: turns this frame's control inputs into the
// object's angular velocity and target speed, smooths pitch and roll, and
// leans the camera. The level owns it (one of its controllers).
// PENDING(weapons): targeting, lock-on, weapons, flares and damage beyond the
// base rules; PENDING(gameplay): out-of-zone, crash, death and respawn,
// speed effects and engine sounds.
#include "game/Controllers/ObjectController.h"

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
