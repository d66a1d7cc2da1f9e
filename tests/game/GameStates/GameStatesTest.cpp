// The game states in the running application on the headless host: the splash
// sequence over the demo archives, the intro video, the front end, and a
// mission's load, flight, debriefing and unload. A driver that keeps what it is
// asked to load and draw stands in for the video driver.
#include "FrontEndRun.h"
#include "GameRun.h"

#include "GameStates/GSDebriefing.h"
#include "GameStates/GSLevel.h"
#include "GameStates/GSLoadLevel.h"
#include "GameStates/GSUnloadLevel.h"
#include "game/CSettings.h"
#include "game/Controls.h"
#include "game/Levels/Minimap.h"
#include "flash/movie_def_impl.h"
#include "flash/root.h"
#include "menufx/RenderFX.h"
#include "game/Messages/MissionMessages.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/CUserProfile.h"
#include "game/UI_SWF/SWFCheatsMenu.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFInGameMenu.h"
#include "game/UI_SWF/SWFLoadMenu.h"
#include "game/UI_SWF/SWFMainMenu.h"
#include "game/UI_SWF/SWFOptionsMenu.h"
#include "strings/MenuStringManager.h"

#include "CLoadingIndicator.h"
#include "io/IFileSystem.h"
#include "video/CNullDriver.h"
#include "video/IImage.h"
#include "video/SDummyTexture.h"

#include "CSoundPackDef.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A null driver whose textures exist (with the image's size) and which notes
// loads, removals, draws and each frame's last clear colour.
class RecordingDriver : public engine::video::CNullDriver
{
public:
    // The log is shared: the engine may hold the driver past the test that made it.
    RecordingDriver(engine::io::IFileSystem* fs, std::shared_ptr<EventLog> log)
        : CNullDriver(fs, engine::core::dimension2d<int>(800, 480)), m_logHolder(std::move(log)), m_log(*m_logHolder)
    {}

    engine::video::ITexture* createDeviceDependentTexture(engine::video::IImage* image, const char* name) override
    {
        const std::string path = name;
        m_log.Add("load " + path.substr(path.find_last_of('/') + 1));
        return new engine::video::SDummyTexture(name, image->getDimension());
    }
    void removeTexture(engine::video::ITexture* texture) override
    {
        m_log.Add("remove " + Name(texture));
        CNullDriver::removeTexture(texture);
    }
    void removeAllTextures() override
    {
        m_log.Add("remove all");
        CNullDriver::removeAllTextures();
    }
    void draw2DImage(const engine::video::ITexture* texture, const engine::core::position2d<int>& at) override
    {
        m_log.Add("draw " + Name(texture) + " at " + std::to_string(at.X) + "," + std::to_string(at.Y));
    }
    // The null driver keeps no clear colour.
    void setClearColor(const engine::video::SColor& color) override { m_clearColor = color; }
    void clearBuffers(int flags) override { lastClear = m_clearColor; }
    bool swapBuffers(int clearFlags) override
    {
        frameClears.push_back(lastClear);
        return CNullDriver::swapBuffers(clearFlags);
    }

    // The null driver has no display; a test may give it the real one's handles.
    const engine::video::SExposedVideoData& getExposedVideoData() override { return exposed; }

    std::vector<engine::video::SColor> frameClears;
    engine::video::SColor lastClear;
    engine::video::SExposedVideoData exposed = {};

private:
    // Texture names carry the folder they were found in.
    static std::string Name(const engine::video::ITexture* texture)
    {
        const std::string name = texture->getName().c_str();
        return name.substr(name.find_last_of('/') + 1);
    }

    std::shared_ptr<EventLog> m_logHolder;
    EventLog& m_log;
    engine::video::SColor m_clearColor;
};

// Notes the current state at every frame (the runtime's updateables run once per frame).
class StateProbe : public IUpdateable
{
public:
    void OnUpdate(unsigned elapsedMs) override
    {
        VyreGame* game = VyreGame::GetInstance();
        states.push_back(game && game->GetCurrentState() ? game->GetCurrentState()->GetName() : "");
    }
    std::vector<std::string> states;
};

// A main menu holder that notes the touches it gets.
class ProbeMainMenu : public SWFMainMenu
{
public:
    explicit ProbeMainMenu(EventLog& log) : m_log(log) {}
    void OnTouch(int x, int y, uintptr_t id) override { m_log.Add("menu touch"); }
    void OnUnTouch(int x, int y, uintptr_t id) override { m_log.Add("menu untouch"); }

private:
    EventLog& m_log;
};

// Collapses repeated lines into "line xN".
std::vector<std::string> Runs(const std::vector<std::string>& lines)
{
    std::vector<std::string> runs;
    std::string last;
    int count = 0;
    auto flush = [&]() {
        if (count)
            runs.push_back(count == 1 ? last : last + " x" + std::to_string(count));
    };
    for (const std::string& line : lines) {
        if (line == last) {
            ++count;
            continue;
        }
        flush();
        last = line;
        count = 1;
    }
    flush();
    return runs;
}

class GameStatesTest : public GameRun
{
protected:
    void TearDown() override
    {
        ResetSpine();
        if (driver)
            driver->drop();
        GameRun::TearDown();
    }

    // Starts the application and puts the recording driver in the engine's place.
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(Launch());
        driver = new RecordingDriver(CEngine::s_device->getFileSystem(), logHolder);
        engineDriver = CEngine::s_driver;
        CEngine::s_driver = driver;
        Device::GetInstance()->AddUpdateable(&probe);
        run->Foreground();
    }

    // The lines of the log that start with prefix.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : log.lines)
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        return lines;
    }

    std::shared_ptr<EventLog> logHolder = std::make_shared<EventLog>();
    EventLog& log = *logHolder;
    StateProbe probe;
    RecordingDriver* driver = nullptr;
    engine::video::IVideoDriver* engineDriver = nullptr;
};

TEST_F(GameStatesTest, AnArchiveThatIsNotMountedIsLoggedWithTheReason)
{
    fs::remove(fs::path(run->home()) / "data.bar");
    fs::create_directories(fs::path(run->home()) / "data.bar");
    fs::remove(fs::path(run->home()) / "vyre_strings.bar");
    Start();
    RunFrames(1);
    std::vector<std::string> lines;
    for (const std::string& line : run->logLines())
        if (line.find("not mounted") != std::string::npos)
            lines.push_back(line.substr(line.find(':') + 2));
    EXPECT_EQ(lines, (std::vector<std::string>{"archive data.bar not mounted: it is a folder",
                                               "archive vyre_strings.bar not mounted: there is no such file"}));
}

TEST_F(GameStatesTest, SplashImagesComeInOrderForFourHundredFiftyOneUpdates)
{
    Start();
    RunFrames(460);
    const std::vector<std::string> draws = Runs(Lines("draw "));
    ASSERT_EQ(draws.size(), 6u) << "five splashes, then the front end's";
    EXPECT_EQ(std::vector<std::string>(draws.begin(), draws.begin() + 5),
              (std::vector<std::string>{"draw logo.png at 0,0 x91", "draw quenmar.png at 0,0 x90",
                                        "draw zazovozid.png at 0,0 x90", "draw geoeye.png at 0,0 x90",
                                        "draw logos.png at 0,0 x90"}));
    // Each image is loaded when its turn comes and removed when it ends (the front
    // end's warm-up loads pictures and models of its own meanwhile).
    const std::vector<std::string> first = {
        "load logo.png",        "remove logo.png", "load quenmar.png",  "remove quenmar.png", "load zazovozid.png",
        "remove zazovozid.png", "load geoeye.png", "remove geoeye.png", "load logos.png",     "remove logos.png",
    };
    const std::set<std::string> pictures = {"logo.png",   "quenmar.png", "zazovozid.png",
                                            "geoeye.png", "logos.png",   "VYRE_splash.png"};
    std::vector<std::string> loads;
    for (const std::string& line : log.lines) {
        const std::string name = line.substr(line.find(' ') + 1);
        if ((line.compare(0, 5, "load ") == 0 || line.compare(0, 7, "remove ") == 0) &&
            (pictures.count(name) || line == "remove all"))
            loads.push_back(line);
    }
    ASSERT_GE(loads.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(loads.begin(), loads.begin() + 10), first);
    // Then the video state drops every texture and the front end loads its splash.
    EXPECT_EQ(loads[10], "remove all");
    EXPECT_EQ(loads[11], "load VYRE_splash.png");

    // Frame 1 is GSInit's update; the splash's 451st update is frame 452 and
    // requests the video, whose first update (it ends at once) requests the front end.
    EXPECT_EQ(probe.states[0], "GSSplash");
    EXPECT_EQ(probe.states[450], "GSSplash");
    EXPECT_EQ(probe.states[451], "GSVideo");
    EXPECT_EQ(probe.states[452], "GSMenuSWF");
    EXPECT_EQ(g_iViewTime, 451);
}

TEST_F(GameStatesTest, SplashStopsCountingInTheBackground)
{
    Start();
    RunFrames(100);
    ASSERT_EQ(Game()->GetCurrentState()->GetName(), std::string("GSSplash"));
    EXPECT_EQ(g_iViewTime, 99);
    run->Background();
    // Updates that came while in the background would find the flag set.
    Game()->Update(10);
    Game()->Update(10);
    EXPECT_EQ(g_iViewTime, 99);
    run->Foreground();
    RunFrames(1);
    EXPECT_EQ(g_iViewTime, 100);
    EXPECT_EQ(static_cast<GSSplash*>(Game()->GetCurrentState())->GetIndex(), 1);
}

TEST_F(GameStatesTest, SplashIgnoresTouches)
{
    Start();
    RunFrames(2);
    for (int i = 0; i < 10; ++i) {
        run->TouchPressed(10, 10, 0);
        run->TouchReleased(10, 10, 0);
        RunFrames(1);
    }
    EXPECT_EQ(Game()->GetCurrentState()->GetName(), std::string("GSSplash"));
    EXPECT_EQ(g_iViewTime, 11);
}

TEST_F(GameStatesTest, MissingVideoEndsAtTheFirstUpdateAndHandsTheFrontEndTheContext)
{
    Start();
    Enter(new GSVideo());
    EXPECT_NE(GSVideo::pBPlayer, nullptr);
    log.lines.clear();
    RunFrames(1);
    EXPECT_EQ(GSVideo::pBPlayer, nullptr);
    EXPECT_EQ(Game()->GetCurrentState()->GetName(), std::string("GSMenuSWF"));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], "remove all");
}

TEST_F(GameStatesTest, VideoEndedWithoutTheContextTriesAgainAtEveryUpdate)
{
    Start();
    const engine::video::SExposedVideoData egl = engineDriver->getExposedVideoData();
    ASSERT_NE(egl.Display, nullptr);
    driver->exposed = egl;
    // A surface this display never made: making the context current fails.
    driver->exposed.Surface = &driver->exposed;
    Enter(new GSVideo());
    RunFrames(3);
    EXPECT_EQ(GSVideo::pBPlayer, nullptr);
    EXPECT_EQ(Game()->GetCurrentState()->GetName(), std::string("GSVideo")) << "no front end without the context";
    driver->exposed = egl;
    RunFrames(1);
    EXPECT_EQ(Game()->GetCurrentState()->GetName(), std::string("GSMenuSWF"));
}

TEST_F(GameStatesTest, VideoPlaysToItsEndBeforeTheFrontEnd)
{
    fs::create_directories(fs::path(run->home()) / "video");
    ASSERT_TRUE(osp::control::MakeTestClip(run->home() + "/video/intro.avi", 1));
    Start();
    Enter(new GSVideo());
    ASSERT_NE(GSVideo::pBPlayer, nullptr);
    // One second of clip at 10 ms per frame: about a hundred frames.
    ASSERT_TRUE(RunUntil("GSMenuSWF", 400));
    size_t videoFrames = 0;
    for (const std::string& state : probe.states)
        videoFrames += state == "GSVideo";
    EXPECT_GT(videoFrames, 50u);
    EXPECT_EQ(GSVideo::pBPlayer, nullptr);
}

TEST_F(GameStatesTest, VideoHoldsInTheBackgroundAndGoesOnFromThereInTheForeground)
{
    fs::create_directories(fs::path(run->home()) / "video");
    ASSERT_TRUE(osp::control::MakeTestClip(run->home() + "/video/intro.avi", 2));
    Start();
    Enter(new GSVideo());
    RunFrames(50);
    ASSERT_NE(GSVideo::pBPlayer, nullptr);
    Osp::Media::Player* player = GSVideo::pBPlayer->GetMediaPlayer();
    ASSERT_EQ(player->GetState(), Osp::Media::PLAYER_STATE_PLAYING);

    run->Background();
    EXPECT_EQ(player->GetState(), Osp::Media::PLAYER_STATE_PAUSED);
    const long held = player->GetPosition();
    EXPECT_GT(held, 0);
    run->AdvanceBy(5000);
    EXPECT_EQ(player->GetPosition(), held) << "the clip does not run on in the background";

    run->Foreground();
    EXPECT_EQ(player->GetState(), Osp::Media::PLAYER_STATE_PLAYING);
    const long long resumed = run->Now();
    ASSERT_TRUE(RunUntil("GSMenuSWF", 1000));
    EXPECT_NEAR(static_cast<double>(run->Now() - resumed), 2000.0 - held, 100.0)
        << "the rest of the clip, then the front end";
}

TEST_F(GameStatesTest, FrontEndShowsItsSplashAndIgnoresInputsForItsFirst210Updates)
{
    Start();
    delete Game()->m_mainMenu;
    Game()->m_mainMenu = new ProbeMainMenu(log);
    log.lines.clear();
    Enter(new GSMenuSWF());
    // The first entry draws the splash once in OnEnter, then once per frame.
    EXPECT_EQ(Lines("load "), std::vector<std::string>{"load VYRE_splash.png"});
    EXPECT_EQ(Lines("draw ").size(), 2u);
    EXPECT_EQ(Game()->GetInputBlockCounter(), GSMenuSWF::kInputBlockUpdates);
    EXPECT_TRUE(Game()->GetProcessTouches());

    CLoadingIndicator* indicator = Device::GetInstance()->GetLoadingIndicator();
    std::vector<int> hiddenAt;
    for (int update = 1; update <= 211; ++update) {
        indicator->SetVisible(true);
        run->TouchPressed(5, 5, 0);
        RunFrames(1);
        if (!indicator->IsVisible())
            hiddenAt.push_back(update);
        if (update <= 210) {
            ASSERT_TRUE(Lines("menu").empty()) << "update " << update;
        }
    }
    // Hidden while 29 down to 26 updates of the block remain.
    EXPECT_EQ(hiddenAt, (std::vector<int>{181, 182, 183, 184}));
    EXPECT_EQ(Lines("menu"), std::vector<std::string>{"menu touch"}) << "taken once the block is over";
}

// Loading a mission removes every texture, the front end's splash with them.
TEST_F(GameStatesTest, FrontEndAfterAMissionLoadsItsSplashAgain)
{
    Start();
    Enter(new GSMenuSWF());
    CLevel* level = CLevel::GetInstance();
    ASSERT_NE(level->m_splashTexture, nullptr);
    Enter(new GSLoadLevel());
    EXPECT_EQ(level->m_splashTexture, nullptr) << "not kept once the driver freed it";
    Enter(new GSUnloadLevel());
    log.lines.clear();
    ASSERT_TRUE(RunUntil("GSMenuSWF", 10));
    // The splash's file once, beside the backdrop's picture made ahead ("image").
    EXPECT_EQ(Lines("load "), (std::vector<std::string>{"load VYRE_splash.png", "load image"}));
    EXPECT_NE(level->m_splashTexture, nullptr);
}

// The mission loads over some 200 updates, longer than touches stay off: the
// level's own block holds the load, and taps are ignored until it is done. The
// loading screen's label reads 0 % from its first frame.
TEST_F(GameStatesTest, LoadingTakesATapOnlyOnceTheMissionIsLoaded)
{
    const std::filesystem::path movies = std::filesystem::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "movies";
    std::filesystem::copy_file(movies / "VYREload.swf", std::filesystem::path(run->home()) / "VYREload.swf");
    Start();
    Enter(new GSLoadLevel());
    VyreGame* game = Game();
    EXPECT_TRUE(RenderFX::IsInitialized());
    ASSERT_NE(game->m_loadingMenu->m_pMenuFX, nullptr) << "the flight menus are made";
    // The first frame's label, as the load's first step writes it.
    const char* label = game->m_loadingMenu->m_pMenuFX->GetText("mcLoading.text");
    const char* loading = MenuStringManager::getString(216, game->m_menuStrings);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(std::string(label ? label : "(none)"), std::string(loading) + SWFLoadMenu::ProgressText(0));
    EXPECT_FALSE(game->GetProcessTouches());
    // A tap every update: the first one taken is in the update that completes the load.
    int updates = 0;
    for (;;) {
        run->TouchReleased(5, 5, 0);
        RunFrames(1);
        ASSERT_EQ(game->GetCurrentState()->GetName(), std::string("GSLoadLevel")) << updates;
        GSLoadLevel* loading = static_cast<GSLoadLevel*>(game->GetCurrentState());
        if (loading->IsLeaving()) {
            ASSERT_TRUE(loading->IsLoaded());
            break;
        }
        ASSERT_LT(++updates, 1000);
    }
    EXPECT_GT(updates, 100) << "the level holds the load while its input block lasts";
    EXPECT_TRUE(game->GetProcessTouches());
    RunFrames(1);
    EXPECT_EQ(game->GetCurrentState()->GetName(), std::string("GSLevel"));
    MenuFX::State* menu = game->m_inGameMenu->m_pMenuFX->GetCurrentState();
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->GetName(), "IGMenu");
}

// The 500 ms off period is timed from the first update that sees processing off.
// An earlier period that a state ended itself (loading switches processing on once
// it is done) must not shorten the next one.
TEST_F(GameStatesTest, UnloadingAfterALongFlightKeepsTouchesOffThroughout)
{
    Start();
    Enter(new GSLoadLevel());
    RunUntilLoaded();
    ASSERT_TRUE(Game()->GetProcessTouches()) << "switched on by the loaded level";
    Enter(new GSLevel());
    RunFrames(60); // well over 500 ms of flight
    Enter(new GSUnloadLevel());
    while (std::string(Game()->GetCurrentState()->GetName()) == "GSUnloadLevel") {
        ASSERT_FALSE(Game()->GetProcessTouches()) << "unload update " << probe.states.size();
        RunFrames(1);
    }
    EXPECT_EQ(Game()->GetCurrentState()->GetName(), std::string("GSMenuSWF"));
    EXPECT_TRUE(Game()->GetProcessTouches());
}

TEST_F(GameStatesTest, LoadingAfterAnUnloadStillIgnoresEarlyTaps)
{
    Start();
    Enter(new GSLoadLevel());
    RunUntilLoaded();
    Enter(new GSUnloadLevel());
    ASSERT_TRUE(RunUntil("GSMenuSWF", 10));
    RunFrames(GSMenuSWF::kInputBlockUpdates + 10); // the front end's own block is over
    VyreGame* game = Game();
    ASSERT_EQ(game->GetInputBlockCounter(), 0);
    ASSERT_TRUE(game->GetProcessTouches());

    Enter(new GSLoadLevel());
    EXPECT_FALSE(game->GetProcessTouches()) << "off from the loading state's entry";
    // An early tap does not start the flight.
    RunFrames(1);
    run->TouchReleased(5, 5, 0);
    RunFrames(2);
    EXPECT_EQ(game->GetCurrentState()->GetName(), std::string("GSLoadLevel"));
    EXPECT_FALSE(static_cast<GSLoadLevel*>(game->GetCurrentState())->IsLeaving());
}

// Those of every mission of the run, not only the first.
TEST_F(GameStatesTest, FirstTwoFramesAfterLoadingAreBlack)
{
    Start();
    CLevel* level = CLevel::GetInstance();
    for (int mission = 1; mission <= 2; ++mission) {
        SCOPED_TRACE("mission " + std::to_string(mission) + " of the run");
        if (mission > 1) {
            Enter(new GSUnloadLevel());
            ASSERT_TRUE(RunUntil("GSMenuSWF", 10));
            // The front end's input block would hold the loading's steps.
            Game()->SetInputBlockCounter(0);
        }
        for (int step = 0; step < 1000 && !level->Load(); ++step) {
        }
        ASSERT_TRUE(level->m_loaded);
        level->m_clearColor = engine::video::SColor(255, 10, 20, 30);
        // The flight starts with the first update: the level draws from then on.
        level->m_startRequest = true;
        Enter(new GSLevel());
        RunFrames(2);
        const std::vector<engine::video::SColor> last(driver->frameClears.end() - 3, driver->frameClears.end());
        EXPECT_EQ(last[0], engine::video::SColor(255, 0, 0, 0));
        EXPECT_EQ(last[1], engine::video::SColor(255, 0, 0, 0));
        EXPECT_EQ(last[2], level->m_clearColor);
    }
}

TEST_F(GameStatesTest, ResumingAMissionOpensThePauseMenuUnlessAlreadyPaused)
{
    Start();
    CLevel* level = CLevel::GetInstance();
    level->m_minimap = new Minimap(nullptr, nullptr);
    Enter(new GSLevel());
    run->Background();
    run->Foreground();
    VyreGame* game = Game();
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(level->m_cameraControl.GetControlType(), 1);
    EXPECT_EQ(level->m_minimap->m_centerX, 512);
    EXPECT_TRUE(level->m_minimap->m_enabled);
    EXPECT_EQ(level->m_minimap->GetWindowRect(), engine::core::rect<float>(445.0f, 47.0f, 748.0f, 350.0f));
    EXPECT_EQ(static_cast<GameState*>(game->GetCurrentState())->GetCurrentMenu(), game->m_inGameMenu);

    // Already paused: nothing changes.
    level->m_cameraControl.SetControlType(0);
    level->m_minimap->m_centerX = 3;
    run->Background();
    run->Foreground();
    EXPECT_EQ(level->m_cameraControl.GetControlType(), 0);
    EXPECT_EQ(level->m_minimap->m_centerX, 3);

    RunFrames(1);
    EXPECT_EQ(level->m_pauseTime, static_cast<uint32_t>(run->Now()));
}

// Debriefing after each kind of mission end, with a profile.
class DebriefingTest : public GameStatesTest
{
protected:
    CUserProfile* MakeProfile()
    {
        CProfileManager* profiles = CProfileManager::GetInstance();
        profiles->m_currentProfile = new CUserProfile();
        profiles->m_currentIndex = profiles->AddProfile("profile0", -1);
        return profiles->m_currentProfile;
    }

    void Debrief(int mission)
    {
        Game()->m_currentMission = mission;
        Enter(new GSDebriefing());
        Enter(new GSUnloadLevel());
    }
};

TEST_F(DebriefingTest, FinishingAMissionUnlocksTheNextAndOffersIt)
{
    Start();
    CUserProfile* profile = MakeProfile();
    Debrief(0);
    EXPECT_EQ(profile->m_missionLocked[1], 0);
    EXPECT_EQ(profile->m_lastMission, 1);
    EXPECT_EQ(Game()->m_afterDebriefingChoice, 1);
    EXPECT_EQ(Game()->m_selectedMission, 1);

    // With mission 2 open already, finishing mission 0 does not go back to 1.
    profile->m_missionLocked[2] = 0;
    profile->m_lastMission = 2;
    Debrief(0);
    EXPECT_EQ(profile->m_lastMission, 2);

    Debrief(12);
    EXPECT_EQ(profile->m_missionLocked[13], 0);
    EXPECT_EQ(profile->m_lastMission, 13);
    EXPECT_EQ(Game()->m_selectedMission, 13);
    EXPECT_EQ(Game()->m_afterDebriefingChoice, 1);
    EXPECT_FALSE(Game()->m_campaignFinished);
}

TEST_F(DebriefingTest, CampaignIsFinishedOnlyTheFirstTimeAProfileEndsTheLastMission)
{
    Start();
    CUserProfile* profile = MakeProfile();
    Game()->m_selectedMission = 4;
    Debrief(13);
    EXPECT_TRUE(Game()->m_campaignFinished);
    EXPECT_EQ(Game()->m_afterDebriefingChoice, 0);
    EXPECT_EQ(Game()->m_selectedMission, 4) << "no next mission";
    EXPECT_FALSE(profile->m_firstCompletion);
    Debrief(13);
    EXPECT_FALSE(Game()->m_campaignFinished);
}

TEST_F(DebriefingTest, MultiplayerEndClearsTheFlagAndUnlocksNothing)
{
    Start();
    CUserProfile* profile = MakeProfile();
    CLevel::GetInstance()->m_multiplayer = true;
    Debrief(3);
    EXPECT_TRUE(Game()->m_multiplayerEnded);
    EXPECT_FALSE(CLevel::GetInstance()->m_multiplayer);
    EXPECT_EQ(profile->m_missionLocked[4], 1);
    EXPECT_EQ(Game()->m_afterDebriefingChoice, 0);
}

// One step an update, each presenting a plain black frame: the level first, then
// the flight menus, then the scene files, then the front end's entry part by part
// (the Flash layer and the splash, its movie, its states and texts, the pictures of
// its backdrop), then the heap, then the front end.
TEST_F(DebriefingTest, UnloadingRunsOneStepAnUpdateEachUnderAPresentedFrame)
{
    Start();
    Enter(new GSLoadLevel());
    RunUntilLoaded();
    ASSERT_TRUE(CLevel::GetInstance()->m_loaded);
    // In French, so that the texts set show against the movie's own; a later
    // entry, which shows the backdrop.
    char french[] = "FR";
    Game()->SetLanguage(french);
    Game()->m_mainMenu->m_initialisedOnce = true;
    Enter(new GSUnloadLevel());
    EXPECT_FALSE(Game()->GetProcessTouches());
    auto* unloading = static_cast<GSUnloadLevel*>(Game()->GetCurrentState());
    auto step = [&](int number) {
        const size_t presented = driver->frameClears.size();
        RunFrames(1);
        ASSERT_EQ(Game()->GetCurrentState()->GetName(), std::string("GSUnloadLevel"));
        EXPECT_EQ(unloading->StepsDone(), number);
        ASSERT_EQ(driver->frameClears.size(), presented + 1) << "step " << number << " presented one frame";
        EXPECT_EQ(driver->frameClears.back(), engine::video::SColor(255, 0, 0, 0)) << "step " << number;
    };
    ASSERT_NO_FATAL_FAILURE(step(1));
    EXPECT_FALSE(CLevel::GetInstance()->m_loaded) << "the level first";
    ASSERT_NE(Game()->m_hud->m_pMenuFX, nullptr);
    ASSERT_NO_FATAL_FAILURE(step(2));
    EXPECT_EQ(Game()->m_hud->m_pMenuFX, nullptr) << "then the flight menus";
    ASSERT_NO_FATAL_FAILURE(step(3));
    SWFMainMenu* frontEnd = Game()->m_mainMenu;
    ASSERT_NO_FATAL_FAILURE(step(4));
    EXPECT_TRUE(RenderFX::IsInitialized());
    EXPECT_NE(CLevel::GetInstance()->m_splashTexture, nullptr) << "the Flash layer and the splash";
    EXPECT_EQ(frontEnd->m_pMenuFX, nullptr);
    ASSERT_NO_FATAL_FAILURE(step(5));
    ASSERT_NE(frontEnd->m_pMenuFX, nullptr);
    EXPECT_NE(frontEnd->m_pMenuFX->GetFlashRoot(), nullptr) << "then the movie";
    EXPECT_EQ(frontEnd->m_pMenuFX->GetState("MainMenu"), nullptr);
    const std::string movieText = frontEnd->m_pMenuFX->GetText("btnSplashMenu.mmbar.text");
    ASSERT_NO_FATAL_FAILURE(step(6));
    EXPECT_NE(frontEnd->m_pMenuFX->GetState("MainMenu"), nullptr) << "then its states";
    EXPECT_EQ(movieText, "TAP TO START");
    EXPECT_STREQ(frontEnd->m_pMenuFX->GetText("btnSplashMenu.mmbar.text"), "TOUCHEZ POUR COMMENCER") << "and its texts";
    EXPECT_EQ(frontEnd->m_pMenuFX->GetCurrentState(), nullptr) << "no screen opened yet";
    auto* movie = flash::cast_to<flash::movie_def_impl>(frontEnd->m_pMenuFX->GetRoot()->get_movie_definition());
    ASSERT_NE(movie, nullptr);
    const int decoded = movie->count_bitmaps(true);
    ASSERT_NO_FATAL_FAILURE(step(7));
    EXPECT_EQ(movie->count_bitmaps(true), decoded + 1) << "then the backdrop's picture";
    ASSERT_NO_FATAL_FAILURE(step(8));
    MenuFX* prepared = frontEnd->m_pMenuFX;
    RunFrames(1);
    EXPECT_EQ(Game()->GetCurrentState()->GetName(), std::string("GSMenuSWF"));
    EXPECT_EQ(frontEnd->m_pMenuFX, prepared) << "the entry uses the movie made ready";
    EXPECT_STREQ(frontEnd->m_pMenuFX->GetCurrentState()->GetName(), "MainMenu");
}

// The pause menu over a mission: its movie's buttons tapped as a player would.
class PauseMenuTest : public MenuRun<GameStatesTest>
{
protected:
    void Fly()
    {
        Start();
        Enter(new GSLoadLevel());
        RunUntilLoaded();
        run->TouchReleased(5, 5, 0);
        ASSERT_TRUE(RunUntil("GSLevel", 10));
    }

    void Pause()
    {
        run->Background();
        run->Foreground();
        RunFrames(1);
    }

    MenuFX* Menu() override { return Game()->m_inGameMenu->m_pMenuFX; }

    // The loading state entered and run until the flight's menus are in (it loads
    // one movie a frame, before the mission).
    void EnterLoading()
    {
        Enter(new GSLoadLevel());
        auto in = [this] { return Menu() && Game()->m_hud && Game()->m_hud->m_pMenuFX; };
        for (int frame = 0; frame < 10 && !in(); ++frame)
            RunFrames(1);
        ASSERT_TRUE(in()) << "the flight's menus loaded";
    }
};

TEST_F(PauseMenuTest, ResumeThenQuitToTheFrontEndAfterDecliningOnce)
{
    Fly();
    VyreGame* game = Game();
    Pause();
    ASSERT_TRUE(game->IsPaused());
    ASSERT_NE(Menu(), nullptr) << "VYREigm.swf is in the demo archive";
    EXPECT_EQ(Top(), "IGMenu");
    EXPECT_EQ(Text("IGMenu.IGMButtons.btnCockpit.text"), "Cockpit: OFF");
    EXPECT_FALSE(Menu()->IsVisible("btnCheats")) << "hidden until the tap sequence";
    EXPECT_FALSE(Menu()->IsVisible("btnFPS"));
    EXPECT_FALSE(Menu()->IsVisible("btnCockpit")) << "it sends nothing";

    Press({{"ResumePressed", ""}, {"Resume", ""}});
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(static_cast<GameState*>(game->GetCurrentState())->GetCurrentMenu(), static_cast<SWFMenu*>(game->m_hud));

    Pause();
    ASSERT_TRUE(game->IsPaused());
    Press({{"Exit", ""}});
    ASSERT_EQ(Top(), "QuestionMenu");
    EXPECT_EQ(Text("QuestionMenu.text"), "Quit the mission and return to the main menu?");
    EXPECT_EQ(Text("QuestionMenu.btnYes.text"), "Yes");
    EXPECT_EQ(Text("QuestionMenu.btnNo.text"), "No");
    Press({{"PlaySound", "sfx_menu_back"}, {"OnRelease", "NO"}});
    EXPECT_EQ(Top(), "IGMenu");
    EXPECT_TRUE(game->IsPaused()) << "declining keeps the mission paused";
    EXPECT_STREQ(game->GetCurrentState()->GetName(), "GSLevel");

    Press({{"Exit", ""}});
    ASSERT_EQ(Top(), "QuestionMenu");
    Press({{"PlaySound", "sfx_menu_select"}, {"OnRelease", "YES"}});
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(CLevel::GetInstance()->GetCheckpointID(), -1);
    EXPECT_TRUE(RunUntil("GSMenuSWF", 20));
}

// The options in flight, reached and used by taps on the pause movie.
TEST_F(PauseMenuTest, OptionsInFlightHaveNoLanguageTabAndSaveEachChange)
{
    Fly();
    VyreGame* game = Game();
    Pause();
    ASSERT_EQ(Top(), "IGMenu");
    Tap(170, 162); // Options
    ASSERT_EQ(Top(), "Option");
    EXPECT_EQ(Text("IGMenu.IGMButtons.btnCheats.text"), "Cheats");
    auto* options = State<InGameOptionsMenu>("Option");
    ASSERT_NE(options, nullptr);
    std::vector<std::string> tabs;
    for (const auto& tab : options->m_tabs)
        tabs.push_back(tab.first);
    EXPECT_EQ(tabs, (std::vector<std::string>{"Option.btnAdvanced", "Option.btnControl", "Option.btnSound"}));
    EXPECT_EQ(Menu()->Find("Option.languageBoard"), nullptr);
    // The screen opens on its sound tab.
    const char* boards[] = {"Option.soundBoard", "Option.controlBoard", "Option.advancedBoard"};
    for (const char* board : boards)
        EXPECT_EQ(Menu()->IsVisible(board), std::string(board) == "Option.soundBoard") << board;
    EXPECT_FALSE(Menu()->IsVisible("bloomOption")) << "bloom is not offered";

    // The sound tab, and its effects bar dragged 36 pixels (a tenth of the span).
    Tap(120, 174);
    EXPECT_TRUE(Menu()->IsVisible("Option.controlBoard"));
    Tap(120, 114);
    for (const char* board : boards)
        EXPECT_EQ(Menu()->IsVisible(board), std::string(board) == "Option.soundBoard") << board;
    ASSERT_FLOAT_EQ(options->m_dragSpan, 360.0f);
    game->SetMasterSoundVolume(0.5f);
    RunFrames(1);
    run->TouchPressed(355, 150, 0);
    RunFrames(1);
    run->TouchMoved(391, 150, 0);
    RunFrames(1);
    run->TouchReleased(391, 150, 0);
    RunFrames(1);
    EXPECT_NEAR(game->GetMasterSoundVolume(), 0.6f, 1e-4f);
    EXPECT_EQ(Text("Option.soundBoard.soundBoardIn.mcPercent4.text"), "<font color='#00FF33'>60% </font>");

    // The controls tab: inverted X and the scheme, saved at once.
    CSettings* settings = CSettings::GetInstance();
    const bool invertX = settings->GetInvertX();
    ASSERT_EQ(Controls::GetInstance()->GetControlType(), 0);
    Tap(120, 174);
    EXPECT_TRUE(Menu()->IsVisible("Option.controlBoard"));
    Tap(620, 112);
    EXPECT_NE(settings->GetInvertX(), invertX);
    EXPECT_EQ(Text("Option.controlBoard.controlBoardIn.controlScroll.mcOn_OffX.text"), invertX ? "OFF" : "ON");
    Tap(500, 267);
    EXPECT_EQ(Controls::GetInstance()->GetControlType(), 3);
    EXPECT_EQ(Text("Option.controlBoard.controlBoardIn.controlScroll.mcControlSwitch.text"), "Controls: joystick");
    EXPECT_EQ(Text("Option.controlBoard.controlBoardIn.controlScroll.mcSesibility.text"), "");
    CSettings saved;
    saved.Load();
    EXPECT_NE(saved.GetInvertX(), invertX);
    EXPECT_EQ(saved.GetControlType(), 3);

    EXPECT_NE(game->GetCurrentMusic(), musicrow::kTitle) << "no menu music while the mission is paused";
    Tap(130, 414); // Back
    EXPECT_EQ(Top(), "IGMenu");
    EXPECT_TRUE(game->IsPaused());
}

TEST_F(PauseMenuTest, DeathOffersTheCheckpointOrTheEndOfTheMission)
{
    Start();
    EnterLoading();
    ASSERT_NE(Menu(), nullptr);
    Menu()->PopAll();
    Menu()->PushMenu("IGMenu");
    MsgObject msg{};
    msg.type = SWFInGameMenu::kMsgPlayerDead;
    Game()->m_inGameMenu->OnMessage(&msg);
    EXPECT_EQ(Top(), "CheckpointOrMain");
    EXPECT_FALSE(Menu()->IsVisible("IGMenu"));

    Game()->SetPause(true);
    Menu()->OnFSCommand("LoadCheckpoint", "");
    EXPECT_EQ(Top(), "IGMenu");
    EXPECT_TRUE(Menu()->IsVisible("IGMenu"));
    EXPECT_FALSE(Game()->IsPaused());

    Game()->m_inGameMenu->OnMessage(&msg);
    Menu()->OnFSCommand("EndMission", "");
    ASSERT_NE(Game()->GetNextState(), nullptr);
    EXPECT_STREQ(Game()->GetNextState()->GetName(), "GSUnloadLevel");
}

TEST_F(PauseMenuTest, BothZoomAreasHeldShrinkTheMinimap)
{
    Start();
    EnterLoading();
    ASSERT_NE(Menu(), nullptr);
    CLevel* level = CLevel::GetInstance();
    level->m_minimap = new Minimap(nullptr, nullptr);
    level->m_minimap->SetZoom(2.0f);
    auto* igm = static_cast<InGameMenu*>(Menu()->GetState("IGMenu"));
    const float before = level->m_minimap->m_zoom;
    igm->OnTouch(0, 0, 0);
    igm->Update(33);
    const float zoomedIn = level->m_minimap->m_zoom;
    EXPECT_GT(zoomedIn, before);
    igm->OnTouch(0, 0, 1);
    igm->Update(33);
    EXPECT_LT(level->m_minimap->m_zoom, zoomedIn);
    igm->OnUnTouch(0, 0, 1);
    igm->OnUnTouch(0, 0, 0);
    const float released = level->m_minimap->m_zoom;
    igm->Update(33);
    EXPECT_EQ(level->m_minimap->m_zoom, released);
}

TEST_F(PauseMenuTest, FrameRateThresholdsMoveByOneAndShow)
{
    Start();
    EnterLoading();
    ASSERT_NE(Menu(), nullptr);
    CLevel* level = CLevel::GetInstance();
    Menu()->PushMenu("FPSMenu");
    const int low = level->m_fpsLow, high = level->m_fpsHigh;
    Menu()->OnFSCommand("FPSLowDown", "");
    Menu()->OnFSCommand("FPSHighUp", "");
    Menu()->OnFSCommand("FPSHighUp", "");
    EXPECT_EQ(level->m_fpsLow, low - 1);
    EXPECT_EQ(level->m_fpsHigh, high + 2);
    EXPECT_EQ(Text("FPSMenu.FPSLow.text"), std::to_string(low - 1));
    EXPECT_EQ(Text("FPSMenu.FPSHigh.text"), std::to_string(high + 2));
}

TEST_F(PauseMenuTest, CheatsToggleFollowTheGameAndSurviveAMissingProfile)
{
    Start();
    EnterLoading();
    ASSERT_NE(Menu(), nullptr);
    VyreGame* game = Game();
    const LentProfile none(nullptr);
    Menu()->PushMenu("CheatsMenu");
    EXPECT_EQ(Text("CheatsMenu.CheatsBoard.btnCheatEndLevel.text"), "End Level");
    EXPECT_EQ(Text("CheatsMenu.CheatsBoard.btnCheatUnlock.text"), "Unlock Items");
    EXPECT_FALSE(Menu()->IsVisible("CheatsMenu.CheatsBoard.btnUnlockAch"));

    Menu()->OnFSCommand("ToggleGodMode", "");
    EXPECT_TRUE(game->IsThisCheatEnabled(0));
    game->ActivateCheat(1, true); // changed elsewhere
    game->m_inGameMenu->Update(33);
    EXPECT_EQ(Text("CheatsMenu.CheatsBoard.btnCheatGodMode.text"), "Toggle GodMode(ON)");
    EXPECT_EQ(Text("CheatsMenu.CheatsBoard.btnCheatCooldown.text"), "Toggle Cooldown(ON)");
    Menu()->OnFSCommand("ToggleCooldown", "");
    Menu()->OnFSCommand("ToggleGodMode", "");
    game->m_inGameMenu->Update(33);
    EXPECT_EQ(Text("CheatsMenu.CheatsBoard.btnCheatGodMode.text"), "Toggle GodMode(OFF)");
    EXPECT_EQ(Text("CheatsMenu.CheatsBoard.btnCheatCooldown.text"), "Toggle Cooldown(OFF)");

    // No profile: the profile cheats do nothing, the level still ends.
    Menu()->OnFSCommand("UnlockAll", "");
    Menu()->OnFSCommand("EndLevel", "");
    ASSERT_NE(game->GetNextState(), nullptr);
    EXPECT_STREQ(game->GetNextState()->GetName(), "GSDebriefing");

    CUserProfile profile;
    profile.m_experience = 100;
    const LentProfile lent(&profile);
    Menu()->OnFSCommand("EndLevel", "");
    EXPECT_EQ(profile.m_experience, 100 + SWFCheatsMenu::kEndLevelExperience);
}

} // namespace
