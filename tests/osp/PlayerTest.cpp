// The media player on the headless host: a clip made by libavcodec's encoders
// (tools/make_intro_clip) plays on the virtual clock, its pictures shown on the
// current surface as they fall due and its sound added into the playing audio
// output; and clips that cannot be played.
#include "FakeApp.h"
#include "Xvfb.h"
#include "gl/GlTestContext.h"

#include "osp/HostControl.h"
#include "osp/Media.h"
#include "osp/MediaClip.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace Osp::Media;
using osp::control::HeadlessRun;

namespace {

struct Listener : IPlayerEventListener {
    std::vector<std::string> calls;
    std::vector<long long> endTimes;
    HeadlessRun* run = nullptr;
    void OnPlayerOpened(result r) override
    {
        calls.push_back(std::string("opened ") + (r == E_SUCCESS ? "ok" : "failed"));
    }
    void OnPlayerEndOfClip() override
    {
        calls.push_back("end");
        endTimes.push_back(run->Now());
    }
    void OnPlayerBuffering(int) override {}
    void OnPlayerErrorOccurred(PlayerErrorReason) override { calls.push_back("error"); }
    void OnPlayerInterrupted() override {}
    void OnPlayerReleased() override {}
};

// An audio output playing silence for as long as the test runs.
struct Speaker : IAudioOutEventListener {
    AudioOut out;
    Osp::Base::ByteBuffer silence;
    Speaker()
    {
        silence.Construct(3072);
        out.Construct(*this);
        out.Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, 22050);
        for (int i = 0; i < 3; ++i) out.WriteBuffer(silence);
        out.Start();
    }
    void OnAudioOutBufferEndReached(AudioOut& src) override { src.WriteBuffer(silence); }
    void OnAudioOutInterrupted(AudioOut&) override {}
    void OnAudioOutReleased(AudioOut&) override {}
};

class OspPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener.run = &run;
        std::filesystem::create_directories(run.home() + "/video");
    }
    void MakeClip(const char* name = "video/intro.avi", int seconds = 3)
    {
        ASSERT_TRUE(osp::control::MakeTestClip(run.home() + "/" + name, seconds));
    }
    void WriteFile(const char* name, const std::string& bytes)
    {
        std::ofstream(run.home() + "/" + name, std::ios::binary) << bytes;
    }
    // A player drawing into an 800x480 overlay-like buffer.
    Player& Make()
    {
        pixels.assign(800 * 480, 0);
        info.width = 800;
        info.height = 480;
        info.pitch = 1600;
        info.bitsPerPixel = 16;
        info.pPixels = pixels.data();
        player = std::make_unique<Player>();
        EXPECT_EQ(player->Construct(listener, &info), E_SUCCESS);
        return *player;
    }
    // The test clip made, a screen to show it on (when asked), and a player that
    // opened it.
    Player& OpenClip(int seconds = 3, bool screen = true)
    {
        MakeClip("video/intro.avi", seconds);
        if (screen) {
            EXPECT_TRUE(gl.create());
        }
        Player& p = Make();
        EXPECT_EQ(p.OpenFile("/Home/video/intro.avi"), E_SUCCESS);
        return p;
    }
    // Red, green and blue of the screen's centre.
    std::vector<int> Centre()
    {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!osp::gl::readFrame(rgba, w, h)) return {};
        const size_t at = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
    }
    static bool Near(const std::vector<int>& c, int r, int g, int b)
    {
        return c.size() == 3 && std::abs(c[0] - r) < 40 && std::abs(c[1] - g) < 40 && std::abs(c[2] - b) < 40;
    }

    HeadlessRun run;
    Listener listener;
    osp_gl_test::GlContext gl;
    std::vector<uint16_t> pixels;
    Osp::Graphics::BufferInfo info;
    std::unique_ptr<Player> player;
};

TEST_F(OspPlayer, AClipPlaysToItsEndOnTheVirtualClockWithItsPicturesAndSound)
{
    MakeClip();
    ASSERT_TRUE(gl.create());
    Speaker speaker;
    Player& p = Make();
    ASSERT_EQ(p.OpenFile("/Home/video/intro.avi", true), E_SUCCESS);
    EXPECT_EQ(p.GetState(), PLAYER_STATE_OPENING);
    run.AdvanceBy(0);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"opened ok"});
    ASSERT_EQ(p.GetState(), PLAYER_STATE_OPENED);
    EXPECT_NEAR(p.GetDuration(), 3000, 50);

    const long long start = run.Now();
    ASSERT_EQ(p.Play(), E_SUCCESS);
    const int before = run.framesPresented();
    const size_t soundFrom = run.capturedAudio().size();
    // Each second has its colour: red, green, blue.
    run.AdvanceBy(500);
    EXPECT_TRUE(Near(Centre(), 220, 20, 20));
    EXPECT_NEAR(p.GetPosition(), 500, 1);
    run.AdvanceBy(1000);
    EXPECT_TRUE(Near(Centre(), 20, 200, 20));
    run.AdvanceBy(1000);
    EXPECT_TRUE(Near(Centre(), 20, 20, 220));
    run.AdvanceBy(1000);
    EXPECT_EQ(p.GetState(), PLAYER_STATE_ENDOFCLIP);
    ASSERT_EQ(listener.endTimes.size(), 1u);
    EXPECT_NEAR(listener.endTimes[0] - start, 3000, 50);
    EXPECT_EQ(run.framesPresented() - before, 30) << "ten pictures a second";

    // The 440 Hz tone at half scale, at volume 50: about 0.25 of full scale.
    const auto& c = run.capturedAudio();
    ASSERT_GT(c.size(), soundFrom + 22050 * 2);
    double energy = 0;
    int crossings = 0;
    const size_t from = soundFrom + 2205, to = soundFrom + 2205 + 22050;
    for (size_t i = from; i < to; ++i) {
        energy += static_cast<double>(c[i]) * c[i];
        crossings += (c[i] >= 0) != (c[i - 1] >= 0);
    }
    EXPECT_NEAR(std::sqrt(energy / 22050), 8192 / std::sqrt(2.0), 300);
    EXPECT_NEAR(crossings, 880, 10);
    // Nothing is heard after the end.
    run.AdvanceBy(500);
    const size_t after = run.capturedAudio().size();
    run.AdvanceBy(500);
    for (size_t i = after; i < run.capturedAudio().size(); ++i) ASSERT_EQ(run.capturedAudio()[i], 0);
}

TEST_F(OspPlayer, PauseHoldsThePictureAndStopGoesBackToTheStart)
{
    Player& p = OpenClip();
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(1250);
    ASSERT_EQ(p.Pause(), E_SUCCESS);
    EXPECT_EQ(p.GetState(), PLAYER_STATE_PAUSED);
    const long paused = p.GetPosition();
    EXPECT_NEAR(paused, 1250, 1);
    const int frames = run.framesPresented();
    run.AdvanceBy(5000);
    EXPECT_EQ(run.framesPresented(), frames);
    EXPECT_EQ(p.GetPosition(), paused);
    EXPECT_TRUE(Near(Centre(), 20, 200, 20));
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(900);
    EXPECT_TRUE(Near(Centre(), 20, 20, 220)) << "going on from where it was";
    EXPECT_NEAR(p.GetPosition(), 2150, 1);

    ASSERT_EQ(p.Stop(), E_SUCCESS);
    EXPECT_EQ(p.Pause(), E_INVALID_STATE);
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(300);
    EXPECT_TRUE(Near(Centre(), 220, 20, 20)) << "from the start again";
    EXPECT_NEAR(p.GetPosition(), 300, 1);
}

// The clip's sound is heard from the moment it plays to the moment it pauses, and
// again from its resumption, wherever those fall within the output's buffers.
TEST_F(OspPlayer, SoundStartsAndPausesWhenThePlayerDoesNotAtTheOutputsBufferEdges)
{
    Speaker speaker;  // plays from 0 ms, in buffers of 1536 samples (about 69.7 ms)
    Player& p = OpenClip(1, false);
    const auto& c = run.capturedAudio();
    // Tone and silence around a moment: samples [at - 300, at - 3) hold the tone
    // (its half scale at volume 50) and [at + 3, at + 300) silence, or the other way.
    auto edge = [&](long long ms, bool toneBefore) {
        const size_t at = static_cast<size_t>(ms * 22050 / 1000);
        int before = 0, after = 0;
        for (size_t i = at - 300; i < at - 3; ++i) before = std::max(before, std::abs(static_cast<int>(c[i])));
        for (size_t i = at + 3; i < at + 300; ++i) after = std::max(after, std::abs(static_cast<int>(c[i])));
        EXPECT_EQ(toneBefore ? after : before, 0) << "at " << ms << " ms";
        EXPECT_GT(toneBefore ? before : after, 3000) << "at " << ms << " ms";
    };
    run.AdvanceBy(100);
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(450);
    ASSERT_EQ(p.Pause(), E_SUCCESS);  // at 550 ms, within the output's eighth buffer
    run.AdvanceBy(1000);
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(1500);
    ASSERT_EQ(p.GetState(), PLAYER_STATE_ENDOFCLIP);
    ASSERT_GT(c.size(), 60000u);
    edge(100, false);
    edge(550, true);
    edge(1550, false);
    // The second of sound is heard whole: 450 ms, then the other 550.
    size_t heard = 0;
    for (size_t i = 0; i < c.size(); ++i) heard += c[i] != 0;
    EXPECT_NEAR(static_cast<double>(heard), 22050.0, 100.0);
}

TEST_F(OspPlayer, SeekingGoesOnFromTheNewPlace)
{
    Player& p = OpenClip();
    EXPECT_EQ(p.SeekTo(-1), E_OUT_OF_RANGE);
    EXPECT_EQ(p.SeekTo(p.GetDuration() + 1), E_OUT_OF_RANGE);
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(200);
    ASSERT_EQ(p.SeekTo(1500), E_SUCCESS);
    EXPECT_EQ(p.GetPosition(), 1500);
    run.AdvanceBy(50);
    EXPECT_TRUE(Near(Centre(), 20, 200, 20));
    run.AdvanceBy(1000);
    EXPECT_TRUE(Near(Centre(), 20, 20, 220));
    run.AdvanceBy(1000);
    EXPECT_EQ(p.GetState(), PLAYER_STATE_ENDOFCLIP);
    // An ended clip plays again from its start.
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(100);
    EXPECT_TRUE(Near(Centre(), 220, 20, 20));
}

TEST_F(OspPlayer, VolumeAndMuteScaleTheSound)
{
    Speaker speaker;
    Player& p = OpenClip(2, false);
    EXPECT_EQ(p.GetVolume(), 50);
    EXPECT_EQ(p.SetVolume(101), E_OUT_OF_RANGE);
    EXPECT_EQ(p.SetVolume(-1), E_OUT_OF_RANGE);
    ASSERT_EQ(p.SetVolume(100), E_SUCCESS);
    ASSERT_EQ(p.Play(), E_SUCCESS);
    auto peak = [&](size_t from) {
        int m = 0;
        for (size_t i = from; i < run.capturedAudio().size(); ++i)
            m = std::max(m, std::abs(static_cast<int>(run.capturedAudio()[i])));
        return m;
    };
    run.AdvanceBy(600);
    EXPECT_NEAR(peak(0), 16384, 200);
    ASSERT_EQ(p.SetMute(true), E_SUCCESS);
    EXPECT_TRUE(p.IsMuteOn());
    run.AdvanceBy(400);  // what was mixed before the change plays out
    const size_t muted = run.capturedAudio().size();
    run.AdvanceBy(500);
    EXPECT_EQ(peak(muted), 0);
    p.SetMute(false);
    ASSERT_EQ(p.SetVolume(20), E_SUCCESS);
    run.AdvanceBy(300);
    const size_t quiet = run.capturedAudio().size();
    run.AdvanceBy(300);
    EXPECT_NEAR(peak(quiet), 16384 / 5, 100);
}

TEST_F(OspPlayer, ClipsThatCannotBePlayedAreRefused)
{
    Player unconstructed;
    EXPECT_EQ(unconstructed.OpenFile("/Home/video/intro.avi"), E_INVALID_STATE);
    Player& p = Make();
    EXPECT_EQ(p.Construct(listener), E_INVALID_STATE);
    EXPECT_EQ(p.Close(), E_INVALID_STATE);
    EXPECT_EQ(p.OpenFile(""), E_INVALID_ARG);
    EXPECT_EQ(p.OpenFile("/Home/video/none.avi", true), E_FILE_NOT_FOUND);
    EXPECT_EQ(p.OpenFile("/Home/../outside.avi"), E_ILLEGAL_ACCESS);
    EXPECT_EQ(p.GetState(), PLAYER_STATE_INITIALIZED);
    EXPECT_EQ(p.Play(), E_INVALID_STATE);

    MakeClip("video/good.avi", 1);
    std::ifstream in(run.home() + "/video/good.avi", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "this is not a video, only some words in a file\n"},
        {"header only", good.substr(0, 200)},
        {"header of random bytes", good.substr(0, 12) + std::string(4000, '\x5a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("video/bad.avi", c.bytes);
        Player sync;
        sync.Construct(listener, &info);
        EXPECT_EQ(sync.OpenFile("/Home/video/bad.avi"), E_UNSUPPORTED_FORMAT);
        EXPECT_EQ(sync.GetState(), PLAYER_STATE_INITIALIZED);

        listener.calls.clear();
        Player async;
        async.Construct(listener, &info);
        ASSERT_EQ(async.OpenFile("/Home/video/bad.avi", true), E_SUCCESS);
        run.AdvanceBy(0);
        EXPECT_EQ(listener.calls, std::vector<std::string>{"opened failed"});
        EXPECT_EQ(async.GetState(), PLAYER_STATE_ERROR);
        EXPECT_EQ(async.Play(), E_INVALID_STATE);
        EXPECT_EQ(async.Close(), E_SUCCESS);
        EXPECT_EQ(async.GetState(), PLAYER_STATE_CLOSED);
    }
    // A clip cut short plays what it has and ends.
    WriteFile("video/cut.avi", good.substr(0, good.size() / 2));
    Player cut;
    cut.Construct(listener, &info);
    if (cut.OpenFile("/Home/video/cut.avi") == E_SUCCESS) {
        listener.calls.clear();
        ASSERT_EQ(cut.Play(), E_SUCCESS);
        run.AdvanceBy(3000);
        EXPECT_EQ(cut.GetState(), PLAYER_STATE_ENDOFCLIP);
        EXPECT_EQ(listener.calls, std::vector<std::string>{"end"});
    }
}

// A clip file that is a list naming other files (a concatenation list, a
// playlist) is refused: the player reads the one file it was given. The named clip
// lies in the working directory, where such a list would find it.
TEST_F(OspPlayer, AListNamingAnotherClipIsRefused)
{
    MakeClip("video/named.avi", 1);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(run.home() + "/video");
    struct Case {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"concatenation list", "ffconcat version 1.0\nfile named.avi\n"},
        {"playlist", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nnamed.avi\n#EXT-X-ENDLIST\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("video/list.avi", c.bytes);
        Player p;
        p.Construct(listener, &info);
        EXPECT_EQ(p.OpenFile("/Home/video/list.avi"), E_UNSUPPORTED_FORMAT);
    }
    std::filesystem::current_path(before);
}

// A path that is no regular file is refused before anything reads it, with one
// line naming the clip and why.
TEST_F(OspPlayer, APathThatIsNoRegularFileIsRefusedWithOneLine)
{
    const std::string video = run.home() + "/video";
    std::filesystem::create_directories(video + "/folder.avi");
    ASSERT_EQ(::mkfifo((video + "/pipe.avi").c_str(), 0600), 0);
    std::filesystem::create_symlink("loop_b.avi", video + "/loop_a.avi");
    std::filesystem::create_symlink("loop_a.avi", video + "/loop_b.avi");
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"folder.avi", "it is a folder"},
        {"pipe.avi", "it is a pipe"},
        {"loop_a.avi", "its symbolic links loop"},
        {"none.avi", "there is no such file"},
    };
    Player& p = Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const size_t before = run.logLines().size();
        const std::string name = std::string("/Home/video/") + c.file;
        EXPECT_EQ(p.OpenFile(name.c_str(), true), E_FILE_NOT_FOUND);
        ASSERT_EQ(run.logLines().size(), before + 1);
        EXPECT_EQ(run.logLines().back(), "media player: cannot play " + name + ": " + c.reason);
    }
    EXPECT_EQ(p.GetState(), PLAYER_STATE_INITIALIZED);
}

// A clip followed by a long run of zeros (a sparse gigabyte): reading it stops a
// bounded number of bytes into the zeros, after every picture and all the sound of
// the clip itself, and the player ends it with one line.
TEST_F(OspPlayer, AClipWithALongTailOfZerosEndsAfterABoundedRead)
{
    MakeClip("video/good.avi", 1);
    const std::string good = run.home() + "/video/good.avi";
    const std::string tail = run.home() + "/video/tail.avi";
    std::filesystem::copy_file(good, tail);
    const std::uintmax_t clipSize = std::filesystem::file_size(good);
    std::filesystem::resize_file(tail, 1ull << 30);

    struct Read {
        int pictures = 0;
        std::size_t samples = 0;
        std::int64_t bytes = 0;
        bool stalled = false;
    };
    auto readAll = [](const std::string& path) {
        Read r;
        osp::media::ClipReader clip;
        EXPECT_TRUE(clip.open(path)) << clip.message();
        std::vector<uint16_t> picture(64 * 48);
        long long ms = 0;
        while (r.pictures < 1000 && clip.nextVideoFrame(picture.data(), 64, 48, 128, ms)) ++r.pictures;
        std::vector<int16_t> sound;
        while (sound.size() < 10000000 && clip.decodeAudio(sound, sound.size() + 4096)) {
        }
        r.samples = sound.size();
        r.bytes = clip.bytesRead();
        r.stalled = clip.stalled();
        return r;
    };
    const Read plain = readAll(good);
    const Read zeros = readAll(tail);
    EXPECT_FALSE(plain.stalled);
    EXPECT_TRUE(zeros.stalled);
    EXPECT_EQ(zeros.pictures, plain.pictures);
    EXPECT_EQ(plain.pictures, 10);
    EXPECT_EQ(zeros.samples, plain.samples);
    EXPECT_LE(plain.bytes, static_cast<std::int64_t>(clipSize) * 4);
    // The clip, then no more than a couple of stall budgets (8 MiB each) of zeros.
    EXPECT_LE(zeros.bytes, plain.bytes + (16 << 20)) << zeros.bytes;

    Speaker speaker;
    Player& p = Make();
    ASSERT_EQ(p.OpenFile("/Home/video/tail.avi"), E_SUCCESS);
    ASSERT_EQ(p.Play(), E_SUCCESS);
    const size_t before = run.logLines().size();
    run.AdvanceBy(2000);
    EXPECT_EQ(p.GetState(), PLAYER_STATE_ENDOFCLIP);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"end"});
    ASSERT_EQ(run.logLines().size(), before + 1);
    EXPECT_EQ(run.logLines().back(), "media player: /Home/video/tail.avi ends early: its file holds megabytes without "
                                     "a packet from there on");
}

// Sound that turns, between two frames, into a form the converter cannot take (ten
// channels: two Ogg Vorbis files by sox, joined): the sound before it comes out whole,
// and the player ends the clip there with one line.
TEST_F(OspPlayer, SoundThatChangesToAFormItCannotConvertEndsTheClipWithOneLine)
{
    const std::string first = run.home() + "/video/stereo.ogg", second = run.home() + "/video/ten.ogg";
    ASSERT_EQ(
        std::system(("sox -n -r 22050 -c 2 '" + first + "' synth 0.25 sine 440 gain -6 && sox -n -r 22050 -c 10 '" +
                     second + "' synth 0.25 sine 660 gain -6")
                        .c_str()),
        0);
    std::string joined;
    for (const std::string& part : {first, second}) {
        std::ifstream in(part, std::ios::binary);
        joined.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    WriteFile("video/ten.avi", joined);

    osp::media::ClipReader clip;
    ASSERT_TRUE(clip.open(run.home() + "/video/ten.avi")) << clip.message();
    std::vector<int16_t> sound;
    for (int i = 0; i < 100 && clip.decodeAudio(sound, sound.size() + 4096); ++i) {
    }
    EXPECT_NEAR(double(sound.size()), 0.25 * 22050, 0.02 * 22050);
    EXPECT_EQ(clip.fault(), "its sound changes to a form that cannot be converted");

    Speaker speaker;
    Player& p = Make();
    const size_t before = run.logLines().size();
    ASSERT_EQ(p.OpenFile("/Home/video/ten.avi"), E_SUCCESS);
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(2000);
    EXPECT_EQ(p.GetState(), PLAYER_STATE_ENDOFCLIP);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"end"});
    ASSERT_EQ(run.logLines().size(), before + 1);
    EXPECT_EQ(run.logLines().back(),
              "media player: /Home/video/ten.avi ends early: its sound changes to a form that cannot be converted");
}

TEST_F(OspPlayer, ClosingAndDeletingStopEverything)
{
    Speaker speaker;
    Player& p = OpenClip(2, false);
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(300);
    ASSERT_EQ(p.Close(), E_SUCCESS);
    EXPECT_EQ(p.GetDuration(), 0);
    EXPECT_EQ(p.Play(), E_INVALID_STATE);
    run.AdvanceBy(400);
    const size_t closed = run.capturedAudio().size();
    run.AdvanceBy(1000);
    for (size_t i = closed; i < run.capturedAudio().size(); ++i) ASSERT_EQ(run.capturedAudio()[i], 0);
    // Opened again after closing, then deleted while playing.
    ASSERT_EQ(p.OpenFile("/Home/video/intro.avi"), E_SUCCESS);
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(100);
    player.reset();
    EXPECT_EQ(run.RunToNextEvent(), osp::control::Event::AudioBufferEnd) << "no picture falls due any more";
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(OspPlayer, TheFormsShownControlsAreDrawnOverThePicture)
{
    ASSERT_TRUE(run.Initialize(&osptest::FakeApp::Create));
    Osp::Ui::Controls::Frame& frame = *osptest::FakeApp::current()->frame;
    auto* form = new Osp::Ui::Controls::Form();
    form->Construct(0);
    auto* button = new Osp::Ui::Controls::Button();
    button->Construct(Osp::Graphics::Rectangle(300, 140, 200, 200), "X");
    form->AddControl(*button);
    frame.AddControl(*form);
    frame.SetCurrentForm(*form);

    Player& p = OpenClip(1);
    ASSERT_EQ(p.Play(), E_SUCCESS);
    run.AdvanceBy(300);
    // The button's dark square, with its cross through the centre.
    EXPECT_TRUE(Near(Centre(), 255, 255, 255));
    ASSERT_EQ(p.Pause(), E_SUCCESS);
    button->SetShowState(false);
    button->Show();  // a paused picture is drawn again with the controls as they are
    EXPECT_TRUE(Near(Centre(), 220, 20, 20));
    frame.RemoveControl(*form);
}

// What the media preparation did in one run of the platform is forgotten by the
// next, as in a fresh process: each run's first clip sets FFmpeg up for that run
// (its log level, the line saying how many libraries it still loaded).
TEST(OspMediaPreparation, EachRunsFirstClipSetsTheLibrariesUpAgain)
{
    for (int k = 0; k < 2; ++k) {
        HeadlessRun run;
        Listener listener;
        ASSERT_TRUE(osp::control::MakeTestClip(run.home() + "/intro.avi", 1));
        Player p;
        ASSERT_EQ(p.Construct(listener, nullptr), E_SUCCESS);
        ASSERT_EQ(p.OpenFile("/Home/intro.avi"), E_SUCCESS);
        const auto& lines = run.logLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.rfind("media: opening the first clip loaded ", 0) == 0;
                                }),
                  1)
            << "run " << k + 1;
    }
}

// The steps that load the libraries ahead begin again with each run: its first
// step lists them and loads none, as in a fresh process, even after a run cut short
// part of the way. Only a process that has opened no clip takes such steps, so
// they are taken in a fresh one.
TEST(OspMediaPreparation, EachRunsFirstLibraryStepListsThemAgain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto loadedObjects = [] {
                int count = 0;
                dl_iterate_phdr(
                    [](dl_phdr_info*, size_t, void* data) {
                        ++*static_cast<int*>(data);
                        return 0;
                    },
                    &count);
                return count;
            };
            // What the first three steps of each of two runs load.
            std::string loads;
            for (int k = 0; k < 2; ++k) {
                HeadlessRun run;
                for (int step = 0; step < 3; ++step) {
                    const int before = loadedObjects();
                    osp::media::ClipReader::loadLibraryStep();
                    loads += loadedObjects() > before ? "L" : "-";
                }
                loads += " ";
            }
            std::fprintf(stderr, "steps of two runs (L: loaded a library): %s\n", loads.c_str());
            std::_Exit(loads == "-LL -LL " ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The window host's surface: pictures are presented on the SDL window too.
TEST_F(OspPlayer, PicturesArePresentedOnAWindowSurface)
{
    if (!osptest::haveXvfb()) GTEST_SKIP() << "no Xvfb";
    MakeClip("video/intro.avi", 1);
    osptest::Xvfb server;
    ASSERT_FALSE(server.display().empty());
    setenv("DISPLAY", server.display().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("player test", 0, 0, 800, 480, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(osp::gl::useSdlWindow(window)) << osp::gl::failure();
    // The picture is read at the swap, before the window's buffers change places.
    static std::vector<int> seen;
    seen.clear();
    osp::gl::setSwapHook(
        [](void*) {
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            if (osp::gl::readFrame(rgba, w, h)) {
                const size_t at = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
                seen = {rgba[at], rgba[at + 1], rgba[at + 2]};
            }
        },
        nullptr);
    {
        gl.headless = false;
        ASSERT_TRUE(gl.create()) << osp::gl::failure();
        Player& p = Make();
        ASSERT_EQ(p.OpenFile("/Home/video/intro.avi"), E_SUCCESS);
        ASSERT_EQ(p.Play(), E_SUCCESS);
        run.AdvanceBy(500);
        EXPECT_TRUE(Near(seen, 220, 20, 20));
        player.reset();
        gl.destroy();
    }
    osp::gl::setSwapHook(nullptr, nullptr);
    osp::gl::useSurfacelessEgl();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
