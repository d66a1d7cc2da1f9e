#pragma once
// The pilot's parts, each a function of what it reads this frame and of the
// pilot's state: evasion, choosing a target, flying and weapons. Keys() runs them
// in that order; the tests run them alone on a loaded mission.
#include "core/vector3d.h"

class CLevel;
class CDynamicObject;
class PlayerController;

namespace ScriptPilot {

// The virtual pad's keys (the flight controls' table).
namespace key {
const unsigned kPitchUp = 0x4;
const unsigned kPitchDown = 0x8;
const unsigned kRollLeft = 0x1;
const unsigned kRollRight = 0x2;
const unsigned kYawLeft = 0x80;
const unsigned kYawRight = 0x100;
const unsigned kFire = 0x2000;
const unsigned kCannon = 0x4000;
const unsigned kTarget = 0x1000;
const unsigned kNextWeapon = 0x10000000;
const unsigned kFlares = 0x20000000;
const unsigned kAfterburner = 0x200;
// Keys pressed for one frame at a time.
const unsigned kPulses = kFire | kTarget | kNextWeapon | kFlares;
}  // namespace key

using vec3 = engine::core::vector3df;

// What the pilot remembers between frames (times in the mission's milliseconds).
struct State
{
    unsigned lastPulses = 0;
    unsigned lastTime = 0;
    int nextFire = 0;
    int nextTarget = 0;
    int nextWeapon = 0;
    int nextFlares = 0;
    int targetSince = 0;
    int target = -1;
    float pitchShare = 0.f, rollShare = 0.f, yawShare = 0.f;
    float previousPitch = 0.f, previousYaw = 0.f, previousBank = 0.f;
    // Flying away from a ground target passed over, to come back in a shallow dive.
    bool extending = false;
    int nextLog = 0;
    float lastEnergy = 1e9f;
    int breakUntil = 0;
    bool breakLeft = false;
    // Leaving a zone that hits the player, along this heading, until then.
    int escapeUntil = 0;
    vec3 escape;
    // The last time a lock was held, and a bandit given up after a chase
    // without one (a missile unit on the player's tail turns as he does).
    int lockedAt = 0;
    int ignored = -1;
    int ignoredUntil = 0;
    // Running out straight, until then; no second run before the next time.
    int extendUntil = 0;
    int nextExtend = 0;
    // When the target was last near the nose: a turn that never brings it
    // there circles it (inside the turn, or turning as it does).
    int onNoseAt = 0;
    // Where the player last flew inside the mission's area.
    vec3 inside;
    bool insideKnown = false;
    bool wasOut = false;
    // A ceiling learnt when a climb left the area (the warning says so).
    float learntCeiling = 3.4e38f;
    // The missile unit last fired at, and when: the pilot marks the next.
    int firedAt = -1;
    int firedTime = -100000;
    float lastF = 0.f, lastPitchOff = 0.f, lastYawOff = 0.f;
};

// This frame as the pilot sees it.
struct Cockpit
{
    CLevel* level = nullptr;
    PlayerController* player = nullptr;
    CDynamicObject* me = nullptr;
    int now = 0;
    float dt = 0.f;  // seconds since the pilot's last frame
};

// Fills the cockpit from the running level and moves the state's clock on;
// false outside a flight (no mission, a cinematic, the player dead). A clock
// that went back (a restart) resets the state.
bool Look(Cockpit& c, State& st);

// Evasion: flares when the nearest missile homing on the player is close (a
// break turn instead when he has none), a break turn when hit, the afterburner
// when a missile unit closes from behind or the side. Answers the keys; the
// break itself is flown by Fly while st.breakUntil lasts.
unsigned Evade(const Cockpit& c, State& st);

// The bandit to fight and the target key's presses.
struct Choice
{
    CDynamicObject* target = nullptr;        // the one to fly at (marked or wanted)
    const CDynamicObject* threat = nullptr;  // a missile unit or a strike that comes first
    bool strike = false;                     // the threat is on its way to what the player defends
    unsigned keys = 0;                       // the target key, or none
};
Choice ChooseTarget(const Cockpit& c, State& st);

// Flying: away from the ground, back into the area, out of a zone that hits the
// player, under a ceiling, a straight run out, a break turn, or at the target.
struct Flight
{
    unsigned keys = 0;
    bool chasing = false;  // flying at the target (the weapons may fire)
    float height = 0.f;    // above the ground or sea
};
Flight Fly(const Cockpit& c, const Choice& choice, State& st);

// Weapons: the next weapon when the current one cannot hit the target; while
// chasing, missiles once locked within their reach, the cannon when close ahead.
unsigned Weapons(const Cockpit& c, const Choice& choice, bool chasing, State& st);

// The stick that brings the direction d (world) toward the nose.
unsigned Steer(const CDynamicObject* me, vec3 d, float dt, State& st);

}  // namespace ScriptPilot
