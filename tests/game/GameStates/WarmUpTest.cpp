// The loading's off-screen draws: every GL state the first mission's flight draws in
// (its radio line, a missile and its light, flares, the cannon, an explosion, the
// cockpit view, the pause screen) was drawn before the flight began, so the
// rasteriser builds no program while the player flies; and they are spread over the
// loading's frames, so that no loading frame builds many (each costs the rasteriser
// some 10 to 30 ms of CPU). Every GL call goes to the recorder, which follows the
// state each draw is made in.
#include "GameRun.h"
#include "SceneLooks.h"

#include "GameStates/GSLoadLevel.h"
#include "game/Controllers/PlayerController.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"
#include "game/UI_SWF/SWFHudMenu.h"

#include <osp/GlLooks.h>
#include <osp/GlRecorder.h>
#include <osp/gles.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

class WarmUpTest : public GameRun
{
protected:
    void SetUp() override
    {
        GameRun::SetUp();
        const fs::path movies = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "movies";
        for (const char* movie : {"VYREhud.swf", "VYREload.swf"})
            fs::copy_file(movies / movie, fs::path(run->home()) / movie);
        osp::gl::useRecorder(&rec);
    }
    void TearDown() override
    {
        GameRun::TearDown();
        osp::gl::useMesa();
    }

    // Frames with the recorded calls let go after each (the tracker has read them).
    void Frames(size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            RunFrames(1);
            rec.clearCalls();
        }
    }

    void Tap(int x, int y)
    {
        run->TouchPressed(x, y, 3);
        Frames(2);
        run->TouchReleased(x, y, 3);
        Frames(2);
    }

    osp::gl::Recorder rec;
};

TEST_F(WarmUpTest, TheFlightDrawsOnlyLooksTheLoadingDrew)
{
    osp::gl::LookTracker looks(rec);
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    Frames(2);
    looks.takeNew();
    // Each loading frame, until every look is drawn, builds a few programs at most
    // (3 here; the whole scene drawn in one frame drew 14 looks first).
    Enter(new GSLoadLevel());
    rec.clearCalls();
    auto* loading = static_cast<GSLoadLevel*>(Game()->GetCurrentState());
    size_t most = looks.takeNew(), frames = 1;
    for (; frames < 1000 && !(loading->IsLoaded() && loading->IsWarm()); ++frames) {
        Frames(1);
        most = std::max(most, looks.takeNew());
    }
    ASSERT_TRUE(loading->IsWarm()) << "the loading was not over after " << frames << " frames";
    EXPECT_LE(most, 6u) << "the most looks one loading frame drew first";
    // The loading screen's tap is taken once its input block is over.
    Frames(GSLoadLevel::kInputBlockUpdates + 5);
    const size_t loaded = looks.seen();
    looks.startListing();
    run->TouchReleased(5, 5, 0);
    Frames(1);
    ASSERT_TRUE(RunUntil("GSLevel", 10));
    Frames(2);
    // The calibration screen's tap starts the flight and its first radio line.
    CLevel* level = CLevel::GetInstance();
    for (int i = 0; i < 20 && !level->m_running; ++i)
        Tap(400, 240);
    MenuFX::State* top = Game()->m_hud->m_pMenuFX->GetCurrentState();
    ASSERT_TRUE(level->m_running) << (top ? top->GetName() : "no menu");
    Frames(60);
    SWFHudMenu* hud = Game()->m_hud;
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->m_pMenuFX->IsVisible("HUD_DIALOG.btnDialog")) << "the first radio line is on";

    auto* player = static_cast<PlayerController*>(level->m_playerController);
    ASSERT_NE(player, nullptr);
    bool fired = false;
    for (int i = 0; i < 100 && !fired; ++i) {
        fired = player->FireMissile();
        Frames(1);
    }
    EXPECT_TRUE(fired) << "no missile left its launcher";
    player->FireFlares();
    player->FireCannon();
    Frames(10);
    const CDynamicObject* aircraft = player->GetObject();
    ASSERT_NE(aircraft, nullptr);
    GameFx::GetInstance()->CreateNewBigExplo(aircraft->m_position + engine::core::vector3df(0.f, 0.f, 3000.f), 1.f);
    Frames(60);
    // The cockpit view, then the window minimised and restored: the pause screen.
    level->m_cameraControl.m_cockpitVisible = true;
    Frames(5);
    level->m_cameraControl.m_cockpitVisible = false;
    run->Background();
    run->Foreground();
    Frames(10);
    ASSERT_TRUE(Game()->IsPaused());

    EXPECT_GT(loaded, 10u) << "the loading drew the mission";
    EXPECT_TRUE(looks.fresh().empty()) << looks.fresh().size()
                                       << " looks first drawn in flight:" << osp::gl::listed(looks.fresh());
}

// The loading spreads the mission's scene over its frames by the scene's own reckoning
// of a look: two entries it counts as one draw the same looks of the rasteriser's
// model, with no hidden light and with the first.
TEST_F(WarmUpTest, EntriesTheSceneCountsAsOneLookDrawTheSameLooks)
{
    osp::gl::LookTracker looks(rec);
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    Frames(2);
    Enter(new GSLoadLevel());
    rec.clearCalls();
    auto* loading = static_cast<GSLoadLevel*>(Game()->GetCurrentState());
    for (int frames = 0; frames < 1000 && !(loading->IsLoaded() && loading->IsWarm()); ++frames)
        Frames(1);
    ASSERT_TRUE(loading->IsWarm());
    ASSERT_GT(Scene3d::GetInstance()->HiddenLightCount(), 0) << "a missile's light";
    for (unsigned lights : {0u, 1u})
        EXPECT_GT(ExpectEntriesOfOneSceneLookDrawTheSame(rec, looks, lights), 0) << "lights " << lights;
}

} // namespace
