// Two missions in one process, as a player flies them: the second starts from the
// state a fresh process gives it, whatever the first left in the game's file-scope
// state (the frame rate's detail, the clouds' amount, the shells drawn).
#include "LoadedMission.h"

#include "game/Effects/GameFx.h"
#include "game/Terrain/Landscape.h"
#include "game/Weapons/CPoolObjects.h"

#include <gtest/gtest.h>

namespace
{

class SecondMissionTest : public LoadedFlight
{
protected:
    static void SetUpTestSuite() { Load(11); }
};

TEST_F(SecondMissionTest, StartsFromTheDetailAFreshProcessGivesIt)
{
    // The first mission flown at a low frame rate (the test's device has counted
    // none) lowers the detail step by step.
    for (int i = 0; i < 2000 && g_cloudAmount > 0.5f; ++i)
        Frame(16);
    ASSERT_LT(g_cloudAmount, 1.f);
    ASSERT_LT(gLODmult, 1.f);
    ASSERT_FALSE(g_bEnableMissileLights);
    ASSERT_EQ(g_maxVisualBullets, 0);
    // What a fast phone's frame rate raises the other two to.
    gROAMDist = 180.f;
    gDistOffset = 180.f;

    // Back to the front end and into the next mission, as the game's unloading
    // and loading states do.
    level->UnLoad();
    game->m_selectedMission = 3;
    level->m_loadStep = -1;
    for (int step = 0; step < 1000 && !level->Load(); ++step) {
    }
    ASSERT_TRUE(level->m_loaded);
    EXPECT_EQ(level->m_missionIndex, 3);
    EXPECT_EQ(g_cloudAmount, 1.f);
    EXPECT_EQ(gLODmult, 1.f);
    EXPECT_EQ(gDistOffset, 0.f);
    EXPECT_EQ(gROAMDist, 60.f);
    EXPECT_TRUE(g_bEnableMissileLights);
    EXPECT_EQ(g_maxVisualBullets, 3);
}

} // namespace
