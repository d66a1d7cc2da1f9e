// The front end's warm-up under the splash screens: from the process's start through
// the title, the profile screen's keyboard, the main menu, the options, the credits,
// the level selection, the briefing, the hangar, the weapon packs and the initial
// settings to the loading screen, and on every one of the front end's screens, every
// GL state combination drawn (what the rasteriser builds a program for) was first
// drawn under a splash screen, one a frame at most, and none while the player waits
// on a screen. Every GL call goes to the recorder, which follows the state each draw
// is made in; a look is what the one model of osp/GlLooks.h makes of that state (a
// picture's power-of-two sides, cull face, scissor and polygon offset included).
#include "GameRun.h"
#include "SceneLooks.h"

#include "GameStates/GSSplash.h"
#include "game/UI_SWF/SWFMainMenu.h"
#include "game/Scene3d.h"
#include "game/UI_SWF/Hangar3DScene.h"
#include "game/UI_SWF/HangarMenuPlanes.h"

#include "menufx/MenuFX.h"

#include <osp/GlLooks.h>
#include <osp/GlRecorder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;

// A first run's taps (virtual milliseconds after each wait), as a player goes.
const char* const kFrontEndRoad = "wait menu btnSplashMenu\n"
                                  "3000 touch down 400 240 0\n3050 touch up 400 240 0\n"
                                  "wait menu ProfileMenu\n"
                                  "300 touch down 432 363 0\n350 touch up 432 363 0\n"
                                  "1800 touch down 684 433 0\n1850 touch up 684 433 0\n"
                                  "2200 touch down 670 434 0\n2250 touch up 670 434 0\n"
                                  "wait menu MainMenu\n"
                                  "400 touch down 260 256 0\n450 touch up 260 256 0\n"
                                  "wait menu Option\n"
                                  "800 touch down 120 294 0\n850 touch up 120 294 0\n"
                                  "1400 touch down 120 174 0\n1450 touch up 120 174 0\n"
                                  "2400 touch down 130 434 0\n2450 touch up 130 434 0\n"
                                  "wait menu MainMenu\n"
                                  "800 touch down 260 388 0\n850 touch up 260 388 0\n"
                                  "wait menu Info\n"
                                  "600 touch down 400 256 0\n650 touch up 400 256 0\n"
                                  "wait menu aboutVyre\n"
                                  "3200 touch down 130 434 0\n3250 touch up 130 434 0\n"
                                  "wait menu Info\n"
                                  "600 touch down 130 434 0\n650 touch up 130 434 0\n"
                                  "wait menu MainMenu\n"
                                  "400 touch down 260 124 0\n450 touch up 260 124 0\n"
                                  "wait menu levelSelection\n"
                                  "400 touch down 670 434 0\n450 touch up 670 434 0\n"
                                  "wait menu levelBriefing\n"
                                  "400 touch down 670 434 0\n450 touch up 670 434 0\n"
                                  "wait menu HangarMenu\n"
                                  "1000 touch down 670 434 0\n1050 touch up 670 434 0\n"
                                  "wait menu WeaponsPacksMenu\n"
                                  "400 touch down 670 434 0\n450 touch up 670 434 0\n"
                                  "wait menu initialSettings\n"
                                  "400 touch down 670 434 0\n450 touch up 670 434 0\n"
                                  "wait state GSLoadLevel\n";

class FrontEndWarmUpTest : public GameRun
{
protected:
    void SetUp() override
    {
        GameRun::SetUp();
        // The loading screen's movies, and the font the menus' texts are drawn in.
        const fs::path content = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content";
        for (const char* file : {"movies/VYREhud.swf", "movies/VYREload.swf", "Arial.ttf"})
            fs::copy_file(content / file, fs::path(run->home()) / fs::path(file).filename());
        osp::gl::useRecorder(&rec);
    }
    void TearDown() override
    {
        GameRun::TearDown();
        osp::gl::useMesa();
    }

    std::string State() { return Game()->GetCurrentState()->GetName(); }
    // The game launched, in the foreground a frame, and the hangar's scene made.
    Hangar3DScene* HangarMade()
    {
        Launch();
        if (HasFatalFailure())
            return nullptr;
        run->Foreground();
        RunFrames(1);
        if (HasFatalFailure())
            return nullptr;
        Hangar3DScene* hangar = Hangar3DScene::GetInstance();
        hangar->InitScene();
        return hangar;
    }

    osp::gl::Recorder rec;
};

TEST_F(FrontEndWarmUpTest, TheFrontEndDrawsOnlyLooksTheSplashScreensDrew)
{
    osp::gl::LookTracker looks(rec);
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    std::string message;
    ASSERT_TRUE(run->PlayScript(kFrontEndRoad, &message)) << message;
    // Each frame until the splash screens end draws one new look at most: the
    // first splash screen's, then the warm-up's.
    ASSERT_NO_FATAL_FAILURE(RunFrames(1));
    size_t most = 0;
    bool warmedUp = false;
    while (State() == "GSSplash") {
        warmedUp = static_cast<GSSplash*>(Game()->GetCurrentState())->GetWarmUp().IsDone();
        rec.clearCalls();
        most = std::max(most, looks.takeNew());
        ASSERT_NO_FATAL_FAILURE(RunFrames(1));
    }
    most = std::max(most, looks.takeNew());
    ASSERT_TRUE(warmedUp) << "the splash screens ended before the warm-up";
    EXPECT_EQ(most, size_t(FrontEndWarmUp::kFreshLooksPerStep)) << "the most looks one splash frame drew first";
    const size_t warmed = looks.seen();
    looks.startListing();
    for (int frame = 0; frame < 20000 && !run->scriptEnded(); ++frame) {
        ASSERT_NO_FATAL_FAILURE(RunFrames(1));
        rec.clearCalls();
        ASSERT_EQ(run->failure(), "");
    }
    ASSERT_TRUE(run->scriptEnded()) << "the road ended at " << State();
    EXPECT_GT(warmed, 15u) << "the splash screens drew the front end's looks";
    EXPECT_TRUE(looks.fresh().empty()) << looks.fresh().size() << " looks first drawn after the splash screens:"
                                       << osp::gl::listed(looks.fresh());
}

// Every screen of the front end, each pushed over the main menu in turn, the
// multiplayer ones and the achievements too, draws only looks the splash screens drew.
TEST_F(FrontEndWarmUpTest, EveryScreenDrawsOnlyLooksTheSplashScreensDrew)
{
    WriteDemoProfile(run->home(), 1);
    osp::gl::LookTracker looks(rec);
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    std::string message;
    ASSERT_TRUE(run->PlayScript("wait menu btnSplashMenu\n3000 touch down 400 240 0\n3050 touch up 400 240 0\n"
                                "wait menu MainMenu\n",
                                &message))
        << message;
    ASSERT_NO_FATAL_FAILURE(RunFrames(1));
    while (State() == "GSSplash") {
        ASSERT_NO_FATAL_FAILURE(RunFrames(1));
        rec.clearCalls();
    }
    looks.takeNew();
    looks.startListing();
    for (int frame = 0; frame < 3000 && !run->scriptEnded(); ++frame) {
        ASSERT_NO_FATAL_FAILURE(RunFrames(1));
        rec.clearCalls();
    }
    ASSERT_TRUE(run->scriptEnded()) << State();
    EXPECT_EQ(looks.takeNew(), 0u) << "the title and the main menu drew looks first:" << osp::gl::listed(looks.fresh());
    MenuFX* menu = Game()->m_mainMenu->m_pMenuFX;
    for (const char* name : SWFMainMenu::kStateNames) {
        menu->PushMenu(name);
        for (int frame = 0; frame < 40; ++frame) {
            ASSERT_NO_FATAL_FAILURE(RunFrames(1));
            rec.clearCalls();
        }
        const size_t fresh = looks.takeNew();
        EXPECT_EQ(fresh, 0u) << name << " drew looks first:"
                             << osp::gl::listed({looks.fresh().end() - long(fresh), looks.fresh().end()});
        menu->PopAll();
        menu->PushMenu("MainMenu");
        ASSERT_NO_FATAL_FAILURE(RunFrames(2));
        rec.clearCalls();
        looks.takeNew();
    }
}

// The warm-up draws the hangar with one aircraft: every other draws in its looks.
TEST_F(FrontEndWarmUpTest, EveryAircraftOfTheHangarDrawsInTheLooksOfTheFirst)
{
    osp::gl::LookTracker looks(rec);
    Hangar3DScene* hangar = nullptr;
    ASSERT_NO_FATAL_FAILURE(hangar = HangarMade());
    ASSERT_NE(hangar, nullptr);
    looks.startListing();
    for (int option = 0; option < kHangarOptionCount; ++option) {
        hangar->LoadPlane(option, true);
        ASSERT_NE(hangar->GetPlaneNode(), nullptr) << "option " << option;
        hangar->UpdateCamera();
        Scene3d::GetInstance()->WarmUp();
        const size_t fresh = looks.takeNew();
        if (option == 0)
            EXPECT_GT(fresh, 0u) << "the hall and the first aircraft";
        else
            EXPECT_EQ(fresh, 0u) << "option " << option << " draws looks the first does not:"
                                 << osp::gl::listed({looks.fresh().end() - long(fresh), looks.fresh().end()});
    }
    hangar->ReleaseScene();
}

// The scene's warm-up spreads the hangar over frames by its own reckoning of a draw
// entry's look (Scene3d::WarmUpLook): two entries it counts as one look draw the same
// looks of the rasteriser's model, or a step it counts as one new look builds more.
TEST_F(FrontEndWarmUpTest, EntriesTheSceneCountsAsOneLookDrawTheSameLooks)
{
    osp::gl::LookTracker looks(rec);
    Hangar3DScene* hangar = nullptr;
    ASSERT_NO_FATAL_FAILURE(hangar = HangarMade());
    ASSERT_NE(hangar, nullptr);
    hangar->LoadPlane(0, true);
    hangar->UpdateCamera();
    ASSERT_GT(Scene3d::GetInstance()->WarmUp(0, {}, false, Scene3d::WarmUpPart::Whole, 0, 0), 10)
        << "the hall and the aircraft";
    EXPECT_GT(ExpectEntriesOfOneSceneLookDrawTheSame(rec, looks), 0) << "no two entries of one look";
    hangar->ReleaseScene();
}

} // namespace
