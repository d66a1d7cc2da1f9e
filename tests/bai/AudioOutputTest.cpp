// The mixer's audio output on the headless host: primed with three buffers of
// silence, one freshly mixed buffer per played one, nothing while in the
// background, and the platform's interruption and release.
#include "BaiGlobals.h"
#include "VozEZ_BADA/BadaSound.h"
#include "VozEZ_BADA/vozez.h"

#include "osp/HostControl.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Osp::Media;
using osp::control::HeadlessRun;

namespace {

class AudioOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        isSkipUpdateSound = false;
        vozezInitialize();
    }
    void TearDown() override
    {
        vozezDestroy();
        isSkipUpdateSound = false;
    }
    // A source playing a constant value for a long time.
    void PlayConstant(int16_t value)
    {
        std::vector<int16_t> samples(22050 * 4, value);
        int buffer = 0, source = 0;
        vozezCreateBuffers(1, &buffer);
        vozezSetBufferData(buffer, VOZEZ_FORMAT_MONO16, samples.data(), static_cast<int>(samples.size() * 2), 22050);
        vozezCreateSounds(1, &source);
        vozezSoundQueue(source, 1, &buffer);
        vozezSoundPlay(source);
    }

    HeadlessRun run;
};

TEST_F(AudioOutputTest, ThreeSilentBuffersPrimeTheOutputAndEachPlayedOneIsReplacedByAMix)
{
    AudioOut* out = BadaSoundGetAudioOut();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetState(), AUDIOOUT_STATE_PLAYING);
    PlayConstant(1234);
    // 22050 Hz mono in 3072-byte buffers: one ends about every 69.66 ms.
    run.AdvanceBy(1000);
    const auto& c = run.capturedAudio();
    EXPECT_EQ(run.bufferEndEvents(), 14);
    ASSERT_EQ(c.size(), 14u * 1536);
    EXPECT_TRUE(std::all_of(c.begin(), c.begin() + 3 * 1536, [](int16_t s) { return s == 0; }));
    EXPECT_TRUE(std::all_of(c.begin() + 3 * 1536, c.end(), [](int16_t s) { return s == 1234; }));
}

TEST_F(AudioOutputTest, InTheBackgroundNothingIsMixedAndTheOutputRunsDry)
{
    PlayConstant(500);
    run.AdvanceBy(300);
    const int before = run.bufferEndEvents();
    isSkipUpdateSound = true;
    run.AdvanceBy(1000);
    // The three buffers in flight still play; no new ones follow.
    EXPECT_EQ(run.bufferEndEvents(), before + 3);
    run.AdvanceBy(1000);
    EXPECT_EQ(run.bufferEndEvents(), before + 3);
}

TEST_F(AudioOutputTest, AnInterruptionStopsTheOutputAndTheReleasePrimesItAgain)
{
    AudioOut* out = BadaSoundGetAudioOut();
    PlayConstant(77);
    run.AdvanceBy(200);
    run.AudioInterrupt();
    EXPECT_EQ(out->GetState(), AUDIOOUT_STATE_STOPPED);
    const int stopped = run.bufferEndEvents();
    run.AdvanceBy(500);
    EXPECT_EQ(run.bufferEndEvents(), stopped);

    run.AudioRelease();
    EXPECT_EQ(out->GetState(), AUDIOOUT_STATE_PLAYING);
    const size_t at = run.capturedAudio().size();
    run.AdvanceBy(500);
    const auto& c = run.capturedAudio();
    // Fresh silence first, then the mix again.
    ASSERT_GE(c.size(), at + 4 * 1536);
    EXPECT_TRUE(std::all_of(c.begin() + static_cast<long>(at), c.begin() + static_cast<long>(at) + 3 * 1536,
                            [](int16_t s) { return s == 0; }));
    EXPECT_EQ(c.back(), 77);
}

TEST_F(AudioOutputTest, StopAndUnprepareLeaveItForTheApplicationToPrimeAgain)
{
    AudioOut* out = BadaSoundGetAudioOut();
    out->Stop();
    out->Unprepare();
    EXPECT_EQ(out->GetState(), AUDIOOUT_STATE_UNPREPARED);
    ASSERT_EQ(BadaSoundPrimeOutput(), E_SUCCESS);
    EXPECT_EQ(out->GetState(), AUDIOOUT_STATE_PREPARED);
    EXPECT_EQ(BadaSoundResetPlayback(), 0);
    EXPECT_EQ(out->GetState(), AUDIOOUT_STATE_PLAYING);
    run.AdvanceBy(250);
    EXPECT_EQ(run.bufferEndEvents(), 3);
}

TEST_F(AudioOutputTest, DestroyingTheMixerClosesTheOutput)
{
    vozezDestroy();
    EXPECT_EQ(BadaSoundGetAudioOut(), nullptr);
    run.AdvanceBy(500);
    EXPECT_EQ(run.bufferEndEvents(), 0) << "queued buffers are dropped";
    vozezInitialize();
    EXPECT_NE(BadaSoundGetAudioOut(), nullptr);
}

} // namespace
