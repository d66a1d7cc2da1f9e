// The window host in this process on a private Xvfb display: SDL input becomes touches,
// side keys and the end of the run; SDL's queued audio reports played buffers on the
// application thread. Skipped when Xvfb is not installed.
#include "FakeApp.h"
#include "Xvfb.h"

#include "osp/HostControl.h"
#include "osp/Media.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <thread>

using osptest::FakeApp;

namespace {

void push(const SDL_Event& e)
{
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
}

struct Audio : Osp::Media::IAudioOutEventListener {
    void OnAudioOutBufferEndReached(Osp::Media::AudioOut&) override
    {
        if (std::this_thread::get_id() != appThread) ++foreignThread;
        ++ends;
        out.WriteBuffer(buffer);
    }
    void OnAudioOutInterrupted(Osp::Media::AudioOut&) override {}
    void OnAudioOutReleased(Osp::Media::AudioOut&) override {}
    Osp::Media::AudioOut out;
    Osp::Base::ByteBuffer buffer;
    std::thread::id appThread = std::this_thread::get_id();
    int ends = 0;
    int foreignThread = 0;
};

// The application's set-up holds this test's locals, and the display is the test's
// own: both are put back whatever failed, before the next test of the process.
class OspWindowHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        hadDisplay = display != nullptr;
        oldDisplay = display ? display : "";
    }
    void TearDown() override
    {
        FakeApp::setup() = nullptr;
        if (hadDisplay)
            setenv("DISPLAY", oldDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
        unsetenv("SDL_AUDIODRIVER");
    }
    bool hadDisplay = false;
    std::string oldDisplay;
};

TEST_F(OspWindowHost, SdlInputAndQueuedAudioReachTheApplicationThread)
{
    if (!osptest::haveXvfb()) GTEST_SKIP() << "no Xvfb";
    osptest::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    osp::control::HeadlessRun run;
    const auto home = std::filesystem::path(run.home()) / "home";
    osp::host::Options o;
    o.home = home.string();
    std::string message;
    ASSERT_TRUE(osp::host::configure(o, message)) << message;
    ASSERT_EQ(osp::host::kind(), osp::host::Kind::Window);
    ASSERT_NE(osp::host::sdlWindow(), nullptr);

    Audio audio;
    std::vector<std::string> journal;
    FakeApp::setup() = [&](FakeApp& a) {
        a.journal = &journal;
        a.onInit = [&](FakeApp& self) {
            using namespace Osp::Media;
            return self.standardInit() && audio.out.Construct(audio) == E_SUCCESS &&
                   audio.out.Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, 22050) == E_SUCCESS &&
                   audio.buffer.Construct(3072) == E_SUCCESS && audio.out.WriteBuffer(audio.buffer) == E_SUCCESS &&
                   audio.out.WriteBuffer(audio.buffer) == E_SUCCESS && audio.out.Start() == E_SUCCESS;
        };
        a.onFrame = [&](FakeApp& self) {
            SDL_Event e{};
            if (self.framesRun == 1) {
                e.type = SDL_MOUSEBUTTONDOWN;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = 100;
                e.button.y = 200;
                push(e);
                e = SDL_Event{};
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = SDLK_PAGEUP;
                push(e);
            } else if (self.framesRun == 2) {
                e.type = SDL_MOUSEMOTION;
                e.motion.x = 110;
                e.motion.y = 210;
                push(e);
                e = SDL_Event{};
                e.type = SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = 120;
                e.button.y = 220;
                push(e);
            } else if (audio.ends >= 4 && journal.back() != "quit sent") {
                journal.push_back("quit sent");
                e.type = SDL_QUIT;
                push(e);
            }
        };
    };
    EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, nullptr), E_SUCCESS);
    EXPECT_EQ(osp::host::finish(0), 0);

    // The X server may also report where its real pointer is (the screen's centre) while
    // the synthetic button is down; only the moves this test pushed are compared.
    std::vector<std::string> input;
    for (const std::string& s : journal) {
        const bool foreignMove = s.compare(0, 6, "moved ") == 0 && s.compare(0, 14, "moved 110,210 ") != 0;
        if (s.compare(0, 5, "timer") != 0 && !foreignMove) input.push_back(s);
    }
    EXPECT_EQ(input, (std::vector<std::string>{"init", "foreground", "pressed 100,200 id0 from 100,200", "key down 1",
                                               "moved 110,210 id0 from 100,200", "released 120,220 id0 from 100,200",
                                               "quit sent", "terminate"}));
    EXPECT_GE(audio.ends, 4);
    EXPECT_EQ(audio.foreignThread, 0);
}

}  // namespace
