#pragma once
// The pilot's parts, each a function of what the screen showed a player (a
// Screen, at least a reaction time old) and of the pilot's state: evasion,
// choosing a target, flying and weapons. Keys() runs them in that order; the
// tests run them alone on screens of their own.
#include "core/vector3d.h"

#include <deque>
#include <map>
#include <vector>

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

// The pilot reacts to what the screen showed at least this long before.
const int kReactionMs = 250;

// A bandit or friend as the HUD shows it: an icon on screen (its position from
// the icon's place and the distance its label or its model's size gives), an
// arrow at the screen's edge (the marked one out of view), or one remembered
// since it left the screen.
struct Contact
{
    int id = -1;    // the icon's object: a player follows an icon
    vec3 position;  // where the pilot places it
    bool hostile = true;
    bool missileUnit = false;  // its model: a missile that flies into what it aims at
    bool ground = false;       // it sits on the ground or the sea
    bool marked = false;       // the player's target (its label shows)
    bool onScreen = true;      // its icon is on screen now (else an arrow, or remembered)
    bool mapped = false;       // read off the pause map: its place on the ground's plan
    // Of the pilot's own reading: its track flies at the player, or elsewhere.
    bool atUs = false;
    vec3 velocity;
};

// A zone the pilot knows: drawn on the map or in the world (as drawn), or one
// not drawn that hit him (what he makes of where it did: Look's HitPatch).
struct SeenZone
{
    int id = -1;
    vec3 centre;  // its foot's centre
    float radius = 0.f;
    float floor = 0.f;    // the height it starts at
    float top = 3.4e38f;  // and ends at, when it is drawn (a hidden one: unknown)
    bool column = true;   // a round or square column (else a layer over a valley)
};

// What the screen shows a player, at one time.
struct Screen
{
    int time = 0;  // the mission's milliseconds
    // The view and the instruments: where the player is (the pause map), the
    // horizon, speed, health, the weapon and its count, the lock.
    vec3 position, forward, right, up;
    float speed = 0.f;
    float health = 0.f;
    int flares = 0;
    bool weaponEmpty = false;
    bool validTarget = true;  // the weapon can take the marked target
    bool locked = false;
    // Warnings: leaving the mission's area, a missile homing on the player.
    bool outOfArea = false;
    // The terrain seen below and along the view ahead.
    float groundBelow = 0.f, groundAhead = 0.f;
    vec3 ahead;  // the point the look ahead reaches
    // The least height over the ground along the flight path seen ahead (the
    // next few seconds).
    float clearanceAhead = 3.4e38f;
    // The same for level flight along headings either side of the nose's
    // (kSideHeadings, right to left; the middle one straight on): where the
    // valley leads.
    static const int kSideHeadings = 5;
    float clearanceLevel[kSideHeadings] = {3.4e38f, 3.4e38f, 3.4e38f, 3.4e38f, 3.4e38f};
    std::vector<Contact> contacts;
    // The missiles homing on the player: their distance as their arrow's length
    // shows it (an icon on screen: close).
    std::vector<float> missiles;
    std::vector<SeenZone> zones;
    // The lid drawn over the area he flies in (a drawn square's top), if any.
    float lid = 3.4e38f;
    // Allied marks to defend are shown, and where (the pause map shows them).
    bool defending = false;
    std::vector<vec3> defended;
};

// A contact's track as the pilot last saw it.
struct Track
{
    Contact contact;
    int seenAt = 0;
};

// The player's own place and attitude on a screen.
struct Pose
{
    int time = 0;
    vec3 position, forward, right, up;
};

// What the pilot remembers between frames (times in the mission's
// milliseconds), a slice for each part: a part writes only its own slice and
// reads the others'.

// React's: the screens seen, oldest first (the parts act on the newest one at
// least the reaction time old), the contacts' tracks, and his own pose on the
// last screen acted on.
struct Memory
{
    std::deque<Screen> seen;
    std::map<int, Track> tracks;
    Pose acted;
};

// Look's: the mission's clock (one that went back is a restart), the next
// glance at the pause map, the health last seen (a fall is a hit), and where
// the player was when zones not drawn hit him (by the zone's id).
struct Eyes
{
    unsigned lastTime = 0;
    int nextMap = 0;
    float lastSeenHealth = 1e9f;
    std::map<int, std::vector<vec3>> zoneHits;
};

// Evade's: the next flares, the health at the last frame, and the break turn
// (Fly flies it while it lasts).
struct Evasion
{
    int nextFlares = 0;
    float lastEnergy = 1e9f;
    int breakUntil = 0;
    bool breakLeft = false;
};

// ChooseTarget's: the marked bandit and since when, the last time a lock was
// held, and a bandit given up after a chase without one (a missile unit on the
// player's tail turns as he does).
struct Targeting
{
    int nextTarget = 0;
    int targetSince = 0;
    int target = -1;
    int lockedAt = 0;
    int ignored = -1;
    int ignoredUntil = 0;
};

// Fly's.
struct Flying
{
    // Flying away from a ground target passed over, to come back in a shallow dive.
    bool extending = false;
    // The run at a target attacked in runs began when Weapons had counted this
    // many shots: both launchers fired end it (they reload), and the turn back
    // waits until then.
    int runFrom = 0;
    int runAgainAt = 0;
    // Climbing away from the ground until then.
    int climbUntil = 0;
    // Leaving a zone that hits the player, along this heading, until then.
    int escapeUntil = 0;
    vec3 escape;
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
    // When the area was last left, and whether in a steep climb (its ceiling).
    int outSince = 0;
    bool outThroughTop = false;
    // A ceiling learnt when a climb left the area (the warning says so).
    float learntCeiling = 3.4e38f;
};

// Steer's: the stick's bursts, the angles off last frame (the damping), and
// the last errors (for the log).
struct Stick
{
    float pitchShare = 0.f, rollShare = 0.f, yawShare = 0.f;
    float previousPitch = 0.f, previousYaw = 0.f, previousBank = 0.f;
    float lastF = 0.f, lastPitchOff = 0.f, lastYawOff = 0.f;
};

// Weapons': the next presses, the missiles fired at targets attacked in runs
// (ever: Fly counts a run's from it), the bandit last fired at and when the
// missile meets it (Fly keeps it in view until then), and the missile unit last
// fired at, when, and when the missile meets it (the pilot marks the next
// meanwhile).
struct Weaponry
{
    int nextFire = 0;
    int nextWeapon = 0;
    int runShots = 0;
    int shotAt = -1;
    int shotLands = 0;
    int firedAt = -1;
    int firedTime = -100000;
    int firedLands = 0;
};

struct State
{
    Memory memory;
    Eyes eyes;
    Evasion evasion;
    Targeting targeting;
    Flying flying;
    Stick stick;
    Weaponry weapons;
    // Keys()'s own: the pulse keys pressed last frame (released this one), the next log line.
    unsigned lastPulses = 0;
    int nextLog = 0;
};

// What the parts act on: a screen seen at least the reaction time before, with
// what the pilot remembers merged in, and the clock of this frame.
struct Cockpit
{
    Screen screen;
    int now = 0;
    float dt = 0.f;  // seconds since the pilot's last frame
};

// Reads the running level's screen (the HUD's marks and warnings, the
// instruments, the zones shown or that hit the player, the terrain ahead) and
// moves the state's clock on; false outside a flight (no mission, a cinematic,
// the player dead). A clock that went back (a restart) resets the state.
bool Look(Screen& screen, State& st);

// Queues a screen just seen and fills the cockpit from the newest one at least
// the reaction time old, with the contacts remembered since merged in; false
// while none is that old yet.
bool React(const Screen& fresh, int now, State& st, Cockpit& c);

// Evasion: flares when the nearest missile homing on the player is close (a
// break turn instead when he has none), a break turn when hit, the afterburner
// when a missile unit closes from behind or the side. Answers the keys; the
// break itself is flown by Fly while st.evasion.breakUntil lasts.
unsigned Evade(const Cockpit& c, State& st);

// The bandit to fight and the target key's presses.
struct Choice
{
    const Contact* target = nullptr;  // the one to fly at (marked or wanted)
    const Contact* threat = nullptr;  // a missile unit or a strike that comes first
    bool strike = false;              // the threat is on its way to what the player defends
    unsigned keys = 0;                // the target key, or none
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
unsigned Steer(const Screen& s, vec3 d, float dt, State& st);

}  // namespace ScriptPilot
