// The game's menu movies as the build writes them: every name the screens look
// for is there, and the experience bar's frames.
#include "base/fl_file.h"
#include "flash/player.h"
#include "game/UI_SWF/SWFDebriefingMenu.h"
#include "menufx/MenuFX.h"

#include <gtest/gtest.h>

#include <string>

namespace {

flash::fl_file* OpenBuiltMovie(const char* name)
{
    const std::string path = std::string(VYRE_MOVIES_DIR) + "/" + name;
    return new flash::fl_file(path.c_str(), "rb");
}

class GameMoviesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RenderFX::InitializationParameters parameters;
        RenderFX::Initialize(parameters);
        flash::register_file_opener_callback(&OpenBuiltMovie);
    }
    void TearDown() override
    {
        menu.Unload();
        RenderFX::Finalize();
    }
    void ExpectNames(std::initializer_list<const char*> paths)
    {
        for (const char* path : paths)
            EXPECT_NE(menu.Find(path), nullptr) << menu.GetPath() << ": " << path;
    }
    MenuFX menu;
};

TEST_F(GameMoviesTest, TheLoadingScreenHoldsItsProgressTextAndHints)
{
    ASSERT_TRUE(menu.Load("VYREload.swf"));
    ExpectNames({"mcLoading.text", "mcHint1", "mcHint2", "mcHint3", "mcHint4", "mcHint5", "btnBack", "pages"});
    menu.SetText("mcLoading.text", "Loading 40%");
    ASSERT_NE(menu.GetText("mcLoading.text"), nullptr);
    EXPECT_STREQ(menu.GetText("mcLoading.text"), "Loading 40%");
}

TEST_F(GameMoviesTest, TheDebriefingHoldsBothScreens)
{
    ASSERT_TRUE(menu.Load("VYREDebriefingMenu.swf"));
    ExpectNames({"XPMenu", "levelUpMenu", "XPMenu.mcTitle.text", "XPMenu.mcProfile.text", "XPMenu.mcMissionName.text",
                 "XPMenu.mcLevel.text", "XPMenu.mcXPPoints.text", "XPMenu.mcKillAir.text",
                 "XPMenu.mcKillAir.mcCount.text", "XPMenu.mcKillGround.mcXP.text", "XPMenu.mcKillNaval.mcXP.text",
                 "XPMenu.mcKillsFrame", "XPMenu.mcAchFrame", "XPMenu.mcAchievement4.mcName.text", "XPMenu.btnNext",
                 "levelUpMenu.lvlUpFrame", "levelUpMenu.missionCompFrame", "levelUpMenu.mcLvlUpUnlock3.mcUnlockIcon",
                 "levelUpMenu.mcMissionUnlock0.text", "levelUpMenu.mcOperationComp.text"});
    flash::character* bar = menu.Find("XPMenu.mcXPBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->get_frame_count(), 101) << "one frame per percent";
}

TEST(ExperienceBarTest, FramesFollowTheLevelsThresholdsAndTheLastLevelIsFull)
{
    EXPECT_EQ(SWFXPMenu::BarFrame(0, 100), 50);
    EXPECT_EQ(SWFXPMenu::BarFrame(1, 200), 0);
    EXPECT_EQ(SWFXPMenu::BarFrame(1, 325), 100);
    // The last level has no next row to read.
    EXPECT_EQ(SWFXPMenu::BarFrame(39, 40000), 100);
    EXPECT_EQ(SWFXPMenu::BarFrame(39, 90000), 100);
}

} // namespace
