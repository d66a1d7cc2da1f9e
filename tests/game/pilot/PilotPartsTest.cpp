// The scripts' pilot, part by part. The parts read a Screen (what a player sees):
// the tests that pick a target, fire and evade give them screens of their own;
// those that read the screen (the HUD's marks, the zones), delay it by the
// reaction time and steer through the flight model run on the loaded demo
// mission, whose own objects and triggers are put back after each.
// Sections, in order:
//   choosing a target     the nearest bandit, the one shot at, strikes, guarding
//   weapons and evasion   lock and reach, the cannon, flares and breaks
//   flying                known columns and layers, the ground, the area's ceiling,
//                         ground runs
//   reaction and tracks   the quarter second, contacts remembered out of view
//   the screen            (PilotScreenTest, on the loaded mission) the HUD's marks,
//                         the map, zones hidden and drawn, steering
#include "game/Controllers/PlayerController.h"
#include "game/Controllers/UnitController.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerZone.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Objects/CDynamicObject.h"

#include "pilot/PilotParts.h"

#include <osp/Host.h>

#include <gtest/gtest.h>

#include "LoadedMission.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using ScriptPilot::Contact;
using ScriptPilot::Screen;
using ScriptPilot::vec3;
namespace key = ScriptPilot::key;

// A screen of the player flying north level at 30000 over flat ground.
Screen Level()
{
    Screen s;
    s.time = 10000;
    s.position = vec3(0.f, 0.f, 30000.f);
    s.forward = vec3(0.f, 1.f, 0.f);
    s.right = vec3(1.f, 0.f, 0.f);
    s.up = vec3(0.f, 0.f, 1.f);
    s.speed = 10000.f;
    s.health = 100.f;
    s.flares = 10;
    s.ahead = s.position + s.forward * 20000.f;
    return s;
}

// A bandit `ahead` along the nose and `right` beside it.
Contact Bandit(int id, float ahead, float right = 0.f)
{
    Contact k;
    k.id = id;
    k.position = vec3(right, ahead, 30000.f);
    return k;
}

// The cockpit on the screen, shown `after` milliseconds later.
ScriptPilot::Cockpit On(const Screen& s, int after = 0)
{
    ScriptPilot::Cockpit c;
    c.screen = s;
    c.screen.time += after;
    c.now = c.screen.time;
    c.dt = 0.05f;
    return c;
}

// Flies a second of frames (as the stick's bursts come and go) at the screen's
// first contact; the keys pressed in it, and whether it was chased.
bool FlyASecondAtTheFirst(const Screen& s, ScriptPilot::State& st, unsigned& keys)
{
    const ScriptPilot::Cockpit c = On(s);
    ScriptPilot::Choice choice;
    choice.target = &c.screen.contacts[0];
    bool chasing = false;
    for (int frame = 0; frame < 20; ++frame) {
        const ScriptPilot::Flight flight = ScriptPilot::Fly(c, choice, st);
        keys |= flight.keys;
        chasing = chasing || flight.chasing;
    }
    return chasing;
}

// With nothing marked the pilot wants the nearest bandit it sees, and presses the
// target key only once that one lies in front (the key marks the one nearest the
// nose); a friend is never wanted.
TEST(PilotParts, TargetChoiceWantsTheNearestBanditAndMarksItOnlyInFront)
{
    struct Case
    {
        const char* name;
        float first, second; // distances ahead (negative: behind)
        bool firstFriendly;
        bool secondNearAlly; // an ally the player defends shows beside the second
        int wanted;
        bool pressed;
    };
    const Case cases[] = {
        {"both ahead", 30000.f, 60000.f, false, false, 1, true},
        {"the nearer behind", -30000.f, 60000.f, false, false, 1, false},
        {"the nearer second", 90000.f, 40000.f, false, false, 2, true},
        {"the nearer a friend", 30000.f, 60000.f, true, false, 2, true},
        {"the farther by an ally", 30000.f, 200000.f, false, true, 2, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptPilot::State st;
        Screen s = Level();
        s.contacts = {Bandit(1, k.first), Bandit(2, k.second)};
        s.contacts[0].hostile = !k.firstFriendly;
        if (k.secondNearAlly) {
            s.defending = true;
            s.defended = {s.contacts[1].position + vec3(20000.f, 0.f, -30000.f)};
        }
        const ScriptPilot::Cockpit c = On(s);
        const ScriptPilot::Choice choice = ScriptPilot::ChooseTarget(c, st);
        ASSERT_NE(choice.target, nullptr);
        EXPECT_EQ(choice.target->id, k.wanted);
        EXPECT_EQ((choice.keys & key::kTarget) != 0, k.pressed);
        EXPECT_EQ(choice.threat, nullptr);
    }
}

// A bandit with the pilot's missile on its way stays the one wanted until the
// missile meets it, though a nearer one shows, so that the kill is seen; not
// when a missile homes on the player, nor once the missile has met it.
TEST(PilotParts, TargetChoiceKeepsTheOneShotAtUntilTheMissileMeetsIt)
{
    struct Case
    {
        const char* name;
        int after; // ms after the shot (the missile meets it at 3000)
        bool missileOnHim;
        int wanted;
    };
    const Case cases[] = {
        {"the missile on its way", 1000, false, 2},
        {"a missile homing on him", 1000, true, 1},
        {"the missile has met it", 3500, false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptPilot::State st;
        st.weapons.shotAt = 2;
        st.weapons.shotLands = 10000 + 3000;
        Screen s = Level();
        s.contacts = {Bandit(1, 30000.f, 20000.f), Bandit(2, 90000.f)};
        if (k.missileOnHim)
            s.missiles = {40000.f};
        const ScriptPilot::Cockpit c = On(s, k.after);
        const ScriptPilot::Choice choice = ScriptPilot::ChooseTarget(c, st);
        ASSERT_NE(choice.target, nullptr);
        EXPECT_EQ(choice.target->id, k.wanted);
    }
}

// A missile unit whose track does not fly at the player, while the screen shows
// allies to defend, is a strike: it comes before a nearer aircraft, from far
// off. A bandit chased without a lock for too long is left for another; a lock
// held keeps the chase going.
TEST(PilotParts, TargetChoiceRanksAStrikeFirstAndGivesUpAChaseWithoutLock)
{
    Screen s = Level();
    s.contacts = {Bandit(1, 20000.f), Bandit(2, 200000.f, 50000.f)};
    s.contacts[1].missileUnit = true;
    s.contacts[1].velocity = vec3(-3000.f, 0.f, 0.f);
    struct Case
    {
        const char* name;
        bool defending;
        int wanted;
        bool strike;
    };
    const Case cases[] = {{"allies shown", true, 2, true}, {"nothing to defend", false, 1, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptPilot::State st;
        s.defending = k.defending;
        const ScriptPilot::Cockpit c = On(s);
        const ScriptPilot::Choice choice = ScriptPilot::ChooseTarget(c, st);
        ASSERT_NE(choice.target, nullptr);
        EXPECT_EQ(choice.target->id, k.wanted);
        EXPECT_EQ(choice.strike, k.strike);
    }

    s.defending = true;
    s.contacts[0].marked = true;
    s.contacts[1].missileUnit = false;
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "not locked");
        ScriptPilot::State st;
        s.locked = locked;
        ScriptPilot::Cockpit c = On(s);
        EXPECT_EQ(ScriptPilot::ChooseTarget(c, st).target->id, 1);
        c.now += 20001;
        const ScriptPilot::Choice later = ScriptPilot::ChooseTarget(c, st);
        EXPECT_EQ(later.target->id, locked ? 1 : 2);
        EXPECT_EQ(st.targeting.ignored == 1, !locked);
    }
}

// A missile unit flying at the player while he guards something may be on its
// way there all the same: it is wanted before a farther aircraft (not as a
// threat: it is met nose to nose). A chase at a missile unit out of the lock's
// range does not count toward giving it up.
TEST(PilotParts, TargetChoiceWhileGuardingMeetsAMissileUnitFromAfar)
{
    Screen s = Level();
    s.contacts = {Bandit(1, 400000.f), Bandit(2, 300000.f, 40000.f)};
    s.contacts[1].missileUnit = true;
    s.contacts[1].atUs = true;
    s.contacts[1].velocity = vec3(-1200.f, -10000.f, 0.f);
    s.defended = {vec3(0.f, -20000.f, 0.f)};
    for (const bool guarding : {true, false}) {
        SCOPED_TRACE(guarding ? "guarding" : "not guarding");
        ScriptPilot::State st;
        s.defending = guarding;
        const ScriptPilot::Cockpit c = On(s);
        const ScriptPilot::Choice choice = ScriptPilot::ChooseTarget(c, st);
        ASSERT_NE(choice.target, nullptr);
        EXPECT_EQ(choice.target->id, guarding ? 2 : 1);
        EXPECT_EQ(choice.threat, nullptr);
        EXPECT_FALSE(choice.strike);
    }

    s.defending = false;
    for (const float distance : {300000.f, 150000.f}) {
        SCOPED_TRACE(distance);
        s.contacts = {Bandit(1, distance)};
        s.contacts[0].marked = true;
        s.contacts[0].missileUnit = true;
        ScriptPilot::State st;
        ScriptPilot::Cockpit c = On(s);
        ScriptPilot::ChooseTarget(c, st);
        c.now += 20001;
        ScriptPilot::ChooseTarget(c, st);
        EXPECT_EQ(st.targeting.ignored == 1, distance < 200000.f);
    }
}

// Two missile units in line at the player: the first is met first; once a
// missile is on its way to it, the second is marked (one missile kills each).
TEST(PilotParts, TargetChoiceMarksTheSecondOfAPairOnceTheFirstIsShotAt)
{
    Screen s = Level();
    s.contacts = {Bandit(55, 70000.f, 2000.f), Bandit(56, 82000.f, 3000.f)};
    for (Contact& k : s.contacts) {
        k.missileUnit = true;
        k.atUs = true;
        k.velocity = vec3(0.f, -11800.f, 0.f);
    }
    s.contacts[0].marked = true;
    s.defending = true;
    s.defended = {vec3(0.f, -100000.f, 0.f)};
    for (const bool shot : {false, true}) {
        SCOPED_TRACE(shot ? "shot at" : "not yet");
        ScriptPilot::State st;
        const ScriptPilot::Cockpit c = On(s);
        st.targeting.target = 55;
        st.targeting.targetSince = c.now;
        if (shot) {
            st.weapons.firedAt = 55;
            st.weapons.firedTime = c.now;
            st.weapons.firedLands = c.now + 3000;
        }
        const ScriptPilot::Choice choice = ScriptPilot::ChooseTarget(c, st);
        ASSERT_NE(choice.target, nullptr);
        EXPECT_EQ(choice.target->id, shot ? 56 : 55);
        EXPECT_EQ((choice.keys & key::kTarget) != 0, shot);
    }
}

// Missiles go only when locked on a valid target within their reach, and only
// while the pilot flies at it; the cannon when the target is close and on the nose.
TEST(PilotParts, WeaponsFireOnlyWhenLockedInReachAndTheCannonWhenClose)
{
    struct Case
    {
        const char* name;
        bool locked, valid, chasing;
        float ahead, right;
        bool fire, cannon;
    };
    const Case cases[] = {
        {"locked in reach", true, true, true, 50000.f, 0.f, true, false},
        {"not locked", false, true, true, 50000.f, 0.f, false, false},
        {"locked, not valid", true, false, true, 50000.f, 0.f, false, false},
        {"locked beyond reach", true, true, true, 150000.f, 0.f, false, false},
        {"locked, not chasing", true, true, false, 50000.f, 0.f, false, false},
        {"close on the nose", false, true, true, 10000.f, 500.f, false, true},
        {"close off the nose", false, true, true, 10000.f, 3000.f, false, false},
        {"close behind", false, true, true, -10000.f, 0.f, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptPilot::State st;
        Screen s = Level();
        s.locked = k.locked;
        s.validTarget = k.valid;
        s.contacts = {Bandit(1, k.ahead, k.right)};
        const ScriptPilot::Cockpit c = On(s);
        ScriptPilot::Choice choice;
        choice.target = &c.screen.contacts[0];
        const unsigned keys = ScriptPilot::Weapons(c, choice, k.chasing, st);
        EXPECT_EQ((keys & key::kFire) != 0, k.fire);
        EXPECT_EQ((keys & key::kCannon) != 0, k.cannon);
        EXPECT_EQ((keys & key::kNextWeapon) != 0, !k.valid);
    }
    // A press lasts one frame: held last frame, the fire key is released.
    ScriptPilot::State st;
    Screen s = Level();
    s.locked = true;
    s.contacts = {Bandit(1, 50000.f)};
    const ScriptPilot::Cockpit c = On(s);
    ScriptPilot::Choice choice;
    choice.target = &c.screen.contacts[0];
    st.lastPulses = key::kFire;
    EXPECT_EQ(ScriptPilot::Weapons(c, choice, true, st) & key::kFire, 0u);

    // The fire key shoots at the marked bandit: not while another is wanted.
    {
        ScriptPilot::State other;
        Screen two = Level();
        two.locked = true;
        two.contacts = {Bandit(1, 50000.f), Bandit(2, 60000.f)};
        two.contacts[1].marked = true;
        const ScriptPilot::Cockpit seen = On(two);
        ScriptPilot::Choice wanted;
        wanted.target = &seen.screen.contacts[0];
        EXPECT_EQ(ScriptPilot::Weapons(seen, wanted, true, other) & key::kFire, 0u);
    }

    // One missile kills a missile unit: the next waits until the first has flown.
    ScriptPilot::State unit;
    s.contacts[0].missileUnit = true;
    s.contacts[0].marked = true;
    for (const int after : {0, 500, 3100}) {
        SCOPED_TRACE(after);
        const ScriptPilot::Cockpit seen = On(s, after);
        ScriptPilot::Choice wanted;
        wanted.target = &seen.screen.contacts[0];
        unit.lastPulses = 0;
        EXPECT_EQ((ScriptPilot::Weapons(seen, wanted, true, unit) & key::kFire) != 0, after != 500);
    }
}

// Flares when a missile homing on the player comes within reach (as its arrow's
// length shows), and not before; without flares, and after a hit, a break turn;
// the afterburner when a missile unit's track closes from behind.
TEST(PilotParts, EvasionDropsFlaresForAnIncomingMissileAndBreaksWithout)
{
    struct Case
    {
        const char* name;
        std::vector<float> missiles;
        int flares;
        bool dropped, breaks;
    };
    const Case cases[] = {
        {"none", {}, 10, false, false},
        {"at 20000", {20000.f}, 10, false, false},
        {"at 10000", {10000.f}, 10, true, false},
        {"the nearer of two at 10000", {80000.f, 10000.f}, 10, true, false},
        {"at 10000 without flares", {10000.f}, 0, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptPilot::State st;
        Screen s = Level();
        s.missiles = k.missiles;
        s.flares = k.flares;
        st.evasion.lastEnergy = s.health;
        const ScriptPilot::Cockpit c = On(s);
        EXPECT_EQ((ScriptPilot::Evade(c, st) & key::kFlares) != 0, k.dropped);
        EXPECT_EQ(st.evasion.breakUntil > c.now, k.breaks);
        if (k.breaks) {
            // A hard level turn: the wings rolled toward one side first.
            const ScriptPilot::Flight flight = ScriptPilot::Fly(c, ScriptPilot::Choice(), st);
            EXPECT_NE(flight.keys & (key::kRollLeft | key::kRollRight), 0u);
            EXPECT_EQ(flight.keys & key::kPitchDown, 0u);
            EXPECT_FALSE(flight.chasing);
        }
    }

    // A hit taken (the health falls): a break.
    ScriptPilot::State st;
    Screen s = Level();
    st.evasion.lastEnergy = s.health;
    s.health -= 1.f;
    ScriptPilot::Evade(On(s), st);
    EXPECT_GT(st.evasion.breakUntil, s.time);

    // A missile unit flying at the player from behind is outrun, one ahead met.
    for (const float ahead : {-40000.f, 40000.f}) {
        SCOPED_TRACE(ahead);
        ScriptPilot::State fresh;
        s = Level();
        Contact k = Bandit(1, ahead);
        k.missileUnit = true;
        k.atUs = true;
        s.contacts = {k};
        EXPECT_EQ((ScriptPilot::Evade(On(s), fresh) & key::kAfterburner) != 0, ahead < 0.f);
    }
}

// Zones the pilot knows: it flies out of a column it is in and under a layer
// over its head; with no zone on the screen, it flies on.
TEST(PilotParts, FlightLeavesAKnownColumnAndStaysUnderAKnownLayer)
{
    Screen s = Level();
    ScriptPilot::State st;
    ScriptPilot::Flight flight = ScriptPilot::Fly(On(s), ScriptPilot::Choice(), st);
    EXPECT_LE(st.flying.escapeUntil, s.time) << "no zone";

    ScriptPilot::SeenZone column;
    column.centre = vec3(-5000.f, 0.f, 0.f);
    column.radius = 20000.f;
    s.zones = {column};
    flight = ScriptPilot::Fly(On(s), ScriptPilot::Choice(), st);
    EXPECT_GT(st.flying.escapeUntil, s.time);
    EXPECT_GT(st.flying.escape.X, 0.9f) << "away from the column's centre";

    // A column drawn 12000 high is no obstacle to a pilot at 30000.
    st = ScriptPilot::State();
    s.zones[0].top = 12000.f;
    flight = ScriptPilot::Fly(On(s), ScriptPilot::Choice(), st);
    EXPECT_LE(st.flying.escapeUntil, s.time) << "over its top";

    st = ScriptPilot::State();
    ScriptPilot::SeenZone layer;
    layer.centre = vec3(0.f, 0.f, 25000.f);
    layer.floor = 25000.f;
    layer.radius = 500000.f;
    layer.column = false;
    s.zones = {layer};
    s.contacts = {Bandit(1, 50000.f)};
    s.contacts[0].position.Z = 40000.f;
    const ScriptPilot::Cockpit c = On(s);
    ScriptPilot::Choice choice;
    choice.target = &c.screen.contacts[0];
    flight = ScriptPilot::Fly(c, choice, st);
    EXPECT_FALSE(flight.chasing) << "a bandit above the layer is not chased up into it";
    EXPECT_EQ(flight.keys & key::kPitchUp, 0u);
}

// The ground comes before any chase: the pilot climbs when low, when sinking
// toward the floor faster than it can pull out late, or when the ground rises
// along the path ahead; a bandit far below is dived on only as steeply as the
// height allows, and one behind a low pilot is turned to level.
TEST(PilotParts, FlightKeepsClearOfTheGround)
{
    struct Case
    {
        const char* name;
        float height;    // over the flat ground
        float climb;     // the nose's slope
        float clearance; // least height along the path ahead
        vec3 target;     // from the player (north is ahead)
        bool climbs;     // pulls up, wings level, before the chase
        // Else the aim's angle over the nose (radians) lies between these.
        float aimFrom, aimTo;
    };
    const Case cases[] = {
        {"high, a bandit below ahead", 60000.f, 0.f, 60000.f, vec3(0.f, 60000.f, -40000.f), false, -0.6f, -0.55f},
        {"low, the same bandit", 9000.f, 0.f, 9000.f, vec3(0.f, 60000.f, -40000.f), false, -0.2f, -0.05f},
        {"under the floor", 3000.f, 0.f, 3000.f, vec3(0.f, 60000.f, 0.f), true, 0.f, 0.f},
        {"sinking fast toward it", 12000.f, -0.5f, 12000.f, vec3(0.f, 60000.f, -40000.f), true, 0.f, 0.f},
        {"a ridge along the path", 20000.f, 0.f, 1000.f, vec3(0.f, 60000.f, 0.f), true, 0.f, 0.f},
        {"low, a bandit behind and below", 12000.f, 0.f, 12000.f, vec3(0.f, -40000.f, -10000.f), false, 0.f, 3.2f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Screen s = Level();
        s.position.Z = k.height;
        s.forward = vec3(0.f, 1.f, k.climb);
        s.forward.normalize();
        s.up = s.forward.crossProduct(s.right); // the engine's order: right x forward
        s.ahead = s.position + s.forward * 20000.f;
        s.clearanceAhead = k.clearance;
        s.contacts = {Bandit(1, 0.f)};
        s.contacts[0].position = s.position + k.target;
        ScriptPilot::State st;
        unsigned keys = 0;
        const bool chasing = FlyASecondAtTheFirst(s, st, keys);
        EXPECT_EQ(chasing, !k.climbs);
        if (k.climbs) {
            EXPECT_EQ(keys & (key::kPitchDown | key::kYawLeft | key::kYawRight), 0u);
        } else {
            EXPECT_GE(st.stick.lastPitchOff, k.aimFrom);
            EXPECT_LE(st.stick.lastPitchOff, k.aimTo);
        }
    }
}

// Under the area's ceiling (learnt when a climb left the area): a bandit in the
// air above, in the missiles' reach, is pulled up at; one out of reach is waited
// for low over what the player defends; ground that leaves no room under the
// ceiling is flown round, or turned from; leaving the area in a steep climb, the
// stick pushes the nose down (a level exit is flown back the way it came).
TEST(PilotParts, FlightUnderTheAreasCeiling)
{
    struct Case
    {
        const char* name;
        vec3 bandit;        // from the player, in the air
        float height;       // the player's
        float groundAround; // along every level heading (0: flat ground)
        float groundRight;  // along the rightmost heading only
        bool chasing;
        float pitchFrom, pitchTo; // the aim's angle over the nose
        float yawFrom, yawTo;     // and to its right
    };
    const Case cases[] = {
        {"above, in reach", vec3(0.f, 60000.f, 40000.f), 15000.f, 0.f, 0.f, true, 0.4f, 0.7f, -0.1f, 0.1f},
        {"above, out of reach", vec3(0.f, 150000.f, 90000.f), 15000.f, 0.f, 0.f, true, -0.5f, 0.f, 0.5f, 1.7f},
        {"hills under the ceiling", vec3(0.f, 150000.f, 0.f), 25000.f, 20000.f, 5000.f, false, -0.3f, 0.3f, 0.5f, 1.2f},
        {"hills all round", vec3(0.f, 150000.f, 0.f), 25000.f, 20000.f, 20000.f, false, -1.6f, 1.6f, -1.7f, 1.7f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Screen s = Level();
        s.position.Z = k.height;
        s.groundBelow = k.groundAround;
        s.groundAhead = k.groundAround;
        s.ahead = s.position + s.forward * 20000.f;
        for (float& clearance : s.clearanceLevel)
            clearance = s.position.Z - k.groundAround;
        s.clearanceLevel[0] = s.position.Z - k.groundRight; // the first heading lies right of the nose
        s.contacts = {Bandit(1, 0.f)};
        s.contacts[0].position = s.position + k.bandit;
        s.defended = {vec3(200000.f, 0.f, 0.f)};
        s.defending = true;
        ScriptPilot::State st;
        st.flying.learntCeiling = 27000.f;
        unsigned keys = 0;
        const bool chasing = FlyASecondAtTheFirst(s, st, keys);
        EXPECT_EQ(chasing, k.chasing);
        EXPECT_GE(st.stick.lastPitchOff, k.pitchFrom);
        EXPECT_LE(st.stick.lastPitchOff, k.pitchTo);
        EXPECT_GE(st.stick.lastYawOff, k.yawFrom);
        EXPECT_LE(st.stick.lastYawOff, k.yawTo);
        if (std::string(k.name) == "hills all round")
            EXPECT_NE(keys & (key::kRollLeft | key::kRollRight), 0u) << "a hard turn";
    }

    // Out of the area: through the top in a climb, the stick pushes (and the
    // ceiling is learnt); through the side in level flight, no push.
    for (const float climb : {0.6f, 0.f}) {
        SCOPED_TRACE(climb);
        ScriptPilot::State st;
        Screen inside = Level();
        inside.forward = vec3(0.f, 1.f, climb);
        inside.forward.normalize();
        inside.up = inside.forward.crossProduct(inside.right);
        inside.ahead = inside.position + inside.forward * 20000.f;
        ScriptPilot::Fly(On(inside), ScriptPilot::Choice(), st);
        Screen out = inside;
        out.time += 50;
        out.position += inside.forward * 500.f;
        out.outOfArea = true;
        unsigned keys = 0;
        for (int frame = 0; frame < 10; ++frame) {
            out.time += 50;
            keys |= ScriptPilot::Fly(On(out), ScriptPilot::Choice(), st).keys;
        }
        EXPECT_EQ(st.flying.outThroughTop, climb > 0.f);
        EXPECT_EQ((keys & key::kPitchDown) != 0, climb > 0.f);
        if (climb > 0.f)
            EXPECT_LT(st.flying.learntCeiling, inside.position.Z);
    }
}

// A ground target is attacked in runs from outside its own weapons' reach: both
// launchers fired end the run (the pilot turns away while they reload), once
// the missiles have met it when nothing threatens him (the kill is seen), at
// once when a missile homes on him; the turn back waits until he is far enough
// out again.
TEST(PilotParts, GroundRunsTurnAwayOnceBothLaunchersHaveFiredAndTheKillIsSeen)
{
    ScriptPilot::State st;
    Screen s = Level();
    s.position.Z = 10000.f; // the target near the nose
    s.ahead = s.position + s.forward * 20000.f;
    s.locked = true;
    s.contacts = {Bandit(1, 90000.f)};
    s.contacts[0].position.Z = 0.f;
    s.contacts[0].ground = true;
    s.contacts[0].marked = true;
    for (int shot = 1; shot <= 2; ++shot) {
        s.time += 500;
        const ScriptPilot::Cockpit c = On(s);
        ScriptPilot::Choice choice;
        choice.target = &c.screen.contacts[0];
        st.lastPulses = 0;
        const ScriptPilot::Flight flight = ScriptPilot::Fly(c, choice, st);
        EXPECT_TRUE(flight.chasing);
        EXPECT_FALSE(st.flying.extending) << "still running in before shot " << shot;
        EXPECT_NE(ScriptPilot::Weapons(c, choice, true, st) & key::kFire, 0u);
    }
    // Both fired, the missiles (about four seconds on their way from 90000)
    // still flying: kept in view unless a missile homes on him.
    struct Case
    {
        const char* name;
        int after;
        bool missileOnHim;
        bool away;
    };
    const Case cases[] = {
        {"its missiles on their way", 500, false, false},
        {"still on their way", 3000, false, false},
        {"a missile homing on him", 500, true, true},
        {"the missiles have met it", 4500, false, true},
    };
    ScriptPilot::State away;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptPilot::State run = st;
        Screen seen = s;
        if (k.missileOnHim)
            seen.missiles = {30000.f};
        const ScriptPilot::Cockpit c = On(seen, k.after);
        ScriptPilot::Choice choice;
        choice.target = &c.screen.contacts[0];
        const ScriptPilot::Flight flight = ScriptPilot::Fly(c, choice, run);
        EXPECT_EQ(run.flying.extending, k.away);
        if (k.away)
            EXPECT_LT(run.stick.lastF, 0.5f) << "turning away from it";
        else
            EXPECT_GT(run.stick.lastF, 0.9f) << "the target on the nose";
        EXPECT_TRUE(flight.chasing);
        if (k.away && !k.missileOnHim)
            away = run;
    }
    // Far enough out and reloaded: the next run.
    Screen far = s;
    far.time = s.time + 8000;
    far.contacts[0].position.Y = 120000.f;
    const ScriptPilot::Cockpit c = On(far);
    ScriptPilot::Choice choice;
    choice.target = &c.screen.contacts[0];
    ScriptPilot::Fly(c, choice, away);
    EXPECT_FALSE(away.flying.extending);
}

// The parts act on the newest screen at least the reaction time old: none
// before that, and a missile shown now is reacted to only that much later.
TEST(PilotParts, ReactionWaitsAQuarterSecondForWhatTheScreenShows)
{
    ScriptPilot::State st;
    ScriptPilot::Cockpit c;
    Screen s = Level();
    s.time = 0;
    bool reacted = false;
    for (int t = 0; t <= 1000; t += 50) {
        s.time = t;
        s.missiles.clear();
        if (t >= 500)
            s.missiles.push_back(5000.f);
        reacted = ScriptPilot::React(s, t, st, c);
        SCOPED_TRACE(t);
        EXPECT_EQ(reacted, t >= ScriptPilot::kReactionMs);
        if (!reacted)
            continue;
        EXPECT_LE(c.screen.time, t - ScriptPilot::kReactionMs);
        EXPECT_GT(c.screen.time, t - ScriptPilot::kReactionMs - 50);
        st.lastPulses = 0;
        st.evasion.nextFlares = 0;
        EXPECT_EQ((ScriptPilot::Evade(c, st) & key::kFlares) != 0, t >= 500 + ScriptPilot::kReactionMs);
    }
}

// A contact's track: one flying at the player is seen to, one crossing is not;
// one that leaves the screen is remembered where it was heading.
TEST(PilotParts, TracksTellAMissileUnitAtThePlayerAndRememberOneOutOfView)
{
    struct Case
    {
        const char* name;
        vec3 velocity;
        bool atUs;
    };
    // Off the nose, where the view does not reach: out of the screen it may still be there.
    const Case cases[] = {{"at the player", vec3(-1500.f, -2500.f, 0.f), true},
                          {"crossing", vec3(3000.f, 0.f, 0.f), false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptPilot::State st;
        ScriptPilot::Cockpit c;
        Screen s = Level();
        Contact unit = Bandit(7, 100000.f, 60000.f);
        unit.missileUnit = true;
        for (int t = 0; t <= 1500; t += 50) {
            s.time = t;
            s.contacts = {unit};
            s.contacts[0].position = unit.position + k.velocity * (t / 1000.f);
            ScriptPilot::React(s, t, st, c);
        }
        ASSERT_EQ(c.screen.contacts.size(), 1u);
        EXPECT_EQ(c.screen.contacts[0].atUs, k.atUs);
        // Gone from the screen: remembered, carried on along its track.
        for (int t = 1550; t <= 3000; t += 50) {
            s.time = t;
            s.contacts.clear();
            ScriptPilot::React(s, t, st, c);
        }
        ASSERT_EQ(c.screen.contacts.size(), 1u);
        EXPECT_FALSE(c.screen.contacts[0].onScreen);
        const vec3 expected = unit.position + k.velocity * (c.screen.time / 1000.f);
        EXPECT_LT((c.screen.contacts[0].position - expected).getLength(), 3000.f);
    }
}

class PilotScreenTest : public LoadedFlight
{
protected:
    void SetUp() override
    {
        LoadedFlight::SetUp();
        if (HasFatalFailure())
            return;
        me = player->GetObject();
        ASSERT_NE(me, nullptr);
        keptPosition = me->m_position;
        keptRotation = me->m_rotation;
        keptEnergy = player->m_energy;
        float ground = 0.f;
        level->TerrainHeight(me->m_position, ground);
        me->m_position.Z = std::max(ground, 0.f) + 30000.f;
        level->m_hudMarks.clear();
    }
    void TearDown() override
    {
        if (zone) {
            CTriggerManager* triggers = level->m_triggerManager;
            triggers->m_stages[0].erase(triggers->m_stages[0].size() - 1);
            triggers->m_currentStage = keptStage;
            delete zone;
        }
        level->m_hudMarks.clear();
        // A case that flies turns the aircraft: the next one reads the marks
        // placed round the nose it found.
        if (me) {
            me->m_position = me->m_prevPosition = keptPosition;
            me->m_rotation = keptRotation;
            me->RecomputeAxes();
            player->m_energy = keptEnergy;
        }
    }

    // A zone of the test's own, of this type, in the first stage (made the
    // current one); TearDown takes it out.
    void AddZone(int type)
    {
        CTriggerManager* triggers = level->m_triggerManager;
        ASSERT_NE(triggers, nullptr);
        ASSERT_GT(triggers->m_stages.size(), 0u);
        zone = new CTriggerZone(nullptr, nullptr);
        zone->m_zoneType = static_cast<uint8_t>(type);
        keptStage = triggers->m_currentStage;
        triggers->m_currentStage = 0;
        triggers->m_stages[0].push_back(zone);
    }

    CDynamicObject* me = nullptr;
    CTriggerZone* zone = nullptr;
    int keptStage = 0;
    vec3 keptPosition;
    engine::core::quaternion keptRotation;
    float keptEnergy = 0.f;
};

// What the pilot sees of the bandits and missiles is what the HUD drew: an
// enemy's icon, a friend's, the marked one's arrow out of view, a missile's
// arrow (its length gives the distance), an allied wave to defend; an object
// the HUD did not draw is not seen.
TEST_F(PilotScreenTest, LookReadsTheHudsMarksAndNothingElse)
{
    using Mark = CLevel::HudMark;
    ScriptPilot::State st;
    Screen s;
    ASSERT_TRUE(ScriptPilot::Look(s, st));
    EXPECT_TRUE(s.contacts.empty()) << "the demo mission's enemies are not drawn yet";
    EXPECT_FALSE(s.defending);

    Mark enemy;
    enemy.object = 101;
    enemy.unitKind = 6;
    enemy.at = me->m_position + me->m_forward * 40000.f;
    Mark ally = enemy;
    ally.kind = Mark::kAlly;
    ally.object = 102;
    Mark marked = enemy;
    marked.object = 103;
    marked.unitKind = 0;
    marked.arrow = true;
    marked.marked = true;
    marked.x = 100;
    Mark missile;
    missile.kind = Mark::kMissile;
    missile.arrow = true;
    missile.length = 1.1f; // 20000, to a pixel of 6250
    Mark defended;
    defended.kind = Mark::kDefended;
    level->m_hudMarks = {enemy, ally, marked, missile, defended};
    ASSERT_TRUE(ScriptPilot::Look(s, st));
    ASSERT_EQ(s.contacts.size(), 3u);
    EXPECT_TRUE(s.contacts[0].hostile);
    EXPECT_TRUE(s.contacts[0].missileUnit);
    EXPECT_TRUE(s.contacts[0].onScreen);
    EXPECT_LT((s.contacts[0].position - enemy.at).getLength(), 1.f);
    EXPECT_FALSE(s.contacts[1].hostile);
    EXPECT_TRUE(s.contacts[2].marked);
    EXPECT_FALSE(s.contacts[2].onScreen);
    EXPECT_GT((s.contacts[2].position - me->m_position).dotProduct(me->m_right), 0.f) << "toward the arrow";
    EXPECT_GT((s.contacts[2].position - me->m_position).dotProduct(me->m_forward), 0.f)
        << "just past the view's edge, not behind";
    ASSERT_EQ(s.missiles.size(), 1u);
    EXPECT_NEAR(s.missiles[0], 18750.f, 1.f);
    EXPECT_TRUE(s.defending);

    // Each contact is what its mark says, and no more: its kind from the model
    // drawn, the label's mark, the ground from where the icon stands; a missile
    // in view as far as it looks; the allies to defend where their mark is. An
    // enemy unit in the level that the HUD did not draw is not seen (the pause
    // map's glance is not due), nor is the drawn one's own place or motion read.
    CDynamicObject* unseen = new CDynamicObject();
    level->AddObj(unseen);
    unseen->m_position = unseen->m_prevPosition = me->m_position + me->m_forward * 20000.f;
    unseen->m_enemy = true;
    UnitTemplate fighter;
    fighter.m_unitType = 0;
    fighter.m_energy = 10;
    UnitController* controller = new UnitController(fighter, unseen);
    level->AddObjController(controller);
    Mark onGround = enemy;
    onGround.object = 104;
    onGround.unitKind = 7;
    onGround.at = me->m_position + me->m_forward * 60000.f;
    float ground = 0.f;
    level->TerrainHeight(onGround.at, ground);
    onGround.at.Z = std::max(ground, 0.f);
    Mark near = missile;
    near.arrow = false;
    near.at = me->m_position + me->m_right * 9000.f;
    defended.at = me->m_position + vec3(50000.f, -20000.f, 0.f);
    level->m_hudMarks = {enemy, ally, marked, onGround, near, defended};
    st.eyes.nextMap = s.time + 100000;
    ASSERT_TRUE(ScriptPilot::Look(s, st));
    const int unseenId = unseen->m_index;
    level->RemoveObjController(controller); // and its object
    ASSERT_EQ(s.contacts.size(), 4u) << "the drawn marks only";
    struct Expected
    {
        int id;
        bool hostile, missileUnit, marked, onScreen, ground;
    };
    const Expected expected[] = {
        {101, true, true, false, true, false},
        {102, false, true, false, true, false},
        {103, true, false, true, false, false},
        {104, true, true, false, true, true},
    };
    for (unsigned i = 0; i < 4; ++i) {
        const Contact& k = s.contacts[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(k.id, e.id);
        EXPECT_EQ(k.hostile, e.hostile);
        EXPECT_EQ(k.missileUnit, e.missileUnit);
        EXPECT_EQ(k.marked, e.marked);
        EXPECT_EQ(k.onScreen, e.onScreen);
        EXPECT_EQ(k.ground, e.ground);
        EXPECT_FALSE(k.mapped);
        EXPECT_EQ(k.velocity.getLength(), 0.f) << "a track is the pilot's own reading (React)";
        EXPECT_NE(k.id, unseenId);
    }
    EXPECT_LT((s.contacts[3].position - onGround.at).getLength(), 1.f);
    ASSERT_EQ(s.missiles.size(), 1u);
    EXPECT_NEAR(s.missiles[0], 9000.f, 1.f);
    ASSERT_EQ(s.defended.size(), 1u);
    EXPECT_LT((s.defended[0] - defended.at).getLength(), 1.f);
}

// Every four seconds the pilot glances at the pause map: an enemy the map
// shows and the HUD does not is a contact out of view at its place on the plan
// (a ground unit on the ground there); between glances it is not read again.
TEST_F(PilotScreenTest, TheMapShowsUnitsOutOfViewEveryFewSeconds)
{
    // A SAM site of the enemy's, 300,000 ahead on the ground.
    CDynamicObject* enemy = new CDynamicObject();
    level->AddObj(enemy);
    enemy->m_position = enemy->m_prevPosition = me->m_position + me->m_forward * 300000.f;
    enemy->m_position.Z = 0.f;
    enemy->m_enemy = true;
    enemy->m_refreshOrientation = true;
    enemy->RecomputeAxes();
    UnitTemplate site;
    site.m_unitType = 6;
    site.m_energy = 10;
    UnitController* controller = new UnitController(site, enemy);
    level->AddObjController(controller);
    ObjectController* unit = controller;
    const auto contactOf = [&](const Screen& s) -> const Contact* {
        for (const Contact& k : s.contacts)
            if (k.id == enemy->m_index)
                return &k;
        return nullptr;
    };

    unit->m_targetable = false;
    ScriptPilot::State st;
    Screen s;
    ASSERT_TRUE(ScriptPilot::Look(s, st));
    EXPECT_EQ(contactOf(s), nullptr) << "not spawned: not on the map";

    unit->m_targetable = true;
    st.eyes.nextMap = 0;
    ASSERT_TRUE(ScriptPilot::Look(s, st));
    const Contact* k = contactOf(s);
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->mapped);
    EXPECT_FALSE(k->onScreen);
    EXPECT_TRUE(k->hostile);
    EXPECT_NEAR(k->position.X, enemy->m_position.X, 1.f);
    EXPECT_NEAR(k->position.Y, enemy->m_position.Y, 1.f);
    EXPECT_GT(st.eyes.nextMap, s.time);

    EXPECT_TRUE(k->ground);
    EXPECT_FALSE(k->missileUnit);

    ASSERT_TRUE(ScriptPilot::Look(s, st));
    EXPECT_EQ(contactOf(s), nullptr) << "the next glance is seconds away";
    level->RemoveObjController(controller); // and its object
}

// A zone that hits the player is known once it is drawn (where it stands, as
// drawn), or once it has hit him; of a hidden one he learns only that he was
// hit and where he was: a layer round the places of its hits, from well under
// the lowest, not its true centre, size or floor. A hidden one that has not hit
// him is not known.
TEST_F(PilotScreenTest, AHiddenZoneIsKnownOnlyByWhereItHit)
{
    AddZone(1);
    ASSERT_NE(zone, nullptr);
    zone->m_position = me->m_position + vec3(30000.f, 0.f, -10000.f);
    zone->m_radius = 50000.f;
    zone->m_height = 100000.f;
    zone->m_hitZone = true;
    zone->m_nodeHit = true;
    const vec3 first = me->m_position;

    // The test's zone among those the pilot knows (the mission's own may be shown).
    const int id = static_cast<int>(level->m_triggerManager->m_stages[0].size()) - 1;
    auto known = [&](const Screen& s) -> const ScriptPilot::SeenZone* {
        for (const ScriptPilot::SeenZone& z : s.zones)
            if (z.id == id)
                return &z;
        return nullptr;
    };
    ScriptPilot::State st;
    Screen s;
    ASSERT_TRUE(ScriptPilot::Look(s, st));
    EXPECT_EQ(known(s), nullptr) << "hidden, not yet hit";
    ASSERT_TRUE(ScriptPilot::Look(s, st));
    EXPECT_EQ(known(s), nullptr) << "still: no hit taken";

    struct Hit
    {
        const char* name;
        vec3 at;      // where the player is hit
        vec3 centre;  // the plan's centre the pilot makes of the hits
        float spread; // how far the hits lie from it
        float floor;  // under the lowest hit
    };
    const vec3 second = first + vec3(0.f, 20000.f, 4000.f);
    const Hit hits[] = {
        {"the first hit", first, vec3(first.X, first.Y, 0.f), 0.f, first.Z - 8000.f},
        {"a second, higher, beside it", second, vec3(first.X, first.Y + 10000.f, 0.f), 10000.f, first.Z - 8000.f},
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.name);
        me->m_position = h.at;
        player->m_energy -= 5.f;
        ASSERT_TRUE(ScriptPilot::Look(s, st));
        const ScriptPilot::SeenZone* z = known(s);
        ASSERT_NE(z, nullptr) << "hit inside it";
        EXPECT_FALSE(z->column);
        EXPECT_NEAR(z->centre.X, h.centre.X, 1.f) << "where he was, not the zone's centre";
        EXPECT_NEAR(z->centre.Y, h.centre.Y, 1.f);
        EXPECT_NEAR(z->radius, h.spread + 300000.f, 1.f) << "a margin round the hits, not its size";
        EXPECT_NEAR(z->floor, h.floor, 1.f) << "under where it hit, not its true floor";
        EXPECT_GT(z->top, 1e38f) << "its top unknown";
    }
    ASSERT_TRUE(ScriptPilot::Look(s, st));
    ASSERT_NE(known(s), nullptr) << "remembered without a new hit";

    ScriptPilot::State other;
    zone->m_nodeShown = true;
    ASSERT_TRUE(ScriptPilot::Look(s, other));
    ASSERT_NE(known(s), nullptr) << "drawn";
    EXPECT_NEAR(known(s)->centre.X, zone->m_position.X, 1.f);
    EXPECT_NEAR(known(s)->radius, zone->m_radius, 1.f);
    EXPECT_NEAR(known(s)->floor, zone->m_position.Z, 1.f);
    EXPECT_NEAR(known(s)->top, zone->m_position.Z + zone->m_height, 1.f);
}

// A drawn square over the player that does not hit him is the area he flies
// in: its lid is the ceiling, known before any warning (a hidden one, one
// beside him, or one up to the game's own ceiling, tells nothing).
TEST_F(PilotScreenTest, ADrawnSquareOverThePlayerGivesTheAreasCeiling)
{
    AddZone(0);
    ASSERT_NE(zone, nullptr);
    zone->m_radius = 400000.f;
    const float low = me->m_position.Z + 12000.f;
    struct Case
    {
        const char* name;
        bool drawn;
        float beside; // the square's centre from the player, across
        float top;
        bool lid;
    };
    const Case cases[] = {
        {"drawn over him", true, 100000.f, low, true},
        {"hidden", false, 100000.f, low, false},
        {"drawn beside him", true, 500000.f, low, false},
        {"drawn up to the game's own ceiling (a mission's area)", true, 100000.f, PlayerController::kCeiling, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        zone->m_nodeShown = k.drawn;
        zone->m_height = k.top;
        zone->m_position = vec3(me->m_position.X + k.beside, me->m_position.Y, 0.f);
        ScriptPilot::State st;
        Screen s;
        ASSERT_TRUE(ScriptPilot::Look(s, st));
        if (!k.lid) {
            EXPECT_GT(s.lid, 1e38f);
            continue;
        }
        EXPECT_NEAR(s.lid, zone->m_height, 1.f);
        ScriptPilot::Fly(On(s), ScriptPilot::Choice(), st);
        EXPECT_NEAR(st.flying.learntCeiling, zone->m_height - 3000.f, 1.f);
    }
}

// Flown through the flight model for two seconds, the stick brings a point 60
// degrees off the nose (left, right, above, below) nearer to it.
TEST_F(PilotScreenTest, SteeringTurnsTheNoseTowardAPointOnEachSide)
{
    struct Case
    {
        const char* name;
        float right, above;
    };
    const Case cases[] = {{"left", -1.f, 0.f}, {"right", 1.f, 0.f}, {"above", 0.f, 1.f}, {"below", 0.f, -1.f}};
    const osp::host::PadHandler pad = osp::host::padHandler();
    ASSERT_NE(pad, nullptr);
    const vec3 start = me->m_position;
    const vec3 forward = me->m_forward, right = me->m_right, up = me->m_up;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        me->m_position = start;
        const float distance = 200000.f;
        const vec3 point = start + forward * (distance * 0.5f) + (right * k.right + up * k.above) * (distance * 0.866f);
        auto off = [&] {
            vec3 d = point - me->m_position;
            d.normalize();
            return std::acos(std::max(-1.f, std::min(1.f, d.dotProduct(me->m_forward))));
        };
        ScriptPilot::State st;
        const float before = off();
        unsigned held = 0;
        for (int frame = 0; frame < 40; ++frame) {
            Screen s;
            ASSERT_TRUE(ScriptPilot::Look(s, st));
            const unsigned keys = ScriptPilot::Steer(s, point - s.position, 0.05f, st);
            if (held & ~keys)
                pad(false, held & ~keys);
            if (keys & ~held)
                pad(true, keys & ~held);
            held = keys;
            Frame(50);
        }
        if (held)
            pad(false, held);
        Frame(50);
        EXPECT_LT(off(), before - 0.3f) << "from " << before << " rad off the nose";
    }
}

} // namespace
