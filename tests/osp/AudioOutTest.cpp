// The PCM audio output on the headless host: its states, buffer-end events on the
// virtual clock, and what it captures.
#include "osp/HostControl.h"
#include "osp/Media.h"
#include "osp/System.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace Osp::Media;
using Osp::Base::ByteBuffer;
using osp::control::Event;
using osp::control::HeadlessRun;

namespace {

constexpr int kBufferBytes = 3072;  // 1536 samples, about 69.66 ms at 22050 Hz

// A buffer of 16-bit samples first, first + 1, ...
std::unique_ptr<ByteBuffer> samples(int first, int bytes = kBufferBytes)
{
    // The samples go in through GetPointer, which leaves the position at 0 and the limit at the
    // size, so no Flip is needed before WriteBuffer. An odd size leaves its last byte unset by the
    // loop.
    auto b = std::make_unique<ByteBuffer>();
    EXPECT_EQ(b->Construct(bytes), E_SUCCESS);
    for (int i = 0; i < bytes / 2; ++i) {
        // The value wraps to 16 bits and is then split unsigned, low byte first, so the data is
        // little-endian on any host. Sample 258 becomes the bytes 2, 1.
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(first + i));
        b->GetPointer()[2 * i] = static_cast<unsigned char>(v & 0xFF);
        b->GetPointer()[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    return b;
}

// Wraps like samples(), so what was written and what was captured can be compared over any range.
std::vector<std::int16_t> expected(int first, int count)
{
    std::vector<std::int16_t> v;
    for (int i = 0; i < count; ++i) v.push_back(static_cast<std::int16_t>(first + i));
    return v;
}

struct Listener : IAudioOutEventListener {
    void OnAudioOutBufferEndReached(AudioOut& src) override
    {
        EXPECT_EQ(&src, out);
        // The callbacks have to arrive on the thread that built the listener, which is why its
        // fields need no lock.
        EXPECT_EQ(std::this_thread::get_id(), thread);
        long long t = 0;
        Osp::System::SystemTime::GetTicks(t);
        ends.push_back(t);
        // Writes the next buffer from inside the callback, continuing the count from next. The
        // buffer dies with this block, so the captured sequence comes out right only if its bytes
        // were taken by then.
        if (refill) {
            auto b = samples(next);
            next += kBufferBytes / 2;
            EXPECT_EQ(src.WriteBuffer(*b), E_SUCCESS);
        }
    }
    void OnAudioOutInterrupted(AudioOut& src) override
    {
        ++interrupted;
        // Stop is refused in any state but PLAYING, so the state is asked first.
        if (src.GetState() == AUDIOOUT_STATE_PLAYING) src.Stop();
    }
    void OnAudioOutReleased(AudioOut&) override { ++released; }
    // Not owned; the fixture sets it before Construct so that callbacks can check their source.
    AudioOut* out = nullptr;
    std::thread::id thread = std::this_thread::get_id();
    std::vector<long long> ends;
    bool refill = false;
    int next = 0;
    int interrupted = 0;
    int released = 0;
};

struct OspAudioOut : ::testing::Test {
    void SetUp() override
    {
        listener.out = &out;
        ASSERT_EQ(out.Construct(listener), E_SUCCESS);
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void prepare() { ASSERT_EQ(out.Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, 22050), E_SUCCESS); }
    // Members are destroyed in reverse order: out goes first, while the listener it was
    // constructed with and the headless host still exist. Keep this order.
    HeadlessRun run;
    Listener listener;
    AudioOut out;
};

TEST_F(OspAudioOut, OneBufferEndPerPlayedBufferOnTheVirtualClock)
{
    prepare();
    // Samples 0 to 4607 are queued up front; the refills then go on from 4608, so a lost or
    // repeated buffer would break the sequence.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(out.WriteBuffer(*samples(i * 1536)), E_SUCCESS);
    listener.refill = true;
    listener.next = 3 * 1536;
    run.AdvanceBy(100);
    EXPECT_TRUE(listener.ends.empty()) << "nothing plays before Start";
    ASSERT_EQ(out.Start(), E_SUCCESS);
    EXPECT_EQ(out.GetState(), AUDIOOUT_STATE_PLAYING);
    // Start came at 100 ms, so this runs to 800. The tenth buffer ends at 100 + ceil(696.6) = 797,
    // and the eleventh would end at 867.
    run.AdvanceBy(700);
    // Buffer k ends at ceil(k * 1536 * 1000 / 22050) ms after Start.
    EXPECT_EQ(listener.ends, (std::vector<long long>{170, 240, 309, 379, 449, 518, 588, 658, 727, 797}));
    EXPECT_EQ(run.bufferEndEvents(), 10);
    // The eleventh buffer has begun but is not finished, and none of it is in the capture yet.
    EXPECT_EQ(run.capturedAudio(), expected(0, 10 * 1536));
}

TEST_F(OspAudioOut, StopKeepsThePlaceAndStartGoesOnFromIt)
{
    prepare();
    ASSERT_EQ(out.WriteBuffer(*samples(0)), E_SUCCESS);
    ASSERT_EQ(out.Start(), E_SUCCESS);
    run.AdvanceBy(35);
    ASSERT_EQ(out.Stop(), E_SUCCESS);
    EXPECT_EQ(out.GetState(), AUDIOOUT_STATE_STOPPED);
    // 35 * 22.05 = 771.75, and only whole samples count. The partly played buffer enters the
    // capture at the stop.
    EXPECT_EQ(run.capturedAudio().size(), 771u) << "35 ms of 22050 Hz";
    // The clock moves on while stopped, but no buffer end may come.
    run.AdvanceBy(1000);
    EXPECT_TRUE(listener.ends.empty());
    ASSERT_EQ(out.Start(), E_SUCCESS);
    EXPECT_EQ(run.RunToNextEvent(), Event::AudioBufferEnd);
    // The remaining 765 samples take 34.7 ms.
    EXPECT_EQ(listener.ends, std::vector<long long>{1035 + 35});
    // The two parts join with no sample lost or played twice.
    EXPECT_EQ(run.capturedAudio(), expected(0, 1536));
}

TEST_F(OspAudioOut, AWriteAfterTheQueueRanDryPlaysFromThen)
{
    prepare();
    // Starting with an empty queue is allowed, and the output stays PLAYING with nothing to play.
    ASSERT_EQ(out.Start(), E_SUCCESS);
    run.AdvanceBy(500);
    ASSERT_EQ(out.WriteBuffer(*samples(7, 2 * 441)), E_SUCCESS);  // 20 ms
    EXPECT_EQ(run.RunToNextEvent(), Event::AudioBufferEnd);
    // The 441 samples count from the write at 500 ms, not from Start at 0.
    EXPECT_EQ(listener.ends, std::vector<long long>{520});
    EXPECT_EQ(run.RunToNextEvent(), Event::None);
}

TEST_F(OspAudioOut, ResetAndUnprepareDropQueuedBuffersWithoutEvents)
{
    prepare();
    ASSERT_EQ(out.WriteBuffer(*samples(0)), E_SUCCESS);
    ASSERT_EQ(out.WriteBuffer(*samples(0)), E_SUCCESS);
    ASSERT_EQ(out.Start(), E_SUCCESS);
    run.AdvanceBy(10);
    // Reset is accepted while playing. It drops both the half-played buffer and the waiting one,
    // and neither gets an end event.
    ASSERT_EQ(out.Reset(), E_SUCCESS);
    EXPECT_EQ(out.GetState(), AUDIOOUT_STATE_PREPARED);
    EXPECT_EQ(run.RunToNextEvent(), Event::None);
    // 10 ms are 220.5 samples, cut to 220.
    EXPECT_EQ(run.capturedAudio().size(), 220u) << "only what played before the reset";

    ASSERT_EQ(out.WriteBuffer(*samples(0)), E_SUCCESS);
    // This time the buffer is dropped before it ever played. Preparing and starting again must not
    // bring it back.
    ASSERT_EQ(out.Unprepare(), E_SUCCESS);
    EXPECT_EQ(out.GetState(), AUDIOOUT_STATE_UNPREPARED);
    prepare();
    ASSERT_EQ(out.Start(), E_SUCCESS);
    EXPECT_EQ(run.RunToNextEvent(), Event::None);
    EXPECT_TRUE(listener.ends.empty());
}

TEST_F(OspAudioOut, CallsInTheWrongStateAreRefused)
{
    // What the game does around the background: Stop and Unprepare when the state is 2
    // or lower, Prepare again when it is 4.
    struct Step {
        const char* call;
        result expect;
        AudioOutState after;
    };
    auto b = samples(0);
    // Any word not matched above the last line runs Unprepare, so a misspelt call in the table
    // would not be noticed here.
    auto apply = [&](const std::string& c) -> result {
        if (c == "prepare") return out.Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, 22050);
        if (c == "write") return out.WriteBuffer(*b);
        if (c == "start") return out.Start();
        if (c == "stop") return out.Stop();
        if (c == "reset") return out.Reset();
        return out.Unprepare();
    };
    // Each row starts from the state the row before left, so rows can't be moved or dropped alone.
    // Unprepare is refused while PLAYING but accepted once STOPPED or PREPARED, while Reset goes
    // straight from PLAYING to PREPARED.
    const Step steps[] = {
        {"write", E_INVALID_STATE, AUDIOOUT_STATE_UNPREPARED},
        {"start", E_INVALID_STATE, AUDIOOUT_STATE_UNPREPARED},
        {"stop", E_INVALID_STATE, AUDIOOUT_STATE_UNPREPARED},
        {"reset", E_INVALID_STATE, AUDIOOUT_STATE_UNPREPARED},
        {"unprepare", E_INVALID_STATE, AUDIOOUT_STATE_UNPREPARED},
        {"prepare", E_SUCCESS, AUDIOOUT_STATE_PREPARED},
        {"prepare", E_INVALID_STATE, AUDIOOUT_STATE_PREPARED},
        {"stop", E_INVALID_STATE, AUDIOOUT_STATE_PREPARED},
        {"write", E_SUCCESS, AUDIOOUT_STATE_PREPARED},
        {"start", E_SUCCESS, AUDIOOUT_STATE_PLAYING},
        {"start", E_INVALID_STATE, AUDIOOUT_STATE_PLAYING},
        {"unprepare", E_INVALID_STATE, AUDIOOUT_STATE_PLAYING},
        {"write", E_SUCCESS, AUDIOOUT_STATE_PLAYING},
        {"stop", E_SUCCESS, AUDIOOUT_STATE_STOPPED},
        {"stop", E_INVALID_STATE, AUDIOOUT_STATE_STOPPED},
        {"write", E_SUCCESS, AUDIOOUT_STATE_STOPPED},
        {"unprepare", E_SUCCESS, AUDIOOUT_STATE_UNPREPARED},
        {"prepare", E_SUCCESS, AUDIOOUT_STATE_PREPARED},
        {"start", E_SUCCESS, AUDIOOUT_STATE_PLAYING},
        {"reset", E_SUCCESS, AUDIOOUT_STATE_PREPARED},
        {"unprepare", E_SUCCESS, AUDIOOUT_STATE_UNPREPARED},
    };
    int n = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(apply(s.call), s.expect) << "step " << n << " " << s.call;
        EXPECT_EQ(out.GetState(), s.after) << "step " << n << " " << s.call;
        ++n;
    }
    AudioOut unconstructed;
    EXPECT_EQ(unconstructed.Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, 22050), E_INVALID_STATE);
    // A second Construct is refused even though the last step left the output unprepared.
    EXPECT_EQ(out.Construct(listener), E_INVALID_STATE);
}

TEST_F(OspAudioOut, FormatsAndBuffersOutsideWhatItPlaysAreRefused)
{
    EXPECT_EQ(out.Prepare(AUDIO_TYPE_PCM_U8, AUDIO_CHANNEL_TYPE_MONO, 22050), E_UNSUPPORTED_TYPE);
    EXPECT_EQ(out.Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_NONE, 22050), E_INVALID_ARG);
    EXPECT_EQ(out.Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, 4000), E_OUT_OF_RANGE);
    // A refused Prepare changes nothing, so the valid one below still succeeds.
    EXPECT_EQ(out.GetState(), AUDIOOUT_STATE_UNPREPARED);
    prepare();
    // Never constructed, so it has no bytes to play.
    ByteBuffer empty;
    EXPECT_EQ(out.WriteBuffer(empty), E_INVALID_ARG);
    EXPECT_EQ(out.WriteBuffer(*samples(0, 3)), E_INVALID_ARG) << "half a sample";
    // Two bytes more keep the samples whole, so the size is the only reason to refuse.
    EXPECT_EQ(out.WriteBuffer(*samples(0, out.GetMaxBufferSize() + 2)), E_OUT_OF_RANGE);
    auto b = samples(0);
    // Nothing is started, so nothing drains: sixteen writes fill the queue and the seventeenth
    // overflows. The same buffer may be queued repeatedly.
    for (int i = 0; i < 16; ++i) ASSERT_EQ(out.WriteBuffer(*b), E_SUCCESS);
    EXPECT_EQ(out.WriteBuffer(*b), E_OVERFLOW);
}

TEST_F(OspAudioOut, WriteTakesTheBytesBetweenPositionAndLimit)
{
    prepare();
    auto b = samples(100, 8);  // samples 100..103
    // Bytes 2 to 5 are left between position and limit. At two bytes a sample these are the second
    // and third samples, 101 and 102.
    ASSERT_EQ(b->SetPosition(2), E_SUCCESS);
    ASSERT_EQ(b->SetLimit(6), E_SUCCESS);
    ASSERT_EQ(out.WriteBuffer(*b), E_SUCCESS);
    ASSERT_EQ(out.Start(), E_SUCCESS);
    EXPECT_EQ(run.RunToNextEvent(), Event::AudioBufferEnd);
    EXPECT_EQ(run.capturedAudio(), (std::vector<std::int16_t>{101, 102}));
}

TEST_F(OspAudioOut, InterruptionAndReleaseReachTheListener)
{
    prepare();
    ASSERT_EQ(out.WriteBuffer(*samples(0)), E_SUCCESS);
    ASSERT_EQ(out.Start(), E_SUCCESS);
    run.AudioInterrupt();
    EXPECT_EQ(listener.interrupted, 1);
    // The listener's handler calls Stop itself when it finds the output still playing.
    EXPECT_EQ(out.GetState(), AUDIOOUT_STATE_STOPPED);
    run.AudioRelease();
    EXPECT_EQ(listener.released, 1);
}

TEST_F(OspAudioOut, DeletingTheOutputInItsOwnCallbackIsSafe)
{
    // The listener owns the output and destroys it from within the output's own call, so the host
    // must not touch the object after the callback returns.
    struct SelfDeleting : IAudioOutEventListener {
        void OnAudioOutBufferEndReached(AudioOut&) override { out.reset(); }
        void OnAudioOutInterrupted(AudioOut&) override {}
        void OnAudioOutReleased(AudioOut&) override {}
        std::unique_ptr<AudioOut> out;
    } l;
    l.out = std::make_unique<AudioOut>();
    ASSERT_EQ(l.out->Construct(l), E_SUCCESS);
    ASSERT_EQ(l.out->Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, 22050), E_SUCCESS);
    ASSERT_EQ(l.out->WriteBuffer(*samples(0)), E_SUCCESS);
    // The second buffer would have an end event of its own. That none follows shows that the queue
    // went with the output.
    ASSERT_EQ(l.out->WriteBuffer(*samples(0)), E_SUCCESS);
    ASSERT_EQ(l.out->Start(), E_SUCCESS);
    EXPECT_EQ(run.RunToNextEvent(), Event::AudioBufferEnd);
    EXPECT_EQ(l.out, nullptr);
    EXPECT_EQ(run.RunToNextEvent(), Event::None);
}

}  // namespace
