// The game's menu movies as the build writes them: every name the screens look
// for is there, and the experience bar's frames.
#include "SpineTestSupport.h"

#include "base/fl_file.h"
#include "flash/player.h"
#include "flash/sprite_instance.h"
#include "game/UI_SWF/MenuStates.h"
#include "game/UI_SWF/SWFDebriefingMenu.h"
#include "menufx/FlashUtils.h"
#include "menufx/MenuFX.h"
#include "text/edit_text.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The built content's folder the movies are read from: "movies" or "menus".
std::string g_folder = "movies";

flash::fl_file* OpenBuiltMovie(const char* name)
{
    const std::string path = std::string(VYRE_MOVIES_DIR) + "/../" + g_folder + "/" + name;
    return new flash::fl_file(path.c_str(), "rb");
}

class GameMoviesTest : public ::testing::Test
{
protected:
    // The Flash context and the opener of this suite's folder are the test world's
    // (ResetSpine): the next suite neither draws through this context nor reads its
    // movies from here.
    void SetUp() override
    {
        ResetSpine();
        RenderFX::InitializationParameters parameters;
        RenderFX::Initialize(parameters);
        flash::register_file_opener_callback(&OpenBuiltMovie);
    }
    void TearDown() override
    {
        menu.Unload();
        ResetSpine();
        g_folder = "movies";
    }
    // A movie of the front end's or the pause menu's folder.
    bool LoadMenu(const char* movie)
    {
        g_folder = "menus";
        return menu.Load(movie);
    }
    void ExpectNames(std::initializer_list<const char*> paths)
    {
        for (const char* path : paths)
            EXPECT_NE(menu.Find(path), nullptr) << menu.GetPath() << ": " << path;
    }
    MenuFX menu;
};

// The game names the states of these movies by its own lists (MenuStates.h),
// while their tools write the clips: each name the game pushes is a clip of
// its built movie. (The front end's list is the one its tool reads.)
TEST_F(GameMoviesTest, EveryStateTheGameNamesIsAClipOfItsMovie)
{
    struct Case
    {
        const char* folder;
        const char* movie;
        std::vector<const char*> states;
    };
    const Case cases[] = {
        {"menus", "VYREigm.swf", {std::begin(pausestate::kAll), std::end(pausestate::kAll)}},
        {"movies", "VYREhud.swf", {std::begin(hudstate::kAll), std::end(hudstate::kAll)}},
        {"movies", "VYREDebriefingMenu.swf", {std::begin(debriefstate::kAll), std::end(debriefstate::kAll)}},
    };
    for (const Case& c : cases) {
        g_folder = c.folder;
        ASSERT_TRUE(menu.Load(c.movie)) << c.movie;
        for (const char* state : c.states)
            EXPECT_NE(menu.Find(state), nullptr) << c.movie << ": " << state;
        menu.Unload();
    }
}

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
    ExpectNames({"XPMenu",
                 "levelUpMenu",
                 "XPMenu.mcTitle.text",
                 "XPMenu.mcProfile.text",
                 "XPMenu.mcMissionName.text",
                 "XPMenu.mcLevel.text",
                 "XPMenu.mcXPPoints.text",
                 "XPMenu.mcKillAir.text",
                 "XPMenu.mcKillAir.mcCount.text",
                 "XPMenu.mcKillGround.mcXP.text",
                 "XPMenu.mcKillNaval.mcXP.text",
                 "XPMenu.mcKillsFrame",
                 "XPMenu.mcAchFrame",
                 "XPMenu.mcAchievement4.mcName.text",
                 "XPMenu.btnNext",
                 "levelUpMenu.lvlUpFrame",
                 "levelUpMenu.missionCompFrame",
                 "levelUpMenu.mcLvlUpUnlock3.mcUnlockIcon",
                 "levelUpMenu.mcMissionUnlock0.text",
                 "levelUpMenu.mcOperationComp.text"});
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

// A dialog hides the whole screen it is pushed over: every part of that
// screen on the stage lies under the dialog's opaque cover (a narrower panel
// left the pause menu's Resume, Options and zoom "+", the profile's Reset and
// the information hub's buttons standing out at its sides).
TEST_F(GameMoviesTest, EachDialogCoversTheScreenItIsPushedOver)
{
    struct Case
    {
        const char* movie;
        const char* dialog;
        const char* screen;
    };
    const Case cases[] = {
        {"VYREigm.swf", "QuestionMenu", "IGMenu"},       {"VYREigm.swf", "AlertMenu", "IGMenu"},
        {"VYREmenu.swf", "QuestionMenu", "ProfileMenu"}, {"VYREmenu.swf", "QuestionMenu2", "Info"},
        {"VYREmenu.swf", "AlertMenu", "MainMenu"},       {"VYREmenu.swf", "waitingMenu", "MultiplayerMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.movie) + ": " + c.dialog + " over " + c.screen);
        ASSERT_TRUE(LoadMenu(c.movie));
        flash::character* cover = menu.Find((std::string(c.dialog) + ".cover").c_str());
        flash::character* screen = menu.Find(c.screen);
        ASSERT_NE(cover, nullptr);
        ASSERT_NE(screen, nullptr);
        const flash::rect under = FlashUtils::GetAbsoluteBoundingRect(cover);
        flash::rect shown = FlashUtils::GetAbsoluteBoundingRect(screen);
        // What lies off the stage (the profile's closed keyboard) is not seen.
        shown.m_x_min = std::max(shown.m_x_min, 0.f);
        shown.m_y_min = std::max(shown.m_y_min, 0.f);
        shown.m_x_max = std::min(shown.m_x_max, 800.f);
        shown.m_y_max = std::min(shown.m_y_max, 480.f);
        EXPECT_LE(under.m_x_min, shown.m_x_min);
        EXPECT_LE(under.m_y_min, shown.m_y_min);
        EXPECT_GE(under.m_x_max, shown.m_x_max);
        EXPECT_GE(under.m_y_max, shown.m_y_max);
        menu.Unload();
    }
}

// The relative luminance of an sRGB colour (0 black, 1 white).
double Luminance(int red, int green, int blue)
{
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

// The splash screen's "Loading..." is drawn straight on the title picture
// (the menu bar under it shows only once inputs are taken): every pixel of the
// picture under its field leaves the text at least the contrast readable text
// needs (4.5 to 1; the picture's white bar lay there, about 1 to 1).
TEST_F(GameMoviesTest, TheSplashsLoadingTextReadsOnTheTitlePicture)
{
    ASSERT_TRUE(LoadMenu("VYREmenu.swf"));
    flash::character* loading = menu.Find("btnSplashMenu.loading.txtLoading");
    ASSERT_NE(loading, nullptr);
    flash::edit_text_character* field = flash::cast_to<flash::edit_text_character>(loading);
    ASSERT_NE(field, nullptr);
    const flash::rgba ink = field->get_def()->m_color;
    const flash::rect box = FlashUtils::GetAbsoluteBoundingRect(loading);

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    const std::string picture = std::string(VYRE_MOVIES_DIR) + "/../images/VYRE_splash.png";
    ASSERT_TRUE(png_image_begin_read_from_file(&image, picture.c_str())) << picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(image.width, 800u) << "drawn one picture pixel to one screen pixel";
    ASSERT_EQ(image.height, 480u);

    double brightest = 0;
    for (int y = std::max(0, int(box.m_y_min)); y < std::min(480, int(std::ceil(box.m_y_max))); ++y)
        for (int x = std::max(0, int(box.m_x_min)); x < std::min(800, int(std::ceil(box.m_x_max))); ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 3];
            brightest = std::max(brightest, Luminance(p[0], p[1], p[2]));
        }
    const double contrast = (Luminance(ink.m_r, ink.m_g, ink.m_b) + 0.05) / (brightest + 0.05);
    EXPECT_GE(contrast, 4.5);
}

// Whatever the front end's background lines clip holds stays drawn over the 3D
// hangar (only "BG" is hidden there): nothing of it runs through the open middle
// between the hangar's and the weapon packs' top panel and their card strip,
// where the aircraft is.
TEST_F(GameMoviesTest, TheBackgroundLinesLeaveTheHangarsMiddleClear)
{
    ASSERT_TRUE(LoadMenu("VYREmenu.swf"));
    flash::sprite_instance* lines = flash::cast_to<flash::sprite_instance>(menu.Find("BGLines"));
    ASSERT_NE(lines, nullptr);
    for (const char* screen : {"HangarMenu", "WeaponsPacksMenu"}) {
        SCOPED_TRACE(screen);
        flash::character* top = menu.Find((std::string(screen) + ".mcTopBar").c_str());
        flash::character* strip = menu.Find((std::string(screen) + ".mcStrip").c_str());
        ASSERT_NE(top, nullptr);
        ASSERT_NE(strip, nullptr);
        const float openTop = FlashUtils::GetAbsoluteBoundingRect(top).m_y_max;
        const float openBottom = FlashUtils::GetAbsoluteBoundingRect(strip).m_y_min;
        ASSERT_LT(openTop + 100, openBottom);
        for (int i = 0; i < lines->get_display_list().size(); ++i) {
            const flash::rect line = FlashUtils::GetAbsoluteBoundingRect(lines->get_display_list().get_character(i));
            EXPECT_TRUE(line.m_y_max <= openTop || line.m_y_min >= openBottom)
                << "a line at " << line.m_y_min << " between " << openTop << " and " << openBottom;
        }
    }
}

// Every button of the pause menu's screens, shown or hidden (the frame-rate
// and cheats buttons the tap sequence reveals), lies inside its screen's panel
// with a margin: the map's zoom "+" stood on the panel's right edge.
TEST_F(GameMoviesTest, ThePauseMenusButtonsLieInsideTheirPanels)
{
    ASSERT_TRUE(LoadMenu("VYREigm.swf"));
    const float margin = 6.f;
    for (const char* state :
         {"IGMenu", "Option", "Options", "FPSMenu", "CheatsMenu", "AlertMenu", "QuestionMenu", "CheckpointOrMain"}) {
        SCOPED_TRACE(state);
        flash::character* panel = menu.Find((std::string(state) + ".panel").c_str());
        flash::sprite_instance* screen = flash::cast_to<flash::sprite_instance>(menu.Find(state));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(screen, nullptr);
        int buttons = 0;
        const flash::rect inside = FlashUtils::GetAbsoluteBoundingRect(panel);
        // The clips named as buttons ("btn...", and the map's "zoomIn" and
        // "zoomOut"), however deep.
        std::vector<flash::sprite_instance*> open = {screen};
        while (!open.empty()) {
            flash::sprite_instance* clip = open.back();
            open.pop_back();
            for (int i = 0; i < clip->get_display_list().size(); ++i) {
                flash::sprite_instance* child =
                    flash::cast_to<flash::sprite_instance>(clip->get_display_list().get_character(i));
                if (!child)
                    continue;
                const std::string name = child->get_name().c_str();
                if (name.rfind("btn", 0) != 0 && name.rfind("zoom", 0) != 0) {
                    open.push_back(child);
                    continue;
                }
                ++buttons;
                const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(child);
                EXPECT_GE(r.m_x_min, inside.m_x_min + margin) << name;
                EXPECT_GE(r.m_y_min, inside.m_y_min + margin) << name;
                EXPECT_LE(r.m_x_max, inside.m_x_max - margin) << name;
                EXPECT_LE(r.m_y_max, inside.m_y_max - margin) << name;
            }
        }
        EXPECT_GT(buttons, 0) << "each screen has a button to check";
    }
}

} // namespace
