// The two ends of a flight, played through the application on the headless host
// with the real GL and the built movies: the frames after the calibration tap (the
// level draws nothing until its flight runs, so none of them may show the HUD over
// the bare clear colour), the pause screen between (drawn over that clear colour
// too, it must cover it) and the way back from the debriefing (the unloading
// presents a plain frame for each of its steps, and the front end it leads to
// starts a second mission as the first).
#include "GameRun.h"

#include "GameStates/GSDebriefing.h"
#include "GameStates/GSLevel.h"
#include "GameStates/GSUnloadLevel.h"
#include "game/Levels/CLevel.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFInGameMenu.h"
#include "game/UI_SWF/SWFMainMenu.h"
#include "menufx/MenuFX.h"
#include "platform/GamePadManager.h"

#include <osp/GlSupport.h>
#include <osp/HostControl.h>
#include <osp/sgl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The frame last presented, read back (800x480 RGBA, top row first).
std::vector<uint8_t> PresentedFrame()
{
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(osp::gl::readFrame(rgba, w, h)) << osp::gl::failure();
    EXPECT_EQ(w * h * 4, int(rgba.size()));
    return rgba;
}

// The share of the frame's pixels that are exactly the colour as the 16-bit
// surface stores it.
double ShareOf(const std::vector<uint8_t>& rgba, engine::video::SColor colour)
{
    auto q = [](uint32_t c, int bits) { return c >> (8 - bits); };
    size_t same = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        same += q(rgba[i], 5) == q(colour.getRed(), 5) && q(rgba[i + 1], 6) == q(colour.getGreen(), 6) &&
                q(rgba[i + 2], 5) == q(colour.getBlue(), 5);
    return rgba.empty() ? 0.0 : double(same) / double(rgba.size() / 4);
}

bool AllBlack(const std::vector<uint8_t>& rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i] || rgba[i + 1] || rgba[i + 2])
            return false;
    return !rgba.empty();
}

class FlightEndsTest : public GameRun
{
protected:
    void SetUp() override
    {
        GameRun::SetUp();
        const fs::path movies = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "movies";
        for (const char* movie : {"VYREhud.swf", "VYREload.swf", "VYREDebriefingMenu.swf"})
            fs::copy_file(movies / movie, fs::path(run->home()) / movie);
    }

    CLevel* Level() { return CLevel::GetInstance(); }
    std::string State() { return Game()->GetCurrentState()->GetName(); }
    std::string HudTop()
    {
        MenuFX* movie = Game()->m_hud ? Game()->m_hud->m_pMenuFX : nullptr;
        return movie && movie->GetCurrentState() ? movie->GetCurrentState()->GetName() : "";
    }
    std::string PauseTop()
    {
        MenuFX* movie = Game()->m_inGameMenu ? Game()->m_inGameMenu->m_pMenuFX : nullptr;
        return movie && movie->GetCurrentState() ? movie->GetCurrentState()->GetName() : "";
    }
    std::string FrontEndTop()
    {
        MenuFX* movie = Game()->m_mainMenu ? Game()->m_mainMenu->m_pMenuFX : nullptr;
        return movie && movie->GetCurrentState() ? movie->GetCurrentState()->GetName() : "";
    }

    // The loading screen run to its end and tapped: the flight's calibration screen.
    void LoadAndEnter()
    {
        ASSERT_NO_FATAL_FAILURE(RunUntilLoaded());
        run->TouchReleased(5, 5, 0);
        ASSERT_TRUE(RunUntil("GSLevel", 10));
        RunFrames(3);
        ASSERT_EQ(HudTop(), "HUD_CALIBRATE");
        ASSERT_FALSE(Level()->m_running);
    }

    // The calibration screen tapped as a finger does; then frames until the flight
    // has run for `after` frames, each read back and handed to `look` with whether
    // the flight ran when it was drawn.
    template <class Look>
    void TapCalibrationAndWatch(int after, Look look)
    {
        run->TouchPressed(400, 240, 3);
        RunFrames(1);
        look(PresentedFrame(), Level()->m_running);
        run->TouchReleased(400, 240, 3);
        for (int frame = 0, running = 0; running < after; ++frame) {
            ASSERT_LT(frame, 60) << "the calibration tap did not start the flight";
            RunFrames(1);
            look(PresentedFrame(), Level()->m_running);
            running += Level()->m_running ? 1 : 0;
        }
    }

    // A tap at the place every few frames until the state is current.
    bool TapUntilState(int x, int y, const char* state, int taps)
    {
        for (int i = 0; i < taps && State() != state; ++i) {
            run->TouchPressed(x, y, 0);
            RunFrames(2);
            run->TouchReleased(x, y, 0);
            for (int f = 0; f < 30 && State() != state; ++f)
                RunFrames(1);
        }
        return State() == state;
    }
};

// The third mission opens on its cinematic, the first flies at once: in both, each
// frame from the calibration tap on is black or the mission's picture, never the
// HUD over the flat fog colour the level clears to.
TEST_F(FlightEndsTest, NoFrameAfterTheCalibrationTapShowsTheHudOverTheBareClearColour)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    bool launched = false;
    for (int mission : {2, 0}) {
        SCOPED_TRACE("mission " + std::to_string(mission + 1));
        Game()->m_selectedMission = mission;
        if (launched) {
            Enter(new GSUnloadLevel());
            ASSERT_TRUE(RunUntil("GSMenuSWF", 30));
        }
        launched = true;
        Enter(new GSLoadLevel());
        ASSERT_NO_FATAL_FAILURE(LoadAndEnter());
        ASSERT_EQ(Level()->m_missionIndex, mission);
        const engine::video::SColor clear = Level()->m_clearColor;
        ASSERT_NE(clear, engine::video::SColor(255, 0, 0, 0)) << "the mission clears to its fog";
        // The calibration screen covers the frame with its own black.
        const std::vector<uint8_t> calibration = PresentedFrame();
        EXPECT_LT(ShareOf(calibration, clear), 0.01);
        EXPECT_GT(ShareOf(calibration, engine::video::SColor(255, 0, 0, 0)), 0.5);

        int flat = 0, black = 0, scenes = 0, frames = 0;
        ASSERT_NO_FATAL_FAILURE(TapCalibrationAndWatch(30, [&](const std::vector<uint8_t>& rgba, bool running) {
            ++frames;
            if (AllBlack(rgba))
                ++black;
            else if (ShareOf(rgba, clear) > 0.5)
                ADD_FAILURE() << "frame " << frames << " after the tap is the flat clear colour under the HUD"
                              << (running ? "" : " (the flight not yet running)") << ", flat frames so far " << ++flat;
            else if (running)
                ++scenes;
        }));
        EXPECT_EQ(flat, 0);
        EXPECT_GT(scenes, 20) << "the mission's picture follows (" << black << " black frames)";
        EXPECT_LE(black, 3) << "black only until the flight runs";
    }
}

// The pixels of the frame outside the pause screen's map (its window, with its
// frame, at (445, 47)-(748, 350)), which is all that differs from one mission to
// the next by design.
std::vector<uint8_t> OutsideTheMap(const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> kept;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x)
            if (x < 440 || x > 752 || y < 42 || y > 354)
                for (int c = 0; c < 4; ++c)
                    kept.push_back(rgba[size_t(y * 800 + x) * 4 + c]);
    return kept;
}

// The 20 pixels round the pause screen's panels (760 x 440 on the 800 x 480 screen).
std::vector<uint8_t> Edge(const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> kept;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x)
            if (x < 20 || x >= 780 || y < 20 || y >= 460)
                for (int c = 0; c < 4; ++c)
                    kept.push_back(rgba[size_t(y * 800 + x) * 4 + c]);
    return kept;
}

// The level clears to its mission's fog and then draws the pause movie alone: in
// the first mission (a light blue fog) and the eighth (grey), the pause screen
// opened by a return from the background looks the same but for its map, and no
// pixel of its edge is the mission's colour.
TEST_F(FlightEndsTest, ThePauseScreenLooksTheSameOverEveryMissionsFog)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    std::vector<std::vector<uint8_t>> screens;
    std::vector<engine::video::SColor> fogs;
    for (int mission : {0, 7}) {
        SCOPED_TRACE("mission " + std::to_string(mission + 1));
        Game()->m_selectedMission = mission;
        if (!screens.empty()) {
            Enter(new GSUnloadLevel());
            ASSERT_TRUE(RunUntil("GSMenuSWF", 30));
        }
        Enter(new GSLoadLevel());
        ASSERT_NO_FATAL_FAILURE(LoadAndEnter());
        ASSERT_NO_FATAL_FAILURE(TapCalibrationAndWatch(5, [](const std::vector<uint8_t>&, bool) {}));
        run->Background();
        run->Foreground();
        for (int f = 0; f < 30 && PauseTop() != "IGMenu"; ++f)
            RunFrames(1);
        ASSERT_EQ(PauseTop(), "IGMenu");
        ASSERT_TRUE(Game()->IsPaused());
        RunFrames(2);
        const std::vector<uint8_t> frame = PresentedFrame();
        const engine::video::SColor fog = Level()->m_clearColor;
        EXPECT_LT(ShareOf(Edge(frame), fog), 0.01) << "the edge shows the mission's fog";
        screens.push_back(frame);
        fogs.push_back(fog);
    }
    ASSERT_EQ(screens.size(), 2u);
    ASSERT_NE(fogs[0], fogs[1]) << "two missions of different fogs";
    const std::vector<uint8_t> first = OutsideTheMap(screens[0]), second = OutsideTheMap(screens[1]);
    size_t differ = 0;
    for (size_t i = 0; i < first.size(); i += 4)
        differ += first[i] != second[i] || first[i + 1] != second[i + 1] || first[i + 2] != second[i + 2];
    EXPECT_EQ(differ, 0u) << "pixels outside the map that differ between the two missions' pause screens";
}

// The debriefing left by its Next button: each update of the unloading runs one
// step and presents one plain black frame, the level is neither loaded nor
// running from its first step on, the front end comes up on its level selection,
// and a second mission is reached through its screens and started as the first.
TEST_F(FlightEndsTest, TheDebriefingIsLeftOverPlainFramesForTheFrontEndAndASecondMission)
{
    WriteDemoProfile(run->home(), 0);
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    // The front end first, as every run meets it (its title shown once).
    Enter(new GSMenuSWF());
    RunFrames(5);
    ASSERT_EQ(FrontEndTop(), "btnSplashMenu");
    Game()->m_selectedMission = 0;
    Enter(new GSLoadLevel());
    ASSERT_NO_FATAL_FAILURE(LoadAndEnter());
    ASSERT_NO_FATAL_FAILURE(TapCalibrationAndWatch(10, [](const std::vector<uint8_t>&, bool) {}));
    // The debug pad's key for the debriefing, then its Next until it leaves.
    GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
    pad->KeyboardKeyPressed(1u << 27);
    RunFrames(1);
    pad->KeyboardKeyReleased(1u << 27);
    ASSERT_TRUE(RunUntil("GSDebriefing", 10));
    ASSERT_TRUE(TapUntilState(650, 402, "GSUnloadLevel", 30)) << "still " << State();

    auto* unloading = static_cast<GSUnloadLevel*>(Game()->GetCurrentState());
    int frames = 0;
    while (State() == "GSUnloadLevel") {
        ASSERT_LT(frames, 30) << "the unloading did not end";
        const int presented = run->framesPresented();
        const int steps = unloading->StepsDone();
        RunFrames(1);
        ++frames;
        EXPECT_EQ(run->framesPresented(), presented + 1) << "update " << frames << " presented one frame";
        if (State() != "GSUnloadLevel")
            break;
        EXPECT_EQ(unloading->StepsDone(), steps + 1) << "update " << frames << " ran one step";
        EXPECT_TRUE(AllBlack(PresentedFrame())) << "update " << frames << " shows the plain frame";
        EXPECT_FALSE(Level()->m_loaded);
        EXPECT_FALSE(Level()->m_running);
        EXPECT_EQ(Level()->m_playerController, nullptr);
        EXPECT_EQ(Level()->m_minimap, nullptr);
    }
    EXPECT_EQ(frames, 9) << "the level, the flight menus, the scene files, the front end's four parts, the heap, "
                            "the front end";
    ASSERT_EQ(State(), "GSMenuSWF");
    EXPECT_FALSE(Game()->m_hud && Game()->m_hud->m_pMenuFX) << "the flight menus are released";

    // The front end as the debriefing left it: the level selection on the next mission.
    for (int f = 0; f < 600 && FrontEndTop() != "levelSelection"; ++f)
        RunFrames(1);
    ASSERT_EQ(FrontEndTop(), "levelSelection");
    EXPECT_EQ(Game()->m_selectedMission, 1);
    // Next through the screens before a mission, then the second flight.
    ASSERT_TRUE(TapUntilState(670, 434, "GSLoadLevel", 40)) << "front end on " << FrontEndTop();
    ASSERT_NO_FATAL_FAILURE(LoadAndEnter());
    EXPECT_EQ(Level()->m_missionIndex, 1);
    ASSERT_NO_FATAL_FAILURE(TapCalibrationAndWatch(10, [](const std::vector<uint8_t>&, bool) {}));
    EXPECT_TRUE(Level()->m_running);
}

} // namespace
