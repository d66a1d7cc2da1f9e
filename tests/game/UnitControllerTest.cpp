// Units: an enemy aircraft finds the player, closes in and fires its cannon;
// the player's missile destroys it and the kill is reported once.
#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controllers/UnitController.h"
#include "game/Levels/CLevel.h"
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

namespace {

namespace fs = std::filesystem;
// Sets a real UnitController against a player and lets the level's own update run the fight in 16
// ms frames. NewUnit builds an enemy from a template, turns it towards the player and registers
// it, after which level->Update drives its search. The kill test hands over missile hits as
// messages first, then runs frames to see the report and the unit's removal.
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
        // The player sits at the spot the units are turned to face, and its speed is set to zero
        // below so that it does not fly off.
        player = new PlayerController(NewObject(vec3(0.f, 0.f, 10000.f), false));
        level->AddObjController(player);
        level->m_playerController = player;
        player->SetPlaneSettings(1.f, 1.f, 1.f, 1.f);
        player->GetObject()->SetSpeed(0.f);
    }
    // Hides the base version to record the spawn position too; the qualified call inside is
    // needed, since an unqualified one would call this method again.
    CDynamicObject* NewObject(const vec3& at, bool enemy)
    {
        CDynamicObject* object = WeaponWorldTest::NewObject(at, enemy);
        object->SetSpawnPos(at);
        return object;
    }
    UnitController* NewUnit(const vec3& at, int weapon)
    {
        UnitTemplate unit;
        unit.m_unitType = 0;
        unit.m_weaponType = weapon;
        unit.m_energy = 10;
        // Wide enough to take in the player from both distances used here, 8000 and 30000.
        unit.m_threatRadius = 100000;
        unit.m_cooldownTime = 1000;
        unit.m_canAttackPlayer = true;
        CDynamicObject* object = NewObject(at, true);
        // Facing the player: forward (0, 1, 0).
        object->m_rotation = engine::core::quaternion(0.f, 0.f, engine::core::PI);
        // The rotation was written straight into the field, so the axes must be worked out again
        // before the unit flies by them.
        object->RecomputeAxes();
        object->SetSpeed(4000.f);
        UnitController* controller = new UnitController(unit, object);
        level->AddObjController(controller);
        return controller;
    }

    PlayerController* player = nullptr;
};

TEST_F(UnitControllerTest, AnEnemyAircraftFindsThePlayerAndThePlayersEnergyStaysAtOrAboveZero)
{
    UnitController* unit = NewUnit(vec3(0.f, -8000.f, 10000.f), 2);
    EXPECT_EQ(CONTROLLER_ENEMY, unit->GetControllerType());
    EXPECT_EQ(10, unit->m_score);
    float lowest = player->m_energy;
    // 900 frames of 16 ms give the unit 14.4 seconds to find the player and attack.
    for (int frame = 0; frame < 900; ++frame) {
        level->Update(16);
        ASSERT_GE(player->m_energy, 0.f);
        lowest = std::min(lowest, player->m_energy);
        // The player stays put so the duel is the unit's alone.
        player->GetObject()->m_position = player->GetObject()->m_prevPosition = vec3(0.f, 0.f, 10000.f);
    }
    // The target is kept as the index of the object, not of its controller; -1 means none.
    EXPECT_EQ(player->GetObject()->m_index, unit->m_target) << "the search found the player";
    EXPECT_GE(lowest, 0.f);
}

TEST_F(UnitControllerTest, APlayerMissileDestroysTheUnitAndTheKillIsReportedOnce)
{
    UnitController* unit = NewUnit(vec3(0.f, -30000.f, 10000.f), 0);
    // Saved now because the unit leaves the level during the updates below, after which its
    // pointer must not be used.
    const int index = unit->m_index;
    CDynamicObject* object = unit->GetObject();
    // Both hits arrive before the level runs, so the second strikes a unit whose death has not yet
    // been processed.
    for (int i = 0; i < 2; ++i) {
        MissileController* missile = new MissileController(player, object, 11000, vec3(), MISSILE_STANDARD, -1);
        MsgObject hit = {MSG_MISSILE_HIT, missile->GetId(), unit->GetId(), 0, 0};
        unit->OnMessage(&hit);
    }
    EXPECT_EQ(0.f, unit->m_energy);
    int kills = 0;
    for (int frame = 0; frame < 5; ++frame) {
        level->Update(16);
        // Counts the frames that bring a kill score. The reset after it keeps one report from
        // being counted again in each later frame.
        kills += player->m_lastKillScore > 0 ? 1 : 0;
        player->m_lastKillScore = 0;
    }
    EXPECT_EQ(1, kills);
    EXPECT_EQ(nullptr, level->FindObjController(index)) << "the dead unit leaves the level";
}

TEST_F(UnitControllerTest, AUnitWithoutAWeaponNeverSearches)
{
    UnitController* unit = NewUnit(vec3(0.f, -30000.f, 10000.f), 0);
    for (int frame = 0; frame < 400; ++frame)
        level->Update(16);
    // 400 frames make 6400 ms, yet the timer must stop within one frame of 5000: counting from
    // zero, 313 frames give 5008. An unarmed unit thus holds its timer there and neither restarts
    // it nor takes a target.
    EXPECT_GE(unit->m_searchTimer, 5000);
    EXPECT_LT(unit->m_searchTimer, 5016);
    EXPECT_EQ(-1, unit->m_target);
}

} // namespace
