#include "pilot/ScriptPilot.h"
#include "pilot/PilotParts.h"

#include "game/Controllers/PlayerController.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerZone.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "osp/Log.h"

#include <algorithm>
#include <cmath>

namespace ScriptPilot {

using namespace key;

namespace {

// Below this height above the ground or sea, or heading for it within the look
// ahead, the pilot levels the wings and climbs before anything else.
const float kFloor = 4000.f;
const float kLookAheadSeconds = 2.f;
const float kCannonRange = 20000.f;
const float kMissileReach = 110000.f;
// The ground attack: runs start this far out, a little above the target's
// height, and end this close.
const float kRunStart = 70000.f;
const float kRunEnd = 30000.f;
const float kAttackHeight = 10000.f;
// Missile units closer than this that fly at the player come first (one that
// reaches him can end the mission); aircraft wait their turn.
const float kThreatRange = 80000.f;
// Flares go when the nearest missile on the player is this close.
const float kFlareRange = 15000.f;
// A missile unit on its way to something the player defends is chased from
// this far: it will not turn to fight, and it ends the mission when it arrives.
const float kStrikeRange = 500000.f;
const int kChaseWithoutLock = 20000;
const int kStrikeShotMs = 5000;
// A missile unit this close and this far off the nose circles with the
// player's turn: he runs straight out on the afterburner, then turns to meet it.
const float kOrbitRange = 25000.f;
const float kOrbitNose = 0.8f;
// A missile unit at the player is met only when it lies this near the nose.
const float kMeetNose = 0.7f;
// One nearer than this off the nose is outrun on the afterburner.
const float kOutrunRange = 60000.f;
const int kExtendMs = 5000;
const int kCircling = 10000;
// How far outside a zone that hits the player the pilot keeps (the flak's
// curtain, or the radar's ceiling over a valley).
const float kZoneMargin = 6000.f;
const float kCeilingMargin = 3000.f;

float GroundBelow(const CLevel* level, const vec3& p)
{
    float ground = 0.f;
    if (!level->TerrainHeight(p, ground))
        ground = 0.f;
    return std::max(ground, 0.f);
}

// A press lasts one frame: a pulse key held last frame is released this one, so
// the next press is a new edge.
bool Pulse(const State& st, unsigned key, int now, int& next, int every)
{
    if ((st.lastPulses & key) || now < next)
        return false;
    next = now + every;
    return true;
}

// A key held for a share of the frames, in bursts: the controls smooth the stick
// over about an eighth of a second, so a share works as a partial deflection, and
// a burst (unlike a one-frame tap) rises past the flight model's dead zone.
const int kBurstFrames = 12;

unsigned Share(float share, float& phase, unsigned key)
{
    phase += 1.f;
    if (phase >= kBurstFrames)
        phase -= kBurstFrames;
    return phase < std::min(1.f, std::max(0.f, share)) * kBurstFrames ? key : 0u;
}

// An angle off and how fast it closes, as one error: the derivative damps the
// swing past the target that a stick held full would make.
float Damped(float off, float& previous, float dt)
{
    const float rate = dt > 0.f ? (off - previous) / dt : 0.f;
    previous = off;
    return off + 0.15f * rate;
}

CDynamicObject* LiveObject(const CLevel* level, int index)
{
    for (ObjectController* c : level->GetControllers()) {
        CDynamicObject* o = c->GetObject();
        if (o && o->m_index == index)
            return c->GetControllerType() == CONTROLLER_ENEMY && c->m_active && !o->m_destroyed ? o : nullptr;
    }
    return nullptr;
}

// A bandit given up a while ago and not yet forgiven.
bool Ignored(const State& st, const CDynamicObject* o, int now)
{
    return o && o->m_index == st.ignored && now < st.ignoredUntil;
}

// An enemy the target key could mark now, other than one given up.
bool Fightable(const State& st, ObjectController* c, int now)
{
    const CDynamicObject* o = c->GetObject();
    return o && !o->m_destroyed && c->m_active && c->m_targetable && c->GetControllerType() == CONTROLLER_ENEMY &&
           !Ignored(st, o, now);
}

// A missile unit: it flies into what it aims at.
bool MissileUnit(const ObjectController* c) { return c->m_unitKind == 6 || c->m_unitKind == 7; }

// A missile unit flying at the player: met when it comes ahead, else left alone.
bool AtUs(const CDynamicObject* o, const CDynamicObject* me)
{
    return o->m_controller && MissileUnit(o->m_controller) && o->m_controller->GetTargetObject() == me;
}

// A missile unit flying at the player from behind or the side, this close:
// faster than his cruise and slower than his afterburner, it is outrun.
bool Chased(const CLevel* level, const CDynamicObject* me)
{
    for (ObjectController* c : level->GetControllers()) {
        const CDynamicObject* o = c->GetObject();
        if (!o || o->m_destroyed || !c->m_active || !AtUs(o, me))
            continue;
        const vec3 d = o->m_position - me->m_position;
        const float distance = d.getLength();
        if (distance < kOutrunRange && d.dotProduct(me->m_forward) < kMeetNose * distance)
            return true;
    }
    return false;
}

// The enemy to chase first, by rank: a missile unit on its way to something
// the player defends; an aircraft or gunship attacking it; a missile unit
// flying at the player that he can meet nose to nose (one turning with him
// from the side never reaches him: it is left alone).
CDynamicObject* Threat(const State& st, const CLevel* level, const CDynamicObject* me, int now, bool* strikeOut)
{
    CDynamicObject* best = nullptr;
    float bestDistance = 0.f;
    int bestRank = 6;
    for (ObjectController* c : level->GetControllers()) {
        if (!Fightable(st, c, now))
            continue;
        CDynamicObject* o = c->GetObject();
        const CDynamicObject* aim = c->GetTargetObject();
        const bool strike = aim && aim != me && !aim->m_enemy;
        const vec3 d = o->m_position - me->m_position;
        const float distance = d.getLength();
        const bool missile = MissileUnit(c);
        if (strike ? distance > kStrikeRange
                   : !missile || aim != me || distance > kThreatRange ||
                         d.dotProduct(me->m_forward) < kMeetNose * distance)
            continue;
        // Of the missile units, one just fired at after the others (the
        // missile closes on it while the pilot marks the next).
        const bool fired = missile && o->m_index == st.firedAt && now - st.firedTime < kStrikeShotMs;
        const int rank = (strike ? (missile ? 0 : 2) : 4) + (fired ? 1 : 0);
        if (rank < bestRank || (rank == bestRank && distance < bestDistance)) {
            best = o;
            bestDistance = distance;
            bestRank = rank;
        }
    }
    *strikeOut = best && bestRank < 4;
    return best;
}

// The nearest enemy the target key could mark, other than one given up.
CDynamicObject* Nearest(const State& st, const CLevel* level, const CDynamicObject* me, int now)
{
    CDynamicObject* best = nullptr;
    float bestDistance = kStrikeRange;
    for (ObjectController* c : level->GetControllers()) {
        if (!Fightable(st, c, now) || AtUs(c->GetObject(), me))
            continue;
        CDynamicObject* o = c->GetObject();
        const float distance = (o->m_position - me->m_position).getLength();
        if (distance < bestDistance) {
            best = o;
            bestDistance = distance;
        }
    }
    return best;
}

// The zones that hit the player while he is inside: a column standing on the
// ground is flown round, a layer above the player's height is flown under.
// Answers true and the way out when the pilot must leave or keep out of one
// now; lowers the ceiling for a layer overhead.
bool ZoneAhead(const CLevel* level, const vec3& p, const vec3& ahead, float ground, vec3& out, float& ceiling)
{
    const CTriggerManager* triggers = level->m_triggerManager;
    if (!triggers)
        return false;
    bool blocked = false;
    float worst = 0.f;
    const int stage = triggers->m_currentStage;
    for (int s = 0; s <= stage && s < static_cast<int>(triggers->m_stages.size()); ++s) {
        for (unsigned i = 0; i < triggers->m_stages[s].size(); ++i) {
            CTrigger* t = triggers->m_stages[s][i];
            if (t->m_done || t->GetType() != TRIGGER_ZONE)
                continue;
            const CTriggerZone* zone = static_cast<const CTriggerZone*>(t);
            if (!zone->IsHitZone() || !zone->HitPlayer())
                continue;
            const vec3& c = zone->m_position;
            const float dx = p.X - c.X, dy = p.Y - c.Y;
            const float across = std::sqrt(dx * dx + dy * dy);
            if (zone->m_zoneType == 1 && c.Z > ground + kFloor * 2.f && across < zone->m_radius) {
                ceiling = std::min(ceiling, c.Z - kCeilingMargin);
                continue;
            }
            const float ax = ahead.X - c.X, ay = ahead.Y - c.Y;
            const float aheadAcross = std::sqrt(ax * ax + ay * ay);
            const float reach = zone->m_radius + kZoneMargin;
            const float depth = reach - std::min(across, aheadAcross);
            if (depth <= worst)
                continue;
            worst = depth;
            blocked = true;
            out = across > 1.f ? vec3(dx, dy, 0.f) : vec3(1.f, 0.f, 0.f);
            out.normalize();
        }
    }
    return blocked;
}

// The distance of the nearest missile still homing on the player (one drawn off
// by flares homes on nothing); a large number when there is none.
float NearestMissileOnUs(const CLevel* level, const PlayerController* player)
{
    float nearest = 3.4e38f;
    const CDynamicObject* me = player->GetObject();
    for (unsigned i = 0; i < player->m_lockedMissiles.size(); ++i) {
        const ObjectController* missile = level->FindObjController(player->m_lockedMissiles[i]);
        if (missile && missile->GetObject() && missile->GetTargetObject() == me)
            nearest = std::min(nearest, (missile->GetObject()->m_position - me->m_position).getLength());
    }
    return nearest;
}

} // namespace

// The stick that brings the direction d (world) toward the nose: roll the target
// over the canopy and pull; near the nose, pitch and rudder by how far off it is.
unsigned Steer(const CDynamicObject* me, vec3 d, float dt, State& st)
{
    d.normalize();
    const float f = d.dotProduct(me->m_forward);
    const float r = d.dotProduct(me->m_right);
    const float u = d.dotProduct(me->m_up);
    unsigned keys = 0;
    const float pitchOff = Damped(std::atan2(u, f), st.previousPitch, dt);
    const float yawOff = Damped(std::atan2(r, f), st.previousYaw, dt);
    const float bank = Damped(std::atan2(r, u), st.previousBank, dt);
    st.lastF = f;
    st.lastPitchOff = pitchOff;
    st.lastYawOff = yawOff;
    if (f > 0.9f) {
        keys |= Share(std::fabs(pitchOff) / 1.2f, st.pitchShare, pitchOff > 0.f ? kPitchUp : kPitchDown);
        keys |= Share(std::fabs(yawOff) / 0.25f, st.yawShare, yawOff > 0.f ? kYawLeft : kYawRight);
        return keys;
    }
    keys |= Share(std::fabs(bank) / 1.5f, st.rollShare, bank > 0.f ? kRollRight : kRollLeft);
    // Far off the nose, a full pull: a partial one can hold a turn that circles
    // with the target's own and never closes.
    if (std::fabs(bank) < 0.8f)
        keys |= Share(f < 0.5f ? 1.f : std::fabs(pitchOff) / 0.6f, st.pitchShare, kPitchUp);
    return keys;
}


bool Look(Cockpit& c, State& st)
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || level->m_cinematic || !level->m_playerController)
        return false;
    PlayerController* player = static_cast<PlayerController*>(level->m_playerController);
    CDynamicObject* me = player->GetObject();
    if (!me || player->IsDead() || !player->m_active || me->m_destroyed)
        return false;
    if (level->m_currentTime < st.lastTime)
        st = State();
    c.level = level;
    c.player = player;
    c.me = me;
    c.now = static_cast<int>(level->m_currentTime);
    c.dt = static_cast<float>(level->m_currentTime - st.lastTime) / 1000.f;
    st.lastTime = level->m_currentTime;
    return true;
}

unsigned Evade(const Cockpit& c, State& st)
{
    unsigned keys = 0;
    // Flares are few: one burst draws off every missile on the player, so it
    // waits until the nearest is close; without flares, a hard break.
    Weapon* flares = c.player->m_weaponPack.GetFlareWeapon();
    const float missile = NearestMissileOnUs(c.level, c.player);
    const bool haveFlares = flares && flares->m_ammo > 0;
    if (haveFlares && missile < kFlareRange && Pulse(st, kFlares, c.now, st.nextFlares, 700))
        keys |= kFlares;
    if (!haveFlares && missile < kFlareRange * 1.5f && c.now >= st.breakUntil) {
        st.breakLeft = !st.breakLeft;
        st.breakUntil = c.now + 1500;
    }
    // Hits taken (guns from behind): a hard break turn for a while throws off
    // their aim.
    if (c.player->m_energy < st.lastEnergy - 0.5f) {
        if (c.now >= st.breakUntil)
            st.breakLeft = !st.breakLeft;
        st.breakUntil = c.now + 2500;
    }
    st.lastEnergy = c.player->m_energy;
    if (Chased(c.level, c.me))
        keys |= kAfterburner;
    return keys;
}

Choice ChooseTarget(const Cockpit& c, State& st)
{
    const PlayerController* player = c.player;
    const CDynamicObject* me = c.me;
    const int now = c.now;
    Choice choice;
    CDynamicObject* target = LiveObject(c.level, player->m_target);
    if (!target || player->m_target != st.target) {
        st.target = player->m_target;
        st.targetSince = now;
    }
    if (player->m_locked)
        st.lockedAt = now;
    if (target && now - std::max(st.targetSince, st.lockedAt) > kChaseWithoutLock) {
        // Chased too long without a lock: this one is left alone a while.
        st.ignored = target->m_index;
        st.ignoredUntil = now + 2 * kChaseWithoutLock;
        st.targetSince = now;
    }
    // The one to fight: a missile unit on its way to what the player defends or
    // flying at him comes first; another bandit than one given up. The pilot
    // turns to it and marks it once it is ahead (the target key takes the one
    // nearest the nose).
    CDynamicObject* wanted = Threat(st, c.level, me, now, &choice.strike);
    choice.threat = wanted;
    if (!wanted)
        wanted = target && !Ignored(st, target, now) && !AtUs(target, me) ? target : Nearest(st, c.level, me, now);
    if (wanted && wanted != target) {
        const vec3 d = wanted->m_position - me->m_position;
        if (d.dotProduct(me->m_forward) > d.getLength() * 0.95f && Pulse(st, kTarget, now, st.nextTarget, 500))
            choice.keys |= kTarget;
    } else if (!target && Pulse(st, kTarget, now, st.nextTarget, 1000)) {
        // No bandit marked: the next one.
        choice.keys |= kTarget;
    }
    choice.target = wanted ? wanted : target;
    return choice;
}

Flight Fly(const Cockpit& c, const Choice& choice, State& st)
{
    const CLevel* level = c.level;
    const PlayerController* player = c.player;
    const CDynamicObject* me = c.me;
    const CDynamicObject* target = choice.target;
    const int now = c.now;
    Flight flight;
    unsigned& keys = flight.keys;
    const vec3 p = me->m_position;
    const float speed = std::max(me->m_effectiveSpeed, 1000.f);
    const float height = p.Z - GroundBelow(level, p);
    flight.height = height;
    const vec3 ahead = p + me->m_forward * (speed * kLookAheadSeconds);
    const float aheadHeight = ahead.Z - GroundBelow(level, ahead);
    float ceiling = 3.4e38f;
    vec3 out;
    if (ZoneAhead(level, p, ahead, GroundBelow(level, p), out, ceiling)) {
        st.escapeUntil = now + 4000;
        st.escape = out;
        st.extending = false;
    }
    if (player->m_outOfZone && !st.wasOut && st.insideKnown && me->m_forward.Z > 0.05f)
        st.learntCeiling = std::min(st.learntCeiling, st.inside.Z - kCeilingMargin);
    st.wasOut = player->m_outOfZone;
    if (!player->m_outOfZone) {
        st.inside = p;
        st.insideKnown = true;
    }
    ceiling = std::min(ceiling, st.learntCeiling);
    const bool overhead = p.Z > ceiling || ahead.Z > ceiling;
    if (target && !st.extending) {
        const vec3 d = target->m_position - p;
        if (d.dotProduct(me->m_forward) > 0.97f * d.getLength())
            st.onNoseAt = now;
    } else {
        st.onNoseAt = now;
    }
    if (now >= st.nextExtend) {
        const vec3 d = choice.threat ? choice.threat->m_position - p : vec3();
        const float length = d.getLength();
        const bool close =
            choice.threat && !choice.strike && length < kOrbitRange && d.dotProduct(me->m_forward) < kOrbitNose * length;
        if (close || now - st.onNoseAt > kCircling) {
            st.extendUntil = now + kExtendMs;
            st.nextExtend = now + 3 * kExtendMs;
            st.onNoseAt = now + kExtendMs;
        }
    }
    if (height < kFloor || aheadHeight < kFloor * 0.5f) {
        // Wings level, then up.
        const vec3 up(0.f, 0.f, 1.f);
        keys |= Steer(me, me->m_forward * 0.3f + up, c.dt, st) & ~(kYawLeft | kYawRight);
    } else if (player->m_outOfZone && st.insideKnown) {
        // Back into the mission's area before its clock runs out.
        keys |= Steer(me, st.inside - p, c.dt, st);
    } else if (now < st.escapeUntil) {
        // Out of the flak first: hits there come faster than any break throws off.
        keys |= Steer(me, st.escape + vec3(0.f, 0.f, overhead ? -0.3f : 0.f), c.dt, st);
    } else if (overhead) {
        // Under the layer that hits the player (or the ceiling of the area):
        // level off below it, whatever the chase wants.
        vec3 flat = me->m_forward;
        flat.Z = 0.f;
        keys |= Steer(me, flat + vec3(0.f, 0.f, -0.25f), c.dt, st);
    } else if (now < st.extendUntil) {
        // Straight out, fast and level, to turn and meet it nose to nose.
        vec3 straight = me->m_forward;
        straight.Z = 0.f;
        keys |= Steer(me, straight, c.dt, st) | kAfterburner;
    } else if (now < st.breakUntil) {
        keys |= kPitchUp | (st.breakLeft ? kRollLeft : kRollRight);
    } else if (target) {
        flight.chasing = true;
        const vec3 aim = target->m_position;
        vec3 d = aim - p;
        // A ground target is attacked in a shallow dive from some way off: the
        // pilot flies above it, and once it has passed over, away from it until
        // the run can start again.
        const float horizontal = std::sqrt(d.X * d.X + d.Y * d.Y);
        const bool ground = aim.Z - GroundBelow(level, aim) < kFloor;
        if (!ground || horizontal > kRunStart)
            st.extending = false;
        else if (horizontal < kRunEnd && !player->m_locked)
            st.extending = true;
        if (ground && st.extending)
            d = vec3(-d.X, -d.Y, 0.f);
        else if (ground && horizontal > kRunStart * 0.8f)
            d.Z += kAttackHeight;
        // A bandit above the ceiling is chased level under it.
        if (p.Z > ceiling - kCeilingMargin && d.Z > 0.f)
            d.Z = 0.f;
        keys |= Steer(me, d, c.dt, st);
        // A strike on its way is met as early as the engine allows.
        if (choice.strike && target == choice.threat && d.getLength() > kOrbitRange * 2.f)
            keys |= kAfterburner;
    } else {
        // Nothing to fight: level flight.
        keys |= Steer(me, me->m_forward * 4.f + vec3(0.f, 0.f, 1.f) * (me->m_forward.Z < 0.f ? 1.f : 0.f), c.dt, st);
    }
    return flight;
}

unsigned Weapons(const Cockpit& c, const Choice& choice, bool chasing, State& st)
{
    const PlayerController* player = c.player;
    const CDynamicObject* me = c.me;
    const CDynamicObject* target = choice.target;
    unsigned keys = 0;
    const Weapon* weapon = player->m_weaponPack.GetCurrentWeapon();
    if (target && (!player->m_validTarget || !weapon || weapon->m_ammo <= 0) &&
        Pulse(st, kNextWeapon, c.now, st.nextWeapon, 1500))
        keys |= kNextWeapon;
    if (!chasing || !target)
        return keys;
    // Within the missiles' reach (they fall short of the lock's range).
    const vec3 d = target->m_position - me->m_position;
    if (player->m_locked && player->m_validTarget && d.getLength() < kMissileReach &&
        Pulse(st, kFire, c.now, st.nextFire, 400)) {
        keys |= kFire;
        if (target == choice.threat) {
            st.firedAt = target->m_index;
            st.firedTime = c.now;
        }
    }
    const float along = d.dotProduct(me->m_forward);
    const float lateral = (d - me->m_forward * along).getLength();
    if (along > 0.f && along < kCannonRange && lateral < along / 10.f)
        keys |= kCannon;
    return keys;
}

namespace {
State s_state;
} // namespace

void Reset() { s_state = State(); }

unsigned Keys()
{
    Cockpit c;
    if (!Look(c, s_state))
        return 0;
    unsigned keys = Evade(c, s_state);
    const Choice choice = ChooseTarget(c, s_state);
    keys |= choice.keys;
    const Flight flight = Fly(c, choice, s_state);
    keys |= flight.keys | Weapons(c, choice, flight.chasing, s_state);
    s_state.lastPulses = keys & kPulses;
    if (c.now >= s_state.nextLog) {
        s_state.nextLog = c.now + 1000;
        __App_info("Pilot", __LINE__, "keys %x target %d height %.0f nose %.2f off %.3f %.3f climb %.2f", keys,
                   c.player->m_target, flight.height, s_state.lastF, s_state.lastPitchOff, s_state.lastYawOff,
                   c.me->m_forward.Z);
    }
    return keys;
}

} // namespace ScriptPilot
