// The intro video player in the running application: the test clip (made by
// tools/make_intro_clip) played through the platform's player on the headless host,
// its controls worked by touches, the side keys, and clips that cannot be played.
#include "SpineTestSupport.h"

#include "GameStates/bada_video_player/BVideoPlayer.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace
{

using osp::control::HeadlessRun;
using namespace Osp::Media;

// A state that plays the intro the way the video state does: one update per frame
// until the player says the video is over.
class VideoProbe : public GameState
{
public:
    // Only the pointer to the path is kept, so the text has to outlive the probe; the tests pass
    // string literals. The run is held by reference and has to outlive it too.
    VideoProbe(const char* path, HeadlessRun& run) : GameState("VideoProbe"), m_path(path), m_run(run) {}
    ~VideoProbe() override { delete player; }
    void OnEnter(IGame* game, unsigned now) override
    {
        // The player is made on entering the state, not in the constructor, and gets a null frame
        // if there is no application frame.
        player = new BVideoPlayer(m_path, RiviDeru11::pAppFrame ? RiviDeru11::pAppFrame->GetFrame() : nullptr);
    }
    void Update(IGame* game, unsigned elapsedMs) override
    {
        ++updates;
        // UpdateVideo returning false is the end of the video. The player is deleted and cleared,
        // so the end is recorded only once, while updates goes on counting.
        if (player && !player->UpdateVideo()) {
            delete player;
            player = nullptr;
            endedAt = m_run.Now();
            endedAfter = updates;
        }
    }
    void Render(IGame* game) override {}

    BVideoPlayer* player = nullptr;
    int updates = 0;
    long long endedAt = -1;
    // Counts from 1, so 1 means the video ended at the probe's first update; -1 means it has not
    // ended.
    int endedAfter = -1;

private:
    const char* m_path;
    HeadlessRun& m_run;
};

class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<HeadlessRun>();
        std::filesystem::create_directories(run->home() + "/video");
    }
    void TearDown() override
    {
        ResetSpine();
        // The run goes last, because the probe keeps a reference to it.
        run.reset();
    }
    void MakeClip(int seconds = 3)
    {
        // A failed assertion only leaves this function, so the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(osp::control::MakeTestClip(run->home() + "/video/intro.avi", seconds));
    }
    // Starts the application and makes the probe the current state.
    void Start(const char* path = "/Home/video/intro.avi")
    {
        ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
        run->Foreground();
        probe = new VideoProbe(path, *run);
        VyreGame::GetInstance()->SetNextState(probe);
        // Returns after the probe's first update, so a test that calls Start has already used up
        // one update.
        Frames(1);
        ASSERT_EQ(VyreGame::GetInstance()->GetCurrentState(), probe);
    }
    // Counts the probe's updates, not host events: it handles events, and moves the clock on by 1
    // when there is none, until the probe has been updated n more times. Call it once probe is
    // set. The guard ends the loop if the updates stop coming.
    void Frames(int n)
    {
        const int target = probe ? probe->updates + n : n;
        for (int guard = 0; guard < 100000 && (!probe || probe->updates < target); ++guard)
            if (run->RunToNextEvent() == osp::control::Event::None)
                run->AdvanceBy(1);
    }
    // Gives up without failing once the limit is reached, so the caller has to check the condition
    // again afterwards.
    void Until(const std::function<bool()>& done, int limit = 2000)
    {
        for (int i = 0; i < limit && !done(); ++i)
            Frames(1);
    }
    Player* Media() const { return probe && probe->player ? probe->player->GetMediaPlayer() : nullptr; }
    // A player that is gone and a missing media player both read as closed, so a test can ask for
    // the state at any time.
    PlayerState State() const { return Media() ? Media()->GetState() : PLAYER_STATE_CLOSED; }
    // No frame runs between press and release or after them, so what a test checks straight after
    // a tap is the work of the touch handling alone.
    void Tap(int x, int y)
    {
        run->TouchPressed(x, y);
        run->TouchReleased(x, y);
    }

    std::unique_ptr<HeadlessRun> run;
    VideoProbe* probe = nullptr;
};

TEST_F(VideoPlayerTest, TheClipPlaysToItsEndWithPicturesAndSoundThenTheFormGoes)
{
    ASSERT_NO_FATAL_FAILURE(MakeClip());
    Start();
    Until([&] { return State() == PLAYER_STATE_PLAYING; });
    ASSERT_EQ(State(), PLAYER_STATE_PLAYING);
    EXPECT_EQ(Media()->GetVolume(), 20);
    EXPECT_FALSE(Media()->IsMuteOn());
    // The time, the picture count and the length of the sound are taken once the clip is playing,
    // so that nothing from the start-up is measured.
    const long long start = run->Now();
    const int presented = run->framesPresented();
    const size_t soundFrom = run->capturedAudio().size();
    Until([&] { return probe->endedAt >= 0; });
    ASSERT_GE(probe->endedAt, 0);
    EXPECT_NEAR(probe->endedAt - start, 3000, 100);
    // Thirty pictures over a clip of three seconds is a low bar of ten a second.
    EXPECT_GE(run->framesPresented() - presented, 30) << "the clip's pictures were shown";

    // The tone at volume 20: 0.2 of its half scale.
    const auto& c = run->capturedAudio();
    int peak = 0;
    for (size_t i = soundFrom; i < c.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(c[i])));
    // Half of the 16-bit scale is 16384, and a fifth of that is 3276 in whole numbers, so a peak
    // from 3126 to 3426 passes.
    EXPECT_NEAR(peak, 16384 / 5, 150);

    // The form is gone: touches reach the game again.
    EXPECT_EQ(RiviDeru11::pAppFrame->GetFrame()->GetCurrentForm(), nullptr);
    EXPECT_EQ(RiviDeru11::pAppFrame->GetFrame()->GetControlCount(), 0);
}

TEST_F(VideoPlayerTest, TouchesShowAndHideTheControlsAndThePauseButtonToggles)
{
    ASSERT_NO_FATAL_FAILURE(MakeClip());
    Start();
    Until([&] { return State() == PLAYER_STATE_PLAYING; });
    BVideoPlayer* p = probe->player;
    // This point lies on the video and clear of the buttons, so a tap there switches the controls
    // on and the next one switches them off.
    Tap(400, 200);
    EXPECT_TRUE(p->AreControlsShown());
    Tap(400, 200); // the video area again
    EXPECT_FALSE(p->AreControlsShown());

    Tap(400, 200);
    Tap(50, 445); // pause/play
    EXPECT_TRUE(p->IsPausedByUser());
    EXPECT_EQ(State(), PLAYER_STATE_PAUSED);
    // The position is compared with itself 50 frames later, which shows that the clip really
    // stands still and does not just report a pause.
    const long held = Media()->GetPosition();
    Frames(50);
    EXPECT_EQ(Media()->GetPosition(), held);
    Tap(50, 445);
    EXPECT_FALSE(p->IsPausedByUser());
    EXPECT_EQ(State(), PLAYER_STATE_PLAYING);
    EXPECT_TRUE(p->AreControlsShown()) << "the buttons keep the controls up";
}

TEST_F(VideoPlayerTest, DraggingTheSliderToHalfSeeksThereAndPlaysOn)
{
    ASSERT_NO_FATAL_FAILURE(MakeClip(4));
    Start();
    Until([&] { return State() == PLAYER_STATE_PLAYING; });
    Tap(400, 200);
    // The press takes hold of the slider's thumb near its left end. The clip pauses at once,
    // before any movement.
    run->TouchPressed(120, 425);
    EXPECT_EQ(State(), PLAYER_STATE_PAUSED) << "held while the thumb is dragged";
    run->TouchMoved(300, 425);
    run->TouchMoved(400, 425);
    run->TouchReleased(400, 425);
    EXPECT_EQ(State(), PLAYER_STATE_PLAYING);
    // The thumb is let go at x = 400, the middle of the 800 pixel wide screen, so the position
    // should be half the duration, give or take 1.
    EXPECT_NEAR(Media()->GetPosition(), Media()->GetDuration() / 2, 1);
    // The indicator is read after one more update; it counts in percent, so half way is 50.
    Frames(1);
    EXPECT_EQ(probe->player->GetPosIndicator(), 50);
}

TEST_F(VideoPlayerTest, TheExitButtonEndsTheVideoAtTheNextUpdate)
{
    ASSERT_NO_FATAL_FAILURE(MakeClip());
    Start();
    Until([&] { return State() == PLAYER_STATE_PLAYING; });
    Frames(20);
    Tap(400, 200);
    Tap(750, 445);
    // The tap itself closes the media player and removes the form. The probe learns of the end
    // only from its next UpdateVideo, which the count below checks.
    EXPECT_EQ(State(), PLAYER_STATE_CLOSED);
    EXPECT_EQ(RiviDeru11::pAppFrame->GetFrame()->GetCurrentForm(), nullptr);
    const int before = probe->updates;
    Frames(1);
    EXPECT_EQ(probe->endedAfter, before + 1);
}

TEST_F(VideoPlayerTest, AMissingClipEndsTheVideoAtTheFirstUpdateAndLeavesNoForm)
{
    // No clip is made first, so the video folder is there but empty. The single update inside
    // Start is the one that has to end the video.
    Start();
    EXPECT_EQ(probe->endedAfter, 1);
    EXPECT_EQ(RiviDeru11::pAppFrame->GetFrame()->GetCurrentForm(), nullptr);
    EXPECT_EQ(RiviDeru11::pAppFrame->GetFrame()->GetControlCount(), 0);
}

TEST_F(VideoPlayerTest, ACorruptClipEndsTheVideoOnceTheOpeningFails)
{
    std::ofstream(run->home() + "/video/intro.avi", std::ios::binary) << "RIFF\x10\0\0\0AVI LIST garbage";
    Start();
    // Opening may fail a little after it was asked for, so some updates are allowed: Start has run
    // one and this runs three more, but the end has to come by the third.
    Frames(3);
    EXPECT_GE(probe->endedAt, 0);
    EXPECT_LE(probe->endedAfter, 3);
    EXPECT_EQ(RiviDeru11::pAppFrame->GetFrame()->GetCurrentForm(), nullptr);
}

TEST_F(VideoPlayerTest, SideKeysChangeTheVideosVolumeButNotInSilentMode)
{
    ASSERT_NO_FATAL_FAILURE(MakeClip());
    Start();
    Until([&] { return State() == PLAYER_STATE_PLAYING; });
    // A key press moves the volume by 3, as from 20 to 23. A step that would leave the range is
    // dropped, not shortened: 2 stays at 2 and does not go to 0, and 30 stays at 30.
    struct Step
    {
        Osp::Ui::KeyCode key;
        int from;
        int to;
    } steps[] = {{Osp::Ui::KEY_SIDE_UP, 20, 23},
                 {Osp::Ui::KEY_SIDE_UP, 27, 30},
                 {Osp::Ui::KEY_SIDE_UP, 30, 30},
                 {Osp::Ui::KEY_SIDE_DOWN, 30, 27},
                 {Osp::Ui::KEY_SIDE_DOWN, 2, 2}};
    const float master = VyreGame::GetInstance()->GetMasterSoundVolume();
    for (const Step& s : steps) {
        // Each step sets its own starting volume, so the rows do not depend on each other or on
        // their order.
        Media()->SetVolume(s.from);
        run->KeyPressed(s.key);
        run->KeyReleased(s.key);
        EXPECT_EQ(Media()->GetVolume(), s.to) << s.from;
    }
    EXPECT_EQ(VyreGame::GetInstance()->GetMasterSoundVolume(), master) << "the game's volumes are left alone";
    isSilentMode = true;
    Media()->SetVolume(20);
    run->KeyPressed(Osp::Ui::KEY_SIDE_UP);
    // The same key at the same volume gave 23 in the first step above, so silent mode alone makes
    // the difference.
    EXPECT_EQ(Media()->GetVolume(), 20);
}

TEST(VideoPlayerWithoutAFrame, EndsAtItsFirstUpdate)
{
    // Declared before the player, so the host is still there when the player is destroyed. No
    // application is started on it.
    HeadlessRun run;
    BVideoPlayer player("/Home/video/intro.avi", nullptr);
    EXPECT_EQ(player.GetMediaPlayer(), nullptr);
    EXPECT_FALSE(player.UpdateVideo());
    BVideoPlayer noPath("", nullptr);
    EXPECT_FALSE(noPath.UpdateVideo());
}

} // namespace
