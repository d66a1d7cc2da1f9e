// Choosing the bandit to fight: a strike on what the player defends or a missile
// unit at him first, then one near what he defends, else the nearest; the
// target key's presses; a chase without a lock given up a while.
#include "Common.h"

namespace ScriptPilot {

using namespace key;

namespace {

// Missile units closer than this that fly at the player come first (one that
// reaches him can end the mission); aircraft wait their turn.
const float kThreatRange = 80000.f;
// A missile unit on its way to something the player defends is chased from
// this far: it will not turn to fight, and it ends the mission when it arrives.
const float kStrikeRange = 500000.f;
// The marked bandit counts as this much nearer than it is when choosing.
const float kKeepMarked = 0.6f;
const int kChaseWithoutLock = 20000;
// The lock's reach on a bandit in the air.
const float kLockRange = 200000.f;
const int kStrikeShotMs = 5000;

// A bandit given up a while ago and not yet forgiven.
bool Ignored(const State& st, const Contact* k, int now)
{
    return k && k->id == st.targeting.ignored && now < st.targeting.ignoredUntil;
}

// A bandit the target key could mark now, other than one given up.
bool Fightable(const State& st, const Contact& k, int now)
{
    return k.hostile && !Ignored(st, &k, now);
}

// The enemy to chase first, by rank: a missile unit on its way to something
// the player defends; a missile unit flying at the player (met nose to nose:
// one close off the nose is first outrun, see Fly).
const Contact* Threat(const State& st, const Screen& s, int now, bool* strikeOut)
{
    const Contact* best = nullptr;
    float bestDistance = 0.f;
    int bestRank = 6;
    for (const Contact& k : s.contacts) {
        if (!Fightable(st, k, now) || !k.missileUnit)
            continue;
        // A missile unit that does not fly at the player is on its way to what he defends.
        const bool strike = !k.atUs && s.defending;
        const vec3 d = k.position - s.position;
        const float distance = d.getLength();
        if (strike ? distance > kStrikeRange : !k.atUs || distance > kThreatRange)
            continue;
        // Of the missile units, one just fired at after the others (the
        // missile closes on it while the pilot marks the next).
        const bool fired = k.id == st.weapons.firedAt && now - st.weapons.firedTime < kStrikeShotMs;
        const int rank = (strike ? 0 : 4) + (fired ? 1 : 0);
        // At one rank the one marked stays (a new mark loses the lock), then the nearest.
        const bool before = best && rank == bestRank && (k.marked != best->marked ? k.marked : distance < bestDistance);
        if (rank < bestRank || before) {
            best = &k;
            bestDistance = distance;
            bestRank = rank;
        }
    }
    *strikeOut = best && bestRank < 4;
    return best;
}

// Whether a bandit is close to something the player defends (its place as
// the map shows it: the plan only).
bool NearDefended(const Screen& s, const Contact& k)
{
    for (const vec3& d : s.defended) {
        const float dx = k.position.X - d.X, dy = k.position.Y - d.Y;
        if (dx * dx + dy * dy < kGuardRange * kGuardRange)
            return true;
    }
    return false;
}

// The nearest bandit the target key could mark, other than one given up; one
// close to what the player defends comes first. A missile unit flying at the
// player is left to Threat, unless he guards something: then it may be on its
// way there all the same.
const Contact* Nearest(const State& st, const Screen& s, int now)
{
    const Contact* best = nullptr;
    float bestDistance = kStrikeRange;
    for (const Contact& k : s.contacts) {
        if (!Fightable(st, k, now) || (AtUs(&k) && !s.defending))
            continue;
        // A missile unit with a missile on its way comes after the others: the
        // pilot marks the next meanwhile (one missile kills it). The one marked
        // is kept unless another is much nearer (its damage stays with it, and
        // a new mark must lock again).
        const bool shotAt = ShotAt(st, k, now);
        const float distance = (k.position - s.position).getLength() * (k.marked ? kKeepMarked : 1.f) -
                               (NearDefended(s, k) ? kStrikeRange : 0.f) + (shotAt ? kStrikeRange : 0.f);
        if (distance < bestDistance) {
            best = &k;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

Choice ChooseTarget(const Cockpit& c, State& st)
{
    const Screen& s = c.screen;
    const int now = c.now;
    Choice choice;
    const Contact* target = nullptr;
    for (const Contact& k : s.contacts)
        if (k.marked && k.hostile)
            target = &k;
    const int marked = target ? target->id : -1;
    if (!target || marked != st.targeting.target) {
        st.targeting.target = marked;
        st.targeting.targetSince = now;
    }
    if (s.locked)
        st.targeting.lockedAt = now;
    // A missile unit out of the lock's range is met, not chased (it flies on at
    // what it aims for, and no lock is to be had yet): the chase counts from there.
    if (target && target->missileUnit && (target->position - s.position).getLength() > kLockRange)
        st.targeting.targetSince = now;
    if (target && now - std::max(st.targeting.targetSince, st.targeting.lockedAt) > kChaseWithoutLock) {
        // Chased too long without a lock: this one is left alone a while.
        st.targeting.ignored = target->id;
        st.targeting.ignoredUntil = now + 2 * kChaseWithoutLock;
        st.targeting.targetSince = now;
    }
    // The one to fight: a missile unit on its way to what the player defends or
    // flying at him comes first; another bandit than one given up. The pilot
    // turns to it and marks it once it is ahead (the target key takes the one
    // nearest the nose).
    const Contact* wanted = Threat(st, s, now, &choice.strike);
    choice.threat = wanted;
    // The missile unit just fired at, the missile on its way: the next one of
    // them is marked meanwhile (a pair flying in line passes before a second
    // lock otherwise).
    if (wanted && ShotAt(st, *wanted, now)) {
        const Contact* next = Nearest(st, s, now);
        if (next && next->missileUnit)
            wanted = next;
    }
    // A bandit with the pilot's missile on its way, while nothing threatens him
    // (no missile homing on him, no hits to break from), stays the one wanted
    // until the missile meets it, rather than a nearer one: the kill is seen.
    // (A missile unit's is left for the next: one missile kills it.)
    if (!wanted && now < st.weapons.shotLands && s.missiles.empty() && now >= st.evasion.breakUntil) {
        const Contact* shot = Find(s, st.weapons.shotAt);
        if (shot && Fightable(st, *shot, now) && !shot->missileUnit)
            wanted = shot;
    }
    if (!wanted)
        wanted = target && !Ignored(st, target, now) && !AtUs(target) ? target : Nearest(st, s, now);
    if (wanted && wanted != target) {
        const vec3 d = wanted->position - s.position;
        if (d.dotProduct(s.forward) > d.getLength() * 0.95f && Pulse(st, kTarget, now, st.targeting.nextTarget, 500))
            choice.keys |= kTarget;
    } else if (!target && Pulse(st, kTarget, now, st.targeting.nextTarget, 1000)) {
        // No bandit marked: the next one.
        choice.keys |= kTarget;
    }
    choice.target = wanted ? wanted : target;
    return choice;
}

}  // namespace ScriptPilot
