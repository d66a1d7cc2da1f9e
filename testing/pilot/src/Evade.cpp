// Evasion: flares, a break turn when hit or without flares, the afterburner
// when a missile unit closes from behind.
#include "Common.h"

namespace ScriptPilot {

using namespace key;

namespace {

// Flares go when the nearest missile on the player is this close.
const float kFlareRange = 15000.f;
// A missile unit at the player is met only when it lies this near the nose.
const float kMeetNose = 0.7f;

// A missile unit flying at the player from behind or the side, this close:
// faster than his cruise and slower than his afterburner, it is outrun.
bool Chased(const Screen& s)
{
    for (const Contact& k : s.contacts) {
        if (!k.hostile || !AtUs(&k))
            continue;
        const vec3 d = k.position - s.position;
        const float distance = d.getLength();
        if (distance < kOutrunRange && d.dotProduct(s.forward) < kMeetNose * distance)
            return true;
    }
    return false;
}

// The nearest missile homing on the player; a large number when there is none.
float NearestMissileOnUs(const Screen& s)
{
    float nearest = 3.4e38f;
    for (float d : s.missiles)
        nearest = std::min(nearest, d);
    return nearest;
}

}  // namespace

unsigned Evade(const Cockpit& c, State& st)
{
    const Screen& s = c.screen;
    unsigned keys = 0;
    // Flares are few: one burst draws off every missile on the player, so it
    // waits until the nearest is close; without flares, a hard break.
    const float missile = NearestMissileOnUs(s);
    const bool haveFlares = s.flares > 0;
    if (haveFlares && missile < kFlareRange && Pulse(st, kFlares, c.now, st.evasion.nextFlares, 700))
        keys |= kFlares;
    if (!haveFlares && missile < kFlareRange * 1.5f && c.now >= st.evasion.breakUntil) {
        st.evasion.breakLeft = !st.evasion.breakLeft;
        st.evasion.breakUntil = c.now + 1500;
    }
    // Hits taken (guns from behind): a hard break turn for a while throws off
    // their aim.
    if (s.health < st.evasion.lastEnergy - 0.5f) {
        if (c.now >= st.evasion.breakUntil)
            st.evasion.breakLeft = !st.evasion.breakLeft;
        st.evasion.breakUntil = c.now + 2500;
    }
    st.evasion.lastEnergy = s.health;
    if (Chased(s))
        keys |= kAfterburner;
    return keys;
}

}  // namespace ScriptPilot
