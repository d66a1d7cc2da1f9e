// PCM audio output. Buffers play on the host's clock (the virtual clock when
// headless) or, in the window host, through an SDL audio queue; either way the
// buffer-end events are delivered on the application thread, one per played buffer.
// On its way out a buffer takes the media player's sound and passes the output stage
// (host/OutputStage.h); the capture holds it as it left.
#include "osp/Media.h"

#include "host/AppRun.h"
#include "host/AudioCapture.h"
#include "host/Clock.h"
#include "host/HostSetup.h"
#include "host/OutputStage.h"
#include "media/MediaAudio.h"
#include "osp/Host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <type_traits>

namespace Osp {
namespace Media {

namespace {
// Counts the buffers whose end has not been reached, the one playing included; WriteBuffer answers
// E_OVERFLOW beyond it.
constexpr int kMaxQueued = 16;
constexpr int kMaxBufferBytes = 65536;

// The format record SDL_OpenAudioDevice takes (its third parameter).
template <class F>
struct ThirdParameter;
// Matches the function's pointer type and picks its third parameter. The pointer goes first and
// the const second, because the const belongs to the record pointed to.
template <class R, class A, class B, class C, class... Rest>
struct ThirdParameter<R (*)(A, B, C, Rest...)> {
    using type = std::remove_const_t<std::remove_pointer_t<C>>;
};
using AudioFormat = ThirdParameter<decltype(&SDL_OpenAudioDevice)>::type;

// Every audio output that exists, for the platform's interruptions and the window
// host's polling.
std::vector<std::weak_ptr<AudioOut::Impl>>& outputs()
{
    // Weak pointers, so the list keeps no output alive. Its order is the order of Construct calls,
    // which carriesMedia relies on.
    static std::vector<std::weak_ptr<AudioOut::Impl>> list;
    return list;
}
}  // namespace

IAudioOutEventListener::~IAudioOutEventListener() = default;

// Shared ownership lets the state outlast its AudioOut while a listener call is still running,
// since the listener may destroy the output from inside that call. A dev of 0 selects clocked
// playback; otherwise SDL's queue sets the pace and poll reports the ends.
struct AudioOut::Impl : std::enable_shared_from_this<AudioOut::Impl> {
    AudioOut* owner = nullptr;
    IAudioOutEventListener* listener = nullptr;
    AudioOutState state = AUDIOOUT_STATE_UNPREPARED;
    int channels = 1;
    int rate = 22050;
    std::deque<std::vector<std::int16_t>> queue;
    std::size_t headOffset = 0;  // samples of the head already played
    osp::detail::OutputStage stage;

    // Clocked playback: the head ends `acc + head frames` after `base`.
    long long base = 0;
    long long acc = 0;
    std::uint64_t event = 0;

    // SDL playback (window host).
    SDL_AudioDeviceID dev = 0;
    std::uint64_t sdlQueued = 0;     // bytes handed to SDL since the last clear
    std::uint64_t sdlAccounted = 0;  // bytes of those already reported as played

    long long headFrames() const
    {
        return queue.empty() ? 0 : static_cast<long long>((queue.front().size() - headOffset) / channels);
    }

    void startTimeline()
    {
        base = osp::detail::clock().effectiveNow();
        acc = 0;
    }

    // At most one end event is pending, and a nonzero event marks it. The due time is rounded up
    // to a whole millisecond from the total frames since base, so rounding never adds up: at 22050
    // Hz, buffers of 1000 frames end at 46 ms and 91 ms, not 46 and 92.
    void scheduleHead()
    {
        if (dev || state != AUDIOOUT_STATE_PLAYING || queue.empty() || event) return;
        const long long frames = acc + headFrames();
        const long long due = base + (frames * 1000 + rate - 1) / rate;
        // The clock's callback holds only a weak pointer, so a pending event does not keep a
        // destroyed output alive.
        std::weak_ptr<Impl> weak = weak_from_this();
        event = osp::detail::clock().schedule(due, osp::control::Event::AudioBufferEnd, [weak]() {
            std::shared_ptr<Impl> self = weak.lock();
            return self && self->headEnded();
        });
    }

    // The first output that plays carries the media player's sound too.
    bool carriesMedia() const
    {
        // Only one output may mix the media sound in, or it would be heard twice when several
        // play. The earliest constructed one that is playing wins.
        for (const auto& w : outputs())
            if (auto o = w.lock(); o && o->state == AUDIOOUT_STATE_PLAYING) return o.get() == this;
        return false;
    }

    // The media player's sound added, then the output stage, as the sound leaves for
    // the speaker.
    void finish(std::int16_t* samples, std::size_t frames)
    {
        if (carriesMedia()) osp::detail::mediaAudio().mixInto(samples, frames, channels, rate);
        if (osp::detail::hostSetup().outputStage()) stage.process(samples, frames, channels, rate);
    }

    // Takes samples, not frames, and advances headOffset past them so that no part is captured
    // twice. The buffer stays in the queue; callers remove it once it is used up.
    void captureHead(std::size_t samples)
    {
        auto& head = queue.front();
        // The window host finished the buffer when it queued it to SDL.
        if (!dev) finish(head.data() + headOffset, samples / channels);
        osp::detail::audioCapture().capture(head.data() + headOffset, samples, channels, rate);
        headOffset += samples;
    }

    // The head buffer has played to its end: report it.
    bool headEnded()
    {
        // Cleared first, because scheduleHead does nothing while an event is set.
        event = 0;
        if (queue.empty()) return false;
        // Must come before captureHead, which moves headOffset and so brings headFrames down to 0.
        acc += headFrames();
        captureHead(queue.front().size() - headOffset);
        queue.pop_front();
        headOffset = 0;
        // The next buffer is scheduled before the listener runs, so a Stop or Reset made by the
        // listener finds the event and cancels it.
        scheduleHead();
        return reportEnd();
    }

    bool reportEnd()
    {
        osp::detail::audioCapture().bufferEnded();
        // Keeps this object alive if the listener destroys the AudioOut; the owner and listener
        // are copied for the same call.
        std::shared_ptr<Impl> keep = shared_from_this();
        AudioOut* src = owner;
        IAudioOutEventListener* l = listener;
        return osp::detail::appRun().deliver([&] { l->OnAudioOutBufferEndReached(*src); });
    }

    // Clocked playback: account for what played of the head until now.
    void captureUntilNow()
    {
        if (dev || state != AUDIOOUT_STATE_PLAYING || queue.empty()) return;
        const long long now = osp::detail::clock().effectiveNow();
        long long played = (now - base) * rate / 1000 - acc;
        // At least one frame is left, so the buffer's end still comes from its event. At 8000 Hz,
        // 50 ms into a 1000-frame head, 400 frames are captured and acc becomes 400; 600 remain,
        // and the sum that sets the due time is still 1000.
        played = std::max(0LL, std::min(played, headFrames() - 1));
        captureHead(static_cast<std::size_t>(played * channels));
        acc += played;
    }

    // Discards what is queued without reporting any buffer end. The state is left to the caller,
    // and the byte counters restart together with SDL's emptied queue.
    void dropAll()
    {
        if (event) {
            osp::detail::clock().cancel(event);
            event = 0;
        }
        queue.clear();
        headOffset = 0;
        stage.reset();
        if (dev) SDL_ClearQueuedAudio(dev);
        sdlQueued = 0;
        sdlAccounted = 0;
    }

    void closeDevice()
    {
        if (dev) {
            SDL_CloseAudioDevice(dev);
            dev = 0;
        }
    }

    // Leaves dev at 0 when there is no window host or SDL refuses, and playback then runs on the
    // clock with the same events.
    void openDevice()
    {
        if (osp::detail::hostSetup().kind() != osp::host::Kind::Window) return;
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (osp::host::verbose())
                std::fprintf(stderr, "vyre: no audio device (%s); audio plays silently\n", SDL_GetError());
            return;
        }
        AudioFormat want{};
        AudioFormat have{};
        want.freq = rate;
        want.format = AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(channels);
        want.samples = 1024;
        // With no changes allowed, SDL converts to the hardware's format itself, so the queued
        // bytes keep the size counted here. The device opens paused, and Start lets it run.
        dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!dev && osp::host::verbose())
            std::fprintf(stderr, "vyre: cannot open the audio device (%s); audio plays silently\n", SDL_GetError());
    }

    // SDL playback: report the buffers SDL has taken from its queue.
    void poll()
    {
        if (!dev) return;
        std::shared_ptr<Impl> keep = shared_from_this();
        const std::uint64_t remaining = SDL_GetQueuedAudioSize(dev);
        // Bytes SDL has taken since the last clear. With two buffers of 4000 bytes queued and 3000
        // remaining, 5000 are consumed: the first buffer is reported, and the second waits until
        // 8000.
        const std::uint64_t consumed = sdlQueued > remaining ? sdlQueued - remaining : 0;
        // The queue and dev are tested on each pass because the listener called by reportEnd may
        // reset, unprepare or destroy the output.
        while (!queue.empty() && dev) {
            const std::uint64_t headBytes = (queue.front().size() - headOffset) * 2;
            if (consumed < sdlAccounted + headBytes) break;
            sdlAccounted += headBytes;
            captureHead(queue.front().size() - headOffset);
            // Removed before the report, so the listener can write a new buffer into the freed
            // place even when the queue was full.
            queue.pop_front();
            headOffset = 0;
            reportEnd();
        }
    }
};

AudioOut::AudioOut() = default;

AudioOut::~AudioOut()
{
    if (!m_impl) return;
    m_impl->dropAll();
    m_impl->closeDevice();
    // A loop over a copied list may still hold this state; the null owner makes
    // interruptAudioOutputs skip it.
    m_impl->owner = nullptr;
    auto& outs = outputs();
    outs.erase(std::remove_if(outs.begin(), outs.end(),
                              [&](const std::weak_ptr<Impl>& w) {
                                  auto s = w.lock();
                                  return !s || s == m_impl;
                              }),
               outs.end());
}

// Works once per object. The listener is kept by address, so it must outlive the output.
result AudioOut::Construct(IAudioOutEventListener& listener)
{
    if (m_impl) return E_INVALID_STATE;
    m_impl = std::make_shared<Impl>();
    m_impl->owner = this;
    m_impl->listener = &listener;
    outputs().push_back(m_impl);
    return E_SUCCESS;
}

result AudioOut::Prepare(AudioSampleType audioSampleType, AudioChannelType audioChannelType, int audioSampleRate)
{
    if (!m_impl || m_impl->state != AUDIOOUT_STATE_UNPREPARED) return E_INVALID_STATE;
    if (audioSampleType != AUDIO_TYPE_PCM_S16_LE) return E_UNSUPPORTED_TYPE;
    if (audioChannelType != AUDIO_CHANNEL_TYPE_MONO && audioChannelType != AUDIO_CHANNEL_TYPE_STEREO)
        return E_INVALID_ARG;
    if (audioSampleRate < 8000 || audioSampleRate > 48000) return E_OUT_OF_RANGE;
    m_impl->channels = audioChannelType == AUDIO_CHANNEL_TYPE_STEREO ? 2 : 1;
    m_impl->rate = audioSampleRate;
    // Reads the channels and rate set just above. A device that fails to open is not an error for
    // the caller.
    m_impl->openDevice();
    m_impl->state = AUDIOOUT_STATE_PREPARED;
    return E_SUCCESS;
}

// A playing output must be stopped or reset first. Buffers still queued are dropped without an end
// event.
result AudioOut::Unprepare()
{
    if (!m_impl || (m_impl->state != AUDIOOUT_STATE_PREPARED && m_impl->state != AUDIOOUT_STATE_STOPPED))
        return E_INVALID_STATE;
    m_impl->dropAll();
    m_impl->closeDevice();
    m_impl->state = AUDIOOUT_STATE_UNPREPARED;
    return E_SUCCESS;
}

// Buffers may be queued before Start and while stopped; they wait for playback. The samples are
// copied, so the caller can reuse its buffer at once.
result AudioOut::WriteBuffer(const Base::ByteBuffer& userData)
{
    if (!m_impl || m_impl->state == AUDIOOUT_STATE_UNPREPARED) return E_INVALID_STATE;
    Impl& a = *m_impl;
    const int bytes = userData.GetRemaining();
    const Base::byte* data = userData.GetPointer();
    // Only whole frames are accepted: multiples of 2 bytes for mono, 4 for stereo. The frame
    // arithmetic elsewhere depends on this.
    if (!data || bytes <= 0 || bytes % (2 * a.channels) != 0) return E_INVALID_ARG;
    if (bytes > kMaxBufferBytes) return E_OUT_OF_RANGE;
    if (static_cast<int>(a.queue.size()) >= kMaxQueued) return E_OVERFLOW;
    data += userData.GetPosition();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes / 2));
    // Joins low byte then high byte whatever the host's byte order: 0x34, 0x12 gives 0x1234, and
    // 0xFF, 0xFF gives -1.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    if (a.dev) {
        // The sound must be finished before SDL takes its copy. If queueing fails, the buffer is
        // not kept and no end event follows for it.
        a.finish(samples.data(), samples.size() / a.channels);
        if (SDL_QueueAudio(a.dev, samples.data(), static_cast<Uint32>(bytes)) != 0) return E_SYSTEM;
        a.sdlQueued += static_cast<std::uint64_t>(bytes);
    }
    // Read before the push, which would make the queue non-empty. After a gap the timeline
    // restarts at the present, so the silent time is not counted as played.
    const bool idle = a.state == AUDIOOUT_STATE_PLAYING && a.queue.empty();
    a.queue.push_back(std::move(samples));
    if (idle && !a.dev) {
        a.startTimeline();
        a.scheduleHead();
    }
    return E_SUCCESS;
}

result AudioOut::Start()
{
    if (!m_impl || (m_impl->state != AUDIOOUT_STATE_PREPARED && m_impl->state != AUDIOOUT_STATE_STOPPED))
        return E_INVALID_STATE;
    m_impl->state = AUDIOOUT_STATE_PLAYING;
    if (m_impl->dev) {
        SDL_PauseAudioDevice(m_impl->dev, 0);
    } else {
        // A fresh base with the old headOffset resumes where Stop left off: with 600 frames of the
        // head left at 8000 Hz, the end is due 75 ms after Start.
        m_impl->startTimeline();
        m_impl->scheduleHead();
    }
    return E_SUCCESS;
}

result AudioOut::Stop()
{
    if (!m_impl || m_impl->state != AUDIOOUT_STATE_PLAYING) return E_INVALID_STATE;
    if (m_impl->dev) {
        // Reports the buffers SDL has already finished with, so the listener may be called from
        // inside Stop.
        m_impl->poll();
        SDL_PauseAudioDevice(m_impl->dev, 1);
    } else {
        // Has to run while the state is still playing, since captureUntilNow does nothing
        // otherwise. The event is then cancelled and the rest of the head stays queued.
        m_impl->captureUntilNow();
        if (m_impl->event) {
            osp::detail::clock().cancel(m_impl->event);
            m_impl->event = 0;
        }
    }
    m_impl->state = AUDIOOUT_STATE_STOPPED;
    return E_SUCCESS;
}

result AudioOut::Reset()
{
    if (!m_impl || m_impl->state == AUDIOOUT_STATE_UNPREPARED) return E_INVALID_STATE;
    if (m_impl->dev) SDL_PauseAudioDevice(m_impl->dev, 1);
    // Before dropAll, so the part of the head already played still reaches the capture. The output
    // returns to prepared and needs another Start.
    m_impl->captureUntilNow();
    m_impl->dropAll();
    m_impl->state = AUDIOOUT_STATE_PREPARED;
    return E_SUCCESS;
}

AudioOutState AudioOut::GetState() const { return m_impl ? m_impl->state : AUDIOOUT_STATE_UNPREPARED; }

// One frame, 2 bytes for mono and 4 for stereo; 0 until the output is prepared.
int AudioOut::GetMinBufferSize() const
{
    return m_impl && m_impl->state != AUDIOOUT_STATE_UNPREPARED ? 2 * m_impl->channels : 0;
}

int AudioOut::GetMaxBufferSize() const
{
    return m_impl && m_impl->state != AUDIOOUT_STATE_UNPREPARED ? kMaxBufferBytes : 0;
}

}  // namespace Media
}  // namespace Osp

namespace osp {
namespace detail {

void pollAudioOutputs()
{
    // Works on a copy, because a listener called from poll may construct or destroy outputs and so
    // change the list.
    const auto outs = Osp::Media::outputs();
    for (const auto& w : outs)
        if (auto a = w.lock()) a->poll();
}

// Affects only clocked outputs that are playing, and reports no buffer end.
void captureAudioOutputsUntilNow()
{
    const auto outs = Osp::Media::outputs();
    for (const auto& w : outs)
        if (auto a = w.lock()) a->captureUntilNow();
}

// Tells the listener of each output that still has an owner, whatever its state. Playback itself
// is not touched here; reacting is left to the listener, which may change the list, hence the
// copy.
void interruptAudioOutputs(bool interrupted)
{
    const auto outs = Osp::Media::outputs();
    for (const auto& w : outs) {
        auto a = w.lock();
        if (!a || !a->owner) continue;
        Osp::Media::AudioOut* src = a->owner;
        Osp::Media::IAudioOutEventListener* l = a->listener;
        appRun().deliver([&] {
            if (interrupted)
                l->OnAudioOutInterrupted(*src);
            else
                l->OnAudioOutReleased(*src);
        });
    }
}

}  // namespace detail
}  // namespace osp
