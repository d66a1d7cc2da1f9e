// Weapons: the next weapon when this one cannot hit the target, missiles once
// locked within reach (one at a missile unit at a time), the cannon close ahead.
#include "Common.h"

namespace ScriptPilot {

using namespace key;

namespace {

const float kCannonRange = 20000.f;
// About how long the missiles fly to a target at their reach, and how fast.
const float kMissileSeconds = 3.f;
const float kMissileSpeed = 30000.f;

}  // namespace

unsigned Weapons(const Cockpit& c, const Choice& choice, bool chasing, State& st)
{
    const Screen& s = c.screen;
    const Contact* target = choice.target;
    unsigned keys = 0;
    if (target && (!s.validTarget || s.weaponEmpty) && Pulse(st, kNextWeapon, c.now, st.weapons.nextWeapon, 1500))
        keys |= kNextWeapon;
    if (!chasing || !target)
        return keys;
    // Within the missiles' reach (they fall short of the lock's range), the
    // farther by what a bandit flying at the player closes in their flight.
    const vec3 d = target->position - s.position;
    const float distance = d.getLength();
    const float closing = distance > 0.f ? std::max(0.f, -target->velocity.dotProduct(d) / distance) : 0.f;
    // One missile kills a missile unit: the second launcher waits for the next
    // (the fire key shoots at the marked one).
    const Contact* marked = target;
    for (const Contact& k : s.contacts)
        if (k.marked)
            marked = &k;
    const bool shotAt = ShotAt(st, *marked, c.now);
    // Missiles only at the bandit wanted (the launchers reload for seconds).
    if (s.locked && s.validTarget && !shotAt && marked->id == target->id &&
        distance < kMissileReach + closing * kMissileSeconds && Pulse(st, kFire, c.now, st.weapons.nextFire, 400)) {
        keys |= kFire;
        if (AttackedInRuns(*marked))
            ++st.weapons.runShots;
        // The missile closes at about its own speed and the bandit's.
        const int lands = c.now + 1000 + static_cast<int>(distance / (kMissileSpeed + closing) * 1000.f);
        st.weapons.shotAt = marked->id;
        st.weapons.shotLands = lands;
        if (marked == choice.threat || marked->missileUnit) {
            st.weapons.firedAt = marked->id;
            st.weapons.firedTime = c.now;
            st.weapons.firedLands = lands;
        }
    }
    const vec3 lead = Lead(*target, s.position) - s.position;
    const float along = lead.dotProduct(s.forward);
    const float lateral = (lead - s.forward * along).getLength();
    if (along > 0.f && along < kCannonRange && lateral < along / 10.f)
        keys |= kCannon;
    return keys;
}

}  // namespace ScriptPilot
