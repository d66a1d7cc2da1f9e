// Sugarloaf (the fourth mission) on the built content, flown to its harbour:
// the frigates sunk, the harbour wakes on the headland, and its three
// buildings, shot to pieces by the player's cannon, are three ground kills with
// their score in the debriefing's rows and the player's experience. They
// counted in no row ("Ground kills 0" after all three went, "target destroyed
// (score 0)" in the log).
#include "LoadedMission.h"

#include "game/Controllers/UnitController.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Profiles/CUserProfile.h"
#include "game/Tracking/Statistics.h"
#include "game/VyreGame.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

class SugarloafHarbourTest : public LoadedFlight
{
protected:
    static void SetUpTestSuite() { Load(3); }

    // The enemy units out on the map whose kind is kind.
    std::vector<UnitController*> Enemies(int kind) const
    {
        std::vector<UnitController*> units;
        for (ObjectController* c : level->GetControllers()) {
            auto* unit = dynamic_cast<UnitController*>(c);
            CDynamicObject* o = unit ? unit->GetObject() : nullptr;
            if (o && o->m_enemy && !o->m_destroyed && unit->m_active && unit->m_unitKind == kind)
                units.push_back(unit);
        }
        return units;
    }
};

TEST_F(SugarloafHarbourTest, ItsBuildingsShotDownByThePlayerAreGroundKillsWithTheirScore)
{
    ASSERT_EQ(level->m_missionIndex, 3);
    CTriggerManager* triggers = level->m_triggerManager;
    ASSERT_NE(triggers, nullptr);
    CUserProfile profile;
    const LentProfile lent(&profile);
    // The player cannot be shot down meanwhile. The frigates, struck from the sky
    // as they come (no kill of the player's), let the script go on to the harbour.
    game->ActivateCheat(0, true);
    std::vector<UnitController*> buildings;
    for (int frame = 0; frame < 20000 && buildings.size() < 3; ++frame) {
        Frame(16);
        if (triggers->m_currentStage == 1 && !Enemies(1).empty())
            level->KillAll();
        buildings = Enemies(3);
    }
    ASSERT_EQ(buildings.size(), 3u) << "the harbour woke with its office block, control tower and hangar";
    EXPECT_EQ(triggers->m_currentStage, 2) << "the harbour's stage";
    std::set<int> types;
    for (UnitController* building : buildings)
        types.insert(building->m_unitType);
    EXPECT_EQ(types, std::set<int>({12, 16, 18})) << "a hangar, an office block and a control tower";

    Statistics* stats = Statistics::GetInstance();
    stats->ResetMissionCounters();
    const int experience = profile.m_experience;
    for (UnitController* building : buildings) {
        // The cannon's rounds, each as a hit of the player's bullet reports it.
        for (int round = 0; round < 1000 && building->m_energy > 0.f; ++round)
            building->CannonHit(player->m_index);
        for (int frame = 0; frame < 10 && !building->GetObject()->m_destroyed; ++frame)
            Frame(16);
        EXPECT_TRUE(building->GetObject()->m_destroyed) << "unit type " << building->m_unitType;
    }
    for (int frame = 0; frame < 10; ++frame)
        Frame(16);
    const int* rows = stats->m_missionCounters;
    EXPECT_EQ(rows[0], 0) << "air kills";
    EXPECT_EQ(rows[1], 3) << "ground kills";
    EXPECT_EQ(rows[2], 0) << "naval kills";
    EXPECT_GT(rows[4], 0) << "the ground kills' score";
    EXPECT_EQ(profile.m_experience, experience + rows[4]) << "the score is the player's experience";
    game->ActivateCheat(0, false);
}

} // namespace
