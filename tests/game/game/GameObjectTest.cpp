// The game object on its own: state machine order, pause, touch processing,
// cheats, languages, the virtual pad and the touch queue.
#include "SpineTestSupport.h"

#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFInGameMenu.h"
#include "game/UI_SWF/SWFLoadMenu.h"
#include "game/UI_SWF/SWFMainMenu.h"

#include "CSoundPackDef.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Each test gets a fresh headless run and a new game. The game is a raw pointer that TearDown does
// not delete itself, so a test that deletes it sets it to null.
class GameObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        game = new VyreGame();
    }

    void TearDown() override
    {
        // The reset comes before the run is destroyed, the reverse of SetUp, so whatever it tears
        // down still has a live run beneath it.
        ResetSpine();
        run.reset();
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    VyreGame* game = nullptr;
    // As a fixture member the log outlives TearDown, so a probe state destroyed that late can
    // still write its line.
    EventLog log;
};

// Pushing B leaves A on the stack, suspended. SetState then unwinds from the top down: B exits and
// is deleted, then A, which gets no resume in between although it is uncovered for a moment. C is
// entered once both are gone.
TEST_F(GameObjectTest, PushSuspendsTheCurrentStateAndSetExitsEveryStackedState)
{
    game->PushState(new ProbeState("A", log));
    game->PushState(new ProbeState("B", log));
    EXPECT_STREQ(game->GetCurrentState()->GetName(), "B");
    game->SetState(new ProbeState("C", log));
    EXPECT_STREQ(game->GetCurrentState()->GetName(), "C");
    // "C created" comes ahead of the exits because the new state is constructed as the argument,
    // before SetState itself runs.
    const std::vector<std::string> expected = {
        "A created", "A enter",   "B created", "A suspend", "B enter", "C created",
        "B exit",    "B deleted", "A exit",    "A deleted", "C enter",
    };
    EXPECT_EQ(log.lines, expected);
}

// The first pending request wins. X is requested outside the update, so when A's handler asks for
// B during Update, B is deleted on the spot. A then finishes its update, exits and is deleted, and
// X is entered.
TEST_F(GameObjectTest, RequestBeforeAnUpdateWinsOverOneFromItAndIsEnteredAtItsEnd)
{
    ProbeState* a = new ProbeState("A", log);
    game->SetState(a);
    a->onUpdate = [this]() { game->SetNextState(new ProbeState("B", log)); };
    game->SetNextState(new ProbeState("X", log));
    EXPECT_EQ(game->GetCurrentState(), a) << "a request waits for the end of an update";
    // Drops the lines from setting up A and X, so the expected list covers just what the update
    // does.
    log.lines.clear();
    game->Update(10);
    // The request made outside the update came first; the one from the update lost.
    const std::vector<std::string> expected = {
        "A update", "B created", "B deleted", "A exit", "A deleted", "X enter",
    };
    EXPECT_EQ(log.lines, expected);
    // The request is used up on entry, so a following update has nothing left to switch to.
    EXPECT_EQ(game->GetNextState(), nullptr);
}

TEST_F(GameObjectTest, StateKeepsItsNameAndTimes)
{
    // The clock moves before the state is built because the creation time is taken at
    // construction. A value other than zero tells it apart from a field that was merely cleared.
    run->AdvanceBy(1234);
    ProbeState state(std::string(300, 'n').c_str(), log);
    EXPECT_EQ(std::string(state.GetName()), std::string(259, 'n')) << "long names are cut to the field";
    EXPECT_EQ(state.GetCreationTime(), 1234u);
}

// Leaving the pause takes two calls in order: INeedToUnpauseGame records the request, then
// SetPause(false) acts on it. SetPause(false) alone changes nothing. The landscape detection
// follows the pause both ways: on while paused, off again afterwards.
TEST_F(GameObjectTest, UnpauseNeedsARequestFirst)
{
    game->SetPause(true);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_TRUE(Device::GetInstance()->GetAutoDetectLandscapeOrientation())
        << "while paused the menus may turn the screen";
    game->SetPause(false);
    EXPECT_TRUE(game->IsPaused()) << "no unpause without a request";
    game->INeedToUnpauseGame();
    game->SetPause(false);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_FALSE(Device::GetInstance()->GetAutoDetectLandscapeOrientation());
    game->SetPause(false);
    EXPECT_FALSE(game->IsPaused());
}

// Without this, a pause that falls in a stretch with touches switched off would begin with touch
// processing still off.
TEST_F(GameObjectTest, PausingSwitchesTouchProcessingBackOn)
{
    game->SetProcessTouches(false);
    game->SetPause(true);
    EXPECT_TRUE(game->GetProcessTouches());
}

// A request made before the game was resumed must not carry over, so the later SetPause(false)
// finds none and the game stays paused. The current state is told of the resume exactly once.
TEST_F(GameObjectTest, ResumeDropsAnUnpauseRequest)
{
    game->SetState(new ProbeState("A", log));
    game->SetPause(true);
    game->INeedToUnpauseGame();
    game->OnGameResume();
    EXPECT_EQ(log.Count("A resume"), 1);
    game->SetPause(false);
    EXPECT_TRUE(game->IsPaused());
}

// The wait is measured by the run's clock and not by the argument of Update, which is 0
// throughout. The first update after the switch-off notes 100; at 600 the difference is 500, which
// is not enough, and at 601 it is 501 and touches return.
TEST_F(GameObjectTest, TouchProcessingComesBackMoreThan500MsAfterTheUpdateThatSawItOff)
{
    game->SetProcessTouches(false);
    run->AdvanceBy(100);
    game->Update(0); // notes the time: 100
    EXPECT_FALSE(game->GetProcessTouches());
    run->AdvanceBy(500);
    game->Update(0); // 600: exactly 500 ms
    EXPECT_FALSE(game->GetProcessTouches());
    run->AdvanceBy(1);
    game->Update(0);
    EXPECT_TRUE(game->GetProcessTouches());

    // The next switch-off counts from its own first update again.
    game->SetProcessTouches(false);
    // The clock reaches 1601 before any update has seen this switch-off. Were the old time of 100
    // kept, 1501 ms would have passed and touches would return at once; instead this update just
    // notes the new time.
    run->AdvanceBy(1000);
    game->Update(0);
    EXPECT_FALSE(game->GetProcessTouches());
}

// The switch-off empties what is pending but does not close the queue: an event arriving
// afterwards is still stored.
TEST_F(GameObjectTest, SwitchingTouchesOffClearsTheQueueButTouchesStillQueue)
{
    CTouchScreen* touches = CTouchScreen::GetInstance();
    touches->PadTouchEvent(1, 2, 0, 7);
    game->SetProcessTouches(false);
    EXPECT_EQ(touches->GetTouchCount(), 0);
    touches->PadTouchEvent(1, 2, 0, 7);
    EXPECT_EQ(touches->GetTouchCount(), 1);
}

// Valid cheat numbers run from 0 to 6. Outside that range activating does nothing and asking
// answers false, so neither call needs a check by its caller. Both ends of the range are tried,
// and number 3 shows that switching on others leaves it off.
TEST_F(GameObjectTest, CheatsOutsideTheSevenAreIgnored)
{
    for (int n : {-1, 7, 100}) {
        game->ActivateCheat(n, true);
        EXPECT_FALSE(game->IsThisCheatEnabled(n)) << n;
    }
    game->ActivateCheat(6, true);
    game->ActivateCheat(0, true);
    EXPECT_TRUE(game->IsThisCheatEnabled(6));
    EXPECT_TRUE(game->IsThisCheatEnabled(0));
    EXPECT_FALSE(game->IsThisCheatEnabled(3));
    game->DisableAllCheats();
    EXPECT_FALSE(game->IsThisCheatEnabled(6));
}

// The two lists number the same languages differently: "ja" is 5 in one and 1 in the other. "pt"
// has no number of its own; it shares 1 with "es" in the first list and 0 with "en" in the second.
TEST_F(GameObjectTest, LanguageIndicesFollowTheirTwoLists)
{
    struct Case
    {
        const char* language;
        int index;
        int orbnet;
    };
    const Case cases[] = {
        {"en", 0, 0}, {"es", 1, 5}, {"de", 2, 2}, {"fr", 3, 3}, {"it", 4, 4}, {"ja", 5, 1}, {"pt", 1, 0},
    };
    for (const Case& c : cases) {
        // SetLanguage writes into the text it is given, so the table's constant string is copied
        // into a writable, zero-terminated buffer first.
        char code[4] = {c.language[0], c.language[1], 0, 0};
        game->SetLanguage(code);
        EXPECT_EQ(game->GetLanguageIndex(), c.index) << c.language;
        EXPECT_EQ(game->GetLanguageIndexOrbnet(), c.orbnet) << c.language;
    }
}

// The conversion happens in place, so callers must pass a writable buffer and expect it changed; a
// string literal would not do.
TEST_F(GameObjectTest, SetLanguageUpperCasesTheCallersText)
{
    char code[4] = "fr";
    game->SetLanguage(code);
    EXPECT_STREQ(code, "FR");
    EXPECT_STREQ(game->GetLanguage(), "FR");
}

// Three-letter settings become two-letter codes in lower case. "jpn" falls back to "en", although
// SetLanguage does know "ja". One game serves all the cases, so the setting is read anew on each
// call.
TEST_F(GameObjectTest, PlatformLanguageIsDetected)
{
    struct Case
    {
        const char* setting;
        const char* language;
    };
    const Case cases[] = {
        {"fra", "fr"}, {"ger", "de"}, {"ita", "it"}, {"spa", "es"}, {"eng", "en"}, {"jpn", "en"}, {"", "en"},
    };
    for (const Case& c : cases) {
        run->SetSetting("Language", std::string(c.setting));
        EXPECT_STREQ(game->AutoDetectLanguage(), c.language) << c.setting;
    }
}

TEST_F(GameObjectTest, FirstTimeInitialisationSetsTheGameFlags)
{
    // Switched on beforehand so that finding it off afterwards proves the initialisation clears
    // cheats.
    game->ActivateCheat(2, true);
    game->InitFirstTime();
    EXPECT_TRUE(game->m_hudEnabled);
    EXPECT_FALSE(game->IsThisCheatEnabled(2));
    EXPECT_TRUE(game->m_gameKitAvailable);
    EXPECT_TRUE(game->m_os3OrLater);
    EXPECT_FALSE(game->m_bluetoothPlayAvailable);
    EXPECT_TRUE(game->m_wifiPlayOnly);
    // The four menu holders, the scales and a new profile list.
    EXPECT_NE(game->m_mainMenu, nullptr);
    EXPECT_NE(game->m_hud, nullptr);
    EXPECT_NE(game->m_inGameMenu, nullptr);
    EXPECT_NE(game->m_loadingMenu, nullptr);
    EXPECT_EQ(Statistics::GetInstance()->m_distanceScale, 0.01f);
    EXPECT_EQ(AchievementsManager::GetInstance()->m_measurementScale, 0.01f);
    EXPECT_EQ(CProfileManager::GetInstance()->LoadProfilesInfo(), 0) << "the list was created";
    EXPECT_EQ(game->m_selectedMission, 0) << "no current profile";
}

TEST_F(GameObjectTest, FirstTimeInitialisationSelectsTheCurrentProfilesLastMission)
{
    // The profile has to be in place before InitFirstTime, which is when the selected mission is
    // taken from it.
    CProfileManager::GetInstance()->m_currentProfile = new CUserProfile();
    CProfileManager::GetInstance()->m_currentProfile->m_lastMission = 6;
    game->InitFirstTime();
    EXPECT_EQ(game->m_selectedMission, 6);
}

// InitFirstTime makes the menu holders, SWFInit gives three of them their movies, and SWFDeinit
// takes these away. SWFInit answers true even when the movies are already there, while SWFDeinit
// answers false when there is nothing to release.
TEST_F(GameObjectTest, FlightMenusAreMadeOnceAndReleasedWithTheDialogueBox)
{
    game->InitFirstTime();
    EXPECT_FALSE(game->SWFDeinit()) << "nothing to release yet";
    EXPECT_TRUE(game->SWFInit());
    // Kept to compare after the second SWFInit: the same address means the movie was not loaded
    // again.
    MenuFX* hudMenus = game->m_hud->m_pMenuFX;
    ASSERT_NE(hudMenus, nullptr);
    EXPECT_NE(game->m_inGameMenu->m_pMenuFX, nullptr);
    EXPECT_NE(game->m_loadingMenu->m_pMenuFX, nullptr);
    EXPECT_EQ(game->m_mainMenu->m_pMenuFX, nullptr) << "the front end's movie is its state's";
    ASSERT_NE(game->m_hud->m_dialog, nullptr);
    EXPECT_TRUE(game->SWFInit());
    EXPECT_EQ(game->m_hud->m_pMenuFX, hudMenus) << "once until released";

    // Clearing the inputs re-centres the joystick of the HUD's active controls.
    HUDBase* controls = game->m_hud->m_joystick;
    ASSERT_NE(controls, nullptr);
    // The joystick is put into a dragged position by hand, 30 to the side of its home, so there is
    // something for ClearInputs to undo.
    controls->m_joystickActive = true;
    controls->m_knobX = controls->m_homeX + 30;
    game->ClearInputs();
    EXPECT_FALSE(controls->m_joystickActive);
    EXPECT_EQ(controls->m_knobX, controls->m_homeX);

    EXPECT_TRUE(game->SWFDeinit());
    EXPECT_EQ(game->m_hud->m_pMenuFX, nullptr);
    EXPECT_EQ(game->m_inGameMenu->m_pMenuFX, nullptr);
    EXPECT_EQ(game->m_hud->m_dialog, nullptr);
    EXPECT_EQ(game->m_hud->m_joystick, nullptr) << "the controls went with the movie";
    EXPECT_FALSE(game->SWFDeinit());
    // Nothing is expected of this call except that it copes with the joystick pointer now being
    // null.
    game->ClearInputs();
}

TEST_F(GameObjectTest, FixedAnswers)
{
    EXPECT_STREQ(game->GetName(), "Vyre");
    EXPECT_STREQ(game->GetCode(), "VYRE");
    EXPECT_STREQ(game->GetVersion(), "1.0.9");
    EXPECT_EQ(game->GetOrientation(), 1);
    EXPECT_TRUE(game->GetNeedsAccelerometer());
    EXPECT_EQ(game->GetMaxFrameRate(), 30);
    game->SetMaxFrameRate(60);
    EXPECT_EQ(game->GetMaxFrameRate(), 60);
    EXPECT_FALSE(game->UnlockTrophy(3));
}

// Event i has x = i, y = 100 + i and kind i % 3: 0 is a press, 1 a release, 2 a move. Event 7 is
// thus a release at (7, 107). The dropped event, i = 30, would have been a press, so ten presses
// delivered rather than eleven confirms the loss.
TEST_F(GameObjectTest, TouchQueueKeepsThirtyEventsInOrder)
{
    ProbeState* state = new ProbeState("A", log);
    game->SetState(state);
    std::vector<int> seen;
    state->onTouchDown = [&]() { seen.push_back(static_cast<int>(seen.size())); };
    CTouchScreen* touches = CTouchScreen::GetInstance();
    // Presses, releases and moves interleaved; x numbers them.
    for (int i = 0; i < 31; ++i) {
        if (i % 3 == 0)
            touches->PadTouchEvent(i, 100 + i, 0, static_cast<uintptr_t>(i));
        else if (i % 3 == 1)
            touches->PadUntouchEvent(i, 100 + i, static_cast<uintptr_t>(i));
        else
            touches->PadMoveEvent(i, 100 + i, static_cast<uintptr_t>(i));
    }
    ASSERT_EQ(touches->GetTouchCount(), 30) << "the 31st is dropped";
    for (int i = 0; i < 30; ++i) {
        const CMouseItem& item = touches->GetTouch(i);
        EXPECT_EQ(item.x, i);
        EXPECT_EQ(item.y, 100 + i);
        EXPECT_EQ(item.id, static_cast<uintptr_t>(i));
        EXPECT_EQ(item.kind, i % 3);
    }
    log.lines.clear();
    touches->OnUpdate(10);
    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i)
        expected.push_back(i % 3 == 0 ? "A touch" : i % 3 == 1 ? "A touch up" : "A touch moved");
    EXPECT_EQ(log.lines, expected) << "delivered in queue order, each to its operation";
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(touches->GetTouchCount(), 0);
}

// The handler empties the queue while OnUpdate is still walking through it. Of five presses the
// third clears the inputs, so the last two must not be delivered from stale entries.
TEST_F(GameObjectTest, HandlerThatClearsTheInputsDropsTheRestOfTheFrame)
{
    ProbeState* state = new ProbeState("A", log);
    game->SetState(state);
    CTouchScreen* touches = CTouchScreen::GetInstance();
    for (int i = 0; i < 5; ++i)
        touches->PadTouchEvent(i, 0, 0, 0);
    int calls = 0;
    state->onTouchDown = [&]() {
        if (++calls == 3)
            game->ClearInputs();
    };
    touches->OnUpdate(10);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(touches->GetTouchCount(), 0);
}

TEST_F(GameObjectTest, DestroyedGameAndTouchScreenLeaveTheRuntime)
{
    // The sound manager is a base of the game, and it is initialised so that its part is also torn
    // down by the delete below.
    game->CSoundManager::Init(new CSoundPackDef());
    // Called only so that there is a touch screen to delete.
    CTouchScreen::GetInstance();
    delete game;
    game = nullptr;
    delete CTouchScreen::PeekInstance();
    // Entries left behind would be called here (the sanitizer build sees them).
    Device* device = Device::GetInstance();
    device->UpdateUpdateables(10);
    device->OnInterrupt();
    device->OnResume();
    EXPECT_EQ(VyreGame::GetInstance(), nullptr);
}

// The queue is emptied even with nobody to receive it, so old touches cannot reach a state that is
// set later.
TEST_F(GameObjectTest, TouchesWithoutAStateAreDropped)
{
    CTouchScreen* touches = CTouchScreen::GetInstance();
    touches->PadTouchEvent(1, 1, 0, 0);
    touches->OnUpdate(10);
    EXPECT_EQ(touches->GetTouchCount(), 0);
}

} // namespace
