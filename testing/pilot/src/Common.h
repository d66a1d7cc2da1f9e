// What more than one of the pilot's parts uses: the floor it keeps over the
// ground, the reaches that several parts weigh, and small readings of a contact
// or a heading. Internal to the pilot's folder.
#pragma once
#include "pilot/PilotParts.h"

#include <algorithm>
#include <cmath>

namespace ScriptPilot {

// Below this height above the ground or sea, or heading for it within the look
// ahead, the pilot levels the wings and climbs before anything else.
const float kFloor = 4000.f;
// The headings read either side of the nose lie this far apart (radians).
const float kSideAngle = 0.5f;
// The lead on a bandit in the air: the time a shot at this speed takes to
// reach it, at most this long.
const float kShotSpeed = 40000.f;
const float kMaxLeadSeconds = 1.f;
const float kMissileReach = 110000.f;
// Slower than this (a helicopter), a bandit in the air is attacked in runs too.
const float kSlowSpeed = 8000.f;
// A bandit this close to something the player defends is fought first.
const float kGuardRange = 60000.f;
// A missile unit nearer than this off the nose is outrun on the afterburner.
const float kOutrunRange = 60000.f;
// Hit by a layer he cannot see, the pilot takes its floor this far under the hit.
const float kHiddenLayerDrop = 8000.f;

// A press lasts one frame: a pulse key held last frame is released this one, so
// the next press is a new edge.
inline bool Pulse(const State& st, unsigned key, int now, int& next, int every)
{
    if ((st.lastPulses & key) || now < next)
        return false;
    next = now + every;
    return true;
}

inline const Contact* Find(const Screen& s, int id)
{
    for (const Contact& k : s.contacts)
        if (k.id == id)
            return &k;
    return nullptr;
}

// A missile unit with the pilot's missile on its way to it (one kills it).
inline bool ShotAt(const State& st, const Contact& k, int now)
{
    return k.missileUnit && k.id == st.weapons.firedAt && now < st.weapons.firedLands;
}

// A missile unit flying at the player: met when it comes ahead, else left alone.
inline bool AtUs(const Contact* k)
{
    return k && k->missileUnit && k->atUs;
}

// The level heading i of the Screen's side headings (the middle one the
// nose's own), from the nose's heading on the plan.
inline vec3 SideHeading(const vec3& forward, int i)
{
    vec3 flat(forward.X, forward.Y, 0.f);
    flat.normalize();
    const vec3 side(-flat.Y, flat.X, 0.f);
    const float angle = kSideAngle * static_cast<float>(i - Screen::kSideHeadings / 2);
    return flat * std::cos(angle) + side * std::sin(angle);
}

// Where to point at a bandit in the air: ahead of it along its track, by the
// time a shot takes to close (the cannon's lead); a ground one where it is.
inline vec3 Lead(const Contact& k, const vec3& from)
{
    if (k.ground)
        return k.position;
    const float seconds = std::min(kMaxLeadSeconds, (k.position - from).getLength() / kShotSpeed);
    return k.position + k.velocity * seconds;
}

// A target attacked in runs (the ground attack) rather than chased: one on the
// ground or the sea, or one whose track is slow.
inline bool AttackedInRuns(const Contact& k)
{
    const float v = k.velocity.getLength();
    return k.ground || (!k.missileUnit && v > 100.f && v < kSlowSpeed);
}

}  // namespace ScriptPilot
