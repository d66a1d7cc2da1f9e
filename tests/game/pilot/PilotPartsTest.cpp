// The scripts' pilot, part by part, on the loaded demo mission: the target it
// picks, the stick that turns the aircraft toward a point (flown through the
// flight model), when its weapons fire, and its evasion. Each test flies with
// every enemy set aside but the ones it places around the player, high above the
// ground; the mission's own objects are put back after it.
#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Game_Design/WeaponPack.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"

#include "pilot/PilotParts.h"

#include "scene/ISceneManager.h"

#include <osp/Host.h>

#include <gtest/gtest.h>

#include "LoadedMission.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using ScriptPilot::vec3;
namespace key = ScriptPilot::key;

// A bandit of the test's own: the demo mission brings none before its waves.
class PilotBandit : public ObjectController
{
public:
    explicit PilotBandit(CDynamicObject* object) : ObjectController(object) { m_energy = 10.f; }
    int GetControllerType() override { return CONTROLLER_ENEMY; }
};

class PilotPartsTest : public LoadedFlight
{
protected:
    struct Kept
    {
        ObjectController* c;
        bool active, targetable, destroyed;
        signed char kind;
        int target;
        vec3 position;
    };

    void SetUp() override
    {
        LoadedFlight::SetUp();
        if (HasFatalFailure())
            return;
        me = player->GetObject();
        ASSERT_NE(me, nullptr);
        // Three bandits, added once: the level owns them until it is unloaded.
        int bandits = 0;
        for (ObjectController* c : level->GetControllers())
            bandits += c->GetObject() && c->GetControllerType() == CONTROLLER_ENEMY;
        for (; bandits < 3; ++bandits) {
            CDynamicObject* o = new CDynamicObject();
            level->AddObj(o);
            o->m_enemy = true;
            o->m_refreshOrientation = true;
            o->RecomputeAxes();
            o->SetSceneNode(CEngine::s_scene->addEmptySceneNode(nullptr, -1));
            level->AddObjController(new PilotBandit(o));
        }
        for (ObjectController* c : level->GetControllers()) {
            CDynamicObject* o = c->GetObject();
            if (!o || c->GetControllerType() != CONTROLLER_ENEMY)
                continue;
            kept.push_back({c, c->m_active, c->m_targetable, o->m_destroyed, c->m_unitKind, c->m_target, o->m_position});
            c->m_active = false;
        }
        ASSERT_GE(kept.size(), 3u) << "the enemies to place";
        keptPosition = me->m_position;
        keptEnergy = player->m_energy;
        float ground = 0.f;
        level->TerrainHeight(me->m_position, ground);
        me->m_position.Z = std::max(ground, 0.f) + 30000.f;
        player->m_target = -1;
        player->m_locked = false;
        player->m_validTarget = true;
        player->m_lockedMissiles.clear();
        ASSERT_TRUE(ScriptPilot::Look(cockpit, st));
    }
    void TearDown() override
    {
        // A flown frame may have removed a bandit set aside.
        const std::vector<ObjectController*>& live = level->GetControllers();
        for (const Kept& k : kept) {
            if (std::find(live.begin(), live.end(), k.c) == live.end())
                continue;
            k.c->m_active = k.active;
            k.c->m_targetable = k.targetable;
            k.c->m_unitKind = k.kind;
            k.c->m_target = k.target;
            k.c->GetObject()->m_destroyed = k.destroyed;
            k.c->GetObject()->m_position = k.position;
        }
        if (me) {
            me->m_position = keptPosition;
            player->m_energy = keptEnergy;
            player->m_target = -1;
            player->m_locked = false;
            player->m_lockedMissiles.clear();
        }
    }

    // The n-th enemy, brought into the fight at the player's position plus
    // `ahead`, `right` and `above` along the player's own axes.
    CDynamicObject* Place(unsigned n, float ahead, float right = 0.f, float above = 0.f)
    {
        ObjectController* c = kept[n].c;
        c->m_active = true;
        c->m_targetable = true;
        c->m_unitKind = 0;
        c->m_target = -1;
        CDynamicObject* o = c->GetObject();
        o->m_destroyed = false;
        o->m_position = me->m_position + me->m_forward * ahead + me->m_right * right + me->m_up * above;
        return o;
    }

    CDynamicObject* me = nullptr;
    std::vector<Kept> kept;
    vec3 keptPosition;
    float keptEnergy = 0.f;
    ScriptPilot::State st;
    ScriptPilot::Cockpit cockpit;
};

// With nothing marked the pilot wants the nearest bandit, and presses the target
// key only once that one lies in front (the key marks the one nearest the nose).
TEST_F(PilotPartsTest, TargetChoiceWantsTheNearestAndMarksItOnlyInFront)
{
    struct Case
    {
        const char* name;
        float first, second;  // distances ahead (negative: behind)
        unsigned wanted;
        bool pressed;
    };
    const Case cases[] = {
        {"both ahead", 30000.f, 60000.f, 0, true},
        {"the nearer behind", -30000.f, 60000.f, 0, false},
        {"the nearer second", 90000.f, 40000.f, 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        st = ScriptPilot::State();
        ASSERT_TRUE(ScriptPilot::Look(cockpit, st));
        CDynamicObject* a = Place(0, k.first);
        CDynamicObject* b = Place(1, k.second);
        const ScriptPilot::Choice choice = ScriptPilot::ChooseTarget(cockpit, st);
        EXPECT_EQ(choice.target, k.wanted == 0 ? a : b);
        EXPECT_EQ((choice.keys & key::kTarget) != 0, k.pressed);
        EXPECT_EQ(choice.threat, nullptr);
    }
}

// A missile unit on its way to something the player defends comes before a
// nearer aircraft, from far off; a bandit chased without a lock for too long is
// left for another.
TEST_F(PilotPartsTest, TargetChoiceRanksAStrikeFirstAndGivesUpAChaseWithoutLock)
{
    CDynamicObject* near = Place(0, 20000.f);
    CDynamicObject* strike = Place(1, 200000.f, 50000.f);
    // What it flies at: an object of the player's side (here a third enemy's, turned).
    CDynamicObject* defended = kept[2].c->GetObject();
    const bool keptSide = defended->m_enemy;
    defended->m_enemy = false;
    kept[1].c->m_unitKind = 6;
    kept[1].c->SetTargetObject(defended);
    const ScriptPilot::Choice choice = ScriptPilot::ChooseTarget(cockpit, st);
    EXPECT_EQ(choice.target, strike);
    EXPECT_EQ(choice.threat, strike);
    EXPECT_TRUE(choice.strike);
    defended->m_enemy = keptSide;
    kept[1].c->m_unitKind = 0;
    kept[1].c->m_target = -1;

    st = ScriptPilot::State();
    player->m_target = near->m_index;
    ASSERT_TRUE(ScriptPilot::Look(cockpit, st));
    EXPECT_EQ(ScriptPilot::ChooseTarget(cockpit, st).target, near);
    cockpit.now += 20001;
    const ScriptPilot::Choice later = ScriptPilot::ChooseTarget(cockpit, st);
    EXPECT_EQ(st.ignored, near->m_index);
    EXPECT_EQ(later.target, strike) << "the other bandit once the first is given up";
    // A lock held keeps the chase going.
    st = ScriptPilot::State();
    player->m_locked = true;
    ASSERT_TRUE(ScriptPilot::Look(cockpit, st));
    ScriptPilot::ChooseTarget(cockpit, st);
    cockpit.now += 20001;
    EXPECT_EQ(ScriptPilot::ChooseTarget(cockpit, st).target, near);
    EXPECT_NE(st.ignored, near->m_index);
}

// Flown through the flight model for two seconds, the stick brings a point 60
// degrees off the nose (left, right, above, below) nearer to it.
TEST_F(PilotPartsTest, SteeringTurnsTheNoseTowardAPointOnEachSide)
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
        st = ScriptPilot::State();
        const float before = off();
        unsigned held = 0;
        for (int frame = 0; frame < 40; ++frame) {
            const unsigned keys = ScriptPilot::Steer(me, point - me->m_position, 0.05f, st);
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

// Missiles go only when locked on a valid target within their reach, and only
// while the pilot flies at it; the cannon when the target is close and on the nose.
TEST_F(PilotPartsTest, WeaponsFireOnlyWhenLockedInReachAndTheCannonWhenClose)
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
        st = ScriptPilot::State();
        ScriptPilot::Choice choice;
        choice.target = Place(0, k.ahead, k.right);
        player->m_locked = k.locked;
        player->m_validTarget = k.valid;
        const unsigned keys = ScriptPilot::Weapons(cockpit, choice, k.chasing, st);
        EXPECT_EQ((keys & key::kFire) != 0, k.fire);
        EXPECT_EQ((keys & key::kCannon) != 0, k.cannon);
    }
    // A press lasts one frame: held last frame, the fire key is released.
    st = ScriptPilot::State();
    ScriptPilot::Choice choice;
    choice.target = Place(0, 50000.f);
    player->m_locked = true;
    st.lastPulses = key::kFire;
    EXPECT_EQ(ScriptPilot::Weapons(cockpit, choice, true, st) & key::kFire, 0u);
}

// Flares when a missile homing on the player comes within reach, and not before;
// without flares, and after a hit, a break turn; the afterburner when a missile
// unit closes from behind.
TEST_F(PilotPartsTest, EvasionDropsFlaresForAnIncomingMissileAndBreaksWithout)
{
    Weapon* flares = player->m_weaponPack.GetFlareWeapon();
    ASSERT_NE(flares, nullptr);
    const int keptFlares = flares->m_ammo;
    flares->m_ammo = 10;
    // A homing object: a controller whose target is the player, locked on him.
    ObjectController* missile = kept[2].c;
    CDynamicObject* m = Place(2, -20000.f);
    kept[2].c->m_targetable = false;
    missile->SetTargetObject(me);
    player->m_lockedMissiles.push_back(m->m_index);
    st.lastEnergy = player->m_energy;  // no hit taken since the last frame
    EXPECT_EQ(ScriptPilot::Evade(cockpit, st) & key::kFlares, 0u) << "at 20000";
    m->m_position = me->m_position - me->m_forward * 10000.f;
    EXPECT_NE(ScriptPilot::Evade(cockpit, st) & key::kFlares, 0u) << "at 10000";
    EXPECT_LE(st.breakUntil, cockpit.now) << "no break with flares";

    st = ScriptPilot::State();
    flares->m_ammo = 0;
    EXPECT_EQ(ScriptPilot::Evade(cockpit, st) & key::kFlares, 0u);
    EXPECT_GT(st.breakUntil, cockpit.now) << "a break without flares";
    const ScriptPilot::Flight flight = ScriptPilot::Fly(cockpit, ScriptPilot::Choice(), st);
    EXPECT_NE(flight.keys & key::kPitchUp, 0u);
    EXPECT_NE(flight.keys & (key::kRollLeft | key::kRollRight), 0u);
    EXPECT_FALSE(flight.chasing);
    flares->m_ammo = keptFlares;
    player->m_lockedMissiles.clear();

    // A hit taken (the energy falls): a break.
    st = ScriptPilot::State();
    st.lastEnergy = player->m_energy;
    ScriptPilot::Evade(cockpit, st);
    EXPECT_LE(st.breakUntil, cockpit.now);
    player->m_energy -= 1.f;
    ScriptPilot::Evade(cockpit, st);
    EXPECT_GT(st.breakUntil, cockpit.now);

    // A missile unit flying at the player from behind is outrun, one ahead met.
    kept[2].c->m_unitKind = 6;
    m->m_position = me->m_position - me->m_forward * 40000.f;
    EXPECT_NE(ScriptPilot::Evade(cockpit, st) & key::kAfterburner, 0u);
    m->m_position = me->m_position + me->m_forward * 40000.f;
    EXPECT_EQ(ScriptPilot::Evade(cockpit, st) & key::kAfterburner, 0u);
}

}  // namespace
