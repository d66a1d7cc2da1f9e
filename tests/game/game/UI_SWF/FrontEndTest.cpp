// The front end in the running application on the headless host: the movie
// "VYREmenu.swf" as the build writes it, its states, and what the splash, the
// main menu, the dialogs, the options, the initial settings and the profile
// screen do with the fscommands their buttons send.
#include "FrontEndRun.h"
#include "bai/SoundTestSupport.h"

#include "game/UI_SWF/LevelSelectionMenu.h"
#include "game/UI_SWF/SWFAchievementsMenu.h"
#include "game/UI_SWF/SWFBriefing.h"
#include "game/UI_SWF/SWFHangarMenu.h"
#include "game/UI_SWF/SWFIGPMenu.h"
#include "game/UI_SWF/SWFInfoMenus.h"
#include "game/UI_SWF/SWFMainMenu.h"
#include "game/UI_SWF/SWFMultiplayerMenus.h"
#include "game/UI_SWF/SWFWeaponsMenu.h"
#include "game/UI_SWF/SWFOptionsMenu.h"
#include "game/UI_SWF/SWFProfileMenu.h"
#include "GameStates/GSLoadLevel.h"
#include "game/Profiles/CUserProfile.h"
#include "flash/movie_def_impl.h"
#include "flash/root.h"
#include "menufx/MenuFX.h"

#include "CLoadingIndicator.h"
#include "CSoundPackDef.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Adds two shortcuts to FrontEndRun, which supplies the run and the helpers the tests share. A
// test calls Start, moves the front end with fscommands (Press) or screen taps (Tap), and reads
// the outcome from the top of the menu stack, the clips' visibility and texts, and the game's
// singletons. Menu() and Holder() are used only after Start. Where the effect of a single command
// matters before another frame runs, the test calls OnFSCommand on the menu directly and then
// checks.
class FrontEndTest : public FrontEndRun
{
protected:
    // The flag becomes the number StartFrontEnd takes: true gives 0 and false gives -1. After
    // Start(false) the profile manager's current index is -1, which is how a test gets a run with
    // no active profile.
    void Start(bool withProfile = true) { StartFrontEnd(withProfile ? 0 : -1); }
    // The object that owns the table m_states; each state in it points back to this object through
    // m_holder.
    SWFMainMenu* Holder() { return Game()->m_mainMenu; }
};

// Checks the state table entry by entry against kStateNames, then what the first entry leaves on
// the screen: one state on the stack and the backdrops still hidden.
TEST_F(FrontEndTest, TheMovieHoldsEveryStateInOrderAndTheFirstEntryOpensTheSplash)
{
    Start();
    ASSERT_NE(Menu(), nullptr);
    // Fatal on purpose: the loop below indexes m_states up to kStateCount, so a shorter table
    // would be read past its end.
    ASSERT_EQ(Holder()->m_states.size(), size_t(SWFMainMenu::kStateCount));
    for (int i = 0; i < SWFMainMenu::kStateCount; ++i) {
        AbstractMenu* state = Holder()->m_states[i];
        EXPECT_STREQ(state->GetName(), SWFMainMenu::kStateNames[i]);
        EXPECT_NE(state->GetCharacter(), nullptr) << state->GetName() << " is a clip of the movie";
        // The back pointer has to be the same object that holds the table, otherwise a state would
        // act on another menu's stack.
        EXPECT_EQ(state->m_holder, Holder());
    }
    EXPECT_EQ(Top(), "btnSplashMenu");
    EXPECT_EQ(Menu()->GetStackSize(), 1);
    EXPECT_FALSE(Menu()->IsVisible("BG"));
    EXPECT_FALSE(Menu()->IsVisible("BGLines"));
    EXPECT_FALSE(Menu()->IsVisible("MainMenu")) << "states are hidden until pushed";
}

// Each state is made of the class meant for its name, whatever line of the list the
// name stands on: the names are looked up here, not taken by position.
TEST_F(FrontEndTest, EachStateIsMadeOfTheClassItsNameCallsFor)
{
    // The values are type_index because a type_info cannot be copied into a container.
    // AbstractMenu stands for the states that have no class of their own, and two pairs share a
    // class: both MultiplayerCreate screens and both scoreboards. A new state needs a row here, or
    // the lookup below fails.
    const std::map<std::string, std::type_index> classes = {
        {"btnSplashMenu", typeid(SplashMenu)},
        {"MainMenu", typeid(MainMenu)},
        {"QuestionMenu", typeid(MMQuestionMenu)},
        {"AlertMenu", typeid(MMAlertMenu)},
        {"ProfileMenu", typeid(ProfileMenu)},
        {"waitingMenu", typeid(AbstractMenu)},
        {"QuestionMenu2", typeid(MMTwitterMenu)},
        {"Info", typeid(InfoMenu)},
        {"helpMenu", typeid(HelpMenu)},
        {"HangarMenu", typeid(HangarMenu)},
        {"levelSelection", typeid(LevelSelectionMenu)},
        {"back_next", typeid(BackNext)},
        {"WeaponsPacksMenu", typeid(WeaponsMenu)},
        {"levelObjectives", typeid(LevelObjectivesMenu)},
        {"Arrows", typeid(ArrowsMenu)},
        {"Option", typeid(OptionsMenu)},
        {"achievMenu", typeid(AchievementsMenu)},
        {"MultiplayerMenu", typeid(MultiplayerMenu)},
        {"MultiplayerSelectCommLocal", typeid(MultiplayerSelectCommLocal)},
        {"MultiplayerSelectCreateJoin", typeid(MultiplayerSelectCreateJoin)},
        {"MultiplayerCreate1", typeid(MultiplayerCreate)},
        {"MultiplayerCreate2", typeid(MultiplayerCreate)},
        {"MultiplayerJoin", typeid(MultiplayerJoin)},
        {"MultiplayerJoinWaitingRoom", typeid(MultiplayerJoinWaitingRoom)},
        {"MultiplayerServerWaitingRoom", typeid(MultiplayerServerWaitingRoom)},
        {"MultiScoreboard", typeid(MultiplayerScoreBoard)},
        {"MultiDeathMatchScoreboard", typeid(MultiplayerScoreBoard)},
        {"MultiplayerOnLinelogin", typeid(MultiplayerOnlineLogin)},
        {"MultiplayerOnLineLobby", typeid(AbstractMenu)},
        {"MultiOnLineLeaderboard", typeid(AbstractMenu)},
        {"MultiplayerOnLineServerWaitingRoom", typeid(AbstractMenu)},
        {"MultiplayerOnLineJoinWaitingRoom", typeid(AbstractMenu)},
        {"MultiInviteFriend", typeid(AbstractMenu)},
        {"geoeye", typeid(GeoEye1Menu)},
        {"ikonos", typeid(IkonosMenu)},
        {"geoeyeMenu", typeid(GeoEyeMenu)},
        {"geoeyeAbout", typeid(GeoEyeAboutMenu)},
        {"aboutVyre", typeid(AboutVyreMenu)},
        {"SCROLL_UPDOWN", typeid(AbstractMenu)},
        {"levelBriefing", typeid(SWFBriefing)},
        {"initialSettings", typeid(InitialSettings)},
        {"IGPMenu", typeid(IGPMenu)},
    };
    Start();
    // Collects the names seen so far; insert reports false in its second member when a name comes
    // up again.
    std::set<std::string> registered;
    for (AbstractMenu* state : Holder()->m_states) {
        ASSERT_NE(state, nullptr);
        const std::string name = state->GetName();
        EXPECT_TRUE(registered.insert(name).second) << name << " is registered twice";
        const auto meant = classes.find(name);
        ASSERT_NE(meant, classes.end()) << name << " is no state of the front end";
        // typeid on the dereferenced pointer gives the class the object was made as, not the
        // pointer's type. The match is exact, so a state made as a plain AbstractMenu fails where
        // a derived class is meant, and a derived class fails where AbstractMenu is meant.
        EXPECT_EQ(std::type_index(typeid(*state)), meant->second) << name << " is made as " << typeid(*state).name();
    }
    // Every registered name was found in the map and none came twice, so equal sizes mean the two
    // sets of names are the same and no row of the map is left without a state.
    EXPECT_EQ(registered.size(), classes.size());
}

// Taps on the movie's own buttons: the splash is one button as a whole.
TEST_F(FrontEndTest, TapsOnTheSplashAndOnPlayOpenTheMainMenuAndTheLevelSelection)
{
    Start();
    Tap(400, 240);
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_TRUE(Menu()->IsVisible("BG"));
    EXPECT_TRUE(Menu()->IsVisible("BGLines"));
    Tap(260, 124);
    EXPECT_EQ(Top(), "levelSelection");
    EXPECT_FALSE(Menu()->IsVisible("MainMenu")) << "the common push hides the state that pushed";
}

// Reading the movie decodes none of its pictures: each screen decodes those it
// shows when it first draws them (the mission cards on the screen with the level
// selection), never the whole movie's; the backdrop of the screens after the title
// is decoded while the title waits.
TEST_F(FrontEndTest, PicturesDecodeWhenTheirScreenFirstShowsThem)
{
    Start();
    ASSERT_NE(Menu()->GetRoot(), nullptr);
    // The counting functions belong to the concrete definition, so the general one taken from the
    // root is cast first and checked for null before use.
    flash::movie_def_impl* def = flash::cast_to<flash::movie_def_impl>(Menu()->GetRoot()->get_movie_definition());
    ASSERT_NE(def, nullptr);
    // The two counts, decoded and not yet decoded, add up to all the pictures of the movie. The
    // sum is taken once at the start, as only the split between them moves while screens are
    // shown.
    const int total = def->count_bitmaps(true) + def->count_bitmaps(false);
    EXPECT_GE(total, 40) << "the hangar's aircraft, the mission cards and the backdrops";
    RunFrames(3);
    const int title = def->count_bitmaps(true);
    EXPECT_EQ(title, 1) << "the backdrop, while the title waits";
    Tap(400, 240);
    ASSERT_EQ(Top(), "MainMenu");
    RunFrames(3);
    const int mainMenu = def->count_bitmaps(true);
    EXPECT_EQ(mainMenu, title) << "the main menu draws the backdrop decoded ahead";
    Tap(260, 124);
    ASSERT_EQ(Top(), "levelSelection");
    RunFrames(5);
    // The count runs over the whole movie and includes the backdrop, so the main menu's figure is
    // taken off to leave only what the level selection added.
    const int cards = def->count_bitmaps(true) - mainMenu;
    EXPECT_GE(cards, 1) << "the cards on the screen";
    EXPECT_LT(cards, 14) << "the cards off the screen stay undecoded";
    // An upper bound on everything decoded so far, not just the cards: with 40 pictures in total,
    // at most 19 may be decoded at this point.
    EXPECT_LT(def->count_bitmaps(true), total / 2);
}

// A second entry opens the main menu and acts on one return flag at most.
TEST_F(FrontEndTest, LaterEntriesOpenTheMainMenuAndActOnOneReturnFlag)
{
    // One row is the three return flags before the entry, the states expected on the stack, and
    // the same flags after the entry.
    struct Case
    {
        int levelSelection;
        bool about, multiplayer;
        std::vector<std::string> stack;
        int levelAfter;
        bool aboutAfter, multiplayerAfter;
    };
    // The rows fix an order of precedence: the level selection wins over the about screen, which
    // wins over the multiplayer screen. Only the flag acted on is cleared. In the third row all
    // three are set, the level selection opens, and the other two stay set for a later entry; in
    // the fourth the about screen opens and the multiplayer flag survives.
    const Case cases[] = {
        {0, false, false, {"MainMenu"}, 0, false, false},
        {1, false, false, {"MainMenu", "levelSelection"}, 0, false, false},
        {1, true, true, {"MainMenu", "levelSelection"}, 0, true, true},
        {0, true, true, {"MainMenu", "aboutVyre"}, 0, false, true},
        {0, false, true, {"MainMenu", "MultiplayerSelectCreateJoin"}, 0, false, false},
    };
    Start();
    // All rows share one run, so each sets all three flags itself rather than rely on what the row
    // before left. They are set before Enter, since it is the entry that acts on them.
    for (const Case& c : cases) {
        Game()->m_afterDebriefingChoice = c.levelSelection;
        Game()->m_campaignFinished = c.about;
        Game()->m_multiplayerEnded = c.multiplayer;
        Enter(new GSMenuSWF());
        // Gathered in the order of m_states, not in the order of pushing, so the names in a row
        // must follow the table's order. Which state is really on top is checked separately
        // through Top().
        std::vector<std::string> stack;
        for (AbstractMenu* state : Holder()->m_states)
            if (Menu()->IsStateInStack(state))
                stack.push_back(state->GetName());
        EXPECT_EQ(stack, c.stack);
        EXPECT_EQ(Top(), c.stack.back());
        EXPECT_EQ(Game()->m_afterDebriefingChoice, c.levelAfter);
        EXPECT_EQ(Game()->m_campaignFinished, c.aboutAfter);
        EXPECT_EQ(Game()->m_multiplayerEnded, c.multiplayerAfter);
        EXPECT_TRUE(Menu()->IsVisible("BG"));
        if (c.stack.size() > 1) {
            EXPECT_FALSE(Menu()->IsVisible("MainMenu")) << "hidden under the screen pushed over it";
        }
    }
}

// Blocks the inputs by hand and looks at the music on both sides of the moment the block runs out.
TEST_F(FrontEndTest, TheSplashStartsItsMusicOnlyOnceInputsAreTaken)
{
    Start();
    Game()->StopMusic();
    // A block of 3 is still in force after the two frames below, so the title music must not have
    // begun. The three frames after that make five in all, which outlasts the block.
    Game()->SetInputBlockCounter(3);
    RunFrames(2);
    EXPECT_NE(Game()->GetCurrentMusic(), musicrow::kTitle);
    RunFrames(3);
    EXPECT_EQ(Game()->GetCurrentMusic(), musicrow::kTitle);
}

// Choosing a mission stops the menus' music as the loading starts: it fades out
// over a few milliseconds, where it ended on a step a speaker clicks on.
TEST_F(FrontEndTest, TheMenuMusicFadesOutWhenTheLoadingStopsIt)
{
    // The title's music a steady tone (sox), loud enough that a cut would be a click.
    const std::filesystem::path folder = std::filesystem::path(run->home()) / "sound";
    // The tone is put in the run's home before Start, because the title's music begins in the
    // frames that follow.
    std::filesystem::create_directories(folder);
    // Fatal if the tone cannot be made: the thresholds below are worked out for a steady 300 Hz
    // sine and mean nothing for other music.
    ASSERT_TRUE(soundtest::MakeAdpcm((folder / "m_title.msadpcm").string(), 22050, 1, "20", "sine 300"));
    Start();
    RunFrames(60);
    ASSERT_EQ(Game()->GetCurrentMusic(), musicrow::kTitle);
    // A reference, not a copy: the capture goes on growing while frames run, and the loops below
    // read what was added after the stop.
    const std::vector<int16_t>& audio = run->capturedAudio();
    // The index of the first sample captured after the loading starts. The check that it is above
    // 2048 keeps the window below from starting before the capture does.
    const size_t stoppedAt = audio.size();
    ASSERT_GT(stoppedAt, 2048u);
    int level = 0;
    // Takes the loudest of the last 2048 samples, about 93 ms at 22050 samples a second. A 300 Hz
    // tone repeats every 73.5 samples, so the window holds many whole waves and is sure to meet a
    // peak.
    for (size_t i = stoppedAt - 2048; i < stoppedAt; ++i)
        level = std::max(level, std::abs(int(audio[i])));
    ASSERT_GT(level, 1000) << "the music sounds before the loading";
    Enter(new GSLoadLevel());
    RunFrames(100);
    // The first run of 10 ms of silence after the stop, and the samples before it.
    size_t zeros = 0, silentFrom = audio.size();
    // silentFrom starts at audio.size(), which stands for not found, and the loop ends as soon as
    // it changes. The count of zeros restarts at each sample that is not zero, so a lone zero
    // where the tone crosses the middle does not pass for silence.
    for (size_t i = stoppedAt; i < audio.size() && silentFrom == audio.size(); ++i) {
        zeros = audio[i] == 0 ? zeros + 1 : 0;
        // The run is noticed at its last sample, so its start is worked back: if the 220th zero is
        // at index 1219, the silence began at 1219 + 1 - 220 = 1000.
        if (zeros == 220)
            silentFrom = i + 1 - zeros;
    }
    ASSERT_LT(silentFrom, audio.size()) << "the music stopped";
    int largestStep = 0;
    // The end includes silentFrom itself, so the step from the last sounding sample to the first
    // silent one is measured too. Reading audio[i - 1] at the start is in range because stoppedAt
    // is above 2048.
    for (size_t i = stoppedAt; i < silentFrom + 1; ++i)
        largestStep = std::max(largestStep, std::abs(int(audio[i]) - int(audio[i - 1])));
    int lastOnes = 0;
    // Looks at up to ten samples before the silence, but never at samples from before the stop. If
    // the silence began right at stoppedAt the range is empty and lastOnes stays 0; the largest
    // step then still shows the cut, since its first step begins at the sample before stoppedAt.
    for (size_t i = silentFrom - std::min<size_t>(silentFrom - stoppedAt, 10); i < silentFrom; ++i)
        lastOnes = std::max(lastOnes, std::abs(int(audio[i])));
    // The limit follows the measured loudness: with a level of 10000 the last samples must stay
    // below 500.
    EXPECT_LT(lastOnes, level / 20) << "the music's last samples are faded, not cut at " << level;
    // The tone itself moves by at most about level / 7 from one sample to the next.
    EXPECT_LT(largestStep, level / 5) << "no step into the silence";
}

// Follows the question from the exit button to its answer. The dialog closes itself, and the main
// menu that opened it gets the answer as an AlertClosed command; only the main menu turns that
// answer into a request to end.
TEST_F(FrontEndTest, QuittingAsksFirstAndOnlyYesEndsTheApplication)
{
    Start();
    Press({{"PushMenu", "MainMenu"}});
    ASSERT_EQ(Top(), "MainMenu");
    Press({{"PlaySound", "sfx_menu_back"}, {"OnRelease", "btnExit"}});
    ASSERT_EQ(Top(), "QuestionMenu");
    EXPECT_TRUE(Menu()->IsVisible("MainMenu")) << "drawn under the question";
    EXPECT_EQ(Text("QuestionMenu.container.text"), "Quit the game?");
    EXPECT_EQ(Text("QuestionMenu.container.btnYes.text"), "Yes");
    EXPECT_EQ(Text("QuestionMenu.container.btnNo.text"), "No");
    // The dialog goes with the answer, before a frame of the menu under it is drawn.
    Menu()->OnFSCommand("OnRelease", "NO");
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_FALSE(Menu()->IsVisible("QuestionMenu"));
    // Lets a frame pass before looking, so that a request made on the next update would be seen as
    // well.
    RunFrames(1);
    EXPECT_FALSE(run->terminateRequested());
    // Only an answer containing YES ends it.
    Menu()->GetState("MainMenu")->OnFSCommand("AlertClosed", "MAYBE");
    EXPECT_FALSE(run->terminateRequested());
    // The question is asked anew after the refusal, which shows that a NO leaves the main menu
    // able to ask again.
    Press({{"OnRelease", "btnExit"}});
    Press({{"OnRelease", "YES"}});
    EXPECT_TRUE(run->terminateRequested());
}

// Covers the three kinds of dialog in one run. Each part ends on MainMenu, which the next part
// needs under its own dialog.
TEST_F(FrontEndTest, DialogsWithoutOwnerCloseAndTheShareQuestionFillsItsTexts)
{
    Start();
    Press({{"PushMenu", "MainMenu"}});
    auto* question = State<MMQuestionMenu>("QuestionMenu");
    ASSERT_NE(question, nullptr);
    // The null pointer means no state waits for the answer. YES then has nobody to go to, and the
    // dialog must still leave the stack.
    question->ShowAlert("Sure?", nullptr);
    ASSERT_EQ(Top(), "QuestionMenu");
    Press({{"OnRelease", "YES"}});
    EXPECT_EQ(Top(), "MainMenu");

    auto* alert = State<MMAlertMenu>("AlertMenu");
    ASSERT_NE(alert, nullptr);
    alert->ShowAlert("Saved", "OK", nullptr);
    ASSERT_EQ(Top(), "AlertMenu");
    EXPECT_EQ(Text("AlertMenu.AlertMessage.text"), "Saved");
    EXPECT_EQ(Text("AlertMenu.btnAlertOk.text"), "OK");
    // The alert stays up for a button name that is not its own, so a stray release cannot dismiss
    // a message unread.
    Press({{"OnRelease", "somethingElse"}});
    EXPECT_EQ(Top(), "AlertMenu") << "only its own button closes it";
    Press({{"OnRelease", "btnAlertOk"}});
    EXPECT_EQ(Top(), "MainMenu");

    // This question is pushed by its name with no ShowAlert, so its texts have to be filled in by
    // the state itself. Its buttons send btnYes and btnNo, where the other question sends YES and
    // NO.
    Press({{"PushMenu", "QuestionMenu2"}});
    ASSERT_EQ(Top(), "QuestionMenu2");
    EXPECT_EQ(Text("QuestionMenu2.container.text"), "Tell your friends about Vyre?");
    EXPECT_EQ(Text("QuestionMenu2.container.btnYes.text"), "Yes");
    Press({{"OnRelease", "btnYes"}});
    EXPECT_EQ(Top(), "QuestionMenu2") << "sharing leaves the question up";
    Press({{"OnRelease", "btnNo"}});
    EXPECT_EQ(Top(), "MainMenu");
}

// The first run: the splash's push opens the profile screen with its keyboard.
TEST_F(FrontEndTest, TheFirstRunTypesANameThatCreatesTheFirstProfile)
{
    Start(false);
    ASSERT_EQ(CProfileManager::GetInstance()->m_currentIndex, -1);
    // The command asks for the main menu, but with no active profile the profile screen is what
    // opens.
    Press({{"PushMenu", "MainMenu"}});
    ASSERT_EQ(Top(), "ProfileMenu");
    auto* profile = State<ProfileMenu>("ProfileMenu");
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->m_firstRun);
    EXPECT_FALSE(profile->m_autoEdit) << "used once";
    EXPECT_TRUE(profile->m_editing);
    flash::character* keys = Menu()->Find("ProfileMenu.Keyboard_Editname.keyboard_movie");
    ASSERT_NE(keys, nullptr);
    // The world matrix holds its vertical offset in twips, 20 to a pixel, so 9600 would be 480
    // pixels. An offset below that places the keyboard's origin above the lower edge of the
    // screen.
    EXPECT_LT(keys->get_world_matrix().m_[1][2] / 20.0f, 480.0f) << "the keyboard is open";
    flash::character* enter = Menu()->Find("ProfileMenu.Keyboard_Editname.keyboard_movie.btnEditName_Enter");
    ASSERT_NE(enter, nullptr);
    // Frames are counted from 0, so the last one is the frame count less one. The button's last
    // frame shows it switched off and frame 0 shows it switched on.
    EXPECT_EQ(enter->get_current_frame(), enter->get_frame_count() - 1) << "Enter is off for an empty name";

    struct Key
    {
        const char* command;
        std::string name;
    };
    // The rows run on from each other, each giving the name after all keys so far. Delete on an
    // empty name does nothing; a small letter, a space on an empty name and a key of two letters
    // are refused. Only K and L remain at the end, giving KL.
    const Key keysTyped[] = {
        {"keyPressed_Delete", ""}, {"keyPressed_A", "A"}, {"keyPressed_Delete", ""}, {"keyPressed_a", ""},
        {"keyPressed_Space", ""},  {"keyPressed_AB", ""}, {"keyPressed_K", "K"},     {"keyPressed_L", "KL"},
    };
    for (const Key& k : keysTyped) {
        Press({{k.command, ""}});
        EXPECT_EQ(profile->m_name, k.name) << k.command;
        EXPECT_EQ(Text("mcPlayerName.text"), k.name) << k.command;
    }
    EXPECT_EQ(enter->get_current_frame(), 0) << "Enter is on for a valid name";
    for (const char* letter : {"M", "N", "O", "P", "Q", "R", "S", "T"}) {
        Menu()->OnFSCommand((std::string("keyPressed_") + letter).c_str(), "");
    }
    EXPECT_EQ(profile->m_name, "KLMNOPQRST") << "ten letters at most";
    // As long as the name is being edited there is no way on; the button appears once Enter has
    // made the profile.
    EXPECT_FALSE(Menu()->IsVisible("ProfileMenu.btnNext"));

    Press({{"keyPressed_Enter", ""}});
    CProfileManager* profiles = CProfileManager::GetInstance();
    EXPECT_EQ(profiles->m_currentIndex, 0);
    ASSERT_NE(profiles->GetCurrentProfile(), nullptr);
    EXPECT_STREQ(profiles->GetCurrentProfile()->m_name.c_str(), "KLMNOPQRST");
    // Reads the profile back from its file into a new object, so the check covers what was written
    // and not just what the manager holds in memory. Load gives the number of bytes read, which
    // must be the full size of the file.
    CUserProfile saved;
    ASSERT_EQ(saved.Load("Profile_0"), int(CUserProfile::FILE_SIZE));
    EXPECT_STREQ(saved.m_name.c_str(), "KLMNOPQRST");
    EXPECT_FALSE(profile->m_editing);
    EXPECT_TRUE(Menu()->IsVisible("ProfileMenu.btnNext"));
    // On the first run there is no earlier screen to return to, so only the way forward is
    // offered.
    EXPECT_FALSE(Menu()->IsVisible("ProfileMenu.btnBack"));
    EXPECT_EQ(Text("mcPercentGame.text"), "0%");
    EXPECT_EQ(Text("btnEditName.text"), "Edit name");

    // Leaving for the main menu is what ends the first run; the visit that follows therefore shows
    // the back button in place of the next one.
    Press({{"PlaySound", "sfx_menu_select"}, {"PushMenu", "MainMenu"}});
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_FALSE(profile->m_firstRun);
    Press({{"PushMenu", "ProfileMenu"}});
    EXPECT_TRUE(Menu()->IsVisible("ProfileMenu.btnBack")) << "later visits go back";
    EXPECT_FALSE(Menu()->IsVisible("ProfileMenu.btnNext"));
    EXPECT_EQ(Text("mcPlayerName.text"), "KLMNOPQRST");
}

// Sets full progress by hand, refuses the reset once and accepts it once, reading the percentages
// after each answer.
TEST_F(FrontEndTest, ResettingAProfileAsksAndFullProgressShowsFullBars)
{
    Start();
    // This pointer is good only until the profile screen gets the focus, which is why it is
    // fetched again below before anything is written through it.
    CUserProfile* current = CProfileManager::GetInstance()->GetCurrentProfile();
    ASSERT_NE(current, nullptr);
    Press({{"PushMenu", "MainMenu"}, {"PushMenu", "ProfileMenu"}});
    ASSERT_EQ(Top(), "ProfileMenu");
    auto* profile = State<ProfileMenu>("ProfileMenu");
    // GotFocus reads the profile list again: the profile is the manager's new one.
    current = CProfileManager::GetInstance()->GetCurrentProfile();
    // Zero means not locked, so clearing both arrays opens every mission and every aircraft. The
    // sizeof covers the whole array because the members are arrays; on a pointer it would clear
    // only a few bytes.
    std::memset(current->m_missionLocked, 0, sizeof current->m_missionLocked);
    std::memset(current->m_aircraftLocked, 0, sizeof current->m_aircraftLocked);
    for (Achievement& a : AchievementsManager::GetInstance()->m_achievements)
        a.unlocked = 1;
    // The data was changed behind the screen's back, so the bars have to be worked out again by
    // hand.
    profile->UpdateBars();
    for (const char* text : {"mcPercentGame.text", "mcPercentUnlocks.text", "mcPercentAchiev.text"})
        EXPECT_EQ(Text(text), "100%") << text;
    // This bar's frame number is its percentage: frame 100 is a full bar, and frame 0 an empty
    // one.
    EXPECT_EQ(Menu()->Find("mcBarGame")->get_current_frame(), 100);

    Press({{"ResetProfile", ""}});
    ASSERT_EQ(Top(), "QuestionMenu");
    EXPECT_EQ(Text("QuestionMenu.container.text"), "Reset this profile's progress?");
    Press({{"OnRelease", "NO"}});
    ASSERT_EQ(Top(), "ProfileMenu");
    EXPECT_EQ(Text("mcPercentUnlocks.text"), "100%") << "NO changes nothing";
    // A mission other than the first is chosen beforehand, so that the return to 0 after the reset
    // can be seen.
    Game()->m_selectedMission = 5;
    // The order matters: the first command opens the question, and the second is then taken by
    // that question as its answer.
    Press({{"ResetProfile", ""}, {"OnRelease", "YES"}});
    ASSERT_EQ(Top(), "ProfileMenu");
    for (const char* text : {"mcPercentGame.text", "mcPercentUnlocks.text"})
        EXPECT_EQ(Text(text), "0%") << text;
    EXPECT_EQ(Game()->m_selectedMission, 0);
}

// Builds a profile list on disk that has two used slots and no current one, then opens the profile
// screen on it.
TEST_F(FrontEndTest, WithProfilesButNoneActiveTheHighestUsedSlotIsShown)
{
    Start(false);
    CProfileManager* profiles = CProfileManager::GetInstance();
    // The slots are apart and neither is 0, so showing the first slot or the first used one would
    // fail. The two names tell which file was read.
    for (int slot : {2, 7}) {
        ASSERT_EQ(profiles->AddProfile(nullptr, slot), slot);
        CUserProfile named;
        named.m_name = slot == 2 ? "LOW" : "HIGH";
        ASSERT_EQ(named.Save(profiles->GetProfileInfo(slot)->fileName), int(CUserProfile::FILE_SIZE));
    }
    // The profile screen reads the list again when it gets the focus, so the two new slots must be
    // saved before the push or they would not be found.
    ASSERT_EQ(profiles->SaveProfilesInfo(), 0);
    Press({{"PushMenu", "ProfileMenu"}});
    ASSERT_EQ(Top(), "ProfileMenu");
    EXPECT_EQ(State<ProfileMenu>("ProfileMenu")->m_shownSlot, 7);
    EXPECT_EQ(Text("mcPlayerName.text"), "HIGH");
    EXPECT_FALSE(Menu()->IsVisible("ProfileMenu.btnBack")) << "no active profile";
}

// What each options switch changes, as a table.
TEST_F(FrontEndTest, EachOptionSwitchTogglesItsOwnSettingOnly)
{
    Start();
    Press({{"PushMenu", "MainMenu"}, {"PushMenu", "Option"}});
    ASSERT_EQ(Top(), "Option");
    CSettings* settings = CSettings::GetInstance();
    // The positions in this list are what the changed column of the table counts from: 0 is the X
    // axis and 6 the subtitles. A setting added in the middle would shift the rows after it.
    auto snapshot = [&]() {
        return std::vector<bool>{settings->GetInvertX(),         settings->GetInvertY(), settings->GetAutoTarget(),
                                 settings->GetReorientation(),   settings->GetBloom(),   settings->IsVoiceEnabled(),
                                 settings->AreSubtitlesEnabled()};
    };
    struct Case
    {
        const char* word;
        int changed; // index in the snapshot, -1 none
        const char* text;
    };
    // The last two rows are words close to a real one. They show that the word must match exactly,
    // capitals included: subs switches the subtitles, while Subs and sub change nothing.
    const Case cases[] = {
        {"AxisX", 0, "Option.controlBoard.controlBoardIn.controlScroll.mcOn_OffX.text"},
        {"AxisY", 1, "Option.controlBoard.controlBoardIn.controlScroll.mcOn_OffY.text"},
        {"AutoT", 2, "Option.advancedBoard.AdvancedBoardIn.mcOn_OffTargeting.text"},
        {"ReOrientation", 3, "Option.advancedBoard.AdvancedBoardIn.mcOn_OffReorientation.text"},
        {"Bloom", 4, "Option.advancedBoard.AdvancedBoardIn.bloomOption.mcOn_OffBloom.text"},
        {"voices", 5, "Option.soundBoard.soundBoardIn.mcOn_OffVoices.text"},
        {"subs", 6, "Option.soundBoard.soundBoardIn.mcOn_OffSubtitles.text"},
        {"Subs", -1, nullptr},
        {"sub", -1, nullptr},
    };
    // The expected list is a copy taken before the press with a single entry flipped. Comparing
    // the whole list afterwards also catches a switch that changes a second setting.
    for (const Case& c : cases) {
        std::vector<bool> expected = snapshot();
        if (c.changed >= 0)
            expected[c.changed] = !expected[c.changed];
        Press({{"switch", c.word}});
        EXPECT_EQ(snapshot(), expected) << c.word;
        // The text is null in just the rows whose index is -1, so this test also keeps
        // expected[c.changed] from being read at -1.
        if (c.text) {
            EXPECT_EQ(Text(c.text), expected[c.changed] ? "ON" : "OFF") << c.word;
        }
    }
    // The reorientation switch must reach the device as well as the settings. By now it has been
    // flipped once, so the two agree only if the change was passed on.
    EXPECT_EQ(Device::GetInstance()->GetAutoDetectLandscapeOrientation(), settings->GetReorientation());
    EXPECT_FALSE(Menu()->IsVisible("bloomOption")) << "bloom is not offered";
}

// First the tabs, then the control switch there and back, with the rows that depend on the scheme
// checked on each side.
TEST_F(FrontEndTest, TabsShowTheirBoardAndTheControlSwitchChangesTheScheme)
{
    Start();
    Press({{"PushMenu", "MainMenu"}, {"PushMenu", "Option"}});
    const char* boards[] = {"Option.soundBoard", "Option.controlBoard", "Option.advancedBoard", "Option.languageBoard"};
    Press({{"ChangeOption", "btnControl"}});
    for (const char* board : boards)
        EXPECT_EQ(Menu()->IsVisible(board), std::string(board) == "Option.controlBoard") << board;
    // A name that is no tab hides all four boards; the one shown before does not stay up.
    Press({{"ChangeOption", "btnNothing"}});
    for (const char* board : boards)
        EXPECT_FALSE(Menu()->IsVisible(board)) << board;

    // Scheme 0 is tilt and scheme 3 the joystick, and the switch goes back and forth between these
    // two. The scheme is kept in both Controls and CSettings, so both are read after the change.
    ASSERT_EQ(Controls::GetInstance()->GetControlType(), 0);
    Press({{"switch", "control"}});
    EXPECT_EQ(Controls::GetInstance()->GetControlType(), 3);
    EXPECT_EQ(CSettings::GetInstance()->GetControlType(), 3);
    // Sensitivity belongs to tilting only: with the joystick its value is emptied and both its bar
    // and its label are hidden.
    EXPECT_EQ(Text("Option.controlBoard.controlBoardIn.controlScroll.mcSesibility.text"), "");
    EXPECT_EQ(Text("Option.controlBoard.controlBoardIn.controlScroll.mcControlSwitch.text"), "Controls: joystick");
    EXPECT_FALSE(Menu()->IsVisible("Option.controlBoard.controlBoardIn.controlScroll.barAccel"));
    EXPECT_FALSE(Menu()->IsVisible("Option.controlBoard.controlBoardIn.controlScroll.txtSensitivity"))
        << "no label left over a missing bar";
    Press({{"switch", "control"}});
    EXPECT_EQ(Controls::GetInstance()->GetControlType(), 0);
    EXPECT_TRUE(Menu()->IsVisible("Option.controlBoard.controlBoardIn.controlScroll.txtSensitivity"));
    // The value is shown without its fraction, as the conversion to int cuts it off: 2.5 reads as
    // 2.
    EXPECT_EQ(Text("Option.controlBoard.controlBoardIn.controlScroll.mcSesibility.text"),
              std::to_string(int(CSettings::GetInstance()->GetSensibility())))
        << "the value alone beside the bar: the label is at the row's left";
    EXPECT_EQ(Text("Option.controlBoard.controlBoardIn.controlScroll.mcControlSwitch.text"), "Controls: tilt");
}

// The options open on their first tab with their bars filled, and the credits show,
// as their screen is pushed, not a frame later.
TEST_F(FrontEndTest, TheOptionsBoardAndTheCreditsShowAsTheirScreenIsPushed)
{
    Start();
    Press({{"PushMenu", "MainMenu"}});
    // Set before the push, because the bars take their values as the screen opens.
    Game()->SetMasterSoundVolume(0.5f);
    // Sent straight to the menu, with no frame run before the checks, so a board or a bar set up
    // only on the next update would fail here.
    Menu()->OnFSCommand("PushMenu", "Option");
    ASSERT_EQ(Top(), "Option");
    for (const char* board :
         {"Option.soundBoard", "Option.controlBoard", "Option.advancedBoard", "Option.languageBoard"})
        EXPECT_EQ(Menu()->IsVisible(board), std::string(board) == "Option.soundBoard") << board;
    EXPECT_EQ(Menu()->Find("Option.soundBoard.soundBoardIn.barSFX")->get_current_frame(), 48)
        << "the effects' bar filled to its 50 %";
    // The options are taken off first, so Info stands over the main menu, and the credits are then
    // pushed over Info.
    Press({{"PopMenu", ""}, {"PushMenu", "Info"}});
    Menu()->OnFSCommand("PushMenu", "aboutVyre");
    ASSERT_EQ(Top(), "aboutVyre");
    EXPECT_TRUE(Menu()->IsVisible("aboutVyre.aboutVyreScroll"));
}

// Drags of the bars clamp; without a measured span they move nothing.
TEST_F(FrontEndTest, BarsClampTheirDragsAndAnUnmeasuredSpanMovesNothing)
{
    Start();
    Press({{"PushMenu", "MainMenu"}, {"PushMenu", "Option"}});
    auto* options = State<OptionsMenu>("Option");
    ASSERT_NE(options, nullptr);
    // The span turns a finger's movement into a change of the value. Were it zero already, the
    // drags below would move nothing and the table would fail for the wrong reason.
    ASSERT_GT(options->m_dragSpan, 0.0f) << "measured from the sensitivity bar";
    CSettings* settings = CSettings::GetInstance();
    CSoundManager* sound = Game();
    struct Case
    {
        int rect, dx;
        float expected;
    };
    // A drag of 5000 pixels is far longer than a bar, so each one must stop at the end of its
    // range: 0.1 to 5 for the sensitivity, 0 to 1 for the two volumes. Each lower end is followed
    // by the upper one, which leaves both volumes at 1.
    const Case cases[] = {{OptionsMenu::kRectSensitivity, -5000, 0.1f}, {OptionsMenu::kRectSensitivity, 5000, 5.0f},
                          {OptionsMenu::kRectSfx, -5000, 0.0f},         {OptionsMenu::kRectSfx, 5000, 1.0f},
                          {OptionsMenu::kRectMusic, -5000, 0.0f},       {OptionsMenu::kRectMusic, 5000, 1.0f}};
    // Reads back the value that a rectangle controls; a rectangle other than the first two is
    // taken as the music's.
    auto value = [&](int rect) {
        return rect == OptionsMenu::kRectSensitivity ? settings->GetSensibility()
               : rect == OptionsMenu::kRectSfx       ? sound->GetMasterSoundVolume()
                                                     : sound->GetMasterMusicVolume();
    };
    for (const Case& c : cases) {
        // The touch gives the drag its starting point, so it has to come before the move and name
        // the same rectangle.
        options->OnTouch(400, 200, c.rect);
        options->OnMoveTouch(400 + c.dx, 200, c.rect);
        EXPECT_FLOAT_EQ(value(c.rect), c.expected) << c.rect << " " << c.dx;
    }
    // The text carries its colour in markup, so the whole string is compared and not just the
    // number.
    EXPECT_EQ(Text("Option.soundBoard.soundBoardIn.mcPercent5.text"), "<font color='#00FF33'>100% </font>");
    // A rectangle of -1 means the finger is on no bar. The move is far to the left and the music
    // is at its highest, so a drag wrongly taken would lower it.
    options->OnMoveTouch(0, 200, -1);
    EXPECT_FLOAT_EQ(sound->GetMasterMusicVolume(), 1.0f) << "no rectangle, no drag";
    // The music is still at 1, and a drag of 400 pixels to the left would lower it with a real
    // span. It must stay at 1 for a span of zero and for a negative one.
    for (float span : {0.0f, -1.0f}) {
        options->m_dragSpan = span;
        options->OnTouch(400, 200, OptionsMenu::kRectMusic);
        options->OnMoveTouch(0, 200, OptionsMenu::kRectMusic);
        EXPECT_FLOAT_EQ(sound->GetMasterMusicVolume(), 1.0f) << span;
    }
}

// Changes to French and back to English without leaving the options, whose texts must change on
// the screen that is already open.
TEST_F(FrontEndTest, ChangingTheLanguageRewritesTheSettingsAndRelocalises)
{
    Start();
    Press({{"PushMenu", "MainMenu"}, {"PushMenu", "Option"}});
    // Sent directly so that the input block can be read at its full 60, before a frame counts it
    // down.
    Menu()->OnFSCommand("ChangeLanguage", "FR");
    EXPECT_EQ(Game()->GetInputBlockCounter(), 60);
    RunFrames(1);
    EXPECT_STREQ(CSettings::GetInstance()->GetLanguage(), "FR");
    EXPECT_TRUE(Device::GetInstance()->GetLoadingIndicator()->IsVisible());
    EXPECT_EQ(Text("Option.controlBoard.controlBoardIn.controlScroll.mcControlSwitch.text"), "Commandes : inclinaison");
    flash::character* fr = Menu()->Find("Option.languageBoard.languageBoardIn.btnFlagIconFR");
    flash::character* en = Menu()->Find("Option.languageBoard.languageBoardIn.btnFlagIconEN");
    ASSERT_TRUE(fr && en);
    // The flag of the chosen language stands on its last frame, and the other one on frame 0.
    EXPECT_EQ(fr->get_current_frame(), fr->get_frame_count() - 1);
    EXPECT_EQ(en->get_current_frame(), 0);
    Press({{"ChangeLanguage", "EN"}});
    EXPECT_STREQ(CSettings::GetInstance()->GetLanguage(), "EN");
    EXPECT_EQ(Text("Option.controlBoard.controlBoardIn.controlScroll.mcControlSwitch.text"), "Controls: tilt");
}

// Opens the screen straight from the main menu, changes both choices, and leaves through Next into
// the loading.
TEST_F(FrontEndTest, InitialSettingsChooseTheSchemeAndSubtitlesThenLoadTheMission)
{
    Start();
    Press({{"PushMenu", "MainMenu"}, {"PushMenu", "initialSettings"}});
    ASSERT_EQ(Top(), "initialSettings");
    flash::character* tilt = Menu()->Find("initialSettings.initSettings.btnAccelerometer");
    flash::character* stick = Menu()->Find("initialSettings.initSettings.btnJoystick");
    ASSERT_TRUE(tilt && stick);
    // Frame 1 marks the chosen scheme and frame 0 the other; exactly one of the two buttons is on
    // frame 1 before and after the switch.
    EXPECT_EQ(tilt->get_current_frame(), 1);
    EXPECT_EQ(stick->get_current_frame(), 0);
    Press({{"SwitchControl", "joystick"}});
    EXPECT_EQ(Controls::GetInstance()->GetControlType(), 3);
    EXPECT_EQ(tilt->get_current_frame(), 0);
    EXPECT_EQ(stick->get_current_frame(), 1);
    // The starting value is remembered, so the test holds whichever way the subtitles are set at
    // first.
    const bool subtitles = CSettings::GetInstance()->AreSubtitlesEnabled();
    Press({{"SwitchSubs", ""}});
    EXPECT_NE(CSettings::GetInstance()->AreSubtitlesEnabled(), subtitles);
    EXPECT_EQ(Text("initialSettings.initSettings.mcOn_OffSubtitles.text"), subtitles ? "OFF" : "ON");

    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    // Set by hand, as this test did not come by way of a mission. Going on with Next must clear
    // it, so the player is not asked again before the next mission.
    profile->m_initialSettingsPending = true;
    // Sent directly, so the loading is still waiting as the next state and can be looked at before
    // a frame enters it.
    Menu()->OnFSCommand("Next", "");
    EXPECT_FALSE(profile->m_initialSettingsPending);
    ASSERT_NE(Game()->GetNextState(), nullptr);
    EXPECT_STREQ(Game()->GetNextState()->GetName(), "GSLoadLevel");
    EXPECT_TRUE(Menu()->IsVisible("BG"));
}

// Each change of the menu stack is one log line naming the movie and the states;
// a pop or a clear of an empty stack says nothing.
TEST_F(FrontEndTest, EachMenuChangeIsOneLineOfTheLog)
{
    Start();
    Press({{"PushMenu", "MainMenu"}});
    Press({{"PushMenu", "Option"}});
    Press({{"SwitchMenu", "achievMenu"}});
    Press({{"PopMenu", ""}});
    Press({{"PushMenu", "Info"}});
    // Three states are on the stack here: the splash from Start, the main menu and Info. The first
    // call logs them as one line, and the second finds the stack empty and logs nothing.
    Menu()->PopAll();
    Menu()->PopAll();
    // With the stack empty, the line for this push names no state under it, and the pop after it
    // says that none are left. The second pop has nothing to take off and adds no line.
    Menu()->PushMenu("MainMenu");
    Menu()->PopMenu();
    Menu()->PopMenu();
    std::vector<std::string> lines;
    // Keeps the menu's own lines out of the whole log and cuts off what stands before the word
    // menu, so a changing prefix does not enter the comparison.
    for (const std::string& line : run->logLines())
        if (line.find(": menu ") != std::string::npos)
            lines.push_back(line.substr(line.find("menu ")));
    const std::string menu = "menu VYREmenu.swf: ";
    EXPECT_EQ(lines, (std::vector<std::string>{menu + "push btnSplashMenu", menu + "push MainMenu over btnSplashMenu",
                                               menu + "push Option over MainMenu", menu + "switch Option to achievMenu",
                                               menu + "pop achievMenu, back to MainMenu",
                                               menu + "push Info over MainMenu", menu + "pop all 3 states",
                                               menu + "push MainMenu", menu + "pop MainMenu, none left"}));
}

// Every state of the front end's table reached by taps on the movie's buttons,
// from the main menu and back to it: the table of what a player touches. Each
// state entered is one line of the menu log.
TEST_F(FrontEndTest, EveryFrontEndStateIsReachedByItsTouches)
{
    // One tap: where it lands, which state must be on top afterwards, and how many frames to run
    // first.
    struct Step
    {
        int x, y;
        const char* top;
        size_t wait = 0; // updates before the tap (the hangar's first visit blocks input for 60)
    };
    // Buttons that sit in the same place on many screens. Their top is null because the same tap
    // leads to different states; the helper below fills it in for each use. The coordinates follow
    // the movie's layout and must move with it.
    const Step back = {130, 434, nullptr}, next = {670, 434, nullptr}, no = {550, 334, nullptr};
    auto to = [](Step s, const char* top) { return Step{s.x, s.y, top, s.wait}; };
    // Buttons of a screen's column (information, satellite and multiplayer hubs): the k-th centre.
    auto hub = [](int k, const char* top, int first = 134) { return Step{400, first + 66 * k, top}; };
    struct Road
    {
        // Names the road in the failure messages and picks out the one road that needs its profile
        // prepared.
        const char* state;
        std::vector<Step> taps;
    };
    // The roads are walked in this order in one run. Each but the last ends on MainMenu, where the
    // next one begins; the initial settings end elsewhere and so must stay last. A column button
    // is 66 below the one before: hub(1, "ikonos", 144) taps at 400, 210. The 61 frames before the
    // weapons screen outlast the hangar's block of 60.
    const std::vector<Road> roads = {
        {"ProfileMenu", {{260, 190, "ProfileMenu"}, to(back, "MainMenu")}},
        {"Option", {{260, 256, "Option"}, to(back, "MainMenu")}},
        {"achievMenu", {{260, 322, "achievMenu"}, to(back, "MainMenu")}},
        {"Info",
         {{260, 388, "Info"},
          hub(0, "helpMenu", 124),
          to(back, "Info"),
          hub(1, "geoeyeMenu", 124),
          hub(0, "geoeye", 144),
          to(back, "geoeyeMenu"),
          hub(1, "ikonos", 144),
          to(back, "geoeyeMenu"),
          hub(2, "geoeyeAbout", 144),
          to(back, "geoeyeMenu"),
          to(back, "Info"),
          hub(2, "aboutVyre", 124),
          to(back, "Info"),
          to(back, "MainMenu")}},
        {"MultiplayerMenu",
         {{540, 124, "MultiplayerMenu"},
          hub(0, "MultiplayerSelectCommLocal"),
          to(next, "MultiplayerSelectCreateJoin"),
          hub(0, "MultiplayerCreate1"),
          to(next, "MultiplayerCreate2"),
          to(next, "MultiplayerServerWaitingRoom"),
          to(back, "MultiplayerCreate2"),
          to(back, "MultiplayerCreate1"),
          to(back, "MultiplayerSelectCreateJoin"),
          hub(1, "MultiplayerJoin"),
          to(back, "MultiplayerSelectCreateJoin"),
          to(back, "MultiplayerSelectCommLocal"),
          to(back, "MultiplayerMenu"),
          hub(1, "MultiplayerOnLinelogin"),
          hub(0, "MultiplayerOnLineLobby"),
          hub(0, "MultiplayerOnLineServerWaitingRoom"),
          to(back, "MultiplayerOnLineLobby"),
          hub(1, "MultiplayerOnLineJoinWaitingRoom"),
          to(back, "MultiplayerOnLineLobby"),
          to(back, "MultiplayerOnLinelogin"),
          hub(1, "MultiOnLineLeaderboard"),
          to(back, "MultiplayerOnLinelogin"),
          hub(2, "MultiInviteFriend"),
          to(back, "MultiplayerOnLinelogin"),
          to(back, "MultiplayerMenu"),
          hub(2, "MultiScoreboard"),
          to(next, "MultiDeathMatchScoreboard"),
          to(back, "MultiScoreboard"),
          to(back, "MultiplayerMenu"),
          to(back, "MainMenu")}},
        {"IGPMenu", {{540, 190, "IGPMenu"}, to(back, "MainMenu")}},
        {"QuestionMenu2", {{540, 256, "QuestionMenu2"}, to(no, "MainMenu")}},
        {"QuestionMenu", {{540, 322, "QuestionMenu"}, to(no, "MainMenu")}},
        {"initialSettings",
         {{260, 124, "levelSelection"},
          to(next, "levelBriefing"),
          to(next, "HangarMenu"),
          {next.x, next.y, "WeaponsPacksMenu", 61},
          to(next, "initialSettings")}},
    };
    // No button of the movie pushes these: the alert only opens when the movie
    // itself pushes it, the guest's room only once a host answers (there is no
    // transport), and the rest are parts of screens that only run the common
    // commands, with no button anywhere that opens them.
    const std::set<std::string> unreached = {"AlertMenu",
                                             "waitingMenu",
                                             "back_next",
                                             "levelObjectives",
                                             "Arrows",
                                             "SCROLL_UPDOWN",
                                             "MultiplayerJoinWaitingRoom"};
    Start();
    EXPECT_EQ(Top(), "btnSplashMenu");
    // The splash is entered by Start and not by a tap, so it is put in by hand.
    std::set<std::string> reached = {Top()};
    Tap(400, 240);
    ASSERT_EQ(Top(), "MainMenu");
    reached.insert(Top());
    // An assertion that fails ends the whole test, since after one wrong tap all later taps would
    // land on the wrong screens.
    for (const Road& road : roads)
        for (const Step& step : road.taps) {
            // Finds the first step of a road by its address, which works only because the loop
            // holds a reference into the vector; a copied step would never match.
            if (&step == &road.taps.front() && std::string(road.state) == "initialSettings") {
                // A new profile's road goes through the initial settings (the profile
                // screen visited before may have read the profiles again).
                CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
                ASSERT_NE(profile, nullptr);
                profile->m_initialSettingsPending = true;
            }
            RunFrames(step.wait);
            Tap(step.x, step.y);
            // A tap that leaves the front end takes the menu away, so this is checked before the
            // menu's top state is asked for.
            ASSERT_NE(Menu(), nullptr) << road.state << ": the front end ended at the tap to " << step.top;
            ASSERT_EQ(Top(), step.top) << road.state << ": tap at " << step.x << "," << step.y;
            EXPECT_TRUE(Menu()->IsVisible(step.top)) << road.state;
            reached.insert(step.top);
        }
    // Each name must be in exactly one of the two sets. The counts are 0 or 1, so a sum of 0 means
    // the name is in neither, and a product of 1 means it is in both. A new state therefore has to
    // be given a road or listed as unreached.
    for (const char* name : SWFMainMenu::kStateNames) {
        EXPECT_NE(reached.count(name) + unreached.count(name), 0u) << name << " is neither reached nor said not to be";
        EXPECT_EQ(reached.count(name) * unreached.count(name), 0u) << name << " is reached after all";
    }
    // The menu log has a line for each state entered.
    for (const std::string& name : reached) {
        const std::string push = "menu VYREmenu.swf: push " + name;
        // Two forms of the line count: the name followed by over, or the name at the very end when
        // the stack was empty. A plain search would be wrong, as geoeye also begins geoeyeMenu and
        // geoeyeAbout. The length is checked first so that the subtraction cannot wrap round on a
        // line shorter than the text sought.
        const bool logged = std::any_of(run->logLines().begin(), run->logLines().end(), [&](const std::string& line) {
            return line.find(push + " over") != std::string::npos ||
                   (line.size() >= push.size() && line.compare(line.size() - push.size(), push.size(), push) == 0);
        });
        EXPECT_TRUE(logged) << push;
    }
}

} // namespace
