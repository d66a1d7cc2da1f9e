// The game's menu movies as the build writes them: every name the screens look
// for is there, and the experience bar's frames.
#include "base/fl_file.h"
#include "flash/player.h"
#include "game/UI_SWF/SWFDebriefingMenu.h"
#include "menufx/MenuFX.h"
#include "text/edit_text.h"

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

// Every text field of the game's movies lays its first line inside its own
// box: the device font is a DefineFont3 without glyphs, whose ascent and
// descent are in its own units (read as DefineFont2 units they lifted the
// loading screen's progress text 70 pixels above its field).
TEST_F(GameMoviesTest, EveryTextFieldsFirstLineSitsInsideItsBox)
{
    for (const char* movie : {"VYREload.swf", "VYREDebriefingMenu.swf", "VYREhud.swf"}) {
        SCOPED_TRACE(movie);
        ASSERT_TRUE(menu.Load(movie));
        flash::array<flash::character*> found;
        const flash::array<flash::character*>& fields = menu.FindCharacters(menu.GetFlashRoot(), "text", 0);
        for (int i = 0; i < fields.size(); ++i)
            found.push_back(fields[i]);
        int checked = 0;
        for (int i = 0; i < found.size(); ++i) {
            flash::edit_text_character* field = flash::cast_to<flash::edit_text_character>(found[i]);
            if (!field)
                continue;
            menu.SetText(field, "Ag");
            ASSERT_GT(field->get_records().size(), 0);
            const float height = field->get_def()->m_rect.height();
            const float size = field->m_text_height;
            const float baseline = field->get_records()[0].m_style.m_y_offset;
            // The baseline lies below the caps and above the box's bottom.
            EXPECT_GE(baseline, 0.6f * size) << found[i]->get_name().c_str();
            EXPECT_LE(baseline, height) << found[i]->get_name().c_str();
            ++checked;
        }
        EXPECT_GT(checked, 0);
        menu.Unload();
    }
}

} // namespace
