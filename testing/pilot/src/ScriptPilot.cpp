#include "pilot/ScriptPilot.h"
#include "pilot/PilotParts.h"

#include "game/Controllers/PlayerController.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Minimap.h"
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
// How often the pilot glances at the pause map.
const int kMapEveryMs = 4000;
// The path ahead is read this far (seconds of flight), and a sink rate that
// would bring the aircraft down to the floor within kSinkSeconds starts the
// pull-up: a quarter second late, a steep dive is not recovered.
const float kPathSeconds = 4.f;
const float kSinkSeconds = 2.5f;
// Dives are no steeper than would reach the floor in this many seconds (well
// over kSinkSeconds: a dive that overshoots must not start the pull-up).
const float kDiveSeconds = 5.f;
// The headings read either side of the nose lie this far apart (radians).
const float kSideAngle = 0.5f;
// Below this height, a turn toward a point far off the nose is flown level.
const float kLevelTurnHeight = 30000.f;
const float kCannonRange = 20000.f;
// The lead on a bandit in the air: the time a shot at this speed takes to
// reach it, at most this long.
const float kShotSpeed = 40000.f;
const float kMaxLeadSeconds = 1.f;
const float kMissileReach = 110000.f;
// About how long the missiles fly to a target at their reach, and how fast.
const float kMissileSeconds = 3.f;
const float kMissileSpeed = 30000.f;
// The ground attack: runs start this far out (outside what the target's own
// weapons reach, within the missiles' reach), a little above the target's
// height, and end this close or once both launchers have fired; the turn back
// waits until they have reloaded.
const float kRunStart = 100000.f;
const float kRunEnd = 30000.f;
const float kAttackHeight = 10000.f;
const int kReloadMs = 6000;
// Slower than this (a helicopter), a bandit in the air is attacked in runs too.
const float kSlowSpeed = 8000.f;
// Missile units closer than this that fly at the player come first (one that
// reaches him can end the mission); aircraft wait their turn.
const float kThreatRange = 80000.f;
// Flares go when the nearest missile on the player is this close.
const float kFlareRange = 15000.f;
// A missile unit on its way to something the player defends is chased from
// this far: it will not turn to fight, and it ends the mission when it arrives.
const float kStrikeRange = 500000.f;
// The marked bandit counts as this much nearer than it is when choosing.
const float kKeepMarked = 0.6f;
// A bandit this close to something the player defends is fought first.
const float kGuardRange = 60000.f;
const int kChaseWithoutLock = 20000;
// The lock's reach on a bandit in the air.
const float kLockRange = 200000.f;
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
// Under a ceiling, ground closer to it than this is no way through.
const float kRoom = 2.f * kFloor;
// Leaving the area in a climb this steep (the nose's rise), the pilot takes it
// for the area's ceiling and pushes the nose down, for at most this long.
const float kSteepClimb = 0.25f;
const int kPushOverMs = 5000;
// Hit by a layer he cannot see, the pilot takes its floor this far under the hit.
const float kHiddenLayerDrop = 8000.f;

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
// swing past the target that a stick held full would make (a quarter second
// late, the pilot needs more of it than a player on the spot would).
const float kDamping = 0.3f;

float Damped(float off, float& previous, float dt)
{
    const float rate = dt > 0.f ? (off - previous) / dt : 0.f;
    previous = off;
    return off + kDamping * rate;
}

const Contact* Find(const Screen& s, int id)
{
    for (const Contact& k : s.contacts)
        if (k.id == id)
            return &k;
    return nullptr;
}

// A bandit given up a while ago and not yet forgiven.
bool Ignored(const State& st, const Contact* k, int now)
{
    return k && k->id == st.ignored && now < st.ignoredUntil;
}

// A bandit the target key could mark now, other than one given up.
bool Fightable(const State& st, const Contact& k, int now) { return k.hostile && !Ignored(st, &k, now); }

// A missile unit with the pilot's missile on its way to it (one kills it).
bool ShotAt(const State& st, const Contact& k, int now)
{
    return k.missileUnit && k.id == st.firedAt && now < st.firedLands;
}

// A missile unit flying at the player: met when it comes ahead, else left alone.
bool AtUs(const Contact* k) { return k && k->missileUnit && k->atUs; }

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
        const bool fired = k.id == st.firedAt && now - st.firedTime < kStrikeShotMs;
        const int rank = (strike ? 0 : 4) + (fired ? 1 : 0);
        // At one rank the one marked stays (a new mark loses the lock), then the nearest.
        const bool before = best && rank == bestRank &&
                            (k.marked != best->marked ? k.marked : distance < bestDistance);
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

// The zones the pilot knows that hit the player while he is inside: a column
// standing on the ground is flown round, a layer above the player's height is
// flown under. Answers true and the way out when the pilot must leave or keep
// out of one now; lowers the ceiling for a layer overhead.
bool ZoneAhead(const Screen& s, vec3& out, float& ceiling)
{
    bool blocked = false;
    float worst = 0.f;
    const vec3& p = s.position;
    for (const SeenZone& zone : s.zones) {
        const vec3& c = zone.centre;
        const float dx = p.X - c.X, dy = p.Y - c.Y;
        const float across = std::sqrt(dx * dx + dy * dy);
        if (!zone.column && zone.floor > s.groundBelow + kFloor * 2.f && across < zone.radius) {
            ceiling = std::min(ceiling, zone.floor - kCeilingMargin);
            continue;
        }
        // Well over a column's top (drawn in the world), it is no obstacle.
        if (std::min(p.Z, s.ahead.Z) > zone.top + kCeilingMargin)
            continue;
        const float ax = s.ahead.X - c.X, ay = s.ahead.Y - c.Y;
        const float aheadAcross = std::sqrt(ax * ax + ay * ay);
        const float reach = zone.radius + kZoneMargin;
        const float depth = reach - std::min(across, aheadAcross);
        if (depth <= worst)
            continue;
        worst = depth;
        blocked = true;
        out = across > 1.f ? vec3(dx, dy, 0.f) : vec3(1.f, 0.f, 0.f);
        out.normalize();
    }
    return blocked;
}

// The nearest missile homing on the player; a large number when there is none.
float NearestMissileOnUs(const Screen& s)
{
    float nearest = 3.4e38f;
    for (float d : s.missiles)
        nearest = std::min(nearest, d);
    return nearest;
}

// The level heading i of the Screen's side headings (the middle one the
// nose's own), from the nose's heading on the plan.
vec3 SideHeading(const vec3& forward, int i)
{
    vec3 flat(forward.X, forward.Y, 0.f);
    flat.normalize();
    const vec3 side(-flat.Y, flat.X, 0.f);
    const float angle = kSideAngle * static_cast<float>(i - Screen::kSideHeadings / 2);
    return flat * std::cos(angle) + side * std::sin(angle);
}

// Where to point at a bandit in the air: ahead of it along its track, by the
// time a shot takes to close (the cannon's lead); a ground one where it is.
vec3 Lead(const Contact& k, const vec3& from)
{
    if (k.ground)
        return k.position;
    const float seconds = std::min(kMaxLeadSeconds, (k.position - from).getLength() / kShotSpeed);
    return k.position + k.velocity * seconds;
}

// A target attacked in runs (the ground attack) rather than chased: one on the
// ground or the sea, or one whose track is slow.
bool AttackedInRuns(const Contact& k)
{
    const float v = k.velocity.getLength();
    return k.ground || (!k.missileUnit && v > 100.f && v < kSlowSpeed);
}

// A direction to fly made safe over the ground: far off the nose, a level turn
// (a pull through a point behind can point the nose at the ground), and no
// dive steeper than the height over the ground allows.
vec3 Safe(const Screen& s, vec3 d, float height)
{
    d.normalize();
    float across = std::sqrt(d.X * d.X + d.Y * d.Y);
    if (across < 0.01f) {
        d = s.forward;
        d.Z = 0.f;
        across = d.getLength();
        if (across < 0.01f)
            return vec3(0.f, 0.f, 1.f);
    }
    if (height < kLevelTurnHeight && d.dotProduct(s.forward) < 0.5f) {
        // Behind: a level turn toward its side (pulled straight back, the
        // stick would fly a loop down into the ground).
        vec3 flatForward = s.forward;
        flatForward.Z = 0.f;
        if (d.dotProduct(flatForward) < 0.f) {
            const vec3 left(-s.forward.Y, s.forward.X, 0.f);
            d = left * (d.dotProduct(left) >= 0.f ? 1.f : -1.f);
        }
        d.Z = std::max(d.Z, 0.f);
    }
    const float maxDown = std::max(0.f, (height - kFloor) / (std::max(s.speed, 1000.f) * kDiveSeconds));
    d.Z = std::max(d.Z, -maxDown * across);
    return d;
}

// The nearest of what the player defends, and how far across the plan; null
// when he defends nothing.
const vec3* NearestDefended(const Screen& s, const vec3& p, float& across)
{
    const vec3* home = nullptr;
    across = 3.4e38f;
    for (const vec3& d : s.defended) {
        const float a = vec3(d.X - p.X, d.Y - p.Y, 0.f).getLength();
        if (a < across) {
            across = a;
            home = &d;
        }
    }
    return home;
}

// A hard level turn to one side.
vec3 Side(const Screen& s, bool left)
{
    const vec3 lateral = left ? vec3(-s.forward.Y, s.forward.X, 0.f) : vec3(s.forward.Y, -s.forward.X, 0.f);
    return lateral + vec3(0.f, 0.f, 0.05f);
}

} // namespace

// The stick that brings the direction d (world) toward the nose: roll the target
// over the canopy and pull; near the nose, pitch and rudder by how far off it is.
unsigned Steer(const Screen& s, vec3 d, float dt, State& st)
{
    d.normalize();
    const float f = d.dotProduct(s.forward);
    const float r = d.dotProduct(s.right);
    const float u = d.dotProduct(s.up);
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

bool Look(Screen& s, State& st)
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || level->m_cinematic || !level->m_playerController)
        return false;
    PlayerController* player = static_cast<PlayerController*>(level->m_playerController);
    const CDynamicObject* me = player->GetObject();
    if (!me || player->IsDead() || !player->m_active || me->m_destroyed)
        return false;
    if (level->m_currentTime < st.lastTime)
        st = State();
    st.lastTime = level->m_currentTime;
    s = Screen();
    s.time = static_cast<int>(level->m_currentTime);
    // The view and the instruments.
    s.position = me->m_position;
    s.forward = me->m_forward;
    s.right = me->m_right;
    s.up = me->m_up;
    s.speed = me->m_effectiveSpeed;
    s.health = player->m_energy;
    const Weapon* flares = player->m_weaponPack.GetFlareWeapon();
    s.flares = flares ? flares->m_ammo : 0;
    const Weapon* weapon = player->m_weaponPack.GetCurrentWeapon();
    s.weaponEmpty = !weapon || weapon->m_ammo <= 0;
    s.validTarget = player->m_validTarget;
    s.locked = player->m_locked;
    s.outOfArea = player->m_outOfZone;
    const vec3& p = s.position;
    s.groundBelow = GroundBelow(level, p);
    s.ahead = p + s.forward * (std::max(s.speed, 1000.f) * kLookAheadSeconds);
    s.groundAhead = GroundBelow(level, s.ahead);
    const float step = std::max(s.speed, 1000.f) * 0.5f;
    for (float t = 0.5f; t <= kPathSeconds; t += 0.5f) {
        const vec3 at = p + s.forward * (step * t * 2.f);
        s.clearanceAhead = std::min(s.clearanceAhead, at.Z - GroundBelow(level, at));
    }
    if (vec3(s.forward.X, s.forward.Y, 0.f).getLength() > 0.01f) {
        for (int i = 0; i < Screen::kSideHeadings; ++i) {
            const vec3 heading = SideHeading(s.forward, i);
            for (float t = 0.5f; t <= kPathSeconds; t += 0.5f) {
                const vec3 at = p + heading * (step * t * 2.f);
                s.clearanceLevel[i] = std::min(s.clearanceLevel[i], p.Z - GroundBelow(level, at));
            }
        }
    }

    // The HUD's marks over the last picture. An icon's place on screen and the
    // distance its label gives (or, unlabelled, its model's size) place it; an
    // arrow gives only a direction, placed by the pilot's memory (React).
    for (const CLevel::HudMark& m : level->HudMarks()) {
        switch (m.kind) {
        case CLevel::HudMark::kEnemy:
        case CLevel::HudMark::kAlly: {
            Contact k;
            k.id = m.object;
            k.hostile = m.kind == CLevel::HudMark::kEnemy;
            k.missileUnit = m.unitKind == 6 || m.unitKind == 7;
            k.marked = m.marked;
            k.onScreen = !m.arrow;
            if (m.arrow) {
                // Out of view toward the arrow: just past the view's edge, for
                // all the arrow tells (turning toward it brings it in view).
                k.position = p + ((s.right * (m.x / 100.f) - s.up * (m.y / 100.f)) * 0.94f + s.forward * 0.34f) * 30000.f;
            } else {
                k.position = m.at;
                k.ground = m.at.Z - GroundBelow(level, m.at) < kFloor;
            }
            s.contacts.push_back(k);
            break;
        }
        case CLevel::HudMark::kMissile:
            // The arrow grows with the missile's distance up to 200000, read to
            // a pixel of its 32; a missile in view is as far as it looks.
            s.missiles.push_back(m.arrow ? std::round((m.length - 1.f) * 32.f) / 32.f * 200000.f
                                         : (m.at - p).getLength());
            break;
        case CLevel::HudMark::kDefended:
            s.defending = true;
            s.defended.push_back(m.at);
            break;
        default:
            break;
        }
    }

    // Now and then a glance at the pause map: every unit's place on the plan
    // (its height as the ground there, or as last seen), the ones not on the
    // HUD added as out of view.
    if (s.time >= st.nextMap) {
        st.nextMap = s.time + kMapEveryMs;
        for (const Minimap::Actor& a : Minimap::Actors()) {
            if (!a.enemy || a.icon == Minimap::Actor::kMissile || Find(s, a.object))
                continue;
            Contact k;
            k.id = a.object;
            k.hostile = true;
            k.missileUnit = a.icon == Minimap::Actor::kMissileUnit;
            k.ground = a.icon == Minimap::Actor::kGround;
            k.onScreen = false;
            k.mapped = true;
            k.position = vec3(a.at.X, a.at.Y, 0.f);
            const auto was = st.tracks.find(a.object);
            k.position.Z = k.ground ? GroundBelow(level, k.position)
                                    : was != st.tracks.end() ? was->second.contact.position.Z : p.Z;
            s.contacts.push_back(k);
        }
    }

    // The zones that hit the player: those drawn (on the map or in the world),
    // and those whose hits he took (the damage shows where he was).
    const bool hit = st.lastSeenHealth < 1e8f && s.health < st.lastSeenHealth - 0.01f;
    st.lastSeenHealth = s.health;
    if (const CTriggerManager* triggers = level->m_triggerManager) {
        const int stage = triggers->m_currentStage;
        for (int n = 0; n <= stage && n < static_cast<int>(triggers->m_stages.size()); ++n) {
            for (unsigned i = 0; i < triggers->m_stages[n].size(); ++i) {
                CTrigger* t = triggers->m_stages[n][i];
                if (t->m_done || t->GetType() != TRIGGER_ZONE)
                    continue;
                CTriggerZone* zone = static_cast<CTriggerZone*>(t);
                if (zone->IsVisible() && !zone->IsHitZone() && zone->m_zoneType == 0) {
                    // A drawn square over the player that does not hit: the area
                    // he flies in, its lid the area's ceiling.
                    const vec3& c = zone->m_position;
                    if (std::fabs(p.X - c.X) < zone->m_radius && std::fabs(p.Y - c.Y) < zone->m_radius)
                        s.lid = std::min(s.lid, c.Z + zone->m_height);
                    continue;
                }
                if (!zone->IsHitZone() || !zone->HitPlayer())
                    continue;
                const int id = n * 1000 + static_cast<int>(i);
                if (hit && zone->playerIsInside()) {
                    auto was = st.zonesHit.find(id);
                    st.zonesHit[id] = was == st.zonesHit.end() ? p.Z : std::min(was->second, p.Z);
                }
                const auto learnt = st.zonesHit.find(id);
                const bool shown = zone->IsVisible();
                if (!shown && learnt == st.zonesHit.end())
                    continue;
                SeenZone z;
                z.id = id;
                z.centre = zone->m_position;
                z.radius = zone->m_radius;
                z.column = zone->m_zoneType != 1;
                // A hidden layer starts, for all he knows, well under where it hit him.
                z.floor = shown || z.column ? zone->m_position.Z : learnt->second - kHiddenLayerDrop;
                if (shown)
                    z.top = zone->m_position.Z + zone->m_height;
                s.zones.push_back(z);
            }
        }
    }
    return true;
}

namespace {
// How long a contact out of view is remembered, and how far ahead in time its
// track is carried on.
const int kRememberMs = 20000;
const float kCarrySeconds = 5.f;
// Within this of the nose, a remembered contact would show: gone when it does not.
const float kInViewCos = 0.9f;
} // namespace

bool React(const Screen& fresh, int now, State& st, Cockpit& c)
{
    st.seen.push_back(fresh);
    while (st.seen.size() >= 2 && st.seen[1].time <= now - kReactionMs)
        st.seen.pop_front();
    if (st.seen.front().time > now - kReactionMs)
        return false;
    c.screen = st.seen.front();
    c.dt = static_cast<float>(now - c.now) / 1000.f;
    c.now = now;
    Screen& s = c.screen;
    // His own aircraft's motion he anticipates, as a player does: its place and
    // attitude carried on by how they moved between the last two screens acted on.
    const Pose seenPose{s.time, s.position, s.forward, s.right, s.up};
    if (st.acted.time > 0 && s.time > st.acted.time && now > s.time) {
        const float k = static_cast<float>(now - s.time) / static_cast<float>(s.time - st.acted.time);
        if (k < 20.f) {
            s.position += (s.position - st.acted.position) * k;
            vec3 f = s.forward + (s.forward - st.acted.forward) * k;
            vec3 r = s.right + (s.right - st.acted.right) * k;
            f.normalize();
            r -= f * r.dotProduct(f);
            r.normalize();
            vec3 u = s.up + (s.up - st.acted.up) * k;
            u -= f * u.dotProduct(f) + r * u.dotProduct(r);
            u.normalize();
            s.forward = f;
            s.right = r;
            s.up = u;
        }
    }
    if (seenPose.time != st.acted.time)
        st.acted = seenPose;
    // The tracks: a contact in view gives its place and, against the last
    // sighting, its velocity; one behind an arrow or out of view is carried on.
    for (Contact& k : s.contacts) {
        auto was = st.tracks.find(k.id);
        if (k.onScreen || k.mapped) {
            // The velocity over at least a fifth of a second.
            if (was == st.tracks.end()) {
                st.tracks[k.id] = Track{k, s.time};
            } else if (s.time - was->second.seenAt >= 200) {
                const float seconds = (s.time - was->second.seenAt) / 1000.f;
                k.velocity = (k.position - was->second.contact.position) / seconds;
                was->second = Track{k, s.time};
            } else {
                k.velocity = was->second.contact.velocity;
            }
        } else if (was != st.tracks.end()) {
            // Out of view behind its arrow: as far as last seen, carried on,
            // and toward the arrow when the track has drifted from it.
            const Contact& last = was->second.contact;
            const float seconds = std::min(kCarrySeconds, (s.time - was->second.seenAt) / 1000.f);
            const vec3 carried = last.position + last.velocity * seconds;
            const vec3 arrow = k.position - s.position;
            vec3 d = carried - s.position;
            const float distance = d.getLength();
            const float ar = arrow.dotProduct(s.right), au = arrow.dotProduct(s.up);
            const float dr = d.dotProduct(s.right), du = d.dotProduct(s.up);
            const float agree = ar * dr + au * du;
            const float norms = std::sqrt((ar * ar + au * au) * (dr * dr + du * du));
            if (norms > 0.f && agree < 0.5f * norms) {
                d = arrow;
                d.normalize();
                k.position = s.position + d * distance;
            } else {
                k.position = carried;
            }
            k.velocity = last.velocity;
            k.ground = last.ground;
        }
    }
    for (auto it = st.tracks.begin(); it != st.tracks.end();) {
        const Contact& last = it->second.contact;
        const float seconds = std::min(kCarrySeconds, (s.time - it->second.seenAt) / 1000.f);
        vec3 d = last.position + last.velocity * seconds - s.position;
        const float distance = d.getLength();
        const bool shown = Find(s, it->first) != nullptr;
        // Forgotten after a while, or when where it should be is in view and empty.
        if (!shown && (s.time - it->second.seenAt > kRememberMs ||
                       (s.time - it->second.seenAt > 1000 && d.dotProduct(s.forward) > kInViewCos * distance))) {
            it = st.tracks.erase(it);
            continue;
        }
        if (!shown) {
            Contact k = last;
            k.position = last.position + last.velocity * seconds;
            k.onScreen = false;
            k.marked = false;
            s.contacts.push_back(k);
        }
        ++it;
    }
    // A missile unit whose track heads for the player flies at him; so does one
    // out of view on his tail, close (his own turns hide its track).
    for (Contact& k : s.contacts) {
        const vec3 toUs = s.position - k.position;
        const float v = k.velocity.getLength();
        const bool tail = !k.onScreen && toUs.dotProduct(s.forward) > 0.f && toUs.getLength() < kOutrunRange;
        k.atUs = k.missileUnit && (tail || (v > 100.f && k.velocity.dotProduct(toUs) > 0.8f * v * toUs.getLength()));
    }
    return true;
}

unsigned Evade(const Cockpit& c, State& st)
{
    const Screen& s = c.screen;
    unsigned keys = 0;
    // Flares are few: one burst draws off every missile on the player, so it
    // waits until the nearest is close; without flares, a hard break.
    const float missile = NearestMissileOnUs(s);
    const bool haveFlares = s.flares > 0;
    if (haveFlares && missile < kFlareRange && Pulse(st, kFlares, c.now, st.nextFlares, 700))
        keys |= kFlares;
    if (!haveFlares && missile < kFlareRange * 1.5f && c.now >= st.breakUntil) {
        st.breakLeft = !st.breakLeft;
        st.breakUntil = c.now + 1500;
    }
    // Hits taken (guns from behind): a hard break turn for a while throws off
    // their aim.
    if (s.health < st.lastEnergy - 0.5f) {
        if (c.now >= st.breakUntil)
            st.breakLeft = !st.breakLeft;
        st.breakUntil = c.now + 2500;
    }
    st.lastEnergy = s.health;
    if (Chased(s))
        keys |= kAfterburner;
    return keys;
}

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
    if (!target || marked != st.target) {
        st.target = marked;
        st.targetSince = now;
    }
    if (s.locked)
        st.lockedAt = now;
    // A missile unit out of the lock's range is met, not chased (it flies on at
    // what it aims for, and no lock is to be had yet): the chase counts from there.
    if (target && target->missileUnit && (target->position - s.position).getLength() > kLockRange)
        st.targetSince = now;
    if (target && now - std::max(st.targetSince, st.lockedAt) > kChaseWithoutLock) {
        // Chased too long without a lock: this one is left alone a while.
        st.ignored = target->id;
        st.ignoredUntil = now + 2 * kChaseWithoutLock;
        st.targetSince = now;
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
    if (!wanted)
        wanted = target && !Ignored(st, target, now) && !AtUs(target) ? target : Nearest(st, s, now);
    if (wanted && wanted != target) {
        const vec3 d = wanted->position - s.position;
        if (d.dotProduct(s.forward) > d.getLength() * 0.95f && Pulse(st, kTarget, now, st.nextTarget, 500))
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
    const Screen& s = c.screen;
    const Contact* target = choice.target;
    const int now = c.now;
    Flight flight;
    unsigned& keys = flight.keys;
    const vec3 p = s.position;
    const float height = p.Z - s.groundBelow;
    flight.height = height;
    const vec3 ahead = s.ahead;
    const float aheadHeight = ahead.Z - s.groundAhead;
    float ceiling = 3.4e38f;
    vec3 out;
    if (ZoneAhead(s, out, ceiling)) {
        st.escapeUntil = now + 4000;
        st.escape = out;
        st.extending = false;
    }
    if (s.outOfArea && !st.wasOut && st.insideKnown && s.forward.Z > 0.05f)
        st.learntCeiling = std::min(st.learntCeiling, st.inside.Z - kCeilingMargin);
    if (s.outOfArea && !st.wasOut) {
        st.outSince = now;
        st.outThroughTop = s.forward.Z > kSteepClimb;
    }
    st.wasOut = s.outOfArea;
    if (!s.outOfArea) {
        st.inside = p;
        st.insideKnown = true;
    }
    // A lid drawn over the area tells the ceiling before any warning does.
    if (s.lid < 3e38f)
        st.learntCeiling = std::min(st.learntCeiling, s.lid - kCeilingMargin);
    ceiling = std::min(ceiling, st.learntCeiling);
    // Under a ceiling, a bandit in the air above it is waited for low, room
    // enough under the ceiling to pull the nose up at it once in the missiles'
    // reach (a lock wants it in front); the pull-up stops short of the ceiling.
    // (Under a layer that hits, the chase stays level under it instead.)
    const bool underCeiling = ceiling < 3e38f;
    const bool areaCeiling = underCeiling && st.learntCeiling <= ceiling;
    const bool airAbove = areaCeiling && target && !AttackedInRuns(*target) && target->position.Z > p.Z;
    const bool popUp = airAbove && (target->position - p).getLength() < kMissileReach &&
                       p.Z < ceiling - kCeilingMargin;
    const bool overhead = p.Z > ceiling || (ahead.Z > ceiling && !popUp);
    if (target && !st.extending) {
        const vec3 d = target->position - p;
        if (d.dotProduct(s.forward) > 0.97f * d.getLength())
            st.onNoseAt = now;
    } else {
        st.onNoseAt = now;
    }
    if (now >= st.nextExtend) {
        const vec3 d = choice.threat ? choice.threat->position - p : vec3();
        const float length = d.getLength();
        const bool close =
            choice.threat && !choice.strike && length < kOrbitRange && d.dotProduct(s.forward) < kOrbitNose * length;
        if (close || now - st.onNoseAt > kCircling) {
            st.extendUntil = now + kExtendMs;
            st.nextExtend = now + 3 * kExtendMs;
            st.onNoseAt = now + kExtendMs;
        }
    }
    // The ground first: too low, sinking toward it, or seen rising along the
    // path ahead; the climb is held a moment once begun.
    const float sink = -s.forward.Z * s.speed;
    if (height < kFloor || aheadHeight < kFloor * 0.5f || s.clearanceAhead < kFloor * 0.5f ||
        (sink > 0.f && height - kFloor < sink * kSinkSeconds))
        st.climbUntil = now + 1000;
    const float safeHeight = std::min(height, aheadHeight);
    // Under a ceiling, ground rising ahead is flown round, along the heading
    // that stays clear (the valley), rather than climbed over into what hits.
    // Of the clear headings, the one nearest the way to the target (or the nose).
    // So is ground that leaves too little room under the ceiling (the hills of
    // a coast under the area's top): it is flown round, or turned back from.
    int valley = -1;
    vec3 valleyHeading;
    const auto room = [&](int i) { return ceiling - (p.Z - s.clearanceLevel[i]); };
    const bool cramped = underCeiling && room(Screen::kSideHeadings / 2) < kRoom;
    const bool pushOver = s.outOfArea && st.insideKnown && st.outThroughTop && now - st.outSince < kPushOverMs;
    if (underCeiling && !pushOver && height >= kFloor && sink <= 0.f &&
        (s.clearanceAhead < kFloor * 0.5f || cramped)) {
        vec3 want = target ? vec3(target->position.X - p.X, target->position.Y - p.Y, 0.f)
                           : vec3(s.forward.X, s.forward.Y, 0.f);
        want.normalize();
        float best = -2.f;
        for (int i = 0; i < Screen::kSideHeadings; ++i) {
            const vec3 heading = SideHeading(s.forward, i);
            if (s.clearanceLevel[i] > kFloor && room(i) >= kRoom && heading.dotProduct(want) > best) {
                best = heading.dotProduct(want);
                valley = i;
                valleyHeading = heading;
            }
        }
        if (valley >= 0)
            st.climbUntil = 0;
    }
    if (valley >= 0) {
        keys |= Steer(s, valleyHeading, c.dt, st);
    } else if (now < st.climbUntil) {
        // Wings level, then a steady climb (not over the top into a loop).
        vec3 flatForward = s.forward;
        flatForward.Z = 0.f;
        if (flatForward.getLength() < 0.1f)
            flatForward = vec3(s.up.X, s.up.Y, 0.f);  // nose straight up: the pull levels it
        flatForward.normalize();
        // Close under a known ceiling, a gentle climb (a steep one overshoots into it).
        const float slope = p.Z > ceiling - 2.f * kCeilingMargin && height >= kFloor ? 0.15f : 0.6f;
        keys |= Steer(s, flatForward + vec3(0.f, 0.f, slope), c.dt, st) & ~(kYawLeft | kYawRight);
    } else if (pushOver) {
        // Out through the top: the stick pushed until the nose is well down,
        // then held there until back under (a roll and a pull through the
        // point left behind outlasts the warning's countdown).
        if (s.forward.Z > -0.4f)
            keys |= s.up.Z >= 0.f ? kPitchDown : kPitchUp;
    } else if (cramped && height >= kFloor) {
        // No way on: a hard level turn toward the side with more room.
        const int last = Screen::kSideHeadings - 1;
        const bool firstIsRight = SideHeading(s.forward, 0).dotProduct(s.right) > 0.f;
        const bool moreOnFirst = room(0) > room(last);
        const vec3 turn = Side(s, moreOnFirst != firstIsRight) + vec3(0.f, 0.f, overhead ? -0.3f : 0.f);
        keys |= Steer(s, Safe(s, turn, safeHeight), c.dt, st);
    } else if (s.outOfArea && st.insideKnown) {
        // Back into the mission's area before its clock runs out.
        keys |= Steer(s, Safe(s, st.inside - p, safeHeight), c.dt, st);
    } else if (now < st.escapeUntil) {
        // Out of the flak first: hits there come faster than any break throws off.
        keys |= Steer(s, Safe(s, st.escape + vec3(0.f, 0.f, overhead ? -0.3f : 0.f), safeHeight), c.dt, st);
    } else if (overhead) {
        // Under the layer that hits the player (or the ceiling of the area):
        // level off below it, whatever the chase wants; well inside it (its
        // hits just taught him it is there), a steep dive out.
        vec3 flat = s.forward;
        flat.Z = 0.f;
        flat.normalize();
        keys |= Steer(s, Safe(s, flat + vec3(0.f, 0.f, p.Z > ceiling + kHiddenLayerDrop ? -1.f : -0.25f), safeHeight),
                      c.dt, st);
    } else if (now < st.extendUntil) {
        // Straight out, fast and level, to turn and meet it nose to nose.
        vec3 straight = s.forward;
        straight.Z = 0.f;
        keys |= Steer(s, straight, c.dt, st) | kAfterburner;
    } else if (now < st.breakUntil) {
        // A hard level turn: a rolling pull would spiral down.
        keys |= Steer(s, Side(s, st.breakLeft), c.dt, st);
    } else if (target) {
        flight.chasing = true;
        vec3 d = Lead(*target, p) - p;
        // A ground target is attacked in a shallow dive from some way off: the
        // pilot flies above it, and once it has passed over, away from it until
        // the run can start again.
        const float horizontal = std::sqrt(d.X * d.X + d.Y * d.Y);
        const bool ground = AttackedInRuns(*target);
        if (!ground) {
            st.extending = false;
            st.runShots = 0;
        } else if (st.runShots >= 2) {
            st.extending = true;
            st.runShots = 0;
            st.runAgainAt = now + kReloadMs / 2;
        } else if (horizontal > kRunStart && now >= st.runAgainAt) {
            st.extending = false;
        } else if (horizontal < kRunEnd && !s.locked) {
            st.extending = true;
        }
        if (ground && st.extending)
            d = vec3(-d.X, -d.Y, 0.f);
        else if (ground && horizontal > kRunStart * 0.8f)
            d.Z += kAttackHeight;
        // Under a ceiling, the chase aims no higher than a margin under it,
        // and a bandit above it out of reach is waited for low.
        if (underCeiling && !popUp) {
            d.Z = std::min(d.Z, ceiling - kCeilingMargin - p.Z);
            if (airAbove) {
                // Over what he defends when he has one: the bandit comes down
                // at him there (chased under it, he is led over high ground).
                float across = 0.f;
                if (const vec3* home = NearestDefended(s, p, across); home && across > kGuardRange) {
                    d.X = home->X - p.X;
                    d.Y = home->Y - p.Y;
                }
                const float low = s.groundBelow + std::max(2.f * kFloor, (ceiling - s.groundBelow) * 0.45f);
                d.Z = std::min(d.Z, low - p.Z);
            }
        }
        keys |= Steer(s, Safe(s, d, safeHeight), c.dt, st);
        // A strike on its way is met as early as the engine allows.
        if (choice.strike && target == choice.threat && d.getLength() > kOrbitRange * 2.f)
            keys |= kAfterburner;
    } else {
        // Nothing to fight: level flight (a climb held on would rise into
        // whatever the sky hides), back over what the player defends when he
        // has strayed from it (what comes for it will show there).
        vec3 flat = s.forward;
        flat.Z = 0.f;
        float nearest = 0.f;
        const vec3* home = NearestDefended(s, p, nearest);
        if (home && nearest > kGuardRange)
            flat = vec3(home->X - p.X, home->Y - p.Y, 0.f);
        keys |= Steer(s, Safe(s, flat, safeHeight), c.dt, st);
    }
    return flight;
}

unsigned Weapons(const Cockpit& c, const Choice& choice, bool chasing, State& st)
{
    const Screen& s = c.screen;
    const Contact* target = choice.target;
    unsigned keys = 0;
    if (target && (!s.validTarget || s.weaponEmpty) && Pulse(st, kNextWeapon, c.now, st.nextWeapon, 1500))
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
        distance < kMissileReach + closing * kMissileSeconds &&
        Pulse(st, kFire, c.now, st.nextFire, 400)) {
        keys |= kFire;
        if (AttackedInRuns(*marked))
            ++st.runShots;
        if (marked == choice.threat || marked->missileUnit) {
            st.firedAt = marked->id;
            st.firedTime = c.now;
            // The missile closes at about its own speed and the bandit's.
            st.firedLands = c.now + 1000 + static_cast<int>(distance / (kMissileSpeed + closing) * 1000.f);
        }
    }
    const vec3 lead = Lead(*target, s.position) - s.position;
    const float along = lead.dotProduct(s.forward);
    const float lateral = (lead - s.forward * along).getLength();
    if (along > 0.f && along < kCannonRange && lateral < along / 10.f)
        keys |= kCannon;
    return keys;
}

namespace {
State s_state;
Cockpit s_cockpit;
} // namespace

void Reset()
{
    s_state = State();
    s_cockpit = Cockpit();
}

unsigned Keys()
{
    Screen fresh;
    if (!Look(fresh, s_state))
        return 0;
    if (fresh.time < s_cockpit.now)
        s_cockpit = Cockpit();
    Cockpit& c = s_cockpit;
    const int now = fresh.time;
    if (!React(fresh, now, s_state, c))
        return 0;
    unsigned keys = Evade(c, s_state);
    const Choice choice = ChooseTarget(c, s_state);
    keys |= choice.keys;
    const Flight flight = Fly(c, choice, s_state);
    keys |= flight.keys | Weapons(c, choice, flight.chasing, s_state);
    s_state.lastPulses = keys & kPulses;
    if (c.now >= s_state.nextLog) {
        s_state.nextLog = c.now + 1000;
        __App_info("Pilot", __LINE__, "keys %x target %d height %.0f nose %.2f off %.3f %.3f climb %.2f seen %d zones %d",
                   keys, s_state.target, flight.height, s_state.lastF, s_state.lastPitchOff, s_state.lastYawOff,
                   c.screen.forward.Z, static_cast<int>(c.screen.contacts.size()),
                   static_cast<int>(c.screen.zones.size()));
    }
    return keys;
}

} // namespace ScriptPilot
