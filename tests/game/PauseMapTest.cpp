// The pause menu's map in each mission of the demo content: the mission's map
// picture is loaded and the player's mark lies inside the map's window, away
// from its corner.
#include "LoadedMission.h"

#include "game/CEngine.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/Minimap.h"
#include "game/Objects/CDynamicObject.h"

#include "video/IVideoDriver.h"

#include <gtest/gtest.h>

namespace
{

template <int Mission> class PauseMapTest : public LoadedMission
{
protected:
    static void SetUpTestSuite() { Load(Mission); }
};

template <int Mission> void ExpectTheMapAndThePlayersMark(CLevel* level)
{
    Minimap* minimap = level->m_minimap;
    ASSERT_NE(minimap, nullptr);
    EXPECT_NE(CEngine::s_driver->getTexture(Missions[Mission].minimap), nullptr) << Missions[Mission].minimap;
    CDynamicObject* player = level->GetPlayerAircraft();
    ASSERT_NE(player, nullptr);
    // As the level state lays the map out for the pause menu.
    minimap->m_zoom = 1.f;
    minimap->SetWindowRect(engine::core::rect<float>(445.f, 47.f, 748.f, 350.f));
    minimap->ComputeVisibleRect();
    const engine::core::position2d<float> mark = minimap->WorldToScreen(player->m_position);
    EXPECT_GT(mark.X, 445.f + 16.f);
    EXPECT_LT(mark.X, 748.f - 16.f);
    EXPECT_GT(mark.Y, 47.f + 16.f);
    EXPECT_LT(mark.Y, 350.f - 16.f);
}

using FirstMissionMap = PauseMapTest<0>;
using SecondMissionMap = PauseMapTest<1>;

TEST_F(FirstMissionMap, ShowsThePictureWithThePlayersMarkInside)
{
    ExpectTheMapAndThePlayersMark<0>(level);
}

TEST_F(SecondMissionMap, ShowsThePictureWithThePlayersMarkInside)
{
    ExpectTheMapAndThePlayersMark<1>(level);
}

} // namespace
