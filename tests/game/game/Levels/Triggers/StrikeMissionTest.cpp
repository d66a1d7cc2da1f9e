// The seventh mission on the built content: its strike missiles, let through,
// fly over the real land to the city's buildings, detonate there (the big
// explosion, the flash, the camera's shake) and fail the mission as the game
// shows it: the failure message, then the retry menu; their coming sends our
// wingmen away.
#include "LoadedMission.h"

#include "game/Controllers/UnitController.h"
#include "game/Levels/Triggers/CTrigger.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Objects/CDynamicObject.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

typedef engine::core::vector3d<float> vec3;

class StrikeMissionTest : public LoadedFlight
{
protected:
    static void SetUpTestSuite() { Load(6); }

    std::vector<UnitController*> Units(int unitType, bool enemy) const
    {
        std::vector<UnitController*> units;
        for (ObjectController* c : level->GetControllers()) {
            auto* unit = dynamic_cast<UnitController*>(c);
            if (unit && unit->m_unitType == unitType && unit->GetObject() && unit->GetObject()->m_enemy == enemy)
                units.push_back(unit);
        }
        return units;
    }
};

TEST_F(StrikeMissionTest, AStrikeMissileLetThroughDetonatesAtTheCityAndFailsTheMission)
{
    ASSERT_EQ(level->m_missionIndex, 6);
    CTriggerManager* triggers = level->m_triggerManager;
    ASSERT_NE(triggers, nullptr);
    // The player cannot be shot down meanwhile: the failure must be the strike's.
    game->ActivateCheat(0, true);
    // Through the opening to the first fight, whose raiders are then struck
    // from the sky: the script moves on to the strike as it does in play.
    for (int frame = 0; frame < 2000 && triggers->m_currentStage < 1; ++frame)
        Frame(16);
    ASSERT_EQ(triggers->m_currentStage, 1) << "the opening led to the first fight";
    for (int frame = 0; frame < 20; ++frame)
        Frame(16);
    std::vector<int> wingmen;
    for (UnitController* eagle : Units(0, false))
        wingmen.push_back(eagle->m_index);
    ASSERT_EQ(wingmen.size(), 2u) << "our wingmen fly with the player";
    level->KillAll();
    std::vector<UnitController*> strikes;
    for (int frame = 0; frame < 2000 && strikes.empty(); ++frame) {
        Frame(16);
        strikes = Units(20, true);
    }
    ASSERT_EQ(strikes.size(), 2u) << "the strike missiles came after the raiders";
    for (UnitController* strike : strikes)
        EXPECT_EQ(strike->m_unitKind, 7);
    for (int index : wingmen) {
        auto* eagle = dynamic_cast<UnitController*>(level->FindObjController(index));
        EXPECT_TRUE(!eagle || eagle->m_loseEnergy) << "the strike sends our aircraft away";
    }

    // Let through, they fly on to the city over the land by the river.
    UnitController* detonated = nullptr;
    bool crashed = false;
    for (int frame = 0; frame < 4000 && !level->m_playerDead; ++frame) {
        Frame(16);
        for (UnitController* strike : Units(20, true)) {
            crashed = crashed || strike->m_crashed;
            if (strike->m_detonated && !detonated)
                detonated = strike;
        }
    }
    EXPECT_FALSE(crashed) << "a strike missile crashed on the way";
    ASSERT_NE(detonated, nullptr) << "no strike missile reached its target";
    // It detonated at a building of the city (ground units of ours).
    bool atTheCity = false;
    for (int type : {12, 16, 18})
        for (UnitController* building : Units(type, false))
            if ((building->GetPosition() - detonated->GetPosition()).getLength() < 1000.f)
                atTheCity = true;
    EXPECT_TRUE(atTheCity) << "the detonation is at the city";
    EXPECT_NE(level->m_flashStartTime, 0u) << "the camera shakes after the detonation";
    ASSERT_TRUE(level->m_playerDead) << "the mission failed";
    EXPECT_EQ(game->m_hud->m_deathMessage, 186) << "the failure's message shows";
    EXPECT_GT(player->m_energy, 0.f) << "failed, not shot down";

    // Like a death, the failure pauses for the retry menu a little later.
    for (int frame = 0; frame < 400 && !game->IsPaused(); ++frame)
        Frame(16);
    EXPECT_TRUE(game->IsPaused()) << "the retry menu follows the failure";
    game->ActivateCheat(0, false);
}

} // namespace
