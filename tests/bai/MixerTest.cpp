// The software mixer: sources, buffer queues, resampling, gain, the distance
// cut-off and the clamp, mixed straight into memory.
#include "VozEZ_BADA/vozez.h"

#include "osp/HostControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using osp::control::HeadlessRun;

namespace {

class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override { vozezInitialize(); }
    void TearDown() override { vozezDestroy(); }

    int Buffer(const std::vector<int16_t>& samples, int rate = 22050, int format = VOZEZ_FORMAT_MONO16)
    {
        int id = 0;
        vozezCreateBuffers(1, &id);
        vozezSetBufferData(id, format, samples.data(), static_cast<int>(samples.size() * 2), rate);
        return id;
    }
    int Source(const std::vector<int>& buffers, float gain = 1.0f)
    {
        int id = 0;
        vozezCreateSounds(1, &id);
        vozezSetSoundf(id, VOZEZ_GAIN, gain);
        vozezSoundQueue(id, static_cast<int>(buffers.size()), buffers.data());
        return id;
    }
    std::vector<int16_t> Mix(int n)
    {
        std::vector<int16_t> out(static_cast<size_t>(n), 12345);
        vozezMixMono16(out.data(), n);
        return out;
    }
    static int Get(int source, int code)
    {
        int v = -1;
        vozezGetSoundi(source, code, &v);
        return v;
    }
    // The mixer's value of sample a followed by b at step 1.0 and the gain.
    static int16_t Unit(int a, int b, int gain = 16384)
    {
        return static_cast<int16_t>(((a + ((b - a) >> 14)) * gain) >> 14);
    }

    // The samples a cut source takes to fade out (10 ms).
    static constexpr int kFade = 220;

    HeadlessRun run;
};

std::vector<int16_t> Ramp(int n, int first, int step)
{
    std::vector<int16_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(static_cast<int16_t>(first + i * step));
    return v;
}

TEST_F(MixerTest, A22050MonoBufferAtUnitGainReproducesItsSamples)
{
    const std::vector<int16_t> in = {1000, -2000, 32767, -32768, 7, 0, 20000, 20000};
    const int s = Source({Buffer(in)});
    vozezSoundPlay(s);
    const std::vector<int16_t> out = Mix(10);
    for (size_t i = 0; i < in.size(); ++i) {
        const int next = i + 1 < in.size() ? in[i + 1] : 0; // past the end reads silence
        EXPECT_EQ(out[i], Unit(in[i], next)) << i;
        EXPECT_LE(std::abs(out[i] - in[i]), 4) << "only the tiny interpolation term differs";
    }
    EXPECT_EQ(out[8], 0);
    EXPECT_EQ(out[9], 0);
    EXPECT_EQ(Get(s, VOZEZ_SOURCE_STATE), VOZEZ_STOPPED);
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_PROCESSED), 1);
}

TEST_F(MixerTest, SlowerBuffersAreResampledAndFasterOnesPlayAtHalfSpeed)
{
    // 11025 Hz: step 0.5, every input sample twice, the second halfway to the next.
    const int slow = Source({Buffer({0, 1000, 3000, -1000}, 11025)});
    vozezSoundPlay(slow);
    EXPECT_EQ(Mix(8), (std::vector<int16_t>{0, 500, 1000, 2000, 3000, 1000, -1000, -500}));
    vozezKillSounds(1, &slow);

    // 44100 Hz: no faster than step 1.0, so the buffer plays at half speed.
    const std::vector<int16_t> in = Ramp(6, 100, 100);
    const int fast = Source({Buffer(in, 44100)});
    vozezSoundPlay(fast);
    const std::vector<int16_t> out = Mix(6);
    for (size_t i = 0; i + 1 < in.size(); ++i)
        EXPECT_EQ(out[i], Unit(in[i], in[i + 1]));
}

TEST_F(MixerTest, GainScalesAndFullScaleSourcesClamp)
{
    const std::vector<int16_t> loud = {30000, -30000, 30000, -30000};
    Source({Buffer(loud)}, 1.0f);
    Source({Buffer(loud)}, 1.0f);
    const int quiet = Source({Buffer({16000, 16000, 16000, 16000})}, 0.25f);
    for (int id = 1; id <= 3; ++id)
        vozezSoundPlay(id);
    const std::vector<int16_t> out = Mix(4);
    // 60000 + 4000 clamps to 32767, -60000 + 4000 to -32768.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);

    vozezSoundStop(1);
    vozezSoundStop(2);
    vozezSoundRewind(quiet);
    vozezSoundPlay(quiet);
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{4000, 4000}));
    // A negative gain is ignored.
    vozezSetSoundf(quiet, VOZEZ_GAIN, -1.0f);
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{4000, 3999})); // the last sample meets the silence after it
}

// A gain set while a source plays glides there over 2048 samples, the same whether
// the output asks for them at once or in buffers; a source started anew starts at its
// gain.
TEST_F(MixerTest, AGainChangedWhilePlayingGlidesThereWithoutAStep)
{
    for (const int chunk : {4096, 1536, 100}) {
        SCOPED_TRACE("mixed " + std::to_string(chunk) + " samples at a time");
        const int s = Source({Buffer(std::vector<int16_t>(6000, 8000))});
        vozezSetSoundi(s, VOZEZ_LOOPING, 1);
        vozezSoundPlay(s);
        EXPECT_EQ(Mix(10)[9], 8000);
        vozezSetSoundf(s, VOZEZ_GAIN, 0.25f);
        std::vector<int16_t> out;
        while (out.size() < 4096) {
            const std::vector<int16_t> part = Mix(chunk);
            out.insert(out.end(), part.begin(), part.end());
        }
        EXPECT_EQ(out[0], 8000) << "from where it was";
        int largestStep = 0;
        for (size_t i = 1; i < 2048; ++i) {
            EXPECT_LE(out[i], out[i - 1]) << i;
            largestStep = std::max(largestStep, out[i - 1] - out[i]);
        }
        EXPECT_LE(largestStep, 4) << "6000 spread over 2048 samples";
        EXPECT_NEAR(out[1024], 5000, 10) << "halfway there halfway through";
        for (size_t i = 2048; i < 4096; ++i)
            ASSERT_EQ(out[i], 2000) << i;
        // Back up, then stopped: played again it starts at its gain at once.
        vozezSetSoundf(s, VOZEZ_GAIN, 1.0f);
        Mix(chunk);
        vozezSoundStop(s);
        Mix(kFade);
        vozezSetSoundf(s, VOZEZ_GAIN, 0.5f);
        vozezSoundPlay(s);
        EXPECT_EQ(Mix(1)[0], 4000);
        vozezKillSounds(1, &s);
        Mix(kFade);
    }
}

TEST_F(MixerTest, SourcesBeyondFourReferenceDistancesAreSilent)
{
    struct Case
    {
        float x, y, z;
        bool relative;
        float listenerX;
        float reference;
        bool audible;
    } cases[] = {
        {3.9f, 0, 0, false, 0, 1.0f, true},
        {4.0f, 0, 0, false, 0, 1.0f, false}, // the approximated distance is about 4.007
        {0, 2.2f, 2.2f, false, 0, 1.0f, true},
        {0, 3.0f, 3.0f, false, 0, 1.0f, false},
        {9.0f, 0, 0, false, 6.0f, 1.0f, true}, // 3 from the listener
        {9.0f, 0, 0, true, 6.0f, 1.0f, false}, // relative: 9 from it
        {7.9f, 0, 0, false, 0, 2.0f, true},
        {0.5f, 0, 0, false, 0, 0.1f, true}, // a reference below 1 counts as 1
        {5.0f, 0, 0, false, 0, 0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z));
        vozezSetEar3f(VOZEZ_POSITION, c.listenerX, 0, 0);
        const int s = Source({Buffer({8000, 8000, 8000})});
        vozezSetSound3f(s, VOZEZ_POSITION, c.x, c.y, c.z);
        vozezSetSoundi(s, VOZEZ_SOURCE_RELATIVE, c.relative ? 1 : 0);
        vozezSetSoundf(s, VOZEZ_REFERENCE_DISTANCE, c.reference);
        vozezSoundPlay(s);
        EXPECT_EQ(Mix(1)[0], c.audible ? 8000 : 0);
        vozezKillSounds(1, &s);
        Mix(kFade);
    }
}

TEST_F(MixerTest, QueuedBuffersPlayInOrderAndCountAsProcessed)
{
    const int a = Buffer(Ramp(4, 10, 10));
    const int b = Buffer(Ramp(3, 100, 100));
    const int s = Source({a, b});
    EXPECT_EQ(Get(s, VOZEZ_SOURCE_TYPE), VOZEZ_STREAMING);
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_QUEUED), 2);
    EXPECT_EQ(Get(s, VOZEZ_SOURCE_STATE), VOZEZ_INITIAL);
    vozezSoundPlay(s);
    // The last frame of the first leads into the second's first, not into silence.
    EXPECT_EQ(Mix(5), (std::vector<int16_t>{10, 20, 30, 40, 100}));
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_PROCESSED), 1);
    EXPECT_EQ(Get(s, VOZEZ_BUFFER), b);

    // Unqueueing more than is processed is refused and changes nothing.
    int ids[2] = {0, 0};
    vozezSoundUnqueue(s, 2, ids);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_QUEUED), 2);
    vozezSoundUnqueue(s, 1, ids);
    EXPECT_EQ(ids[0], a);
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_QUEUED), 1);
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_PROCESSED), 0);

    // A buffer of another rate (or channel count) is refused behind it.
    vozezSoundQueue(s, 1, std::vector<int>{Buffer({1, 2}, 11025)}.data());
    vozezSoundQueue(s, 1, std::vector<int>{Buffer({1, 2}, 22050, VOZEZ_FORMAT_STEREO16)}.data());
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_QUEUED), 1);
    // The queue carries on where it was; at its end the source stops.
    EXPECT_EQ(Mix(3), (std::vector<int16_t>{200, 299, 0}));
    EXPECT_EQ(Get(s, VOZEZ_SOURCE_STATE), VOZEZ_STOPPED);
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_PROCESSED), 1);
}

TEST_F(MixerTest, PauseKeepsThePlaceStopAndRewindDoNot)
{
    const int s = Source({Buffer(Ramp(8, 1000, 1000))});
    vozezSoundPlay(s);
    Mix(2);
    vozezSoundPause(s);
    EXPECT_EQ(Get(s, VOZEZ_SOURCE_STATE), VOZEZ_PAUSED);
    // What follows the pause is its fade, then silence.
    EXPECT_EQ(Mix(kFade).back(), 0);
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{0, 0}));
    vozezSoundPlay(s);
    EXPECT_EQ(Mix(1)[0], 3000);
    vozezSoundStop(s);
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_PROCESSED), 1);
    Mix(kFade);
    vozezSoundPlay(s);
    EXPECT_EQ(Mix(1)[0], 1000) << "play after stop starts again";
    vozezSoundRewind(s);
    EXPECT_EQ(Get(s, VOZEZ_SOURCE_STATE), VOZEZ_INITIAL);
    Mix(kFade);
    EXPECT_EQ(Mix(1)[0], 0);
    vozezSoundPlay(s);
    EXPECT_EQ(Mix(1)[0], 1000);
    // A list with one invalid id does nothing at all.
    const int ids[2] = {s, 63};
    vozezSoundPausev(2, ids);
    EXPECT_EQ(Get(s, VOZEZ_SOURCE_STATE), VOZEZ_PLAYING);
}

// The ways a source is cut, and the state each leaves it in (-1: gone).
struct Cut
{
    const char* name;
    void (*cut)(int source);
    int state;
};
const Cut kCuts[] = {
    {"stop", [](int s) { vozezSoundStop(s); }, VOZEZ_STOPPED},
    {"pause", [](int s) { vozezSoundPause(s); }, VOZEZ_PAUSED},
    {"rewind", [](int s) { vozezSoundRewind(s); }, VOZEZ_INITIAL},
    {"kill", [](int s) { vozezKillSounds(1, &s); }, -1},
    {"played again", [](int s) { vozezSoundPlay(s); }, VOZEZ_PLAYING},
};

// A sounding source cut in any way fades out over the next 10 ms of the output
// (no step a speaker clicks on) and is silent after; its state changes at once,
// and its buffer may go before the fade is mixed. Its sound opens on silence, so
// that one played again from its start steps to zero unless the part cut off fades.
TEST_F(MixerTest, ACutSourceFadesOutInsteadOfStepping)
{
    for (const Cut& c : kCuts) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> sound(4000, 20000);
        std::fill(sound.begin(), sound.begin() + 2 * kFade, 0);
        const int buffer = Buffer(sound);
        const int s = Source({buffer});
        vozezSetSoundi(s, VOZEZ_LOOPING, 1);
        vozezSoundPlay(s);
        const std::vector<int16_t> before = Mix(1000);
        c.cut(s);
        if (c.state >= 0)
            EXPECT_EQ(Get(s, VOZEZ_SOURCE_STATE), c.state);
        if (c.state != VOZEZ_PAUSED) {
            vozezKillSounds(1, &s);
            vozezKillBuffers(1, &buffer);
        }
        const std::vector<int16_t> after = Mix(2 * kFade);
        int largest = std::abs(after[0] - before.back());
        for (int i = 1; i < 2 * kFade; ++i) {
            largest = std::max(largest, std::abs(after[i] - after[i - 1]));
            EXPECT_LE(after[i], after[i - 1]) << i;
        }
        EXPECT_LE(largest, 20000 / kFade + 2) << "the fade's steps are a share of the level, not the level";
        EXPECT_GT(after[kFade / 2], 5000) << "half-way through the fade it still sounds";
        EXPECT_EQ(after[kFade], 0);
        EXPECT_EQ(after.back(), 0);
        if (c.state == VOZEZ_PAUSED)
            vozezKillSounds(1, &s); // killing a paused source cuts nothing sounding
        EXPECT_EQ(Mix(4), (std::vector<int16_t>(4, 0)));
    }
}

// A source cut before any of its samples was mixed was never heard: the cut leaves
// nothing behind (its fade would be a 10 ms fragment starting with a step out of
// silence, a click), and one played again plays once, from its start.
TEST_F(MixerTest, ASourceCutBeforeItWasHeardLeavesNothing)
{
    for (const Cut& c : kCuts) {
        SCOPED_TRACE(c.name);
        const int s = Source({Buffer(std::vector<int16_t>(4000, 20000))});
        vozezSoundPlay(s);
        c.cut(s);
        const std::vector<int16_t> out = Mix(2 * kFade);
        EXPECT_EQ(out, std::vector<int16_t>(2 * kFade, c.state == VOZEZ_PLAYING ? 20000 : 0));
        if (c.state >= 0)
            vozezKillSounds(1, &s);
        Mix(kFade);
    }
}

TEST_F(MixerTest, AStaticBufferLoopsAndRefusesQueueing)
{
    const int b = Buffer({100, 200, 300});
    int s = 0;
    vozezCreateSounds(1, &s);
    vozezSetSoundi(s, VOZEZ_BUFFER, b);
    vozezSetSoundi(s, VOZEZ_LOOPING, 1);
    vozezSetSoundi(s, VOZEZ_LOOPING, 2); // refused: stays looping
    EXPECT_EQ(Get(s, VOZEZ_SOURCE_TYPE), VOZEZ_STATIC);
    EXPECT_EQ(Get(s, VOZEZ_LOOPING), 1);
    vozezSoundQueue(s, 1, &b);
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_QUEUED), 1);
    vozezSoundPlay(s);
    EXPECT_EQ(Mix(7), (std::vector<int16_t>{100, 200, 299, 100, 200, 299, 100}));
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_PROCESSED), 0);
    // The buffer cannot be changed while playing; stopped, 0 detaches it.
    vozezSetSoundi(s, VOZEZ_BUFFER, 0);
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_QUEUED), 1);
    vozezSoundStop(s);
    vozezSetSoundi(s, VOZEZ_BUFFER, 0);
    EXPECT_EQ(Get(s, VOZEZ_BUFFERS_QUEUED), 0);
    EXPECT_EQ(Get(s, VOZEZ_SOURCE_TYPE), VOZEZ_UNDETERMINED);
    EXPECT_EQ(Get(s, VOZEZ_BUFFER), 0);
}

TEST_F(MixerTest, EightBitAndStereoBuffers)
{
    const unsigned char bytes[] = {128, 255, 0, 192};
    int b8 = 0;
    vozezCreateBuffers(1, &b8);
    vozezSetBufferData(b8, VOZEZ_FORMAT_MONO8, bytes, 4, 22050);
    const int s8 = Source({b8});
    vozezSoundPlay(s8);
    // (s - 128) x 256, each with the interpolation term towards the next.
    EXPECT_EQ(Mix(4), (std::vector<int16_t>{Unit(0, 32512), Unit(32512, -32768), Unit(-32768, 16384), Unit(16384, 0)}));
    vozezKillSounds(1, &s8);

    // Stereo frames play as the mean of their two channels.
    const int s2 = Source({Buffer({1000, 3000, -500, 500, 8000, 0}, 22050, VOZEZ_FORMAT_STEREO16)});
    vozezSoundPlay(s2);
    EXPECT_EQ(Mix(4), (std::vector<int16_t>{Unit(2000, 0), Unit(0, 4000), Unit(4000, 0), 0}));
    // An unknown format stores nothing.
    int b = Buffer({5, 5});
    vozezSetBufferData(b, 0x1234, bytes, 4, 22050);
    const int s = Source({b});
    vozezSoundPlay(s);
    EXPECT_EQ(Mix(1)[0], 5);
}

TEST_F(MixerTest, BuffersWithoutSamplesArePassedOver)
{
    // A stream queues an empty buffer once its decoder has run out; the source
    // must still reach its end instead of mixing its last pass again and again.
    int empty = 0;
    vozezCreateBuffers(1, &empty);
    vozezSetBufferData(empty, VOZEZ_FORMAT_MONO16, "", 0, 22050);
    const int s = Source({Buffer({700, 700}), empty});
    vozezSoundPlay(s);
    EXPECT_EQ(Mix(4), (std::vector<int16_t>{700, 699, 0, 0}));
    EXPECT_EQ(Get(s, VOZEZ_SOURCE_STATE), VOZEZ_STOPPED);

    // A queue of nothing but empty buffers does not play.
    const int t = Source({empty});
    vozezSoundPlay(t);
    EXPECT_EQ(Get(t, VOZEZ_SOURCE_STATE), VOZEZ_INITIAL);
    EXPECT_EQ(Get(t, VOZEZ_BUFFERS_PROCESSED), 1);
    // Looping over an empty buffer beside a real one ends the pass, not the process.
    vozezSoundStop(s);
    vozezSetSoundi(s, VOZEZ_LOOPING, 1);
    vozezSoundPlay(s);
    EXPECT_EQ(Mix(5), (std::vector<int16_t>(5, 700))) << "the last frame leads into the loop's start";
}

// A steady tone cut into buffers of odd lengths and played resampled, as the engine's
// loops always are: every output sample lies on the line through its neighbours
// (within the tone's own curvature), at each buffer's edge as between them. A buffer's
// last frame led towards silence instead of the next buffer showed as a sample pulled
// towards zero at every edge.
TEST_F(MixerTest, AResampledToneCrossesBufferEdgesWithoutATick)
{
    struct Case
    {
        const char* name;
        int rate;
        float pitch;
        std::vector<int> lengths; // the buffers' frames, 50 frames to the tone's period
        bool looping;
        bool emptyBetween; // a buffer without samples after the first
    } cases[] = {
        {"a stream at the engine's lowest pitch", 22050, 0.82f, {997, 1001, 4500, 613, 2203, 1777}, false, false},
        {"a stream at half the output's rate", 11025, 1.0f, {997, 1001, 4500, 613}, false, false},
        {"one buffer looped", 22050, 0.9f, {1000}, true, false},
        {"a queue looped", 22050, 0.95f, {333, 417, 250}, true, false},
        {"a queue with an empty buffer", 22050, 0.87f, {1203, 1511, 999}, false, true},
    };
    const double amplitude = 16000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> buffers;
        int frames = 0;
        for (size_t k = 0; k < c.lengths.size(); ++k) {
            std::vector<int16_t> part;
            for (int i = 0; i < c.lengths[k]; ++i, ++frames)
                part.push_back(static_cast<int16_t>(std::lround(amplitude * std::cos(2.0 * M_PI * frames / 50.0))));
            buffers.push_back(Buffer(part, c.rate));
            if (k == 0 && c.emptyBetween) {
                int empty = 0;
                vozezCreateBuffers(1, &empty);
                vozezSetBufferData(empty, VOZEZ_FORMAT_MONO16, "", 0, c.rate);
                buffers.push_back(empty);
            }
        }
        const int s = Source(buffers);
        vozezSetSoundf(s, VOZEZ_PITCH, c.pitch);
        vozezSetSoundi(s, VOZEZ_LOOPING, c.looping ? 1 : 0);
        vozezSoundPlay(s);
        // Through every edge (three times round a loop), in the output's buffers.
        const double step = std::min(1.0, c.pitch * c.rate / 22050.0);
        const int n = static_cast<int>((c.looping ? 3 * frames : frames - 2) / step);
        std::vector<int16_t> out;
        while (static_cast<int>(out.size()) < n) {
            const std::vector<int16_t> part = Mix(std::min(1536, n - static_cast<int>(out.size())));
            out.insert(out.end(), part.begin(), part.end());
        }
        // The tone's own curvature: A (1 - cos w) at w radians a sample; 1.0 more for
        // the rounding, and the linear interpolation's error between input samples.
        const double w = 2.0 * M_PI / 50.0 * step;
        const double allowed = amplitude * (1.0 - std::cos(w)) + amplitude * (1.0 - std::cos(2.0 * M_PI / 50.0)) + 2.0;
        double largest = 0.0;
        int at = 0, off = 0;
        for (int i = 1; i + 1 < n; ++i) {
            const double deviation = std::abs(out[i] - 0.5 * (out[i - 1] + out[i + 1]));
            off += deviation > allowed;
            if (deviation > largest) {
                largest = deviation;
                at = i;
            }
        }
        EXPECT_EQ(off, 0) << "samples off the line through their neighbours; the largest " << largest << " at " << at
                          << " (allowed " << allowed << ")";
        EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.95 * amplitude) << "the tone sounds throughout";
        vozezKillSounds(1, &s);
        Mix(kFade);
    }
}

TEST_F(MixerTest, TablesHaveFixedRoom)
{
    std::vector<int> buffers(600, -7);
    vozezCreateBuffers(600, buffers.data());
    EXPECT_EQ(buffers[0], 1);
    EXPECT_EQ(buffers[510], 511);
    EXPECT_EQ(buffers[511], -7) << "ids beyond the table are left as they are";
    EXPECT_FALSE(vozezValidBuffer(0));
    vozezKillBuffers(1, &buffers[4]);
    int again = 0;
    vozezCreateBuffers(1, &again);
    EXPECT_EQ(again, 5) << "the first free entry is reused";

    std::vector<int> sources(70, -7);
    vozezCreateSounds(70, sources.data());
    EXPECT_EQ(sources[62], 63);
    EXPECT_EQ(sources[63], -7);
    EXPECT_FALSE(vozezValidSound(0));
    EXPECT_FALSE(vozezValidSound(64));
}

TEST_F(MixerTest, AnOddCountWritesTheLastSampleAlone)
{
    const int s = Source({Buffer({5, 5, 5, 5})});
    vozezSoundPlay(s);
    std::vector<int16_t> out = {-1, -1, -1, -1};
    vozezMixMono16(out.data(), 3);
    EXPECT_EQ(out, (std::vector<int16_t>{5, 5, 5, -1}));
}

TEST(MixerWithoutInitialisation, AnswersSilenceAndIgnoresCalls)
{
    HeadlessRun run;
    int id = 0;
    vozezCreateSounds(1, &id);
    EXPECT_EQ(id, 0);
    vozezSoundPlay(1);
    std::vector<int16_t> out(4, 9);
    vozezMixMono16(out.data(), 4);
    EXPECT_EQ(out, std::vector<int16_t>(4, 0));
}

} // namespace
