// The mission script: the trigger manager's stages and actions, the trigger
// kinds, checkpoint backups and waypoints, over small scripted missions made
// of attribute lists (no scene file, no HUD).
#include "SpineTestSupport.h"

#include "game/Controllers/ObjectController.h"
#include "game/Controllers/PlayerController.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/CWaypoint.h"
#include "game/Levels/Triggers/CTriggerCheckpoint.h"
#include "game/Levels/Triggers/CTriggerDialog.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerMultiWave.h"
#include "game/Levels/Triggers/CTriggerTimer.h"
#include "game/Levels/Triggers/CTriggerTutorial.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Levels/Triggers/CTriggerWaypoint.h"
#include "game/Levels/Triggers/CTriggerZone.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Tracking/TutorialTracking.h"
#include "gameutil/GameMath.h"

#include "io/CAttributes.h"
#include "scene/CSceneManager.h"
#include "video/IVideoDriver.h"
#include "os/Timer.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

typedef engine::core::vector3d<float> vec3;

// One attribute of a trigger node: an integer or a string.
struct Attr
{
    // An attribute value of a literal 0, as in {"$ZoneType", 0}, lands here: int is an exact match
    // for it, while the string overload would need a pointer conversion.
    Attr(const char* n, int v) : name(n), isInt(true), number(v) {}
    Attr(const char* n, const char* v) : name(n), isInt(false), text(v) {}
    const char* name;
    bool isInt;
    int number = 0;
    std::string text;
};

// A controller standing for the player or a unit; counts the hits it takes.
class Unit : public ObjectController
{
public:
    // Energy starts above zero, so a test that expects the player's energy to be 0 after a kill
    // sees a real change. UnitOf overwrites it for the units of a wave.
    Unit(CDynamicObject* object, int type) : ObjectController(object), type(type) { m_energy = 10.f; }
    int GetControllerType() override { return type; }
    void MissileHit() override { ++missileHits; }
    // The argument is dropped: the tests count cannon hits and don't look at their strength.
    void CannonHit(int) override { ++cannonHits; }
    int type;
    int missileHits = 0;
    int cannonHits = 0;
};

// Every field of a trigger, its kind's included, as one text.
std::string Fields(CTrigger* t)
{
    // The type number and the name come first, and the checkpoint test picks out the zone by that
    // prefix. Keep the two at the front when adding fields, and add new trigger state here, or a
    // restore that loses it goes unnoticed.
    std::ostringstream out;
    out << t->GetType() << " " << t->m_name.c_str() << " a" << int(t->m_actionType) << " t" << t->m_timer << " h"
        << t->m_hasTimer << " s" << t->m_stageId << " o" << t->m_actionObject.c_str() << " d" << t->m_dialogId << " f"
        << t->m_failMissionDialogId << " ob" << t->m_objectiveTextId << " " << t->m_objectiveObject.c_str() << " done"
        << t->m_done << " sp" << t->m_spawned << " p" << t->m_position.X << "," << t->m_position.Y << ","
        << t->m_position.Z << " i" << t->m_icon;
    // The casts below are independent ifs rather than a chain, so each adds its part whenever the
    // trigger is of that class, and a plain trigger ends with the common fields.
    if (auto* timer = dynamic_cast<CTriggerTimer*>(t))
        out << " hud" << timer->m_showOnHud << " st" << timer->m_startTime << " ss" << timer->m_startStage << " se"
            << timer->m_stopStage << " r" << timer->m_running;
    if (auto* wave = dynamic_cast<CTriggerUnitWave*>(t)) {
        out << " sf" << wave->m_selfFailing << " n" << wave->m_units.size() << " c" << wave->m_unitsCount << " df"
            << wave->m_defend << " " << wave->m_defendStartStage << "-" << wave->m_defendEndStage << " e"
            << wave->m_currentEnergy << "/" << wave->m_initialEnergy << " en" << wave->m_enemy << " "
            << wave->m_spawnTriggerName.c_str() << wave->m_hasSpawnTrigger;
        // The entries themselves are printed besides their number, so swapping one unit for
        // another changes the text even when the count stays the same.
        for (unsigned i = 0; i < wave->m_units.size(); ++i)
            out << " u" << wave->m_units[i];
    }
    if (auto* multi = dynamic_cast<CTriggerMultiWave*>(t))
        out << " w" << multi->m_waves.size() << " e" << multi->m_currentEnergy << "/" << multi->m_initialEnergy << " dm"
            << multi->m_defendMode << " l" << multi->m_allDefendedLost;
    if (auto* dialog = dynamic_cast<CTriggerDialog*>(t))
        out << " shown" << dialog->m_shown;
    if (auto* waypoint = dynamic_cast<CTriggerWaypoint*>(t))
        out << " reached" << waypoint->m_reached;
    if (auto* zone = dynamic_cast<CTriggerZone*>(t))
        out << " in" << zone->m_wasInside << " fin" << zone->m_finished << " ns" << zone->m_nodeShown;
    return out.str();
}

// Gives each test an empty script on stage 0 with a living player. Tests add triggers and units
// through the helpers, then drive the manager either with Frame, which updates and fires, or by
// calling DoAction or a trigger's own update to look between the two steps.
class TriggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        // The run has to exist before its time can be moved on, and it is kept until after the
        // level is reset in TearDown.
        run = std::make_unique<osp::control::HeadlessRun>();
        run->AdvanceBy(1000);
        level = CLevel::GetInstance();
        level->m_triggerManager = new CTriggerManager(0);
        manager = level->m_triggerManager;
        // A stage action takes effect only for a stage above this one, so starting at 0 makes
        // stage 1 the first that a script can reach.
        level->m_highestStage = 0;
        level->m_running = true;
        // Added after the level is set, since AddController registers with it. The height of 1000
        // matters to zones with a floor and a roof: the hit zone test relies on the player
        // standing between them.
        player = AddController(CONTROLLER_PLAYER, vec3(0.f, 0.f, 1000.f));
        level->m_playerController = player;
    }
    void TearDown() override
    {
        // The reset comes before the run is released, the reverse of the order in SetUp, so the
        // game state is taken down while the run still exists.
        ResetSpine();
        level = nullptr;
        run.reset();
    }

    // Links object and controller in both directions and registers both with the level. UnitOf
    // reads the controller's m_index right after this returns, so registration has to come before
    // the return.
    Unit* AddController(int type, const vec3& at)
    {
        CDynamicObject* object = new CDynamicObject();
        level->AddObj(object);
        object->m_position = at;
        Unit* unit = new Unit(object, type);
        object->m_controller = unit;
        level->AddObjController(unit);
        return unit;
    }

    // Builds the attribute list a scene node would carry and hands it to the manager without a
    // node. Tests that need a position, radius or height therefore write those fields on the
    // returned trigger. The result is null for a type the manager doesn't know.
    CTrigger* Add(const char* type, const char* name, int stage, std::initializer_list<Attr> more = {})
    {
        engine::io::CAttributes* attributes = new engine::io::CAttributes();
        attributes->addString("!GameType", "Trigger");
        attributes->addString("!TriggerType", type);
        attributes->addString("Name", name);
        attributes->addInt("StageID", stage);
        for (const Attr& a : more) {
            if (a.isInt)
                attributes->addInt(a.name, a.number);
            else
                attributes->addString(a.name, a.text.c_str());
        }
        CTrigger* trigger = manager->AddTrigger(nullptr, attributes);
        // Gives up this function's own reference from the new above; the test keeps only the
        // trigger.
        attributes->drop();
        return trigger;
    }

    // A unit of a wave: a template whose unit exists as a controller.
    UnitTemplate* UnitOf(CTriggerUnitWave* wave, float energy)
    {
        // Units stand 100 apart along X in the order they are made: the first at 0, the second at
        // 100, the third at 200. The wave's centre can be worked out from that. Ally waves get the
        // same controller type, as these tests tell units apart by their index in units.
        Unit* unit = AddController(CONTROLLER_ENEMY, vec3(float(units.size()) * 100.f, 0.f, 0.f));
        unit->m_energy = energy;
        UnitTemplate* t = new UnitTemplate();
        // The template names its unit by controller index, not by pointer, so the controller has
        // to be registered before this line.
        t->m_spawnedControllerIndex = unit->m_index;
        level->m_unitTemplates.push_back(t);
        wave->AddUnit(t);
        units.push_back(unit);
        return t;
    }

    // The step goes both into the level and to the manager as an argument, so code reading either
    // sees the same length. The level's m_currentTime is not moved here. A dt of 0 lets waves
    // recount their units without running any clock.
    void Frame(int dt)
    {
        level->m_dt = static_cast<unsigned>(dt);
        manager->Update(dt);
    }

    // The order is that of ForEachTrigger, and the checkpoint test compares two such lists index
    // by index, so it counts on that order staying the same across a restore.
    std::vector<std::string> AllFields()
    {
        std::vector<std::string> out;
        manager->ForEachTrigger([&](CTrigger* t) { out.push_back(Fields(t)); });
        return out;
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    CLevel* level = nullptr;
    CTriggerManager* manager = nullptr;
    Unit* player = nullptr;
    // Filled by UnitOf in call order, so units[0] is the first unit made, whichever wave it
    // belongs to. The player is not in it.
    std::vector<Unit*> units;
};

// The name starts at the dash's index plus 2. In "Trigger - wave1" the dash is at 8, so the name
// starts at 10; in "a-b-c" it is at 1, so the result is "-c". Without a dash it acts as if the
// index were -1: "xwave" starts at 1 and loses its first letter. A start at or past the end gives
// an empty name.
TEST(TriggerReferenceTest, NamesStartTwoCharactersAfterTheFirstDash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Trigger - wave1", "wave1"}, {"a-b-c", "-c"}, {"xwave", "wave"}, {"a-", ""}, {"", ""}, {"x", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CTrigger::ReferenceName(c.first).c_str(), c.second) << c.first;
}

TEST_F(TriggerTest, KindsComeFromTheTriggerTypeAndStagesGrowToTheHighest)
{
    EXPECT_EQ(Add("Timer", "t", 0)->GetType(), TRIGGER_TIMER);
    EXPECT_EQ(Add("Zone", "z", 1)->GetType(), TRIGGER_ZONE);
    EXPECT_EQ(Add("EnemyWave", "e", 1)->GetType(), TRIGGER_UNIT_WAVE);
    EXPECT_EQ(Add("AllyWave", "a", 1)->GetType(), TRIGGER_UNIT_WAVE);
    EXPECT_EQ(Add("MultiWave", "m", 0)->GetType(), TRIGGER_MULTI_WAVE);
    EXPECT_EQ(Add("Dialog", "d", 0)->GetType(), TRIGGER_DIALOG);
    EXPECT_EQ(Add("Checkpoint", "c", 0)->GetType(), TRIGGER_CHECKPOINT);
    EXPECT_EQ(Add("Cinematic", "ci", 0)->GetType(), TRIGGER_CINEMATIC);
    EXPECT_EQ(Add("Tutorial", "tu", 0)->GetType(), TRIGGER_TUTORIAL);
    // The unknown type is refused before it can affect the stages: stage 7 would have made eight
    // lists, yet six are expected below.
    EXPECT_EQ(Add("Nonsense", "n", 7), nullptr);
    EXPECT_EQ(Add("Timer", "late", 5)->m_stageId, 5);
    // One list per stage from 0 to the highest, 5, including stages that hold no trigger, such as
    // 3.
    EXPECT_EQ(manager->m_stages.size(), 6u);
    EXPECT_EQ(manager->m_highestStageId, 5);
    EXPECT_EQ(manager->m_stages[3].size(), 0u);
    // The timers are "t" and "late". Enemy and ally waves share one list of unit waves, and the
    // multi-wave is not counted in it.
    EXPECT_EQ(manager->m_timers.size(), 2u);
    EXPECT_EQ(manager->m_unitWaves.size(), 2u);
    // A second trigger of a name runs, but the name keeps the first.
    CTrigger* second = Add("Dialog", "t", 0);
    EXPECT_EQ(manager->FindTriggerByName("t")->GetType(), TRIGGER_TIMER);
    // The name leads to the first trigger, the timer, and its type is then compared. The search
    // doesn't go on to the dialog of the same name.
    EXPECT_EQ(manager->FindTriggerByNameType("t", TRIGGER_DIALOG), nullptr);
    EXPECT_EQ(manager->m_stages[0].getLast(), second);
    EXPECT_EQ(manager->FindTriggerByName("missing"), nullptr);
}

TEST_F(TriggerTest, ATimerFiresOnlyOnceItsCountdownPassesBelowZero)
{
    CTriggerTimer* timer = static_cast<CTriggerTimer*>(Add("Timer", "t", 0, {{"Timer", 10000}}));
    timer->StartTimer();
    Frame(5000);
    // The clock goes 10000, 5000, 0, and zero is still not expired. One more millisecond takes it
    // to -1, which fires the timer.
    Frame(5000);
    EXPECT_FALSE(timer->m_done);
    EXPECT_EQ(timer->m_timer, 0);
    Frame(1);
    EXPECT_TRUE(timer->m_done);
    EXPECT_FALSE(timer->m_running);
}

TEST_F(TriggerTest, TimersStartAndStopByStage)
{
    // Start and stop are both stage 1, which leaves no stage to run in. Both read back as -1 and
    // StartTimers passes the timer over, so an explicit action is the only thing here that starts
    // it.
    CTriggerTimer* never = static_cast<CTriggerTimer*>(
        Add("Timer", "never", 0, {{"Timer", 100}, {"AutoStartInStage", 1}, {"AutoStopInStage", 1}}));
    CTriggerTimer* staged = static_cast<CTriggerTimer*>(
        Add("Timer", "staged", 0, {{"Timer", 100}, {"AutoStartInStage", 0}, {"AutoStopInStage", 1}}));
    Add("Checkpoint", "Checkpoint_1", 1);
    // The prefix "T - " puts the dash at 2, so the target's name starts at 4. The action goes to
    // the stage of the trigger it names, here 1.
    Add("Checkpoint", "go", 0, {{"$ActionType", ACTION_GOTO_STAGE}, {"_ActionObject", "T - Checkpoint_1"}});
    EXPECT_EQ(never->m_startStage, -1);
    EXPECT_EQ(never->m_stopStage, -1);
    manager->StartTimers();
    EXPECT_FALSE(never->m_running);
    EXPECT_TRUE(staged->m_running);
    manager->DoAction(manager->FindTriggerByName("go"));
    EXPECT_EQ(manager->m_currentStage, 1);
    // Timers stop before the stage changes: one that stops at stage 1 runs on
    // until the script leaves a stage above it.
    EXPECT_TRUE(staged->m_running);
    Add("Checkpoint", "Checkpoint_3", 3);
    // Both values are set by hand to stand for a script that has reached stage 2. The action then
    // leaves stage 2, which is above the stop stage 1, and reaches 3, which is above the highest
    // so far.
    manager->SetCurrentStage(2);
    level->m_highestStage = 2;
    manager->DoAction(
        Add("Dialog", "on", 2, {{"$ActionType", ACTION_GOTO_STAGE}, {"_ActionObject", "T - Checkpoint_3"}}));
    EXPECT_EQ(manager->m_currentStage, 3);
    EXPECT_FALSE(staged->m_running);
    // Only action 2 starts the other.
    Add("Timer", "starter", 1, {{"$ActionType", ACTION_START_TIMER}, {"_ActionObject", "T - never"}});
    manager->DoAction(manager->FindTriggerByName("starter"));
    EXPECT_TRUE(never->m_running);
}

TEST_F(TriggerTest, TheHudShowsARunningClockOnlyAndLosesItWhenItStopsOrFires)
{
    // Its 900 ms outlast the 700 ms of frames in this test, so it never fires and stays a running
    // timer that the HUD has to ignore.
    CTriggerTimer* hidden = static_cast<CTriggerTimer*>(Add("Timer", "hidden", 0, {{"Timer", 900}}));
    CTriggerTimer* first = static_cast<CTriggerTimer*>(
        Add("Timer", "first", 0,
            {{"Timer", 5000}, {"Display_in_HUD", 1}, {"AutoStartInStage", 0}, {"AutoStopInStage", 0}}));
    CTriggerTimer* second = static_cast<CTriggerTimer*>(
        Add("Timer", "second", 1,
            {{"Timer", 300}, {"Display_in_HUD", 1}, {"AutoStartInStage", 1}, {"AutoStopInStage", 0}}));
    ASSERT_TRUE(first->m_showOnHud);
    hidden->StartTimer();
    Frame(100);
    EXPECT_EQ(manager->m_hudClock, -1) << "no clock on the HUD runs yet";
    first->StartTimer();
    Frame(100);
    EXPECT_EQ(manager->m_hudClock, 4900);
    // Stopped with its stage: off the screen, though never done.
    first->m_running = false;
    Frame(100);
    EXPECT_EQ(manager->m_hudClock, -1);
    EXPECT_FALSE(first->m_done);
    manager->SetCurrentStage(1);
    second->StartTimer();
    // The second clock goes from 300 to 100 here and to -100 in the next 200 ms frame, which fires
    // it.
    Frame(200);
    EXPECT_EQ(manager->m_hudClock, 100);
    Frame(200);
    EXPECT_TRUE(second->m_done);
    EXPECT_EQ(manager->m_hudClock, -1) << "a clock that has fired leaves the screen";
}

TEST_F(TriggerTest, ALaterStageRunsFromTheFrameAfterTheActionThatReachesIt)
{
    CTriggerTimer* go = static_cast<CTriggerTimer*>(
        Add("Timer", "go", 2, {{"Timer", 5}, {"$ActionType", ACTION_GOTO_STAGE}, {"_ActionObject", "T - stage3"}}));
    CTriggerTimer* stage3 = static_cast<CTriggerTimer*>(Add("Timer", "stage3", 3, {{"Timer", 1000}}));
    manager->SetCurrentStage(2);
    level->m_highestStage = 2;
    go->StartTimer();
    // Set running by hand, so the stage is the one thing that can hold its clock back.
    stage3->m_running = true;
    Frame(4);
    EXPECT_EQ(stage3->m_timer, 1000) << "not updated while the current stage is 2";
    // The clock of "go" falls from 5 to 1 in the first frame and to -3 here, which fires it and
    // changes the stage in the middle of the update.
    Frame(4);
    EXPECT_TRUE(go->m_done);
    EXPECT_EQ(manager->m_currentStage, 3);
    EXPECT_EQ(level->m_highestStage, 3);
    EXPECT_EQ(stage3->m_timer, 1000) << "not in the frame of the stage change";
    Frame(4);
    EXPECT_EQ(stage3->m_timer, 996);
}

TEST_F(TriggerTest, AStageNotAboveTheHighestReachedOnlyStopsTimers)
{
    Add("Checkpoint", "Checkpoint_1", 1);
    CTriggerTimer* old = static_cast<CTriggerTimer*>(
        Add("Timer", "old", 0, {{"Timer", 100}, {"AutoStartInStage", 0}, {"AutoStopInStage", 1}}));
    CTrigger* back =
        Add("Dialog", "back", 2, {{"$ActionType", ACTION_GOTO_STAGE}, {"_ActionObject", "T - Checkpoint_1"}});
    // The target is stage 1 while stage 2 is already reached, so the stage stays. The timer's stop
    // stage 1 is still below the stage being left, which is enough to stop it.
    manager->SetCurrentStage(2);
    level->m_highestStage = 2;
    old->m_running = true;
    manager->DoAction(back);
    EXPECT_EQ(manager->m_currentStage, 2);
    EXPECT_EQ(level->m_highestStage, 2);
    EXPECT_FALSE(old->m_running);
    EXPECT_EQ(manager->m_checkpointTrigger, nullptr) << "the checkpoint's own action did not run";
}

TEST_F(TriggerTest, AnActionWithoutItsTargetDoesNothing)
{
    CTriggerTimer* t = static_cast<CTriggerTimer*>(Add("Timer", "t", 0, {{"Timer", 100}}));
    // No trigger is called "nobody", so the lookup fails and the action ends there instead of
    // falling back on the timer that does exist.
    CTrigger* lost = Add("Dialog", "lost", 0, {{"$ActionType", ACTION_START_TIMER}, {"_ActionObject", "T - nobody"}});
    manager->DoAction(lost);
    EXPECT_FALSE(t->m_running);
}

TEST_F(TriggerTest, AnEnemyWaveThatOutlivesItsTimerKillsThePlayerWhateverItsAction)
{
    CTriggerUnitWave* wave = static_cast<CTriggerUnitWave*>(
        Add("EnemyWave", "w", 0, {{"Timer", 1000}, {"UnitsCount", 2}, {"$ActionType", ACTION_MISSION_COMPLETE}}));
    UnitOf(wave, 10.f);
    UnitOf(wave, 20.f);
    // Spawned through another trigger's action, the way a script does it. The initial energy is
    // the sum over the units at that moment, 10 + 20 = 30.
    manager->DoAction(Add("Dialog", "spawn", 0, {{"$ActionType", ACTION_SPAWN_WAVE}, {"_ActionObject", "T - w"}}));
    EXPECT_TRUE(wave->m_spawned);
    EXPECT_EQ(wave->m_initialEnergy, 30);
    Frame(600);
    EXPECT_FALSE(wave->m_done);
    EXPECT_EQ(wave->m_position, vec3(50.f, 0.f, 0.f)) << "the centre of its units";
    // The wave's timer goes 1000, 400, -200. It expires with both units alive, so the configured
    // mission-complete action is replaced before it can run, and the player's energy drops from 10
    // to 0.
    Frame(600);
    EXPECT_TRUE(wave->m_done);
    EXPECT_EQ(wave->m_actionType, ACTION_KILL_PLAYER);
    EXPECT_EQ(player->m_energy, 0.f);
}

TEST_F(TriggerTest, AWaveDestroyedInTimeFiresItsOwnAction)
{
    Add("Checkpoint", "Checkpoint_1", 1);
    CTriggerUnitWave* wave = static_cast<CTriggerUnitWave*>(Add("EnemyWave", "w", 0,
                                                                {{"Timer", 100000},
                                                                 {"UnitsCount", 2},
                                                                 {"$ActionType", ACTION_GOTO_STAGE},
                                                                 {"_ActionObject", "T - Checkpoint_1"}}));
    UnitOf(wave, 10.f);
    UnitOf(wave, 20.f);
    wave->Spawn(true);
    // A unit can be lost in two ways: its controller turns inactive, as here, or it is gone from
    // the level, as further down. The wave has to count both. With the first unit lost, one unit
    // and 20 of the 30 energy remain.
    units[0]->m_active = false;
    Frame(10);
    EXPECT_EQ(wave->m_unitsCount, 1);
    EXPECT_EQ(wave->m_currentEnergy, 20);
    EXPECT_FALSE(wave->m_done);
    level->RemoveObjController(units[1]);
    Frame(10);
    EXPECT_TRUE(wave->m_done);
    // With no unit left there is no centre to take, and the position is the origin rather than the
    // last unit's place at X = 100.
    EXPECT_EQ(wave->m_position, vec3(0.f, 0.f, 0.f));
    EXPECT_EQ(manager->m_currentStage, 1);
}

TEST_F(TriggerTest, DefendedWavesFailTheMissionWhenTheirUnitsAreLost)
{
    // Two defended waves: the multi-wave fails the mission once both are gone.
    CTriggerMultiWave* multi = static_cast<CTriggerMultiWave*>(Add("MultiWave", "m", 0));
    CTriggerUnitWave* a = static_cast<CTriggerUnitWave*>(
        Add("AllyWave", "a", 0,
            {{"UnitsCount", 1}, {"StartDefendStage", 0}, {"EndDefendStage", 3}, {"_SpawnTrigger", "m"}}));
    CTriggerUnitWave* b = static_cast<CTriggerUnitWave*>(
        Add("AllyWave", "b", 0,
            {{"UnitsCount", 1}, {"StartDefendStage", 0}, {"EndDefendStage", 3}, {"_SpawnTrigger", "m"}}));
    UnitOf(a, 10.f);
    UnitOf(b, 10.f);
    // Joins each wave to the multi-wave its _SpawnTrigger names, so it has to come after all three
    // are added and before the spawn. That attribute holds the bare name, without the "T - "
    // prefix that _ActionObject uses.
    manager->InitWaveTriggers();
    ASSERT_EQ(multi->m_waves.size(), 2u);
    multi->DoAction(ACTION_SPAWN_MULTI_WAVE);
    EXPECT_TRUE(multi->m_defendMode);
    // With two defended waves the multi-wave does the judging. A wave that failed the mission by
    // itself would end it at the first loss, while the other wave still stands.
    EXPECT_FALSE(a->m_selfFailing);
    units[0]->m_active = false;
    Frame(10);
    EXPECT_FALSE(multi->m_done);
    EXPECT_FALSE(level->m_playerDead);
    units[1]->m_active = false;
    Frame(10);
    Frame(10);
    EXPECT_TRUE(multi->m_done);
    EXPECT_EQ(multi->m_actionType, ACTION_MISSION_FAILED);
    EXPECT_TRUE(level->m_playerDead);
}

TEST_F(TriggerTest, OneDefendedWaveFailsTheMissionItself)
{
    CTriggerMultiWave* multi = static_cast<CTriggerMultiWave*>(Add("MultiWave", "m", 0));
    CTriggerUnitWave* a = static_cast<CTriggerUnitWave*>(
        Add("AllyWave", "a", 0,
            {{"UnitsCount", 1}, {"StartDefendStage", 0}, {"EndDefendStage", 3}, {"_SpawnTrigger", "m"}}));
    CTriggerUnitWave* b =
        static_cast<CTriggerUnitWave*>(Add("EnemyWave", "b", 0, {{"UnitsCount", 1}, {"_SpawnTrigger", "m"}}));
    UnitOf(a, 10.f);
    UnitOf(b, 10.f);
    manager->InitWaveTriggers();
    multi->DoAction(ACTION_SPAWN_MULTI_WAVE);
    // Just one of the two waves is defended, so the multi-wave doesn't judge and the defended wave
    // gets the self-failing flag instead. Losing it ends the mission although the enemy wave is
    // still alive.
    EXPECT_FALSE(multi->m_defendMode);
    EXPECT_TRUE(a->m_selfFailing);
    EXPECT_FALSE(b->m_selfFailing);
    units[0]->m_active = false;
    Frame(10);
    EXPECT_TRUE(a->m_done);
    EXPECT_EQ(a->m_actionType, ACTION_MISSION_FAILED);
    EXPECT_TRUE(level->m_playerDead);
}

TEST_F(TriggerTest, AFootprintZoneActsOnEachCrossingOnly)
{
    CTriggerZone* zone = static_cast<CTriggerZone*>(
        Add("Zone", "z", 0,
            {{"$ZoneType", 0}, {"$ActionIn", ACTION_END_AUTOPILOT}, {"$ActionOut", ACTION_START_AUTOPILOT}}));
    zone->m_radius = 5000.f;
    // The zone's actions run the player's out-of-zone countdown.
    CDynamicObject* p = new CDynamicObject();
    level->AddObj(p);
    p->m_position = player->GetObject()->m_position;
    PlayerController* pilot = new PlayerController(p);
    level->AddObjController(pilot);
    level->m_playerController = pilot;
    // The player starts inside: nothing happens.
    Frame(10);
    EXPECT_EQ(zone->m_actionType, ACTION_NONE);
    EXPECT_TRUE(zone->m_wasInside);
    // X and Y both lie exactly on the bounds. The corner is about 7071 from the centre, beyond the
    // radius of 5000, so the footprint is a square and not a circle.
    p->m_position = vec3(5000.f, -5000.f, 99999.f);
    Frame(10);
    EXPECT_TRUE(zone->m_wasInside) << "the bounds are inside, and height is not tested";
    p->m_position = vec3(5001.f, 0.f, 0.f);
    // The zone is updated directly: Frame would also run the action, which clears m_actionType
    // before it could be checked.
    zone->update(10);
    EXPECT_EQ(zone->m_actionType, ACTION_START_AUTOPILOT);
    EXPECT_TRUE(zone->wasTriggered());
    manager->DoAction(zone);
    EXPECT_EQ(zone->m_actionType, ACTION_NONE) << "its own action clears it";
    EXPECT_TRUE(pilot->m_outOfZone);
    EXPECT_EQ(pilot->m_outOfZoneStart, static_cast<int>(level->m_currentTime));
    // The player stays outside, so there is no new crossing and no action. Without that rule the
    // out-of-zone countdown would start over in every frame.
    Frame(10);
    EXPECT_EQ(zone->m_actionType, ACTION_NONE);
    p->m_position = vec3(0.f, 0.f, 0.f);
    zone->update(10);
    EXPECT_EQ(zone->m_actionType, ACTION_END_AUTOPILOT);
    manager->DoAction(zone);
    EXPECT_FALSE(pilot->m_outOfZone);
    EXPECT_EQ(pilot->m_outOfZoneStart, -1);
}

TEST_F(TriggerTest, ACylinderZoneHasAFloorAndARoof)
{
    // The zone's cases have both ends included: (10, 110, 50) is exactly 100 from the axis and
    // exactly at the roof. The point (81, 81) is 71 off on each axis, about 100.4 in all, so it is
    // outside the circle though a square of the same size would hold it.
    CTriggerZone* zone = static_cast<CTriggerZone*>(Add("Zone", "z", 0, {{"$ZoneType", 1}}));
    zone->m_radius = 100.f;
    zone->m_height = 50.f;
    zone->m_position = vec3(10.f, 10.f, 0.f);
    EXPECT_FALSE(zone->m_wasInside);
    const std::pair<vec3, bool> cases[] = {
        {vec3(10.f, 10.f, 0.f), true},   {vec3(10.f, 110.f, 50.f), true}, {vec3(10.f, 10.f, -1.f), false},
        {vec3(10.f, 10.f, 51.f), false}, {vec3(81.f, 81.f, 10.f), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zone->IsInside(c.first), c.second) << c.first.X << "," << c.first.Y << "," << c.first.Z;
    // A zone type other than the two in use contains nothing, not even its own centre.
    zone->m_zoneType = 2;
    EXPECT_FALSE(zone->IsInside(vec3(10.f, 10.f, 0.f)));
}

TEST_F(TriggerTest, AHitZoneHitsAfterHalfASecondThenEvery350To800Ms)
{
    CTriggerZone* zone =
        static_cast<CTriggerZone*>(Add("Zone", "z", 0, {{"$ZoneType", 1}, {"HitPlayerInsideThisZone", 1}}));
    zone->m_radius = 1000.f;
    zone->m_height = 5000.f;
    ASSERT_TRUE(zone->HitPlayer());
    // A fixed seed makes the random gaps and the choice between missile and cannon repeat from run
    // to run.
    g_nRandomSeed = 0;
    int frames = 0;
    // The cap ends the loop if no hit ever comes. The first hit is due at frame 50, which is 50 x
    // 10 = 500 ms.
    while (player->missileHits + player->cannonHits == 0 && frames < 1000) {
        Frame(10);
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    int hits = 1, gapFrames = 0;
    // Measures the 100 gaps between the first hit and the 101st. At 10 ms a frame, 35 to 80 frames
    // are the 350 to 800 ms of the test's name.
    while (hits < 101) {
        Frame(10);
        ++gapFrames;
        if (player->missileHits + player->cannonHits > hits) {
            ++hits;
            EXPECT_GE(gapFrames, 35);
            EXPECT_LE(gapFrames, 80);
            gapFrames = 0;
        }
    }
    // Of 101 hits about four in five are missiles. The margin of 12 leaves room for chance but
    // still rules out an even split.
    EXPECT_NEAR(player->missileHits, 80, 12);
}

TEST_F(TriggerTest, ADialogFiresOnlyAfterTheHudClosedIt)
{
    CTriggerDialog* dialog = static_cast<CTriggerDialog*>(
        Add("Dialog", "d", 0, {{"$ActionType", ACTION_START_TIMER}, {"_ActionObject", "T - t"}}));
    CTriggerTimer* t = static_cast<CTriggerTimer*>(Add("Timer", "t", 0, {{"Timer", 100}}));
    Frame(10);
    EXPECT_FALSE(dialog->m_done) << "never shown";
    // Being shown is what arms the dialog: the frame before this left it waiting, and the one
    // after it ends it, runs its action and starts the timer, all in a single update.
    dialog->DoAction(ACTION_SHOW_DIALOG);
    Frame(10);
    // Without a HUD no dialogue runs: it ends at once and its action follows.
    EXPECT_TRUE(dialog->m_done);
    EXPECT_EQ(dialog->m_dialogId, -1);
    EXPECT_TRUE(t->m_running);
}

TEST_F(TriggerTest, ACheckpointRestoreGivesBackTheFieldsItSaved)
{
    // Stage 0 runs a clock and a wave; the clock reaches stage 1, whose
    // checkpoint saves the script; then the script moves on and the player
    // dies twice.
    Add("Checkpoint", "Checkpoint_0", 0, {{"$ActionType", ACTION_START_TIMER}, {"_ActionObject", "T - clock"}});
    CTriggerTimer* clock = static_cast<CTriggerTimer*>(
        Add("Timer", "clock", 0,
            {{"Timer", 300}, {"$ActionType", ACTION_GOTO_STAGE}, {"_ActionObject", "T - Checkpoint_1"}}));
    // The wave belongs to stage 0 but is still updated once stage 1 is current. Its action,
    // spawning the late wave, can therefore come after the checkpoint, and the restore has to undo
    // it.
    CTriggerUnitWave* wave = static_cast<CTriggerUnitWave*>(
        Add("EnemyWave", "w", 0,
            {{"UnitsCount", 3}, {"$Icon", 4}, {"$ActionType", ACTION_SPAWN_WAVE}, {"_ActionObject", "T - late"}}));
    CTriggerUnitWave* late = static_cast<CTriggerUnitWave*>(Add("EnemyWave", "late", 1, {{"UnitsCount", 1}}));
    CTrigger* checkpoint = Add("Checkpoint", "Checkpoint_1", 1);
    CTriggerDialog* talk = static_cast<CTriggerDialog*>(Add("Dialog", "talk", 1));
    CTriggerZone* zone = static_cast<CTriggerZone*>(
        Add("Zone", "z", 1, {{"$ZoneType", 1}, {"$ActionIn", ACTION_FLAK_ON}, {"$ActionOut", ACTION_FLAK_OFF}}));
    zone->m_radius = 100.f;
    zone->m_height = 100.f;
    zone->m_position = vec3(0.f, 0.f, 5000.f);
    CTriggerTimer* spare = static_cast<CTriggerTimer*>(Add("Timer", "spare", 1, {{"Timer", 5000}}));
    UnitOf(wave, 10.f);
    UnitOf(wave, 20.f);
    UnitOf(wave, 30.f);
    UnitOf(late, 5.f);

    manager->DoAction(manager->FindTriggerByName("Checkpoint_0"));
    EXPECT_TRUE(clock->m_running);
    wave->Spawn(true);
    // Lost before the save and never revived later, so the saved wave has to come back with two
    // units, not three.
    units[0]->m_active = false;
    // The clock goes 300, 200, 100, 0, -100 and fires in the fourth frame, which moves the script
    // to stage 1.
    for (int i = 0; i < 4; ++i)
        Frame(100);
    ASSERT_EQ(manager->m_currentStage, 1);
    EXPECT_EQ(manager->m_checkpointTrigger, checkpoint);
    // As the level does at a start or a respawn at this stage.
    manager->DoAction(checkpoint);
    // A frame of no length lets the waves recount their units while the clocks stand still. The
    // restore below does the same, so both lists are taken at the same point.
    Frame(0);
    const std::vector<std::string> saved = AllFields();
    EXPECT_EQ(wave->m_units.size(), 2u) << "the lost unit is left out";

    // A death: the level makes the saved units anew (here: the same ones, as
    // they were), then the script is put back; one frame recounts the units.
    auto die = [&]() {
        units[1]->m_active = units[2]->m_active = true;
        manager->LoadTriggerState();
        Frame(0);
    };
    for (int death = 0; death < 2; ++death) {
        // Each round disturbs several kinds of trigger at once: a lost unit, a finished dialog, a
        // running timer and a moved player. Without these changes the comparison after the restore
        // would prove nothing.
        units[1]->m_active = false;
        if (death == 1)
            units[2]->m_active = false;
        talk->DoAction(ACTION_SHOW_DIALOG);
        spare->StartTimer();
        // The zone spans heights 5000 to 5100. The first round puts the player at 5050, inside it;
        // the second at -4950, outside.
        player->GetObject()->m_position = vec3(0.f, 0.f, 5050.f - 10000.f * death);
        Frame(100);
        EXPECT_TRUE(talk->m_done);
        // The second time the wave's units are all gone: it fires and spawns the late wave.
        EXPECT_EQ(late->m_spawned, death == 1);
        // Shows that the round really changed the script before the restore is put to the test.
        EXPECT_NE(AllFields(), saved);
        die();
        const std::vector<std::string> restored = AllFields();
        ASSERT_EQ(restored.size(), saved.size());
        // The zone keeps its live state; every other trigger is as saved.
        for (size_t i = 0; i < restored.size(); ++i) {
            // The text of a trigger starts with its type number and name, and rfind with position
            // 0 is a test for that beginning. The player has not moved since the frame before, so
            // the zone's flag still tells where the player is.
            if (restored[i].rfind("1 z ", 0) == 0)
                EXPECT_EQ(zone->m_wasInside, death == 0) << "a zone is not restored";
            else
                EXPECT_EQ(restored[i], saved[i]) << "death " << death;
        }
    }
    // The late wave was spawned in the second round, so this shows that the restore also takes
    // back a spawn.
    EXPECT_FALSE(late->m_spawned);
}

TEST_F(TriggerTest, WaypointsFollowTheirNextAndFireOnlyWithAnAction)
{
    engine::io::CAttributes* attributes = new engine::io::CAttributes();
    // Scene ids differ from the array indexes on purpose: id 12 sits at index 2, and m_next holds
    // an id, so following it needs a lookup. An id of -1 marks the end of the path.
    const int ids[] = {10, 11, 12};
    const int nexts[] = {11, 12, -1};
    for (int i = 0; i < 3; ++i) {
        CWaypoint w(nullptr, attributes);
        w.m_sceneId = ids[i];
        w.m_next = nexts[i];
        level->m_waypoints.push_back(w);
    }
    attributes->drop();
    EXPECT_EQ(CWaypoint::GetIndexBySceneID(12), 2);
    EXPECT_EQ(CWaypoint::GetIndexBySceneID(-1), -1);
    EXPECT_EQ(CWaypoint::GetBySceneID(10)->GetNext()->m_sceneId, 11);
    EXPECT_EQ(CWaypoint::GetBySceneID(11)->GetNext(), &level->m_waypoints[2]);
    EXPECT_EQ(level->m_waypoints[2].GetNext(), nullptr);
    // An id no waypoint has gives nothing rather than the element before the array.
    EXPECT_EQ(CWaypoint::GetBySceneID(99), nullptr);

    engine::io::CAttributes* node = new engine::io::CAttributes();
    node->addString("!GameType", "Waypoint");
    node->addInt("$ActionType", ACTION_FLAK_ON);
    node->addInt("$WaypointAction", 0);
    CWaypoint silent(nullptr, node);
    // With $WaypointAction at 0 the waypoint has no trigger, although an action type is set.
    // Calling its action then has to be harmless.
    EXPECT_EQ(silent.m_trigger, nullptr);
    silent.CWaypointsTriggerAction();
    node->setAttribute("$WaypointAction", 1);
    CWaypoint loud(nullptr, node);
    loud.m_trigger = static_cast<CTriggerWaypoint*>(manager->AddTrigger(nullptr, node));
    node->drop();
    ASSERT_NE(loud.m_trigger, nullptr);
    // A frame alone must not fire the trigger. Reaching the waypoint arms it, and the action runs
    // in the next update.
    Frame(10);
    EXPECT_FALSE(level->m_flak);
    loud.CWaypointsTriggerAction();
    Frame(10);
    EXPECT_TRUE(level->m_flak);
    EXPECT_TRUE(loud.m_trigger->m_done);
}

// Any action starts a tutorial step; it fires once the tracking says the step
// is done (here: pitch and roll untouched, done after its 15 s).
TEST_F(TriggerTest, ATutorialStepFiresWhenTheTrackedStepIsDone)
{
    CTriggerTutorial* step = static_cast<CTriggerTutorial*>(
        Add("Tutorial", "step", 0, {{"$TutorialAction", 0}, {"$ActionType", ACTION_FLAK_ON}}));
    // Twenty seconds pass, longer than the whole step takes once started, so a step that began by
    // itself would show here.
    for (int i = 0; i < 40; ++i)
        Frame(500);
    EXPECT_FALSE(step->m_active) << "nothing starts it by itself";
    step->DoAction(ACTION_START_TUTORIAL);
    EXPECT_EQ(TutorialTracking::GetInstance()->m_step, 0);
    int frames = 0;
    // The delay and the 15 s add up to 16 s, or 32 frames of 500 ms. The step needs more than
    // that, so the 33rd frame, at 16.5 s, ends it. The cap of 100 stops the loop if it never does.
    while (!step->m_done && frames < 100) {
        Frame(500);
        ++frames;
    }
    EXPECT_EQ(frames, 33) << "a second's start delay, then more than 15 s";
    EXPECT_TRUE(level->m_flak);
}

// Checkpoint nodes leave the scene once it is read, also when one hangs below
// another or carries two checkpoints, and the rest of the scene stays.
TEST_F(TriggerTest, CheckpointNodesLeaveTheSceneOnceItIsRead)
{
    engine::video::IVideoDriver* driver =
        engine::video::createNullDriver(nullptr, engine::core::dimension2d<int>(800, 480));
    engine::scene::CSceneManager* smgr = new engine::scene::CSceneManager(driver, nullptr, nullptr);
    engine::scene::ISceneNode* root = smgr->getRootSceneNode();
    engine::scene::ISceneNode* outer = smgr->addEmptySceneNode(root, 1);
    engine::scene::ISceneNode* inner = smgr->addEmptySceneNode(outer, 2);
    engine::scene::ISceneNode* other = smgr->addEmptySceneNode(root, 3);
    outer->setPosition(vec3(10.f, 20.f, 30.f));
    inner->setPosition(vec3(1.f, 2.f, 3.f));
    engine::io::CAttributes* attributes = new engine::io::CAttributes();
    attributes->addString("!TriggerType", "Checkpoint");
    attributes->addString("Name", "Checkpoint_0");
    // The outer node is handed over twice and the inner one hangs below it. Removing the outer
    // takes the inner out of the scene as well, so the clean-up has to cope with a repeated node
    // and with one whose parent has already gone.
    manager->AddTrigger(outer, attributes);
    CTrigger* below = manager->AddTrigger(inner, attributes);
    manager->AddTrigger(outer, attributes);
    // Passed without attributes, this node makes no checkpoint and has to survive the clean-up.
    manager->AddTrigger(other, nullptr);
    attributes->drop();
    // The spawn position is the absolute one: the parent's (10, 20, 30) plus the node's own (1, 2,
    // 3). It is taken while the node exists, so it remains usable after the node is deleted.
    EXPECT_EQ(static_cast<CTriggerCheckpoint*>(below)->m_spawnPosition, vec3(11.f, 22.f, 33.f));
    manager->DeleteReadNodes();
    ASSERT_EQ(root->getChildren().size(), 1u);
    EXPECT_EQ(*root->getChildren().begin(), other);
    // A second call finds nothing left to delete and must not touch the nodes removed by the
    // first.
    manager->DeleteReadNodes();
    // The scene manager was built on the driver, so it is released first.
    smgr->drop();
    driver->drop();
}

} // namespace
