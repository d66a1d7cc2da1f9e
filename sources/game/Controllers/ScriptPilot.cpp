#include "game/Controllers/ScriptPilot.h"

#include "game/Controllers/PlayerController.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "osp/Log.h"

#include <algorithm>
#include <cmath>

namespace ScriptPilot {

namespace {

using vec3 = engine::core::vector3df;

// The virtual pad's keys (the flight controls' table).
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
const unsigned kPulses = kFire | kTarget | kNextWeapon | kFlares;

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
    float lastF = 0.f, lastPitchOff = 0.f, lastYawOff = 0.f;
};

State s_state;

float GroundBelow(const CLevel* level, const vec3& p)
{
    float ground = 0.f;
    if (!level->TerrainHeight(p, ground))
        ground = 0.f;
    return std::max(ground, 0.f);
}

// A press lasts one frame: a pulse key held last frame is released this one, so
// the next press is a new edge.
bool Pulse(unsigned key, int now, int& next, int every)
{
    if ((s_state.lastPulses & key) || now < next)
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

// The stick that brings the direction d (world) toward the nose: roll the target
// over the canopy and pull; near the nose, pitch and rudder by how far off it is.
unsigned Steer(const CDynamicObject* me, vec3 d, float dt)
{
    d.normalize();
    const float f = d.dotProduct(me->m_forward);
    const float r = d.dotProduct(me->m_right);
    const float u = d.dotProduct(me->m_up);
    State& st = s_state;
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
    if (std::fabs(bank) < 0.8f)
        keys |= Share(f < 0.f ? 1.f : std::fabs(pitchOff) / 1.2f, st.pitchShare, kPitchUp);
    return keys;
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

// The nearest enemy missile unit within reach that has the player
// as its target.
CDynamicObject* Threat(const CLevel* level, const CDynamicObject* me)
{
    CDynamicObject* best = nullptr;
    float bestDistance = kThreatRange;
    for (ObjectController* c : level->GetControllers()) {
        CDynamicObject* o = c->GetObject();
        const int kind = c->m_unitKind;
        if (!o || o->m_destroyed || !c->m_active || c->GetControllerType() != CONTROLLER_ENEMY ||
            !(kind == 6 || kind == 7) || c->GetTargetObject() != me)
            continue;
        const float distance = (o->m_position - me->m_position).getLength();
        if (distance < bestDistance) {
            best = o;
            bestDistance = distance;
        }
    }
    return best;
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

void Reset() { s_state = State(); }

unsigned Keys()
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || level->m_cinematic || !level->m_playerController)
        return 0;
    PlayerController* player = static_cast<PlayerController*>(level->m_playerController);
    CDynamicObject* me = player->GetObject();
    if (!me || player->IsDead() || !player->m_active || me->m_destroyed)
        return 0;
    const int now = static_cast<int>(level->m_currentTime);
    if (level->m_currentTime < s_state.lastTime)
        Reset();
    const float dt = static_cast<float>(level->m_currentTime - s_state.lastTime) / 1000.f;
    s_state.lastTime = level->m_currentTime;

    unsigned keys = 0;
    // A missile locked on: flares at once.
    Weapon* flares = player->m_weaponPack.GetFlareWeapon();
    // Flares are few: one burst draws off every missile on the player, so it
    // waits until the nearest is close; without flares, a hard break.
    const float missile = NearestMissileOnUs(level, player);
    const bool haveFlares = flares && flares->m_ammo > 0;
    if (haveFlares && missile < kFlareRange && Pulse(kFlares, now, s_state.nextFlares, 700))
        keys |= kFlares;
    if (!haveFlares && missile < kFlareRange * 1.5f && now >= s_state.breakUntil) {
        s_state.breakLeft = !s_state.breakLeft;
        s_state.breakUntil = now + 1500;
    }
    // Hits taken (guns from behind): a hard break turn for a while throws off
    // their aim.
    if (player->m_energy < s_state.lastEnergy - 0.5f) {
        if (now >= s_state.breakUntil)
            s_state.breakLeft = !s_state.breakLeft;
        s_state.breakUntil = now + 2500;
    }
    s_state.lastEnergy = player->m_energy;

    CDynamicObject* target = LiveObject(level, player->m_target);
    if (!target || player->m_target != s_state.target) {
        s_state.target = player->m_target;
        s_state.targetSince = now;
    }
    // A missile unit flying at the player comes first: the pilot turns to it and marks it
    // once it is ahead (the target key takes the one nearest the nose).
    CDynamicObject* threat = Threat(level, me);
    if (threat && threat != target) {
        const vec3 d = threat->m_position - me->m_position;
        if (d.dotProduct(me->m_forward) > d.getLength() * 0.95f && Pulse(kTarget, now, s_state.nextTarget, 500))
            keys |= kTarget;
        target = threat;
    } else if ((!target || now - s_state.targetSince > 45000) && Pulse(kTarget, now, s_state.nextTarget, 1000)) {
        // No bandit marked, or one chased too long: the next one.
        keys |= kTarget;
        s_state.targetSince = now;
    }

    const Weapon* weapon = player->m_weaponPack.GetCurrentWeapon();
    if (target && (!player->m_validTarget || !weapon || weapon->m_ammo <= 0) &&
        Pulse(kNextWeapon, now, s_state.nextWeapon, 1500))
        keys |= kNextWeapon;

    const vec3 p = me->m_position;
    const float speed = std::max(me->m_effectiveSpeed, 1000.f);
    const float height = p.Z - GroundBelow(level, p);
    const vec3 ahead = p + me->m_forward * (speed * kLookAheadSeconds);
    const float aheadHeight = ahead.Z - GroundBelow(level, ahead);
    if (height < kFloor || aheadHeight < kFloor * 0.5f) {
        // Wings level, then up.
        const vec3 up(0.f, 0.f, 1.f);
        keys |= Steer(me, me->m_forward * 0.3f + up, dt) & ~(kYawLeft | kYawRight);
    } else if (now < s_state.breakUntil) {
        keys |= kPitchUp | (s_state.breakLeft ? kRollLeft : kRollRight);
    } else if (target) {
        const vec3 aim = target->m_position;
        vec3 d = aim - p;
        // A ground target is attacked in a shallow dive from some way off: the
        // pilot flies above it, and once it has passed over, away from it until
        // the run can start again.
        const float horizontal = std::sqrt(d.X * d.X + d.Y * d.Y);
        const bool ground = aim.Z - GroundBelow(level, aim) < kFloor;
        if (!ground || horizontal > kRunStart)
            s_state.extending = false;
        else if (horizontal < kRunEnd && !player->m_locked)
            s_state.extending = true;
        if (ground && s_state.extending)
            d = vec3(-d.X, -d.Y, 0.f);
        else if (ground && horizontal > kRunStart * 0.8f)
            d.Z += kAttackHeight;
        keys |= Steer(me, d, dt);
        // Within the missiles' reach (they fall short of the lock's range).
        d = aim - p;
        if (player->m_locked && player->m_validTarget && d.getLength() < kMissileReach &&
            Pulse(kFire, now, s_state.nextFire, 400))
            keys |= kFire;
        const float along = d.dotProduct(me->m_forward);
        const float lateral = (d - me->m_forward * along).getLength();
        if (along > 0.f && along < kCannonRange && lateral < along / 10.f)
            keys |= kCannon;
    } else {
        // Nothing to fight: level flight.
        keys |= Steer(me, me->m_forward * 4.f + vec3(0.f, 0.f, 1.f) * (me->m_forward.Z < 0.f ? 1.f : 0.f), dt);
    }
    s_state.lastPulses = keys & kPulses;
    if (now >= s_state.nextLog) {
        s_state.nextLog = now + 1000;
        __App_info("Pilot", __LINE__, "keys %x target %d height %.0f nose %.2f off %.3f %.3f climb %.2f", keys,
                   player->m_target, height, s_state.lastF, s_state.lastPitchOff, s_state.lastYawOff, me->m_forward.Z);
    }
    return keys;
}

} // namespace ScriptPilot
