// The phone's output stage on the headless host, as the audio output captures it: a
// quiet sound comes out 18 dB louder, late by the limiter's look-ahead; a loud one is
// held under -1 dBFS without a clipped sample and lets the gain back up once it is
// over; the stage goes on across buffers as if they were one; and a test's run plays
// without it until it asks.
#include "osp/HostControl.h"
#include "osp/Media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Osp::Media;
using Osp::Base::ByteBuffer;
using osp::control::HeadlessRun;

namespace {

constexpr int kRate = 22050;
// The look-ahead (3 ms) in frames; the output lags the input by one less.
constexpr int kLag = 66 - 1;
const double kGain = std::pow(10.0, 18.0 / 20.0);
// -1 dBFS, with the half sample of rounding.
const int kCeiling = static_cast<int>(std::ceil(32768.0 * std::pow(10.0, -1.0 / 20.0)));

struct Quiet : IAudioOutEventListener {
    void OnAudioOutBufferEndReached(AudioOut&) override {}
    void OnAudioOutInterrupted(AudioOut&) override {}
    void OnAudioOutReleased(AudioOut&) override {}
};

// A sine of the given amplitude and frequency, from sample `from` on.
std::vector<std::int16_t> Sine(double amplitude, double hz, int count, int from = 0)
{
    std::vector<std::int16_t> v;
    for (int i = from; i < from + count; ++i)
        v.push_back(static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / kRate))));
    return v;
}

class OutputStageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(out.Construct(listener), E_SUCCESS);
        ASSERT_EQ(out.Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, kRate), E_SUCCESS);
        ASSERT_EQ(out.Start(), E_SUCCESS);
    }

    // Plays the samples in buffers of `chunk` and answers what the output captured.
    std::vector<std::int16_t> Play(const std::vector<std::int16_t>& in, std::size_t chunk = 1536)
    {
        const std::size_t before = run.capturedAudio().size();
        for (std::size_t at = 0; at < in.size(); at += chunk) {
            const std::size_t n = std::min(chunk, in.size() - at);
            ByteBuffer b;
            EXPECT_EQ(b.Construct(static_cast<int>(2 * n)), E_SUCCESS);
            for (std::size_t i = 0; i < n; ++i) {
                const auto v = static_cast<std::uint16_t>(in[at + i]);
                b.GetPointer()[2 * i] = static_cast<unsigned char>(v & 0xFF);
                b.GetPointer()[2 * i + 1] = static_cast<unsigned char>(v >> 8);
            }
            EXPECT_EQ(out.WriteBuffer(b), E_SUCCESS);
            run.AdvanceBy(static_cast<long long>(n) * 1000 / kRate + 1);
        }
        run.AdvanceBy(1000);
        const auto& all = run.capturedAudio();
        return std::vector<std::int16_t>(all.begin() + static_cast<long>(before), all.end());
    }

    // Prepared again: the stage starts afresh.
    void Restart()
    {
        ASSERT_EQ(out.Stop(), E_SUCCESS);
        ASSERT_EQ(out.Unprepare(), E_SUCCESS);
        ASSERT_EQ(out.Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, kRate), E_SUCCESS);
        ASSERT_EQ(out.Start(), E_SUCCESS);
    }

    static int Peak(const std::vector<std::int16_t>& v, std::size_t from, std::size_t to)
    {
        int peak = 0;
        for (std::size_t i = from; i < std::min(to, v.size()); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(v[i])));
        return peak;
    }

    HeadlessRun run;
    Quiet listener;
    AudioOut out;
};

TEST_F(OutputStageTest, ATestsRunPlaysWithoutTheStageUntilItAsks)
{
    const std::vector<std::int16_t> tone = Sine(1000, 441, 2205);
    EXPECT_EQ(Play(tone), tone);
}

TEST_F(OutputStageTest, AQuietSoundComesOut18DbLouderAfterTheLookAhead)
{
    run.SetOutputStage(true);
    const std::vector<std::int16_t> tone = Sine(1000, 441, 2205);
    const std::vector<std::int16_t> got = Play(tone);
    ASSERT_EQ(got.size(), tone.size());
    for (int i = 0; i < kLag; ++i)
        ASSERT_EQ(got[i], 0) << "the stage starts with its look-ahead of silence, sample " << i;
    for (std::size_t i = kLag; i < got.size(); ++i)
        ASSERT_EQ(got[i], std::lround(tone[i - kLag] * kGain)) << "sample " << i;
}

TEST_F(OutputStageTest, ALoudSoundIsHeldUnderTheCeilingAndTheGainComesBackAfterIt)
{
    run.SetOutputStage(true);
    // A second of a full-scale square wave, then two seconds of the quiet tone.
    std::vector<std::int16_t> in;
    for (int i = 0; i < kRate; ++i) in.push_back((i / 50) % 2 ? 32767 : -32768);
    const std::vector<std::int16_t> tone = Sine(1000, 441, 2 * kRate, kRate);
    in.insert(in.end(), tone.begin(), tone.end());
    const std::vector<std::int16_t> got = Play(in);
    ASSERT_EQ(got.size(), in.size());
    EXPECT_LE(Peak(got, 0, got.size()), kCeiling) << "nothing over -1 dBFS";
    // The square itself sits at the ceiling once the gain has come down.
    EXPECT_GE(Peak(got, kRate / 2, kRate), kCeiling - 2);
    // The quiet tone's first moments are still held down; two seconds on, at 150 ms
    // of release, the tone is back at its full gain.
    EXPECT_LT(Peak(got, kRate + kLag, kRate + kLag + 441), static_cast<int>(1000 * kGain * 0.5));
    const std::size_t late = static_cast<std::size_t>(2 * kRate + kRate / 2);
    EXPECT_NEAR(Peak(got, late, late + 441), Peak(in, late - kLag, late - kLag + 441) * kGain, 2.0);
}

TEST_F(OutputStageTest, BuffersOfAnySizeComeOutAsOneLongBuffer)
{
    run.SetOutputStage(true);
    // Bursts loud enough to bring the limiter in, around quiet stretches.
    std::vector<std::int16_t> in;
    for (int burst = 0; burst < 4; ++burst) {
        const std::vector<std::int16_t> loud = Sine(20000, 300 + 100 * burst, 3000, 0);
        const std::vector<std::int16_t> soft = Sine(800, 500, 4000, 0);
        in.insert(in.end(), loud.begin(), loud.end());
        in.insert(in.end(), soft.begin(), soft.end());
    }
    const std::vector<std::int16_t> whole = Play(in, 16000);
    for (std::size_t chunk : {1536, 37}) {
        Restart();
        EXPECT_EQ(Play(in, chunk), whole) << "the stage goes on from the samples before, in buffers of " << chunk;
    }
}

}  // namespace
