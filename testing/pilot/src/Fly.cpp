// Flying: the ground first, then the mission's area, known zones, a ceiling, a
// run out, a break turn, else the target (chased, or attacked in runs), or back
// over what the player defends. Steer (Steer.cpp) moves the stick.
#include "Common.h"

namespace ScriptPilot {

using namespace key;

namespace {

// A sink rate that would bring the aircraft down to the floor within this many
// seconds starts the pull-up: a quarter second late, a steep dive is not recovered.
const float kSinkSeconds = 2.5f;
// Dives are no steeper than would reach the floor in this many seconds (well
// over kSinkSeconds: a dive that overshoots must not start the pull-up).
const float kDiveSeconds = 5.f;
// Below this height, a turn toward a point far off the nose is flown level.
const float kLevelTurnHeight = 30000.f;
// The ground attack: runs start this far out (outside what the target's own
// weapons reach, within the missiles' reach), a little above the target's
// height, and end this close or once both launchers have fired; the turn back
// waits until they have reloaded.
const float kRunStart = 100000.f;
const float kRunEnd = 30000.f;
const float kAttackHeight = 10000.f;
const int kReloadMs = 6000;
// A missile unit this close and this far off the nose circles with the
// player's turn: he runs straight out on the afterburner, then turns to meet it.
const float kOrbitRange = 25000.f;
const float kOrbitNose = 0.8f;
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

}  // namespace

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
        st.flying.escapeUntil = now + 4000;
        st.flying.escape = out;
        st.flying.extending = false;
    }
    if (s.outOfArea && !st.flying.wasOut && st.flying.insideKnown && s.forward.Z > 0.05f)
        st.flying.learntCeiling = std::min(st.flying.learntCeiling, st.flying.inside.Z - kCeilingMargin);
    if (s.outOfArea && !st.flying.wasOut) {
        st.flying.outSince = now;
        st.flying.outThroughTop = s.forward.Z > kSteepClimb;
    }
    st.flying.wasOut = s.outOfArea;
    if (!s.outOfArea) {
        st.flying.inside = p;
        st.flying.insideKnown = true;
    }
    // A lid drawn over the area tells the ceiling before any warning does.
    if (s.lid < 3e38f)
        st.flying.learntCeiling = std::min(st.flying.learntCeiling, s.lid - kCeilingMargin);
    ceiling = std::min(ceiling, st.flying.learntCeiling);
    // Under a ceiling, a bandit in the air above it is waited for low, room
    // enough under the ceiling to pull the nose up at it once in the missiles'
    // reach (a lock wants it in front); the pull-up stops short of the ceiling.
    // (Under a layer that hits, the chase stays level under it instead.)
    const bool underCeiling = ceiling < 3e38f;
    const bool areaCeiling = underCeiling && st.flying.learntCeiling <= ceiling;
    const bool airAbove = areaCeiling && target && !AttackedInRuns(*target) && target->position.Z > p.Z;
    const bool popUp = airAbove && (target->position - p).getLength() < kMissileReach && p.Z < ceiling - kCeilingMargin;
    const bool overhead = p.Z > ceiling || (ahead.Z > ceiling && !popUp);
    if (target && !st.flying.extending) {
        const vec3 d = target->position - p;
        if (d.dotProduct(s.forward) > 0.97f * d.getLength())
            st.flying.onNoseAt = now;
    } else {
        st.flying.onNoseAt = now;
    }
    // A missile on its way to the target, and nothing at the player (no missile
    // homing on him, no missile unit flying at him, no hits to break from): the
    // target is kept in view until the missile meets it, so that the kill is seen.
    const bool watching = target && target->id == st.weapons.shotAt && now < st.weapons.shotLands &&
                          s.missiles.empty() && now >= st.evasion.breakUntil && !(choice.threat && !choice.strike);
    if (now >= st.flying.nextExtend && !watching) {
        const vec3 d = choice.threat ? choice.threat->position - p : vec3();
        const float length = d.getLength();
        const bool close =
            choice.threat && !choice.strike && length < kOrbitRange && d.dotProduct(s.forward) < kOrbitNose * length;
        if (close || now - st.flying.onNoseAt > kCircling) {
            st.flying.extendUntil = now + kExtendMs;
            st.flying.nextExtend = now + 3 * kExtendMs;
            st.flying.onNoseAt = now + kExtendMs;
        }
    }
    // The ground first: too low, sinking toward it, or seen rising along the
    // path ahead; the climb is held a moment once begun.
    const float sink = -s.forward.Z * s.speed;
    if (height < kFloor || aheadHeight < kFloor * 0.5f || s.clearanceAhead < kFloor * 0.5f ||
        (sink > 0.f && height - kFloor < sink * kSinkSeconds))
        st.flying.climbUntil = now + 1000;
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
    const bool pushOver =
        s.outOfArea && st.flying.insideKnown && st.flying.outThroughTop && now - st.flying.outSince < kPushOverMs;
    if (underCeiling && !pushOver && height >= kFloor && sink <= 0.f && (s.clearanceAhead < kFloor * 0.5f || cramped)) {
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
            st.flying.climbUntil = 0;
    }
    if (valley >= 0) {
        keys |= Steer(s, valleyHeading, c.dt, st);
    } else if (now < st.flying.climbUntil) {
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
    } else if (s.outOfArea && st.flying.insideKnown) {
        // Back into the mission's area before its clock runs out.
        keys |= Steer(s, Safe(s, st.flying.inside - p, safeHeight), c.dt, st);
    } else if (now < st.flying.escapeUntil) {
        // Out of the flak first: hits there come faster than any break throws off.
        keys |= Steer(s, Safe(s, st.flying.escape + vec3(0.f, 0.f, overhead ? -0.3f : 0.f), safeHeight), c.dt, st);
    } else if (overhead) {
        // Under the layer that hits the player (or the ceiling of the area):
        // level off below it, whatever the chase wants; well inside it (its
        // hits just taught him it is there), a steep dive out.
        vec3 flat = s.forward;
        flat.Z = 0.f;
        flat.normalize();
        keys |= Steer(s, Safe(s, flat + vec3(0.f, 0.f, p.Z > ceiling + kHiddenLayerDrop ? -1.f : -0.25f), safeHeight),
                      c.dt, st);
    } else if (now < st.flying.extendUntil) {
        // Straight out, fast and level, to turn and meet it nose to nose.
        vec3 straight = s.forward;
        straight.Z = 0.f;
        keys |= Steer(s, straight, c.dt, st) | kAfterburner;
    } else if (now < st.evasion.breakUntil) {
        // A hard level turn: a rolling pull would spiral down.
        keys |= Steer(s, Side(s, st.evasion.breakLeft), c.dt, st);
    } else if (target) {
        flight.chasing = true;
        vec3 d = Lead(*target, p) - p;
        // A ground target is attacked in a shallow dive from some way off: the
        // pilot flies above it, and once it has passed over, away from it until
        // the run can start again.
        const float horizontal = std::sqrt(d.X * d.X + d.Y * d.Y);
        const bool ground = AttackedInRuns(*target);
        // This run's shots: those Weapons counted since the run began.
        const int runShots = st.weapons.runShots - st.flying.runFrom;
        if (!ground) {
            st.flying.extending = false;
            st.flying.runFrom = st.weapons.runShots;
        } else if (runShots >= 2 && !watching) {
            st.flying.extending = true;
            st.flying.runFrom = st.weapons.runShots;
            st.flying.runAgainAt = now + kReloadMs / 2;
        } else if (horizontal > kRunStart && now >= st.flying.runAgainAt) {
            st.flying.extending = false;
        } else if (horizontal < kRunEnd && !s.locked) {
            st.flying.extending = true;
        }
        if (ground && st.flying.extending)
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

}  // namespace ScriptPilot
