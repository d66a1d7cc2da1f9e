// The front end's achievements, information, cross-promotion and multiplayer
// screens in the front-end holder, on the built movie and string tables: what
// each fscommand and touch changes on screen and in the game.
#include "MenuScreens.h"

#include "game/UI_SWF/SWFAchievementsMenu.h"
#include "game/UI_SWF/SWFIGPMenu.h"
#include "game/UI_SWF/SWFInfoMenus.h"
#include "game/UI_SWF/SWFMainMenu.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/UI_SWF/SWFMultiplayerMenus.h"
#include "menufx/FlashUtils.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

// Steps through the front end's screens as a player would and compares what the movie shows with
// the state the screens and the game hold. SetUp opens the holder on the main menu; each test then
// sends fscommands, taps at movie coordinates or calls a screen's touch and update methods
// directly. Texts, frames and visibility are read back by path. Statistics, achievements, the
// level and the profile are shared singletons, so a test sets them before the screen or
// description that reads them. Positions in the movie are in twips, twenty to a pixel, while the
// screens' own scroll values are in pixels.
class FrontEndScreensTest : public MenuScreens
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartScreens({"EN", "ES", "FR"}, "menus"));
        game->m_wifiPlayOnly = true;
        // The front end as it opens after the first visit: the main menu.
        holder = new SWFMainMenu();
        game->m_mainMenu = holder;
        // The flag has to be set before Init, which chooses the opening screen; the assertion
        // below relies on that being the main menu.
        holder->m_initialisedOnce = true;
        holder->Init();
        ASSERT_NE(Menu()->GetRoot(), nullptr) << "VYREmenu.swf is built into the content";
        ASSERT_EQ(Top(), "MainMenu");
    }

    void TearDown() override
    {
        // The holder is taken down but not deleted, because the game holds it in m_mainMenu. It is
        // null if SetUp stopped before creating it.
        if (holder)
            holder->Deinit();
        StopScreens();
    }

    SWFMenu* Holder() override { return holder; }
    template <class T>
    T* State(const char* name)
    {
        // The cast is unchecked, so the type asked for has to match the class behind the state's
        // name.
        return static_cast<T*>(Menu()->GetState(name));
    }
    // Find's result is used without a check: the path must exist in the movie.
    float ScreenX(const char* path) { return FlashUtils::GetAbsolutePosition(Menu()->Find(path)).m_x / 20.0f; }
    // A finger down and up at one place, with the updates that deliver it.
    void Tap(int x, int y)
    {
        holder->OnTouch(x, y, 1);
        // The press gets an update of its own before the release, so the button goes through both
        // states instead of seeing them together.
        holder->Update(33);
        holder->OnUnTouch(x, y, 1);
        holder->Update(33);
        holder->Update(33);
    }
    bool Logged(const std::string& part)
    {
        // The search covers the whole run so far, and a match stays a match. A test that expects a
        // line to be missing must ask before anything logs it.
        for (const std::string& line : run->logLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    SWFMainMenu* holder = nullptr; // the game deletes it
};

// Achievements.

TEST_F(FrontEndScreensTest, AchievementPagesWrapAndSelectTheirDefaultHive)
{
    Send("PushMenu", "achievMenu");
    ASSERT_EQ(Top(), "achievMenu");
    auto* screen = State<AchievementsMenu>("achievMenu");
    EXPECT_EQ(Text("TopBar1.text"), "ACHIEVEMENTS");
    struct Step
    {
        const char* command;
        int page, hive;
        const char* group;
        const char* pages;
        const char* title;
    };
    // The empty command checks the page the screen opens on. PrevPage from page 0 wraps to 7 and
    // NextPage from 7 back to 0. The hive is the page's default: 1 on most pages, 0 on the two
    // mission pages and 3 on page 6.
    const Step steps[] = {
        {"", 0, 1, "MASTERY", "Page 1/8", "Tactician"},         {"PrevPage", 7, 1, "MULTIPLAYER", "Page 8/8", "Owned"},
        {"NextPage", 0, 1, "MASTERY", "Page 1/8", "Tactician"}, {"NextPage", 1, 1, "TACTICS", "Page 2/8", "Evasion"},
        {"NextPage", 2, 1, "FLIGHT", "Page 3/8", "Tester"},     {"NextPage", 3, 1, "WEAPONS", "Page 4/8", "Massacre"},
        {"NextPage", 4, 0, "STORY", "Page 5/8", "Mission 1"},   {"NextPage", 5, 0, "STORY", "Page 6/8", "Mission 8"},
        {"NextPage", 6, 3, "STORY", "Page 7/8", "Undying"},     {"NextPage", 7, 1, "MULTIPLAYER", "Page 8/8", "Owned"},
        {"NextPage", 0, 1, "MASTERY", "Page 1/8", "Tactician"},
    };
    for (const Step& step : steps) {
        if (*step.command)
            Send(step.command);
        SCOPED_TRACE(step.pages);
        EXPECT_EQ(screen->GetPage(), step.page);
        EXPECT_EQ(screen->GetSelectedHive(), step.hive);
        EXPECT_EQ(Text("TopBarAchi.text"), step.group);
        EXPECT_EQ(Text("mcAchievPages.text"), step.pages);
        EXPECT_EQ(Text("mcAchievTitle.text"), step.title);
        // Buttons are numbered from 1 and hives from 0. A negative achievement marks a place with
        // no hive, whose button must be hidden.
        for (int hive = 0; hive < AchievementsMenu::kHiveCount; ++hive)
            EXPECT_EQ(Visible("btnAchiev" + std::to_string(hive + 1)),
                      AchievementsMenu::AchievementOf(step.page, hive) >= 0);
    }
    // The loop ended on page 0, so this opens page 1. Button 2 is hive 1, the page's first tactic,
    // and button 6 is hive 5, its fifth.
    Send("NextPage");
    EXPECT_EQ(Text("btnAchiev2.text"), "T1");
    EXPECT_EQ(Text("btnAchiev6.text"), "T5");
    EXPECT_EQ(Text("mcAchievReward.text"), "+100 XP");
}

TEST_F(FrontEndScreensTest, HivesShowTheProfilesUnlocksAndTheSelection)
{
    AchievementsManager* achievements = AchievementsManager::GetInstance();
    // The frame adds 1 for unlocked and 2 for selected, giving 0 to 3. Here hive 1 is unlocked and
    // selected, 1 + 2 = 3, while hive 0 is just unlocked, 1.
    achievements->m_achievements[40].unlocked = 1;
    achievements->m_achievements[35].unlocked = 1;
    Send("PushMenu", "achievMenu");
    // Hive 1 shows 40, hive 2 (selected) 35, hive 3 36.
    EXPECT_EQ(Frame("btnAchiev1"), 1) << "unlocked";
    EXPECT_EQ(Frame("btnAchiev2"), 3) << "selected and unlocked";
    EXPECT_EQ(Frame("btnAchiev3"), 0);
    EXPECT_EQ(Text("btnAchiev1.text"), "G6");
    EXPECT_EQ(Text("mcAchievReward.text"), "+1,000 XP");

    // The command's argument counts from 0 and the buttons from 1, so "2" selects btnAchiev3. The
    // hive left behind drops from 3 to 1: it loses the selection and keeps the unlock.
    Send("HiveBtn", "2");
    EXPECT_EQ(Frame("btnAchiev2"), 1);
    EXPECT_EQ(Frame("btnAchiev3"), 2) << "selected, locked";
    EXPECT_EQ(Text("mcAchievTitle.text"), "Flight Ace");
    Send("HiveBtn", "0");
    EXPECT_EQ(Text("mcAchievTitle.text"), "VYRE Grand Master");
    EXPECT_EQ(Text("mcAchievReward.text"), "") << "the grand master has no reward line";

    // Another profile's table: every hive locked again.
    achievements->Reset();
    // The frames are read after another hive command. The selected hive then shows 2 and no longer
    // 3, since its unlock is gone.
    Send("HiveBtn", "1");
    EXPECT_EQ(Frame("btnAchiev1"), 0);
    EXPECT_EQ(Frame("btnAchiev2"), 2);
}

TEST_F(FrontEndScreensTest, ATapOnAHiveSelectsIt)
{
    Send("PushMenu", "achievMenu");
    auto* screen = State<AchievementsMenu>("achievMenu");
    // The third hive's centre in the movie.
    Tap(286, 160);
    EXPECT_EQ(screen->GetSelectedHive(), 2);
    EXPECT_EQ(Text("mcAchievTitle.text"), "Flight Ace");
}

TEST_F(FrontEndScreensTest, HiveNumbersOutsideTheSevenHivesSelectNothing)
{
    Send("PushMenu", "achievMenu");
    auto* screen = State<AchievementsMenu>("achievMenu");
    // Valid hives are 0 to 6. "7" and "9" are digits past the end, "/" is the character just
    // before "0", and "" and "-1" have no usable first digit. In each case the selection stays on
    // hive 1 but its title is blanked.
    for (const char* argument : {"7", "9", "/", "", "-1"}) {
        Send("HiveBtn", argument);
        EXPECT_EQ(screen->GetSelectedHive(), 1) << argument;
        EXPECT_EQ(Text("mcAchievTitle.text"), "") << argument;
    }
    // A valid number must still work after the rejected ones and bring the title back.
    Send("HiveBtn", "5");
    EXPECT_EQ(screen->GetSelectedHive(), 5);
    EXPECT_EQ(Text("mcAchievTitle.text"), "Ace of Aces");
}

TEST_F(FrontEndScreensTest, DescriptionsFillInTheirProgressNumbers)
{
    Statistics* stats = Statistics::GetInstance();
    AchievementsManager* achievements = AchievementsManager::GetInstance();
    // Some values go past their goals to show the cap: 15 evaded reads 10/10 and 300 aircraft read
    // 250/250. The afterburner time is in milliseconds and is cut to whole seconds, so 65500
    // becomes 65.
    stats->m_missilesEvaded = 15;
    stats->m_missilesEvadedByFlare = 3;
    stats->m_afterburnerTime = 65500;
    stats->m_destroyedTargets[0] = 300;
    // Kinds 1 to 5 get 30, 60, 90, 120 and 150, so the last two are cut to 100 in the text.
    for (int kind = 1; kind < Statistics::kKillKinds; ++kind)
        stats->m_destroyedTargets[kind] = kind * 30;
    stats->m_leaderCounter = 12;
    stats->m_conquerorCounter = 7;
    // Achievements 0 and 2 are Tactics ones and make "2/5"; 35 is a Mastery one and makes "1/6".
    // The 250 points of the profile below give level 2.
    achievements->m_achievements[0].unlocked = 1;
    achievements->m_achievements[2].unlocked = 1;
    achievements->m_achievements[35].unlocked = 1;
    CUserProfile profile;
    profile.m_experience = 250;
    // Declared after the profile, lent is destroyed before it, so the loan ends while the object
    // it points to still exists.
    const LentProfile lent(&profile);

    const struct
    {
        int achievement;
        const char* text;
    } cases[] = {
        {0, "Evade 10 enemy missiles.\nMissiles evaded: 10/10"},
        {1, "Finish mission 7 without a missile hit or a crash.\nIn one flight. "},
        {2, "Shake off 10 missiles with flares.\nMissiles decoyed: 3/10"},
        {7, "Use the afterburner for 20 minutes in all.\nAfterburner: 65/1200 s"},
        {10, "Destroy 250 aircraft.\nAircraft destroyed: 250/250"},
        {14, "Destroy 100 targets of every kind.\nTanks 30/100, ships 60/100, boats 90/100, sites 100/100, "
             "guns 100/100"},
        {15, "Complete mission 1."},
        {28, "Complete mission 14."},
        {33, "Lead 10 multiplayer matches.\nMatches led: 10/10"},
        {34, "Win 100 multiplayer matches.\nMatches won: 7/100"},
        {35, "Unlock every Tactics achievement.\nUnlocked: 2/5"},
        {40, "Unlock every Mastery achievement and reach level 40.\nMastery: 1/6, level 2/40"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AchievementsMenu::Description(c.achievement), c.text) << c.achievement;
}

TEST_F(FrontEndScreensTest, MilesFlownStopAt20000AndTurnIntoKilometresInSpanishAndFrench)
{
    Statistics* stats = Statistics::GetInstance();
    stats->m_distanceScale = 1.0f;
    // The distance is set beyond the goal, so the number shown is the cap itself: 20000 miles, or
    // 20000 * 1.6 = 32000 kilometres. "DE" shows that other languages keep miles, whether or not
    // their strings were loaded.
    stats->m_flyDistance = 30000.0f * 60.3504f;
    for (const auto& c : {std::make_pair("EN", "20000"), std::make_pair("ES", "32000"), std::make_pair("FR", "32000"),
                          std::make_pair("DE", "20000")}) {
        char code[4] = {};
        // The code goes through a writable buffer of four bytes, room for the two letters and the
        // terminator.
        std::snprintf(code, sizeof code, "%s", c.first);
        CSettings::GetInstance()->SetLanguage(code);
        const std::string text = AchievementsMenu::Description(9);
        // Searching for the colon along with the number ties the match to the start of the
        // progress value, not to digits elsewhere in the text.
        EXPECT_NE(text.find(std::string(": ") + c.second), std::string::npos) << c.first << ": " << text;
    }
}

// Information screens.

TEST_F(FrontEndScreensTest, HelpPagesStopAtBothEnds)
{
    Send("PushMenu", "Info");
    Send("PushMenu", "helpMenu");
    ASSERT_EQ(Top(), "helpMenu");
    auto* help = State<HelpMenu>("helpMenu");
    // Pages count from 1 here, unlike the achievement pages. For each page exactly one of the six
    // sections is visible, and the arrow that would leave the range is hidden.
    const auto expect = [&](int page) {
        EXPECT_EQ(help->GetPage(), page);
        EXPECT_EQ(Text("helpMenu.mcHelpPages.text"), "Page " + std::to_string(page) + "/6");
        for (int i = 1; i <= HelpMenu::kPageCount; ++i)
            EXPECT_EQ(Visible("helpSection" + std::to_string(i)), i == page) << i;
        EXPECT_EQ(Visible("helpMenu.btnPrevPage"), page != 1);
        EXPECT_EQ(Visible("helpMenu.btnNextPage"), page != 6);
    };
    expect(1);
    Send("PrevPage");
    expect(1);
    for (int page = 2; page <= 6; ++page) {
        Send("NextPage");
        expect(page);
    }
    Send("NextPage");
    expect(6);
    // A command that is not about pages must pass through without turning one.
    Send("PlaySound", "sfx_menu_browse");
    expect(6);
    Send("PrevPage");
    expect(5);
}

// The dialogs are drawn over every screen that can open one (the profile's
// reset question and the information hub's share question were pushed under
// their opaque screens: a tap on Reset showed nothing).
TEST_F(FrontEndScreensTest, TheDialogsLieOverEveryScreen)
{
    // No screen is pushed: the depths are fixed in the movie, so all 48 pairs can be compared at
    // once. The greater depth is drawn on top.
    for (const char* dialog : {"QuestionMenu", "AlertMenu", "QuestionMenu2", "waitingMenu"})
        for (const char* screen :
             {"MainMenu", "ProfileMenu", "Info", "Option", "levelSelection", "levelBriefing", "HangarMenu",
              "WeaponsPacksMenu", "initialSettings", "achievMenu", "MultiplayerMenu", "IGPMenu"}) {
            const MenuFX::State* over = Menu()->GetState(dialog);
            const MenuFX::State* under = Menu()->GetState(screen);
            // Both characters are checked first because the comparison below dereferences them.
            ASSERT_TRUE(over && over->GetCharacter() && under && under->GetCharacter()) << dialog << " " << screen;
            EXPECT_GT(over->GetCharacter()->get_depth(), under->GetCharacter()->get_depth())
                << dialog << " over " << screen;
        }
}

TEST_F(FrontEndScreensTest, TheInfoHubsShareButtonAsksFirst)
{
    Send("PushMenu", "Info");
    // The longer name begins with the real command, so a match on the beginning alone would open
    // the question here.
    Send("OpenUrlNow");
    EXPECT_EQ(Top(), "Info") << "only the exact command";
    Send("OpenUrl");
    EXPECT_EQ(Top(), "QuestionMenu2");
}

TEST_F(FrontEndScreensTest, FingerScrollersStopAtTheirEndsAndKeepTheirTop)
{
    Send("PushMenu", "Info");
    Send("PushMenu", "geoeyeMenu");
    Send("PushMenu", "geoeye");
    ASSERT_EQ(Top(), "geoeye");
    auto* geoeye = State<GeoEye1Menu>("geoeye");
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with these words.
    EXPECT_EQ(Text("geoeye.ikonosScroll.mcGeoeyeInfo.text").rfind("GeoEye-1 was launched", 0), 0u);
    const int top = geoeye->GetTopY();
    ASSERT_GE(geoeye->GetRectId(), 0);
    ASSERT_LT(geoeye->GetBottomY(), top - 500) << "a tall text";
    EXPECT_FALSE(Visible("geoeye.scrollUp"));
    EXPECT_TRUE(Visible("geoeye.scrollDown"));

    const int id = geoeye->GetRectId();
    geoeye->OnTouch(300, 300, id);
    // A move counts from the previous one: the finger goes from 300 to 340, which is held at the
    // top, and then to 200. That is 340 - 200 = 140 up, not the 100 from where it went down.
    geoeye->OnMoveTouch(300, 340, id);
    EXPECT_EQ(geoeye->GetCurrentY(), top) << "not below the top";
    geoeye->OnMoveTouch(300, 200, id);
    EXPECT_EQ(geoeye->GetCurrentY(), top - 140);
    // The clip itself has to follow the screen's value; its absolute position is divided by 20 to
    // turn twips into pixels.
    EXPECT_EQ(int(FlashUtils::GetAbsolutePosition(Menu()->Find("geoeye.ikonosScroll")).m_y / 20.0f), top - 140);
    EXPECT_TRUE(Visible("geoeye.scrollUp"));
    geoeye->OnMoveTouch(300, 150, id + 1);
    EXPECT_EQ(geoeye->GetCurrentY(), top - 140) << "another rectangle moves nothing";
    // A huge drag is cut off at the bottom, and the down arrow goes because there is no more text
    // below.
    geoeye->OnMoveTouch(300, -5000, id);
    EXPECT_EQ(geoeye->GetCurrentY(), geoeye->GetBottomY());
    EXPECT_FALSE(Visible("geoeye.scrollDown"));

    // Shown again where it was left: the top stays the first one.
    Send("PopMenu");
    Send("PushMenu", "geoeye");
    EXPECT_EQ(geoeye->GetTopY(), top);
    EXPECT_EQ(geoeye->GetCurrentY(), geoeye->GetBottomY());

    Send("PopMenu");
    Send("PushMenu", "geoeyeAbout");
    EXPECT_EQ(Text("geoeyeAbout.geoeyeAboutScroll.text").rfind("About the pictures", 0), 0u)
        << "filled by the satellite hub";
    Send("PopMenu");
    Send("PushMenu", "ikonos");
    EXPECT_EQ(Text("ikonos.ikonosScroll.mcIkonosInfo.text").rfind("IKONOS was", 0), 0u);
}

TEST_F(FrontEndScreensTest, CreditsAreOneLinePerStringWithAccentHeadingsAndTheVersion)
{
    const std::string credits = AboutVyreMenu::CreditsText(game->m_menuStrings, "1.0.9");
    EXPECT_EQ(credits.rfind("VYRE\nVersion 1.0.9\n\n\n<font color='#f0a020'>Game design</font>\nLena Sorensen\n", 0),
              0u)
        << credits.substr(0, 120);
    for (const char* section : {"Engineering", "Art", "Sound", "Music", "Voices", "Testing", "Studios"})
        EXPECT_NE(credits.find(std::string("<font color='#f0a020'>") + section + "</font>\n"), std::string::npos)
            << "a heading of its own: " << section;
    size_t lines = 0;
    // The comparison adds 1 for each newline. A heading has an extra newline before it, which is
    // where the 10 on top of the string count comes from.
    for (char c : credits)
        lines += c == '\n';
    EXPECT_EQ(lines, size_t(AboutVyreMenu::kLastString - AboutVyreMenu::kFirstString + 1) + 10)
        << "one per string, one more before each of the 10 headings";
}

TEST_F(FrontEndScreensTest, CreditsScrollFasterUnderAFingerAndStartAgainAfterTheEnd)
{
    Send("PushMenu", "Info");
    Send("PushMenu", "aboutVyre");
    ASSERT_EQ(Top(), "aboutVyre");
    auto* credits = State<AboutVyreMenu>("aboutVyre");
    const int start = credits->GetStartY();
    ASSERT_GT(credits->GetEndDistance(), 7 * 480);
    EXPECT_FALSE(Visible("aboutVyre.scrollUp"));
    EXPECT_FALSE(Visible("aboutVyre.scrollDown"));
    // The screen is updated directly, one pixel per call, so the positions below can be counted
    // exactly.
    credits->Update(33);
    EXPECT_TRUE(Visible("aboutVyre.aboutVyreScroll"));
    EXPECT_EQ(credits->GetCurrentY(), start - 1);

    credits->OnTouch(400, 300, credits->GetRectId());
    credits->Update(33);
    EXPECT_EQ(credits->GetCurrentY(), start - 3) << "two pixels while held";
    // The finger went down at 300, so this is 100 up, cut to 4: 3 + 4 = 7 above the start. The id
    // is -1 and not the rectangle's, and the move counts all the same.
    credits->OnMoveTouch(400, 200, -1);
    EXPECT_EQ(credits->GetCurrentY(), start - 7) << "at most four pixels per move";
    credits->OnMoveTouch(400, 500, -1);
    EXPECT_EQ(credits->GetCurrentY(), start - 3);
    // The same 500 still moves the text, because the distance is taken from where the finger went
    // down, not from the last move. From 3 above the start, 4 down would overshoot by 1 and is
    // held at the start.
    credits->OnMoveTouch(400, 500, -1);
    EXPECT_EQ(credits->GetCurrentY(), start) << "not below the start";
    credits->OnUnTouch(400, 500, credits->GetRectId());
    credits->Update(33);
    EXPECT_EQ(credits->GetCurrentY(), start - 1);

    // The update just made is counted already. One pixel per update takes as many updates as the
    // end distance, and one more jumps back to the start. The 20000 bound ends the loop if that
    // jump does not come.
    int updates = 1;
    while (credits->GetCurrentY() != start && updates < 20000) {
        credits->Update(33);
        ++updates;
    }
    EXPECT_EQ(updates, credits->GetEndDistance() + 1) << "the whole way, then the start again";

    // This moves the text off the start, so that the next check proves that closing the screen
    // puts it back.
    credits->Update(33);
    Send("PopMenu");
    EXPECT_EQ(credits->GetCurrentY(), start);
    Send("PushMenu", "aboutVyre");
    EXPECT_EQ(credits->GetStartY(), start);
}

// Cross-promotion.

TEST_F(FrontEndScreensTest, DownloadAsksTheStoreForTheProductOfThePressedButton)
{
    Send("PushMenu", "IGPMenu");
    EXPECT_EQ(Text("IGPMenu.More_Games.text"), "More games from the makers of Vyre");
    // The lookup needs no open screen. An unknown button and a null name both give null, which the
    // download has to handle.
    EXPECT_STREQ(IGPMenu::FindProduct("btnGame3")->id, "vyre000003");
    EXPECT_EQ(IGPMenu::FindProduct("btnOther"), nullptr);
    EXPECT_EQ(IGPMenu::FindProduct(nullptr), nullptr);

    // The unknown button comes first, because the log keeps its lines and a launch made earlier
    // would hide the difference.
    Send("Download", "btnOther");
    EXPECT_FALSE(Logged("LaunchApplication")) << "no product, no launch";
    Send("Download", "btnGame3");
    // No store client exists on this platform.
    EXPECT_TRUE(Logged("obj_not_found"));
    EXPECT_TRUE(Logged("-------------LaunchApplication IGP is fail"));
    EXPECT_EQ(Top(), "IGPMenu");
}

// Multiplayer.

TEST_F(FrontEndScreensTest, TheMultiplayerShellShowsNoConnectionAndLeadsBack)
{
    struct Step
    {
        const char* command;
        const char* argument;
        const char* top;
    };
    // Each step starts from the screen the one before it left, so the order matters and a wrong
    // top ends the test. Going back returns to the screen that pushed, down to the main menu.
    const Step road[] = {
        {"PushMenu", "MultiplayerMenu", "MultiplayerMenu"},
        {"PushMenu", "MultiplayerSelectCommLocal", "MultiplayerSelectCommLocal"},
        {"PushMenu", "MultiplayerSelectCreateJoin", "MultiplayerSelectCreateJoin"},
        {"PushMenu", "MultiplayerJoin", "MultiplayerJoin"},
        {"PopMenu", "", "MultiplayerSelectCreateJoin"},
        {"PushMenu", "MultiplayerCreate1", "MultiplayerCreate1"},
        {"PushMenu", "MultiplayerCreate2", "MultiplayerCreate2"},
        {"PushMenu", "MultiplayerServerWaitingRoom", "MultiplayerServerWaitingRoom"},
        {"PopMenu", "", "MultiplayerCreate2"},
        {"PopMenu", "", "MultiplayerCreate1"},
        {"PopMenu", "", "MultiplayerSelectCreateJoin"},
        {"PopMenu", "", "MultiplayerSelectCommLocal"},
        {"PopMenu", "", "MultiplayerMenu"},
        {"PushMenu", "MultiplayerOnLinelogin", "MultiplayerOnLinelogin"},
        {"PopMenu", "", "MultiplayerMenu"},
        {"PopMenu", "", "MainMenu"},
    };
    for (const Step& step : road) {
        Send(step.command, step.argument);
        ASSERT_EQ(Top(), step.top) << step.command << " " << step.argument;
        // This screen is reached twice, by a push and on the way back, and the checks run both
        // times. The Wi-Fi button must stand at 160 each time, so a move added on every entry
        // would fail the second.
        if (std::string(step.top) == "MultiplayerSelectCommLocal") {
            EXPECT_EQ(Menu()->Find("MultiplayerSelectCommLocal.btnWifi")->get_current_frame(),
                      FlashUtils::GetFrameIDFromName(Menu()->Find("MultiplayerSelectCommLocal.btnWifi"), "disabled"))
                << "no link is available";
            EXPECT_EQ(Text("MultiplayerSelectCommLocal.btnWifi.text"), "Wi-Fi");
            EXPECT_FALSE(Visible("MultiplayerSelectCommLocal.btnBluetooth")) << "hidden";
            EXPECT_FALSE(Visible("MultiplayerSelectCommLocal.mcBlue"));
            EXPECT_FLOAT_EQ(ScreenX("MultiplayerSelectCommLocal.btnWifi"), 160.0f);
            // The width is in twips, so dividing by 40 gives half of it in pixels: 20 for the unit
            // and 2 for the half.
            const float half = Menu()->Find("MultiplayerSelectCommLocal.mcOn")->get_width() / 40.0f;
            EXPECT_FLOAT_EQ(ScreenX("MultiplayerSelectCommLocal.mcOn"), 160.0f - half + 10.0f);
            EXPECT_TRUE(Visible("MultiplayerSelectCommLocal.mcNoConnection"));
        }
        if (std::string(step.top) == "MultiplayerJoin" && std::string(step.command) == "PushMenu") {
            auto* join = State<MultiplayerJoin>("MultiplayerJoin");
            EXPECT_EQ(join->GetServerCount(), 0);
            EXPECT_EQ(join->GetSelectedServer(), -1);
            // With no servers the cells hold a single space, not an empty text, and no row is
            // selected.
            for (int row = 1; row <= MultiplayerJoin::kServerRows; ++row)
                for (const char* cell :
                     {"mcMultiServName", "mcMultiServMap", "mcMultiServPlayers", "mcMultiServGameMode"})
                    EXPECT_EQ(Text("ServerGroup.btnMultiServ" + std::to_string(row) + "." + cell + ".text"), " ");
            EXPECT_EQ(Frame("MultiplayerJoin.btnJoinServer"), 0) << "the Join button is enabled";
            EXPECT_EQ(Text("MultiplayerJoin.btnJoinServer.text"), "Join");
            EXPECT_TRUE(Visible("MultiplayerJoin.mcNoConnection"));
        }
        if (std::string(step.top) == "MultiplayerCreate1" && std::string(step.command) == "PushMenu") {
            EXPECT_EQ(Text("mcMultiBarPlayers.mcMultOption2.text"), "2");
            EXPECT_EQ(Text("mcMultiBarGameMode.mcMultOption2.text"), "Deathmatch") << "game mode 0 has a name";
            EXPECT_EQ(Text("mcMultiBarServerName.mcMultOption2.text"), "VYRE_SERVER");
        }
    }
}

TEST_F(FrontEndScreensTest, TheDisabledWiFiButtonIgnoresTapsAndNextGoesOn)
{
    Send("PushMenu", "MultiplayerMenu");
    Send("PushMenu", "MultiplayerSelectCommLocal");
    // The tap is aimed at the button's new place and still has no effect while the button is
    // disabled.
    Tap(270, 224); // Wi-Fi, moved to x 160
    EXPECT_EQ(Top(), "MultiplayerSelectCommLocal");
    Tap(670, 434); // Next
    EXPECT_EQ(Top(), "MultiplayerSelectCreateJoin");
    Tap(130, 434); // Back
    EXPECT_EQ(Top(), "MultiplayerSelectCommLocal");

    // Were a link available, the same tap would go on.
    game->m_wifiAvailable = true;
    Send("PopMenu");
    Send("PushMenu", "MultiplayerSelectCommLocal");
    Tap(270, 224);
    EXPECT_EQ(Top(), "MultiplayerSelectCreateJoin");
}

TEST_F(FrontEndScreensTest, TheServerListDragsWithinItsRange)
{
    Send("PushMenu", "MultiplayerJoin");
    auto* join = State<MultiplayerJoin>("MultiplayerJoin");
    ASSERT_LT(join->GetMinY(), join->GetMaxY());
    ASSERT_NE(holder->FindRect(0), nullptr) << "the group's rectangle";
    // The finger goes down at 200 and moves to 150, so the list follows by 50. The far moves after
    // it are held at the lowest and the highest position.
    join->OnTouch(400, 200, 0);
    join->OnMoveTouch(400, 150, 0);
    EXPECT_EQ(join->GetCurrentY(), join->GetMaxY() - 50);
    join->OnMoveTouch(400, -2000, 0);
    EXPECT_EQ(join->GetCurrentY(), join->GetMinY());
    join->OnMoveTouch(400, 2000, 0);
    EXPECT_EQ(join->GetCurrentY(), join->GetMaxY());
    join->OnUnTouch(400, 2000, 0);
    // A refresh with no servers found must leave the list at its highest position.
    join->RefreshServers();
    EXPECT_EQ(join->GetCurrentY(), join->GetMaxY());
}

TEST_F(FrontEndScreensTest, TheHostsRoomShowsItsSeatsAndNeverLaunches)
{
    CLevel* level = CLevel::GetInstance();
    level->m_numPlayers = 2;
    // Just the part before the bar is shown, so "Ace|device-7" appears as "Ace".
    level->m_playerData[0].name = "Ace|device-7";
    level->m_playerData[0].option = 0;
    level->m_playerData[0].team = 1;
    level->m_playerData[0].ready = 1;
    level->m_playerData[1].name = "Second";
    Send("PushMenu", "MultiplayerServerWaitingRoom");
    // Tiles are numbered from 1 and m_playerData from 0: tile 1 shows player 0.
    const std::string row = "MultiplayerServerWaitingRoom.multiBoard4.mcPlayerBoard.btnPlayer";
    EXPECT_EQ(level->m_multiplayerBoardRows, 1);
    EXPECT_EQ(Text(row + "1.mcWaitingTilePlayer.text"), "Ace");
    EXPECT_EQ(Text(row + "1.mcWaitingTilePlane.text"), MultiplayerServerWaitingRoom::PlaneName(0));
    EXPECT_NE(MultiplayerServerWaitingRoom::PlaneName(0), "");
    // Both ids have no plane and must give an empty name, not a read past the list.
    EXPECT_EQ(MultiplayerServerWaitingRoom::PlaneName(26), "") << "outside the carousel";
    EXPECT_EQ(MultiplayerServerWaitingRoom::PlaneName(255), "");
    EXPECT_EQ(Text(row + "2.mcWaitingTilePlayer.text"), " ") << "one board row only";
    EXPECT_EQ(Frame(row + "1.miniTeamFlag"), 1);
    EXPECT_EQ(Frame(row + "1.mcWaitingTitleReady"), 1);
    EXPECT_EQ(Frame(row + "2.miniTeamFlag"), 2);
    // The background tells three cases apart: 1 for the selected seat, 0 for another taken seat
    // and 2 for an empty one. The flag of an empty seat is hidden.
    EXPECT_EQ(Frame(row + "1.mcMultiCellBackground"), 1) << "selected";
    EXPECT_EQ(Frame(row + "2.mcMultiCellBackground"), 0);
    EXPECT_EQ(Frame(row + "3.mcMultiCellBackground"), 2) << "no player";
    EXPECT_TRUE(Visible(row + "2.miniTeamFlag"));
    EXPECT_FALSE(Visible(row + "3.miniTeamFlag"));
    EXPECT_EQ(Frame("MultiplayerServerWaitingRoom.TeamSelector.TeamFlag"), 1);
    flash::character* launch = Menu()->Find("MultiplayerServerWaitingRoom.btnLaunchGame");
    // The button looks disabled even though the first player is marked ready.
    EXPECT_EQ(launch->get_current_frame(), FlashUtils::GetFrameIDFromName(launch, "disabled"));
    EXPECT_EQ(Text("MultiplayerServerWaitingRoom.btnLaunchGame.text"), "Launch");
}

TEST_F(FrontEndScreensTest, TheGuestsRoomHidesItselfUntilAHostAnswers)
{
    Send("PushMenu", "MultiplayerJoinWaitingRoom");
    EXPECT_EQ(Top(), "MultiplayerJoinWaitingRoom");
    // The screen is on top of the stack although its character is hidden, so the stack alone does
    // not tell what the player sees.
    EXPECT_FALSE(Visible("MultiplayerJoinWaitingRoom"));
    EXPECT_EQ(Text("multiBoard5.mcPlayerBoard.btnPlayer1.mcWaitingTilePlayer.text"), " ");
}

TEST_F(FrontEndScreensTest, AScoreboardWithNewAchievementsLeavesForTheDebriefing)
{
    Send("PushMenu", "MultiScoreboard");
    Send("PushMenu", "MultiDeathMatchScoreboard");
    EXPECT_EQ(Top(), "MultiDeathMatchScoreboard");
    Send("PopMenu");
    EXPECT_EQ(Top(), "MultiScoreboard") << "nothing new: the common commands";

    // One earned achievement changes what the scoreboard does: PopMenu is held back without
    // leaving, and a push of MainMenu requests the debriefing state instead of opening the menu.
    AchievementsManager::GetInstance()->m_missionAchievements.push_back(
        AchievementsManager::GetInstance()->m_achievements[30]);
    Send("PopMenu");
    EXPECT_EQ(Top(), "MultiScoreboard") << "the common commands wait";
    EXPECT_EQ(game->GetNextState(), nullptr);
    Send("PushMenu", "MainMenu");
    ASSERT_NE(game->GetNextState(), nullptr);
    EXPECT_STREQ(game->GetNextState()->GetName(), "GSDebriefing");
    // The level must still count as multiplayer when the debriefing is requested.
    EXPECT_TRUE(CLevel::GetInstance()->m_multiplayer);
}

} // namespace
