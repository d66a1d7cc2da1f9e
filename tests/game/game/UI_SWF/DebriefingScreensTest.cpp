// The debriefing's experience and unlock screens in their holder, on the built
// movie and string tables: the experience counted into the bar with its
// level-ups, the achievement pages, the unlock lists taken from the profile's
// session unlocks, and where "Next" leads.
#include "MenuScreens.h"

#include "game/Profiles/CUserProfile.h"
#include "game/UI_SWF/SWFDebriefingMenu.h"
#include "game/UI_SWF/SWFUnlockMenu.h"
#include "menufx/FlashUtils.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Plays the debriefing's two screens in a holder of its own and reads the results back from the
// movie's texts, visibility and frames. A test first fills the shared singletons with a profile,
// mission counters and achievements, then pushes a screen, because the screen takes its data from
// there. RunExperience and RunUnlock step the holder until the screen rests, and Send("Next")
// plays the player's button. Leaving shows up either as another screen on top or as a game state
// requested through Next().
class DebriefingScreensTest : public MenuScreens
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper ends just that helper, so the wrapper is what stops
        // SetUp here. Mission 3, set next, is the one the screens name "Sugarloaf".
        ASSERT_NO_FATAL_FAILURE(StartScreens({"EN"}, "movies"));
        game->m_currentMission = 3;
        holder = new SWFDebriefingMenu();
        holder->Init();
        ASSERT_NE(Menu()->GetRoot(), nullptr) << "VYREDebriefingMenu.swf is built into the content";
    }

    void TearDown() override
    {
        // The fixture owns the holder and deletes it while the screens' environment is still up.
        // If SetUp stopped early, the pointer is null and the delete does nothing.
        delete holder;
        StopScreens();
    }

    SWFMenu* Holder() override { return holder; }

    CUserProfile* MakeProfile(int before, int after)
    {
        CProfileManager* profiles = CProfileManager::GetInstance();
        // The manager's current profile is replaced, so a pointer from an earlier call dangles
        // after the next one. The profile belongs to the manager; the caller just fills in more of
        // it.
        delete profiles->m_currentProfile;
        profiles->m_currentProfile = new CUserProfile();
        profiles->m_currentProfile->m_name = "Ace";
        profiles->m_currentProfile->m_experienceBefore = before;
        profiles->m_currentProfile->m_experience = after;
        return profiles->m_currentProfile;
    }
    void Earned(int air, int ground, int naval)
    {
        int* counters = Statistics::GetInstance()->m_missionCounters;
        // The first three counters are kill counts, fixed at 1, 2 and 3 so that a mixed-up row
        // shows in the text. The last three are the experience for the same kinds, in the same
        // order.
        counters[0] = 1;
        counters[1] = 2;
        counters[2] = 3;
        counters[3] = air;
        counters[4] = ground;
        counters[5] = naval;
    }
    void Achieve(int titleId, int xp)
    {
        // Value initialisation zeroes the fields that are not set here, so the entry carries no
        // stray data into the list.
        Achievement a = {};
        a.titleId = titleId;
        a.xp = xp;
        AchievementsManager::GetInstance()->m_missionAchievements.push_back(a);
    }

    // The casts are unchecked: the state's name in the movie has to belong to the class named
    // here.
    SWFXPMenu* Xp() { return static_cast<SWFXPMenu*>(Menu()->GetState("XPMenu")); }
    SWFUnlockMenu* Unlock() { return static_cast<SWFUnlockMenu*>(Menu()->GetState("levelUpMenu")); }
    // An empty string means that no game state has been requested.
    std::string Next() { return game->GetNextState() ? game->GetNextState()->GetName() : ""; }
    void Update(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            holder->Update(33);
    }
    // Updates until the experience screen rests; the level texts seen on the way.
    std::vector<std::string> RunExperience(int limit = 2000)
    {
        std::vector<std::string> levels;
        // The i > 0 forces at least one update, since the screen may still be idle from before
        // when a test has just sent Next. The limit keeps a screen that never rests from hanging
        // the test.
        for (int i = 0; i < limit && !(Xp()->GetState() == SWFXPMenu::kIdle && i > 0); ++i) {
            Update();
            // During kStart the level text may still be the one from an earlier case, so it is not
            // recorded.
            if (Xp()->GetState() == SWFXPMenu::kStart)
                continue;
            const std::string level = Text("XPMenu.mcLevel.text");
            // Only changes are kept: a level shown for many updates appears once in the list.
            if (levels.empty() || levels.back() != level)
                levels.push_back(level);
        }
        return levels;
    }
    void RunUnlock(int limit = 2000)
    {
        // Besides the idle state, a requested game state ends the loop, because the screen has
        // then been left.
        for (int i = 0; i < limit && Unlock()->GetState() != SWFUnlockMenu::kIdle && Next().empty(); ++i)
            Update();
    }

    SWFDebriefingMenu* holder = nullptr;
};

// Experience.

TEST_F(DebriefingScreensTest, ExperienceIsCountedIntoTheBarWithEachLevelUpInTurn)
{
    struct Case
    {
        const char* what;
        int before, after, air, ground, naval;
        bool hurried;
        std::vector<std::string> levels;
        int lastBarFrame;
    };
    // The first level ends at 200 points, so 150 puts the bar on frame 150 * 100 / 200 = 75, and
    // exactly 200 fills it to 100 without a level-up. The count starts at the final experience
    // less the kills: 340 - 150 = 190 in the second case. In the last it is 4000 - 100 = 3900,
    // already level 12, so a single level is seen.
    const Case cases[] = {
        {"no level gained", 0, 150, 100, 50, 0, false, {"Level 1"}, 75},
        {"two thresholds one after the other", 190, 340, 20, 0, 130, false, {"Level 1", "Level 2", "Level 3"}, 8},
        {"two thresholds crossed by one hurried jump", 190, 340, 150, 0, 0, true, {"Level 1", "Level 2", "Level 3"}, 8},
        {"200 points is still the first level", 100, 200, 100, 0, 0, false, {"Level 1"}, 100},
        {"the last level", 39900, 40100, 200, 0, 0, false, {"Level 39", "Level 40"}, 100},
        // Experience besides the kills (the end-level cheat's) is on the bar from
        // the start: the count ends at the profile's level, the unlock screen's.
        {"experience from elsewhere", 0, 4000, 100, 0, 0, false, {"Level 12"}, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeProfile(c.before, c.after);
        Earned(c.air, c.ground, c.naval);
        // The cases share one holder, so the stack is emptied first and the screen enters afresh
        // with the new profile.
        Menu()->PopAll();
        Menu()->PushMenu("XPMenu");
        EXPECT_EQ(Text("XPMenu.mcProfile.text"), "Ace");
        EXPECT_EQ(Text("XPMenu.mcMissionName.text"), "Sugarloaf");
        EXPECT_FALSE(Visible("XPMenu.mcKillAir"));
        // Sixteen updates bring the screen into its run before Next cuts it short. The jump passes
        // both thresholds at once, yet the level texts must still come one by one.
        if (c.hurried) {
            Update(16);
            Send("Next");
        }
        EXPECT_EQ(RunExperience(), c.levels);
        // The naval kills are the last part. With no achievements earned, the screen comes to rest
        // there.
        EXPECT_EQ(Xp()->GetSubState(), SWFXPMenu::kNaval);
        EXPECT_EQ(Xp()->GetDisplayedExperience(), c.after);
        EXPECT_EQ(Text("XPMenu.mcKillAir.mcCount.text"), "1");
        EXPECT_EQ(Text("XPMenu.mcKillNaval.mcCount.text"), "3");
        EXPECT_EQ(Text("XPMenu.mcKillAir.mcXP.text"), "+" + std::to_string(c.air) + " XP");
        EXPECT_TRUE(Visible("XPMenu.mcKillNaval"));
        EXPECT_EQ(Frame("XPMenu.mcXPBar"), c.lastBarFrame);
        EXPECT_TRUE(Next().empty()) << "the screen waits for Next";
    }
}

TEST_F(DebriefingScreensTest, AchievementsFollowTheKillsFiveToAPage)
{
    MakeProfile(0, 157);
    Earned(10, 0, 0);
    // Each achievement gives 40 less its title id: 27, 25, 23, 21, 19, 17 and 15, together 147.
    // With the 10 for air kills that makes the profile's 157. The distinct amounts also tell which
    // achievement sits in which slot.
    const int titles[] = {13, 15, 17, 19, 21, 23, 25};
    for (int title : titles)
        Achieve(title, 40 - title);
    Menu()->PushMenu("XPMenu");
    // The run stops after the kills even though achievements are waiting; they need a Next of
    // their own.
    RunExperience();
    ASSERT_EQ(Xp()->GetSubState(), SWFXPMenu::kNaval);
    EXPECT_FALSE(Visible("XPMenu.mcAchFrame"));

    // Next at the end of the kills opens the achievements.
    Send("Next");
    EXPECT_EQ(Xp()->GetSubState(), SWFXPMenu::kAchievements);
    EXPECT_TRUE(Visible("XPMenu.mcAchFrame"));
    EXPECT_FALSE(Visible("XPMenu.mcKillsFrame"));
    EXPECT_EQ(Text("XPMenu.boardIn.mcAchFrame.mcTitle.text"), "Achievements");
    EXPECT_EQ(Text("XPMenu.mcTitle.text"), "Debriefing") << "the screen's title stays its own";
    Update();
    // One update has counted 5 of the first achievement's 27 points, so the amount runs up instead
    // of appearing whole.
    EXPECT_EQ(Text("XPMenu.mcAchievement0.mcXP.text"), "+5 XP");

    // The first page fills five slots.
    for (int i = 0; i < 2000 && Xp()->GetAchievementPage() == 0; ++i)
        Update();
    // Pages count from 0. The sixth achievement opens page 1 in slot 0, and the slots left over
    // from the first page must be hidden again.
    EXPECT_EQ(Xp()->GetAchievementPage(), 1);
    EXPECT_TRUE(Visible("XPMenu.mcAchievement0"));
    for (int slot = 1; slot < 5; ++slot)
        EXPECT_FALSE(Visible("XPMenu.mcAchievement" + std::to_string(slot))) << slot;

    // Next hurries the rest; the page ends with the last achievement.
    Send("Next");
    RunExperience();
    EXPECT_EQ(Xp()->GetState(), SWFXPMenu::kIdle);
    EXPECT_TRUE(Visible("XPMenu.mcAchievement1"));
    EXPECT_FALSE(Visible("XPMenu.mcAchievement2"));
    // Seven achievements leave two for the second page, worth 17 and 15, so the last one is in
    // slot 1.
    EXPECT_EQ(Text("XPMenu.mcAchievement1.mcXP.text"), "+15 XP");
    EXPECT_EQ(Xp()->GetDisplayedExperience(), 157) << "the kills and every achievement";
    EXPECT_NE(Text("XPMenu.mcAchievement1.mcName.text"), "");
    EXPECT_NE(Text("XPMenu.mcAchievement1.mcName.text"), Text("XPMenu.mcAchievement0.mcName.text"));
}

TEST_F(DebriefingScreensTest, NextOnTheRestingExperienceScreenOpensTheUnlockScreenOnlyWhenSomethingOpened)
{
    struct Case
    {
        const char* what;
        bool profile;
        std::vector<int32_t> aircraft, pack2, pack3, missions;
        const char* top;
        const char* next;
    };
    const Case cases[] = {
        {"an aircraft", true, {21}, {}, {}, {}, "levelUpMenu", ""},
        {"a second pack", true, {}, {4}, {}, {}, "levelUpMenu", ""},
        {"a third pack", true, {}, {}, {4}, {}, "levelUpMenu", ""},
        {"a mission", true, {}, {}, {}, {5}, "levelUpMenu", ""},
        {"no profile", false, {}, {}, {}, {}, "levelUpMenu", ""},
        // Last: a requested game state stays requested.
        {"nothing opened", true, {}, {}, {}, {}, "XPMenu", "GSUnloadLevel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting and clearing the profile lets the "no profile" case run with a null one. The
        // other cases get a new profile with empty unlock lists.
        delete CProfileManager::GetInstance()->m_currentProfile;
        CProfileManager::GetInstance()->m_currentProfile = nullptr;
        if (c.profile) {
            CUserProfile* profile = MakeProfile(0, 0);
            profile->m_sessionAircraft = c.aircraft;
            profile->m_sessionPack2 = c.pack2;
            profile->m_sessionPack3 = c.pack3;
            // The opened missions are kept in m_sessionUnused; in spite of its name, the unlock
            // screen depends on it.
            profile->m_sessionUnused = c.missions;
        }
        Menu()->PopAll();
        Menu()->PushMenu("XPMenu");
        RunExperience();
        EXPECT_EQ(Top(), "XPMenu");
        Send("Next");
        EXPECT_EQ(Top(), c.top);
        EXPECT_EQ(Next(), c.next);
        if (std::string(c.top) == "levelUpMenu") {
            // The experience screen stays on the stack below, so its character must be hidden or
            // it would show together with the unlock screen.
            EXPECT_FALSE(Xp()->GetCharacter()->get_visible());
        }
    }
}

// Unlocks.

TEST_F(DebriefingScreensTest, TheUnlockListsFollowTheProfilesSessionUnlocks)
{
    struct Line
    {
        std::string text;
        int icon;
    };
    struct Case
    {
        const char* what;
        std::vector<int32_t> aircraft, pack2, pack3, missions;
        std::vector<Line> missionLines, levelUpLines;
    };
    // The lines run aircraft first, then second packs, then third packs. One mission in the list
    // gives two mission lines. An unknown aircraft id yields an empty name, which leaves the bare
    // " unlocked" with its leading space.
    const Case cases[] = {
        {"an aircraft and two packs, aircraft 17's by its own name",
         {21},
         {1},
         {17},
         {},
         {},
         {{"Mirage F1 unlocked", 0}, {"F/A-18E Super Hornet weapon pack", 1}, {"F-4G Phantom II weapon pack", 1}}},
        {"a mission after the next one, then an aircraft",
         {21},
         {},
         {},
         {5},
         {{"Green Hell unlocked", 2}, {"Southern Gate unlocked", 0}},
         {{"Mirage F1 unlocked", 0}}},
        {"an aircraft id outside the table names nothing", {99}, {}, {}, {}, {}, {{" unlocked", 0}}},
        {"nothing", {}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 210 points is just past the 200 of the first level, hence "Level 2" in the heading.
        CUserProfile* profile = MakeProfile(0, 210);
        profile->m_sessionAircraft = c.aircraft;
        profile->m_sessionPack2 = c.pack2;
        profile->m_sessionPack3 = c.pack3;
        profile->m_sessionUnused = c.missions;
        Menu()->PopAll();
        Menu()->PushMenu("levelUpMenu");
        EXPECT_EQ(Text("levelUpMenu.mcProfile.text"), "Ace");
        EXPECT_EQ(Text("levelUpMenu.mcOperationComp.text"), "Sugarloaf completed");
        EXPECT_EQ(Text("levelUpMenu.lvlUpFrame.text"), "Level up! Level 2");
        EXPECT_FALSE(Visible("levelUpMenu.lvlUpFrame"));
        RunUnlock();
        EXPECT_EQ(Unlock()->GetState(), SWFUnlockMenu::kIdle);
        EXPECT_EQ(Visible("levelUpMenu.missionCompFrame"), !c.missionLines.empty());
        // The level-up frame stays away only when there are mission lines and no level-up lines.
        // With nothing unlocked it still appears, with four empty slots.
        EXPECT_EQ(Visible("levelUpMenu.lvlUpFrame"), c.missionLines.empty() || !c.levelUpLines.empty());
        for (const auto& [slot, lines] : {std::make_pair(std::string("levelUpMenu.mcMissionUnlock"), c.missionLines),
                                          std::make_pair(std::string("levelUpMenu.mcLvlUpUnlock"), c.levelUpLines)}) {
            for (size_t i = 0; i < 4; ++i) {
                const std::string path = slot + std::to_string(i);
                SCOPED_TRACE(path);
                // The slots past the end of the list must be hidden, and their texts are not read.
                // The check is fatal because the text and icon of a slot in the wrong state say
                // nothing.
                ASSERT_EQ(Visible(path), i < lines.size());
                if (i >= lines.size())
                    continue;
                EXPECT_EQ(Text(path + ".text"), lines[i].text);
                EXPECT_EQ(Frame(path + ".mcUnlockIcon"), lines[i].icon);
            }
        }
        EXPECT_TRUE(Next().empty());
    }
}

TEST_F(DebriefingScreensTest, TheFirstListTakesTheUpperPlaceAndNextHurriesThenLeaves)
{
    CUserProfile* profile = MakeProfile(0, 210);
    profile->m_sessionAircraft = {21, 22, 13, 16, 10};
    flash::character* frame = Menu()->Find("levelUpMenu.lvlUpFrame");
    // Both places are read before the screen opens, since opening it moves the level-up frame. Y
    // grows downwards, so the upper place has the smaller value.
    const float ownY = FlashUtils::GetAbsolutePosition(frame).m_y;
    const float upperY = FlashUtils::GetAbsolutePosition(Menu()->Find("levelUpMenu.missionCompFrame")).m_y;
    ASSERT_LT(upperY, ownY);
    Menu()->PushMenu("levelUpMenu");
    Update(1);
    ASSERT_TRUE(Visible("levelUpMenu.lvlUpFrame"));
    EXPECT_EQ(FlashUtils::GetAbsolutePosition(frame).m_y, upperY)
        << "alone, the level-up list goes up, in the update that shows it";

    // Four to a page: the fifth item starts the next page in slot 0.
    for (int i = 0; i < 2000 && Text("levelUpMenu.mcLvlUpUnlock0.text") != "JAS 39 Gripen unlocked"; ++i)
        Update();
    ASSERT_EQ(Text("levelUpMenu.mcLvlUpUnlock0.text"), "JAS 39 Gripen unlocked");
    EXPECT_FALSE(Visible("levelUpMenu.mcLvlUpUnlock1"));

    Menu()->PopAll();
    Menu()->PushMenu("levelUpMenu");
    // Three updates are enough to have the lists under way but not finished, which is when Next
    // means "hurry".
    Update(3);
    Send("Next");
    EXPECT_TRUE(Unlock()->IsHurried());
    EXPECT_TRUE(Next().empty()) << "the first Next only hurries";
    Send("Next");
    EXPECT_EQ(Next(), "GSUnloadLevel");
}

} // namespace
