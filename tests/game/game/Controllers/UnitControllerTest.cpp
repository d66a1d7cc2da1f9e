// Units: an enemy aircraft finds the player, closes in and fires its cannon;
// the player's missile destroys it and the kill is reported once; routes are
// flown and driven, take-off waits for its stage, the missile units make their
// runs, and a checkpoint's copy of a unit brings it back as it was.
#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controllers/UnitController.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/CWaypoint.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Weapons/MissileController.h"

#include "EngineDevice.h"
#include "io/IFileSystem.h"
#include "os/Timer.h"
#include "scene/ISceneManager.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include "WeaponWorld.h"

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace
{

namespace fs = std::filesystem;
typedef engine::core::vector3d<float> vec3;

class UnitControllerTest : public WeaponWorldTest
{
protected:
    void SetUp() override
    {
        WeaponWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        level->CreateWeaponPools();
        player = new PlayerController(NewObject(vec3(0.f, 0.f, 10000.f), false));
        level->AddObjController(player);
        level->m_playerController = player;
        player->SetPlaneSettings(1.f, 1.f, 1.f, 1.f);
        player->GetObject()->SetSpeed(0.f);
    }
    CDynamicObject* NewObject(const vec3& at, bool enemy)
    {
        CDynamicObject* object = WeaponWorldTest::NewObject(at, enemy);
        object->SetSpawnPos(at);
        return object;
    }
    static UnitTemplate Template(int unitType, int weapon)
    {
        UnitTemplate unit;
        unit.m_unitType = unitType;
        unit.m_weaponType = weapon;
        unit.m_energy = 10;
        unit.m_threatRadius = 100000;
        unit.m_cooldownTime = 1000;
        unit.m_canAttackPlayer = true;
        return unit;
    }
    UnitController* NewUnit(const vec3& at, int weapon, int unitType = 0, bool enemy = true, int firstWaypoint = -1)
    {
        return NewUnit(at, Template(unitType, weapon), enemy, firstWaypoint);
    }
    UnitController* NewUnit(const vec3& at, const UnitTemplate& unit, bool enemy = true, int firstWaypoint = -1)
    {
        CDynamicObject* object = NewObject(at, enemy);
        // Facing the player: forward (0, 1, 0).
        object->m_rotation = engine::core::quaternion(0.f, 0.f, engine::core::PI);
        object->GetSceneNode()->setRotation(object->m_rotation);
        object->RecomputeAxes();
        object->SetSpeed(4000.f);
        object->m_firstWaypoint = object->m_currentWaypoint = firstWaypoint;
        UnitController* controller = new UnitController(unit, object);
        level->AddObjController(controller);
        return controller;
    }
    // A route of waypoints with scene ids 100, 101, ... in the level; the last ends it.
    void AddRoute(std::initializer_list<vec3> points, float wait = 0.f)
    {
        int id = 100 + static_cast<int>(level->m_waypoints.size());
        for (const vec3& p : points) {
            CWaypoint w;
            w.m_sceneId = id;
            w.m_next = ++id;
            w.m_position = p;
            w.m_waitTime = wait;
            level->m_waypoints.push_back(w);
        }
        level->m_waypoints.back().m_next = -1;
    }

    PlayerController* player = nullptr;
};

TEST_F(UnitControllerTest, AnEnemyAircraftFindsThePlayerAndThePlayersEnergyStaysAtOrAboveZero)
{
    UnitController* unit = NewUnit(vec3(0.f, -8000.f, 10000.f), 2);
    EXPECT_EQ(CONTROLLER_ENEMY, unit->GetControllerType());
    EXPECT_EQ(10, unit->m_score);
    float lowest = player->m_energy;
    for (int frame = 0; frame < 900; ++frame) {
        level->Update(16);
        ASSERT_GE(player->m_energy, 0.f);
        lowest = std::min(lowest, player->m_energy);
        // The player stays put so the duel is the unit's alone.
        player->GetObject()->m_position = player->GetObject()->m_prevPosition = vec3(0.f, 0.f, 10000.f);
    }
    EXPECT_EQ(player->GetObject()->m_index, unit->m_target) << "the search found the player";
    EXPECT_GE(lowest, 0.f);
}

TEST_F(UnitControllerTest, APlayerMissileDestroysTheUnitAndTheKillIsReportedOnce)
{
    UnitController* unit = NewUnit(vec3(0.f, -30000.f, 10000.f), 0);
    const int index = unit->m_index;
    CDynamicObject* object = unit->GetObject();
    for (int i = 0; i < 2; ++i) {
        MissileController* missile = new MissileController(player, object, 11000, vec3(), MISSILE_STANDARD, -1);
        MsgObject hit = {MSG_MISSILE_HIT, missile->GetId(), unit->GetId(), 0, 0};
        unit->OnMessage(&hit);
    }
    EXPECT_EQ(0.f, unit->m_energy);
    int kills = 0;
    for (int frame = 0; frame < 5; ++frame) {
        level->Update(16);
        kills += player->m_lastKillScore > 0 ? 1 : 0;
        player->m_lastKillScore = 0;
    }
    EXPECT_EQ(1, kills);
    EXPECT_EQ(nullptr, level->FindObjController(index)) << "the dead unit leaves the level";
}

// Hit by the player's cannon, then killed by a missile: the kill is reported
// once to the player when the missile was his too, and to both shooters when
// it was an ally's.
TEST_F(UnitControllerTest, ACannonHitThenAMissileKillReportsEachShooterOnce)
{
    for (const bool allyMissile : {false, true}) {
        SCOPED_TRACE(allyMissile ? "an ally's missile" : "the player's missile");
        UnitController* unit = NewUnit(vec3(0.f, -30000.f, 10000.f), 0);
        UnitController* ally = NewUnit(vec3(20000.f, -30000.f, 10000.f), 0, 0, false);
        unit->CannonHit(player->m_index);
        ObjectController* owner = allyMissile ? static_cast<ObjectController*>(ally) : player;
        MissileController* missile =
            new MissileController(owner, unit->GetObject(), 11000, vec3(), MISSILE_STANDARD, -1);
        MsgObject hit = {MSG_MISSILE_HIT, missile->GetId(), unit->GetId(), 0, 0};
        unit->OnMessage(&hit);
        ASSERT_EQ(0.f, unit->m_energy);
        EXPECT_EQ(owner->m_index, unit->m_killReportedTo);
        int playerKills = 0;
        for (int frame = 0; frame < 5; ++frame) {
            level->Update(16);
            playerKills += player->m_lastKillScore > 0 ? 1 : 0;
            player->m_lastKillScore = 0;
        }
        EXPECT_EQ(1, playerKills);
        ally->m_energy = 0.f;
        level->Update(16);
    }
}

TEST_F(UnitControllerTest, AUnitWithoutAWeaponNeverSearches)
{
    UnitController* unit = NewUnit(vec3(0.f, -30000.f, 10000.f), 0);
    for (int frame = 0; frame < 400; ++frame)
        level->Update(16);
    EXPECT_GE(unit->m_searchTimer, 5000);
    EXPECT_LT(unit->m_searchTimer, 5016);
    EXPECT_EQ(-1, unit->m_target);
}

// A route driven by a vehicle (horizontal arrival within 1500) and flown by an
// aircraft (within 3000, held still there for the wait): each passes its
// waypoints in order, and once the last is reached the route is finished and
// the unit stops.
TEST_F(UnitControllerTest, UnitsFollowTheirRouteToItsEndAndStop)
{
    struct Case
    {
        int unitType;
        float arrival;
    };
    for (const Case& c : {Case{3, 1500.f}, Case{0, 3000.f}}) {
        SCOPED_TRACE(c.unitType);
        level->m_waypoints.clear();
        AddRoute({vec3(0.f, 40000.f, 10000.f), vec3(20000.f, 40000.f, 10000.f), vec3(20000.f, 60000.f, 10000.f)},
                 300.f);
        // An ally: no target to chase, so the route is all it does.
        UnitController* unit = NewUnit(vec3(0.f, 40000.f, 10000.f), 0, c.unitType, false, 0);
        unit->SetSpeed(4000);
        CDynamicObject* o = unit->GetObject();
        std::vector<int> passed;
        for (int frame = 0; frame < 1500 && !unit->m_routeFinished; ++frame) {
            level->Update(16);
            if (passed.empty() || passed.back() != o->m_currentWaypoint)
                passed.push_back(o->m_currentWaypoint);
        }
        EXPECT_EQ((std::vector<int>{0, 1, 2}), passed);
        EXPECT_TRUE(unit->m_routeFinished);
        EXPECT_EQ(0.f, o->m_speed);
        const vec3 end(20000.f, 60000.f, 10000.f);
        EXPECT_LE((o->m_position - end).getLength(), c.arrival + 100.f);
        unit->m_active = false;
        level->Update(16);
    }
}

// A route with an end waypoint wraps once: past its last waypoint it goes on
// from the one after the end waypoint, and the second time it finishes.
TEST_F(UnitControllerTest, ARouteWithAnEndWaypointWrapsOnce)
{
    AddRoute({vec3(0.f, 40000.f, 10000.f), vec3(0.f, 50000.f, 10000.f), vec3(0.f, 60000.f, 10000.f),
              vec3(0.f, 70000.f, 10000.f)});
    UnitController* unit = NewUnit(vec3(0.f, 40000.f, 10000.f), 0, 0, false, 0);
    CDynamicObject* o = unit->GetObject();
    o->m_endWaypoint = 1;
    std::vector<int> passed;
    for (int frame = 0; frame < 3000 && !unit->m_routeFinished; ++frame) {
        level->Update(16);
        if (passed.empty() || passed.back() != o->m_currentWaypoint)
            passed.push_back(o->m_currentWaypoint);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 1, 2, 3}), passed);
    EXPECT_TRUE(o->m_routeWrapped);
    EXPECT_TRUE(unit->m_routeFinished);
}

// A take-off unit stands until the script reaches its stage, then speeds up by
// 0.075 per millisecond to at most 10000.
TEST_F(UnitControllerTest, ATakeOffUnitWaitsForItsStageThenSpeedsUp)
{
    level->m_triggerManager = new CTriggerManager(0);
    UnitTemplate t = Template(14, 0);
    t.m_takeOffStage = 2;
    UnitController* unit = NewUnit(vec3(0.f, 40000.f, 10000.f), t, false);
    EXPECT_EQ(5, unit->m_unitKind);
    unit->SetSpeed(0);
    for (int frame = 0; frame < 20; ++frame)
        level->Update(16);
    EXPECT_EQ(0.f, unit->GetObject()->m_speed);
    level->m_triggerManager->SetCurrentStage(2);
    level->Update(16);
    EXPECT_FLOAT_EQ(0.075f * 16.f, unit->GetObject()->m_speed);
    for (int frame = 0; frame < 10; ++frame)
        level->Update(16);
    EXPECT_FLOAT_EQ(0.075f * 16.f * 11.f, unit->GetObject()->m_speed);
    unit->SetSpeed(9999);
    level->Update(16);
    EXPECT_EQ(10000.f, unit->GetObject()->m_speed) << "at most 10000";
}

// A missile unit (kind 6) that reaches the player ends the mission in failure
// in that same frame.
TEST_F(UnitControllerTest, AMissileUnitReachingThePlayerFailsTheMissionAtOnce)
{
    UnitTemplate t = Template(17, 1);
    t.m_canAttackObjective = true;
    UnitController* unit = NewUnit(vec3(2000.f, -30000.f, 11000.f), t);
    EXPECT_EQ(6, unit->m_unitKind);
    EXPECT_EQ(12000.f, unit->GetObject()->m_speed);
    int frames = 0;
    while (!level->m_playerDead && frames < 500) {
        level->Update(16);
        ++frames;
        // The player holds still so the run is the unit's alone.
        player->GetObject()->m_position = player->GetObject()->m_prevPosition = vec3(0.f, 0.f, 10000.f);
    }
    ASSERT_TRUE(level->m_playerDead);
    EXPECT_EQ(0.f, player->m_energy) << "failed in the frame the unit arrived";
    EXPECT_EQ(0.f, unit->m_energy);
    EXPECT_LT(frames, 200);
}

// A strike unit (kind 7) sends the allies that are not on the ground away,
// flies at a ground target, detonates there and fails the mission 500 ms later.
TEST_F(UnitControllerTest, AStrikeUnitDetonatesAtItsGroundTargetAndFailsTheMissionLater)
{
    UnitController* site = NewUnit(vec3(5000.f, 30000.f, 0.f), 0, 12, false);
    UnitController* helicopter = NewUnit(vec3(9000.f, 30000.f, 5000.f), 0, 2, false);
    UnitTemplate t = Template(20, 1);
    t.m_canAttackPlayer = false;
    UnitController* strike = NewUnit(vec3(5000.f, 0.f, 3000.f), t);
    EXPECT_EQ(7, strike->m_unitKind);
    EXPECT_TRUE(helicopter->m_loseEnergy) << "an ally that is not on the ground is sent away";
    EXPECT_EQ(vec3(-10000.f, -10000.f, -10000.f), helicopter->GetPosition());
    EXPECT_FALSE(site->m_loseEnergy);
    int detonatedAt = -1;
    int frames = 0;
    for (; frames < 600 && !level->m_playerDead; ++frames) {
        level->Update(16);
        if (strike->m_detonated && detonatedAt < 0)
            detonatedAt = frames;
    }
    ASSERT_GE(detonatedAt, 0);
    EXPECT_TRUE(level->m_playerDead);
    EXPECT_EQ(site->GetObject()->m_index, strike->m_target);
    // The countdown of 500 ms runs out in the 32nd frame of 16 ms after the detonation.
    EXPECT_EQ(32, frames - 1 - detonatedAt);
}

// An enemy aircraft whose target passes behind it slows to 7000 for its
// cooldown and then flies at 4000.
TEST_F(UnitControllerTest, AnAircraftWhoseTargetPassesBehindSlowsThenCruises)
{
    UnitController* unit = NewUnit(vec3(0.f, -8000.f, 10000.f), 2);
    unit->m_searchTimer = 5000;
    level->Update(16);
    ASSERT_EQ(player->GetObject()->m_index, unit->m_target);
    unit->m_prevInFront = true;
    unit->m_mode = UnitController::MODE_PURSUIT;
    // The player now behind the unit.
    player->GetObject()->m_position = player->GetObject()->m_prevPosition = vec3(0.f, -20000.f, 10000.f);
    level->Update(16);
    EXPECT_EQ(UnitController::MODE_COOLDOWN, unit->m_mode);
    EXPECT_EQ(7000.f, unit->GetObject()->m_speed);
    for (int ms = 0; ms < 1000 && unit->m_mode == UnitController::MODE_COOLDOWN; ms += 16)
        level->Update(16);
    EXPECT_NE(UnitController::MODE_COOLDOWN, unit->m_mode);
    EXPECT_EQ(4000.f, unit->GetObject()->m_speed);
}

// A player flying straight away at cruise is caught: the enemy behind gains on
// him until it flies at his speed near him (at its own cruise of 4000 it fell
// ever farther behind, and a player who did nothing was never fought).
TEST_F(UnitControllerTest, AnEnemyAircraftBehindAFasterPlayerClosesInAndHoldsHisSpeed)
{
    CDynamicObject* aircraft = player->GetObject();
    // The player faces +y, as the unit does, 40000 ahead of it.
    aircraft->m_rotation = engine::core::quaternion(0.f, 0.f, engine::core::PI);
    aircraft->GetSceneNode()->setRotation(aircraft->m_rotation);
    aircraft->RecomputeAxes();
    aircraft->SetSpeed(10000.f);
    UnitController* unit = NewUnit(vec3(0.f, -40000.f, 10000.f), 2);
    unit->m_searchTimer = 5000;
    float nearest = 1e9f;
    for (int frame = 0; frame < 1500; ++frame) {
        level->Update(16);
        nearest = std::min(nearest, (aircraft->m_position - unit->GetObject()->m_position).getLength());
    }
    EXPECT_LT(nearest, 16000.f) << "it closed in";
    EXPECT_LE(unit->GetObject()->m_speed, 16000.f);
    EXPECT_GE(unit->GetObject()->m_speed, 4000.f);
}

// Every field of a unit's controller, its object's place and route progress.
std::string UnitState(UnitController* u)
{
    std::ostringstream out;
    CDynamicObject* o = u->GetObject();
    out << u->m_energy << ' ' << int(u->m_unitKind) << ' ' << u->m_nameStringId << ' ' << u->m_targetable << ' '
        << u->m_defended << ' ' << u->m_locked << ' ' << u->m_launchedWeapon << ' ' << u->m_hitRadius << ' '
        << u->m_target << ' ' << u->m_score << ' ' << u->m_unitType << ' ' << u->m_searchTimer << ' '
        << u->m_lastCannonShooter << ' ' << u->m_lastShotTime << ' ' << u->m_inCone << ' ' << u->m_weaponType << ' '
        << u->m_detectionRadius << ' ' << u->m_mode << ' ' << u->m_resumeMode << ' ' << u->m_prevInFront << ' '
        << u->m_speedAfterCooldown << ' ' << u->m_crashed << ' ' << u->m_cooldownTimer << ' ' << u->m_canAttackPlayer
        << ' ' << u->m_canAttackObjective << ' ' << u->m_attackPlayerIfNear << ' ' << u->m_threatRadius << ' '
        << u->m_cooldownTime << ' ' << u->m_missShotChance << ' ' << u->m_lockedIdleChance << ' ' << u->m_hasWaypoints
        << ' ' << u->m_newLeg << ' ' << u->m_waypointWait << ' ' << u->m_savedSpeed << ' ' << u->m_takeOffStage << ' '
        << u->m_takeOffState << ' ' << u->m_waypointTarget.X << ',' << u->m_waypointTarget.Y << ','
        << u->m_waypointTarget.Z << ' ' << u->m_prevWaypointPoint.X << ',' << u->m_prevWaypointPoint.Y << ' '
        << u->m_waypointReached << ' ' << u->m_routeFinished << ' ' << u->m_missileRunCountdown << ' ' << u->m_detonated
        << ' ' << u->m_missileRunDone << " | " << o->m_position.X << ',' << o->m_position.Y << ',' << o->m_position.Z
        << ' ' << o->m_currentWaypoint << ' ' << o->m_routeWrapped << ' ' << static_cast<int>(o->m_speed);
    return out.str();
}

// A checkpoint keeps a copy of each live unit; after a death the wave brings
// the units back from it, every field as it was saved, under a new identity.
TEST_F(UnitControllerTest, AUnitBroughtBackFromItsCheckpointCopyIsAsItWasSaved)
{
    AddRoute({vec3(0.f, 40000.f, 10000.f), vec3(0.f, 80000.f, 10000.f), vec3(30000.f, 80000.f, 10000.f)});
    engine::scene::ISceneNode* model = CEngine::s_scene->addEmptySceneNode(nullptr, -1);
    model->grab();
    level->m_preloadedNodes.push_back(model);
    UnitTemplate* t = new UnitTemplate(Template(0, 2));
    t->m_kind = "Enemy";
    t->m_name = "route";
    t->m_firstWaypointId = 0;
    t->m_position = vec3(0.f, 40000.f, 10000.f);
    t->m_lodPreloadIndexes.push_back(static_cast<int>(level->m_preloadedNodes.size()) - 1);
    level->m_unitTemplates.push_back(t);
    level->LoadObject(t);
    UnitController* unit = static_cast<UnitController*>(level->FindObjController(t->m_spawnedControllerIndex));
    ASSERT_NE(nullptr, unit);
    for (int frame = 0; frame < 300; ++frame)
        level->Update(16);
    unit->m_energy = 7.f;
    t->makeBackup(unit);
    const std::string saved = UnitState(unit);
    const int savedIndex = unit->m_index;
    // A second save overwrites the first copy.
    for (int frame = 0; frame < 100; ++frame)
        level->Update(16);
    t->makeBackup(unit);
    const std::string savedLater = UnitState(unit);
    EXPECT_NE(saved, savedLater);

    for (int death = 0; death < 2; ++death) {
        SCOPED_TRACE(death);
        level->RemoveObjController(level->FindObjController(t->m_spawnedControllerIndex));
        level->LoadObject(t);
        UnitController* back = static_cast<UnitController*>(level->FindObjController(t->m_spawnedControllerIndex));
        ASSERT_NE(nullptr, back);
        EXPECT_NE(savedIndex, back->m_index);
        EXPECT_TRUE(back->m_restored);
        EXPECT_EQ(back, back->GetObject()->m_controller);
        EXPECT_EQ(savedLater, UnitState(back));
        // It runs on from there.
        level->Update(16);
    }
}

} // namespace
