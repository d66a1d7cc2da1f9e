#pragma once
// Drives the player's aircraft: turns this frame's control inputs into the
// object's angular velocity and target speed, smooths pitch and roll, and
// leans the camera. The level owns it (one of its controllers).
// Its targeting, lock-on, weapons, flares and damage are in PlayerWeapons.cpp.
// In hard pitch manoeuvres a vapour model ("<model>_condensation.bdae") shows
// over the aircraft, the stronger the harder the pull.
#include "game/Controllers/ObjectController.h"
#include "game/Game_Design/WeaponPack.h"

#include "core/array.h"
#include "core/vector3d.h"
#include "video/SColor.h"

#include <string>

namespace engine
{
namespace scene
{
class ISceneNode;
} // namespace scene
namespace video
{
class ITexture;
} // namespace video
} // namespace engine

class AnimationNode;

#include "core/quaternion.h"
#include "core/vector3d.h"

class PlayerController : public ObjectController
{
public:
    explicit PlayerController(CDynamicObject* object);
    ~PlayerController() override;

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
    // Dead as of now (level milliseconds) without a crash, unless already dead:
    // the retry menu is asked for kRetryDelayMs later.
    void MarkDead(int now)
    {
        if (m_deathTime == -1)
            m_deathTime = now;
    }

    // Speed effects: from kSpeedFXSpeed on, the speed lines (chase camera
    // only) and, once per crossing, a condensation cone with the sound
    // barrier's bang (sound 22); a crossing before the last cone has ended
    // waits for it. Both are nodes of the
    // level's animation pool that follow the aircraft; this controller does
    // not own them.
    static constexpr float kSpeedFXSpeed = 16500.f;
    void UpdateSpeedFX();
    // Hides the speed lines (the camera calls it when it leaves the views
    // that show them).
    void StopSpeedFX();
    // The camera follows the aircraft again and no launched weapon is followed
    // (the camera calls it as it leaves the missile camera).
    void StopMissileCamera();
    void SetCondensationAnim();
    AnimationNode* m_speedEffect = nullptr;
    AnimationNode* m_condensationAnim = nullptr;
    bool m_condensationCone = false;

    // The vapour model: loaded once into the level's animation pool (which
    // owns it), it follows the aircraft, looping "loop"; its alpha follows
    // the previous pitch input (a pull down shows a fifth as much), and below
    // kVapourMinAlpha it is hidden. Hidden too while the aircraft is dead. Its
    // streams trail from the wing tips and roots and leave the wings clear, so
    // they may be denser than the blankets over the wings were (those had to stay
    // a thin veil); its texture's alpha keeps them soft. White by day, dimmed at
    // night (VapourColour): unlit white glowed over a dark aircraft.
    static constexpr int kVapourMinAlpha = 6;
    static constexpr int kVapourMaxAlpha = 160;
    static int VapourAlpha(float pitchInput);
    static engine::video::SColor VapourColour(int alpha);
    void UpdateVapour();
    AnimationNode* m_vapour = nullptr;
    bool m_vapourLoaded = false;
    int m_vapourAlpha = -1;
    engine::core::array<engine::scene::ISceneNode*> m_vapourMeshes;

    static constexpr float kCeiling = 500000.f;
    // Dead this long, the retry menu is asked for.
    static constexpr int kRetryDelayMs = 3500;
    // The death message waits for the crash's explosion (its last fireball
    // ends 2.1 s in): the lose camera frames the crash at the screen's middle,
    // under the message's panel.
    static constexpr int kDeathPanelDelayMs = 2000;
    // The death message's dialogue string: shot down, or crashed into the sea
    // or the ground.
    static constexpr int kShotDownText = 187;
    static constexpr int kCrashedText = 310;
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

    // Targeting and weapons.
    static constexpr int kCooldownTime = 6000;
    static constexpr int kExtraTargets = 3;
    // Flares thrown by one press (the effects manager's FlareFX draws them).
    static constexpr int kFlaresPerPress = 3;
    void OnMessage(MsgObject* msg) override;
    // The enemy nearest the line ahead becomes the target.
    void ChangeTarget();
    // Switches to a lockable enemy once the target has not been lockable for 2 s.
    void CheckTarget();
    void CheckValidTarget();
    bool IsValidTarget(int id, int kind) const;
    void UpdateLock(unsigned long ms);
    void UpdateMissileLock(unsigned long ms);
    void UpdateMultiMissileLock(unsigned long ms);
    void UpdateBombLock(unsigned long ms);
    bool IsLockedByBomb(ObjectController* unit);
    bool IsLockedByMultiMissile(ObjectController* unit) const;
    int GetCooldownTimeElapsed() const;
    int GetCooldownTime() const { return kCooldownTime; }
    void RenderLock(engine::video::ITexture* texture);
    bool FireMissile() override;
    bool FireMultiMissile();
    bool FireBomb() override;
    void FireCannon() override;
    void FireFlares() override;
    void MissileHit() override;
    void CannonHit(int shooter) override;
    // The frame's targeting, lock tones, incoming missiles, flares and lock
    // (while alive); called by Update.
    void UpdateWeapons(unsigned long ms);
    // The fire, cannon, target, next-weapon and flare inputs.
    void OnWeaponInput(int action, int kind, unsigned long ms);
    // The weapon of the current slot (an empty one when the pack has none).
    const Weapon& CurrentWeapon() const;
    // The aircraft's weapon pack, copied from the design tables.
    void SetWeaponPack(const WeaponPack& pack) { m_weaponPack = pack; }
    // Pixel position of a world point on the screen.
    static bool ScreenPos(const engine::core::vector3df& point, int& x, int& y);

    float m_speedFactor = 1.f;
    float m_handling = 1.f;
    float m_armour = 1.f;
    float m_accelerationFactor = 1.f;
    float m_afterburnerSpeed = 0.f;
    float m_minSpeed = 0.f;
    float m_cruiseSpeed = 0.f;
    float m_acceleration = 0.f;

    int m_lastKillScore = 0;
    int m_pendingScores[3] = {0, 0, 0};
    WeaponPack m_weaponPack;
    // Milliseconds since the last shot of launchers A and B, pack slot 2 and
    // the other slots; 6000 is ready.
    unsigned m_cooldown[4] = {6000, 6000, 6000, 6000};
    int m_fireHoldTimer = 0;
    unsigned m_cannonTimer = 0;
    // A round has left the cannon since the trigger was last let go.
    bool m_cannonBurst = false;
    engine::core::vector3df m_bombImpact, m_bombMarker;
    float m_frameTimeSum = 0.f, m_frameCount = 0.f, m_frameTimeAverage = -1.f;
    bool m_anyUnitInBombCircle = false;
    bool m_bombReleasePossible = true;
    bool m_markerTracking = false;
    int m_markerX = 0, m_markerY = 0;
    float m_extraTargetDistance[kExtraTargets] = {-1.f, -1.f, -1.f};
    int m_extraTargetId[kExtraTargets] = {-1, -1, -1};
    bool m_multiLock = false;
    int m_switchCandidate = -1;
    int m_switchCandidateTime = -1;
    bool m_validTarget = true;
    // The aircraft model's own clip ("anim1"), owned; null when the model has no timeline.
    AnimationNode* m_animation = nullptr;
    // Presses of the flares key, which side each burst starts on.
    int m_flareBursts = 0;
    // The cockpit's engine sound follows the speed state: a level from 8
    // (braking) to 14 (afterburner) mixes the three engine loops.
    void UpdateEngineSound(unsigned long ms);
    // The engine loops, lock tones, alarm and cannon stop; the crash sounds.
    void PlayDeathSounds();
    float m_engineSoundLevel = 11.f;
    // The lock flag in the last frame, for the lock tones.
    bool m_wasLocked = false;
    // One counter of multi-target salvos for the whole run.
    static int s_salvo;
    // s_salvo back at a fresh process's 0.
    static void ResetSalvos() { s_salvo = 0; }

private:
    bool Lockable(CDynamicObject* target, int weaponType) const;
    // The in-front metric of ChangeTarget and CheckTarget.
    float TargetMetric(CDynamicObject* target, bool& inFront) const;
    void MoveMarker(const engine::core::vector3df& target, unsigned long ms, bool lockAtOnce);
    void StartMarker(const engine::core::vector3df& at);
    void LaunchMissile(CDynamicObject* target, int launchPoint, int kind, int group);

    // For a reader of the log: the missiles homing on the player and the alarm
    // heard, on the mission's and the run's clocks.
    void LogAlarm(const std::string& what) const;
    bool m_alarmHeard = false;
    unsigned long m_logTimer = 0;
};
