// The media player: a clip read with FFmpeg's libraries (osp/MediaClip.h), its
// pictures shown as they fall due on the host's clock and its sound handed to the
// playing audio output.
#include "osp/Media.h"

#include "host/AppRun.h"
#include "host/Clock.h"
#include "host/HostLog.h"
#include "media/MediaAudio.h"
#include "media/VideoPresenter.h"
#include "osp/Io.h"
#include "osp/MediaClip.h"

#include <algorithm>

namespace Osp {
namespace Media {

namespace {
// Sound decoded ahead of what the output has played: half a second.
constexpr std::size_t kAudioAhead = osp::media::ClipReader::kAudioRate / 2;
// Audio-only clips are fed on this period.
constexpr long long kAudioTickMs = 40;

// Each of these states is reached only after Impl::open() has set the reader, so callers that pass
// this test use the reader without a null check. OPENING, ERROR and CLOSED are left out.
bool opened(PlayerState s)
{
    return s == PLAYER_STATE_OPENED || s == PLAYER_STATE_ENDOFCLIP || s == PLAYER_STATE_STOPPED ||
           s == PLAYER_STATE_PAUSED || s == PLAYER_STATE_PLAYING;
}

// Whether a clip's path names a file that can be read; when not, one log line says why.
bool isReadableFile(const std::string& name)
{
    const std::string why = osp::whyNotReadable(name);
    if (why.empty()) return true;
    osp::detail::hostLog().line("media player: cannot play " + name + ": " + why);
    return false;
}

// The player whose picture a redraw of the screen shows again.
std::weak_ptr<Player::Impl>& showing()
{
    // Held weakly, so this slot does not keep a player alive. Play() fills it and redrawMedia()
    // reads it.
    static std::weak_ptr<Player::Impl> p;
    return p;
}

// Players made and not yet ready to show their first picture, in the order they were
// made, and whether FFmpeg's libraries are still to be loaded for them.
struct Preparation {
    // Only players constructed with a usable picture buffer are queued here.
    std::vector<std::weak_ptr<Player::Impl>> players;
    // Set by each Construct(), then replaced by the answer of loadLibraryStep() until that is
    // false.
    bool libraries = false;
    // True while prepareMedia() is at work, to stop it from entering itself.
    bool running = false;
};
Preparation& preparation()
{
    static Preparation p;
    return p;
}
}  // namespace

IPlayerEventListener::~IPlayerEventListener() = default;

// The player's whole state, held by shared pointer so that clock events can refer to it weakly and
// find out whether it still exists.
struct Player::Impl : std::enable_shared_from_this<Player::Impl> {
    // Not owned: the listener must outlive the player's callbacks.
    IPlayerEventListener* listener = nullptr;
    // Without a buffer, pictures are still decoded and timed, but show() and redraw() do nothing.
    bool hasBuffer = false;
    // A copy of the description only; the pixels stay the application's and must remain valid as
    // long as pictures are written to them.
    Graphics::BufferInfo buffer;
    PlayerState state = PLAYER_STATE_INITIALIZED;
    // In percent, 0 to 100; kept unchanged while muted.
    int volume = 50;
    bool mute = false;

    // Filled by OpenFile() through mapPlatformPath() before open() reads it.
    std::string hostPath;
    std::string name;  // as the application gave it, for the log
    std::unique_ptr<osp::media::ClipReader> reader;
    // Limits the early-end message to one for each opened clip, as picture and sound can both run
    // into the same fault.
    bool earlyEndLogged = false;
    osp::detail::VideoPresenter presenter;
    long long duration = 0;

    // Playback: clip ms 0 is host ms playStart; position is the clip time while not playing.
    long long position = 0;
    // Derived from position whenever playing starts or a playing clip is sought, so it has no
    // meaning in other states.
    long long playStart = 0;
    int width = 0;
    int height = 0;
    // Bytes from one picture row to the next, at two bytes a pixel.
    int pitch = 0;
    std::vector<std::uint16_t> pending;  // the next picture, decoded ahead
    long long pendingMs = 0;
    bool hasPending = false;
    // Clip time of the last picture shown, or the target of the last seek.
    long long lastMs = 0;
    bool videoEnded = false;
    bool audioEnded = false;
    bool shown = false;  // a picture is in the buffer
    // The one scheduled clock event, either an asynchronous open or the next tick; zero when there
    // is none.
    std::uint64_t event = 0;

    ~Impl()
    {
        cancel();
        releaseSound();
    }

    std::uint16_t* target() { return static_cast<std::uint16_t*>(buffer.pPixels); }

    // Forgetting the id as well makes a second call harmless.
    void cancel()
    {
        if (event) {
            osp::detail::clock().cancel(event);
            event = 0;
        }
    }

    // The audio output is shared by the whole program, so this empties and stops it whichever
    // player filled it.
    void releaseSound()
    {
        osp::detail::mediaAudio().clear();
        osp::detail::mediaAudio().setActive(false);
    }

    // Full volume is a gain of 16384: volume 50 gives 50 * 16384 / 100 = 8192, and mute gives 0.
    void applyGain() { osp::detail::mediaAudio().setGain(mute ? 0 : volume * 16384 / 100); }

    // Refused clips are logged under the name the application gave.
    bool open(const std::string& name)
    {
        auto r = std::make_unique<osp::media::ClipReader>();
        if (!r->open(hostPath)) {
            osp::detail::hostLog().line("media player: cannot play " + name + ": " + r->message());
            return false;
        }
        // The member is replaced only now, after the clip has opened, so a refused clip leaves it
        // as it was.
        reader = std::move(r);
        this->name = name;
        earlyEndLogged = false;
        duration = reader->durationMs();
        // Pictures are decoded straight to the buffer's size and pitch when there is one,
        // otherwise to the clip's own size, raised to at least 1 by 1.
        if (hasBuffer) {
            width = buffer.width;
            height = buffer.height;
            pitch = buffer.pitch;
        } else {
            width = std::max(reader->width(), 1);
            height = std::max(reader->height(), 1);
            pitch = width * 2;
        }
        // The pitch counts bytes and the vector 16-bit pixels: a pitch of 800 and a height of 240
        // need 400 * 240 = 96000 entries, row padding included.
        pending.assign(static_cast<std::size_t>(pitch / 2) * static_cast<std::size_t>(height), 0);
        rewind();
        return true;
    }

    // Returns playback to clip time 0. The reader is sought only when the position has moved or a
    // stream has ended, so both must be tested before restartStreams() resets the end marks.
    void rewind()
    {
        if (position != 0 || videoEnded || audioEnded) reader->seek(0);
        position = 0;
        lastMs = 0;
        restartStreams();
    }

    // After a seek of the reader: nothing decoded ahead, no sound queued.
    void restartStreams()
    {
        // A stream the clip lacks counts as ended from the start, so decodeNext() and feedAudio()
        // do not ask the reader for it.
        hasPending = false;
        videoEnded = !reader->hasVideo();
        audioEnded = !reader->hasAudio();
        osp::detail::mediaAudio().clear();
    }

    // Writes over pending, so the picture held there must have been shown or given up before the
    // call. A failed read marks the video as ended and leaves no pending picture.
    void decodeNext()
    {
        long long ms = 0;
        if (!videoEnded && reader->nextVideoFrame(pending.data(), width, height, pitch, ms)) {
            hasPending = true;
            pendingMs = ms;
        } else {
            hasPending = false;
            videoEnded = true;
            noteEarlyEnd();
        }
    }

    // Logs why decoding stopped when the reader reports a stall or a fault. An ordinary end gives
    // an empty reason and no message.
    void noteEarlyEnd()
    {
        if (earlyEndLogged) return;
        const std::string why =
            reader->stalled() ? "its file holds megabytes without a packet from there on" : reader->fault();
        if (why.empty()) return;
        earlyEndLogged = true;
        osp::detail::hostLog().line("media player: " + name + " ends early: " + why);
    }

    // Tops the output's queue up to kAudioAhead, asking the reader for just the shortfall. It does
    // nothing once the sound has ended or the queue is full enough.
    void feedAudio()
    {
        auto& sound = osp::detail::mediaAudio();
        if (audioEnded || sound.queued() >= kAudioAhead) return;
        std::vector<std::int16_t> samples;
        if (!reader->decodeAudio(samples, kAudioAhead - sound.queued())) {
            audioEnded = true;
            noteEarlyEnd();
        }
        // Pushed even when the reader has just reported the end, so samples returned by that last
        // call are still heard.
        sound.push(samples.data(), samples.size());
    }

    void show()
    {
        if (!hasBuffer) return;
        // Both sides have the same pitch and height, as open() sized pending from this buffer, so
        // one flat copy covers all rows.
        std::copy(pending.begin(), pending.end(), target());
        // Must be set before redraw(), which returns early without it.
        shown = true;
        redraw();
    }

    // Presents what the buffer holds now without decoding, so it can be repeated for a paused
    // clip.
    void redraw()
    {
        if (!hasBuffer || !shown) return;
        presenter.present(target(), width, height, pitch, osp::detail::appRun().frame().GetCurrentForm());
    }

    // Sets the next tick, replacing one already set, so a player has at most one. With playStart
    // 1000, a pending picture at 80 falls due at 1080. After the last picture the tick comes one
    // frame later, which keeps that picture up for its own time before the clip ends: lastMs 960
    // and a 40 ms frame give 2000. The position is a lower bound, so nothing is due before the
    // point playback resumed from.
    void schedule()
    {
        cancel();
        auto& clock = osp::detail::clock();
        long long due;
        if (hasPending)
            due = playStart + std::max(pendingMs, position);
        else if (reader->hasVideo())
            due = playStart + std::max(lastMs + reader->frameMs(), position);
        else
            due = clock.effectiveNow() + kAudioTickMs;
        // A weak reference, so a waiting tick does not keep a destroyed player alive.
        std::weak_ptr<Impl> weak = weak_from_this();
        event = clock.schedule(due, osp::control::Event::Media, [weak]() {
            std::shared_ptr<Impl> self = weak.lock();
            return self && self->tick();
        });
    }

    // A picture falls due, or the clip ends. Answers whether a callback was delivered.
    bool tick()
    {
        // This event has fired, so its id is dropped before schedule() can try to cancel it.
        event = 0;
        if (state != PLAYER_STATE_PLAYING) return false;
        if (hasPending) {
            // The position moves to the picture's own time, not to the time the tick ran.
            position = pendingMs;
            lastMs = pendingMs;
            // show() has to come before decodeNext(), which reuses the same pending storage.
            show();
            decodeNext();
            feedAudio();
            schedule();
            return false;
        }
        // A clip without pictures goes on until its sound is both fully decoded and played out of
        // the queue. A clip with pictures ends here after its last one, even if sound is still
        // queued.
        if (!reader->hasVideo() && !(audioEnded && osp::detail::mediaAudio().queued() == 0)) {
            feedAudio();
            position = osp::detail::clock().now() - playStart;
            schedule();
            return false;
        }
        // Set before the callback, so the listener sees the end state and may call Play() again
        // from inside it.
        state = PLAYER_STATE_ENDOFCLIP;
        // Pictures can run past the stated duration, so the later of the two is kept.
        position = duration > position ? duration : position;
        releaseSound();
        // Keeps this object until the callback returns, since the listener may destroy the player
        // in it.
        std::shared_ptr<Impl> keep = shared_from_this();
        IPlayerEventListener* l = listener;
        return osp::detail::appRun().deliver([&] { l->OnPlayerEndOfClip(); });
    }

    void deliverOpened(result r)
    {
        // As in tick(), the listener may destroy the player during the callback.
        std::shared_ptr<Impl> keep = shared_from_this();
        IPlayerEventListener* l = listener;
        osp::detail::appRun().deliver([&] { l->OnPlayerOpened(r); });
    }
};

Player::Player() = default;

Player::~Player()
{
    // Clears the slot only when it still names this player; another that has played since keeps
    // its place.
    if (m_impl && showing().lock() == m_impl) showing().reset();
}

result Player::Construct(IPlayerEventListener& listener, const Graphics::BufferInfo* pBufferInfo)
{
    if (m_impl) return E_INVALID_STATE;
    m_impl = std::make_shared<Impl>();
    m_impl->listener = &listener;
    // A null or unsuitable buffer is not an error: the player then works without showing pictures.
    // A width of 400 needs a pitch of at least 800 bytes.
    if (pBufferInfo && pBufferInfo->pPixels && pBufferInfo->bitsPerPixel == 16 && pBufferInfo->width > 0 &&
        pBufferInfo->height > 0 && pBufferInfo->pitch >= 2 * pBufferInfo->width) {
        m_impl->hasBuffer = true;
        m_impl->buffer = *pBufferInfo;
        preparation().players.push_back(m_impl);
    }
    preparation().libraries = true;
    return E_SUCCESS;
}

// Opens a clip at once or through a clock event. A synchronous call answers by its result alone,
// without OnPlayerOpened; an asynchronous one reports a missing file by its result and a clip that
// cannot be decoded through the listener.
result Player::OpenFile(const Base::String& filePath, bool isAsync)
{
    // After a failed asynchronous open the state is ERROR, so Close() must come before another
    // try.
    if (!m_impl || (m_impl->state != PLAYER_STATE_INITIALIZED && m_impl->state != PLAYER_STATE_CLOSED))
        return E_INVALID_STATE;
    if (filePath.IsEmpty()) return E_INVALID_ARG;
    Impl& p = *m_impl;
    const std::string name = filePath.ToUtf8();
    result r = E_SUCCESS;
    if (!osp::mapPlatformPath(name, p.hostPath, r)) return r;
    if (!isReadableFile(name)) return E_FILE_NOT_FOUND;
    if (!isAsync) {
        if (!p.open(name)) return E_UNSUPPORTED_FORMAT;
        p.state = PLAYER_STATE_OPENED;
        return E_SUCCESS;
    }
    // From here until the event runs, Play(), Close() and a second OpenFile() are refused.
    p.state = PLAYER_STATE_OPENING;
    std::weak_ptr<Impl> weak = m_impl;
    auto& clock = osp::detail::clock();
    // The name is captured by value because the event runs after this function has returned.
    p.event = clock.schedule(clock.effectiveNow(), osp::control::Event::Media, [weak, name]() {
        std::shared_ptr<Impl> self = weak.lock();
        if (!self || self->state != PLAYER_STATE_OPENING) return false;
        self->event = 0;
        if (self->open(name)) {
            // The state changes before the listener is told, so it may call Play() from
            // OnPlayerOpened.
            self->state = PLAYER_STATE_OPENED;
            self->deliverOpened(E_SUCCESS);
        } else {
            self->state = PLAYER_STATE_ERROR;
            self->deliverOpened(E_UNSUPPORTED_FORMAT);
        }
        return true;
    });
    return E_SUCCESS;
}

// Drops the clip but keeps listener, buffer, volume and mute, so OpenFile() can be used again. In
// the ERROR state there may be no reader, and resetting an empty pointer is harmless.
result Player::Close()
{
    if (!m_impl || (!opened(m_impl->state) && m_impl->state != PLAYER_STATE_ERROR)) return E_INVALID_STATE;
    Impl& p = *m_impl;
    // The tick uses the reader, so it is cancelled before the reader goes.
    p.cancel();
    p.releaseSound();
    p.reader.reset();
    p.shown = false;
    p.hasPending = false;
    p.duration = 0;
    p.position = 0;
    p.state = PLAYER_STATE_CLOSED;
    return E_SUCCESS;
}

result Player::Play()
{
    if (!m_impl) return E_INVALID_STATE;
    Impl& p = *m_impl;
    if (!opened(p.state) || p.state == PLAYER_STATE_PLAYING) return E_INVALID_STATE;
    // A stopped or finished clip starts over, while a paused or newly opened one goes on from its
    // position.
    if (p.state == PLAYER_STATE_STOPPED || p.state == PLAYER_STATE_ENDOFCLIP) p.rewind();
    // schedule() takes the due time from the pending picture, so one is decoded first.
    if (!p.hasPending && !p.videoEnded) p.decodeNext();
    // Places clip time 0 so that the current position falls on now: at host time 10000 and
    // position 3000 this is 7000, and a picture at 3040 is due at 10040.
    p.playStart = osp::detail::clock().effectiveNow() - p.position;
    p.state = PLAYER_STATE_PLAYING;
    showing() = m_impl;
    p.applyGain();
    osp::detail::mediaAudio().setActive(true);
    p.feedAudio();
    p.schedule();
    return E_SUCCESS;
}

result Player::Pause()
{
    if (!m_impl || m_impl->state != PLAYER_STATE_PLAYING) return E_INVALID_STATE;
    Impl& p = *m_impl;
    p.cancel();
    // Takes the clock's position, no later than the duration and no earlier than the last picture:
    // with lastMs 960, 975 ms elapsed and a duration of 5000, it is 975.
    p.position = std::max(p.lastMs, std::min(osp::detail::clock().effectiveNow() - p.playStart, p.duration));
    // The queue is not cleared as in releaseSound(), because Play() resumes from this same
    // position.
    osp::detail::mediaAudio().setActive(false);
    p.state = PLAYER_STATE_PAUSED;
    return E_SUCCESS;
}

// The reader stays open and the position is kept; the next Play() does the rewinding.
result Player::Stop()
{
    if (!m_impl || (m_impl->state != PLAYER_STATE_PLAYING && m_impl->state != PLAYER_STATE_PAUSED))
        return E_INVALID_STATE;
    Impl& p = *m_impl;
    p.cancel();
    p.releaseSound();
    p.state = PLAYER_STATE_STOPPED;
    return E_SUCCESS;
}

// Moves to a clip time from 0 up to and including the duration. Playing goes on from there; in
// other states only the position and the pending picture change.
result Player::SeekTo(long msTime)
{
    if (!m_impl || !opened(m_impl->state)) return E_INVALID_STATE;
    Impl& p = *m_impl;
    if (msTime < 0 || msTime > p.duration) return E_OUT_OF_RANGE;
    if (!p.reader->seek(msTime)) return E_SYSTEM;
    // Pictures before the target are decoded and dropped, as later ones depend on them. With a key
    // picture at 2000, a 40 ms spacing and a target of 2050, those at 2000 and 2040 are passed
    // over and 2080 is left pending.
    p.restartStreams();
    // From the key picture at or before the target to the first one at or after it.
    do p.decodeNext();
    while (p.hasPending && p.pendingMs < msTime);
    p.position = msTime;
    // Also moved, so that Pause() and the due time of the last frame count from the target and not
    // from a picture shown before the seek.
    p.lastMs = msTime;
    // Play() rewinds from these two states, which would lose the target; from PAUSED it continues
    // there.
    if (p.state == PLAYER_STATE_ENDOFCLIP || p.state == PLAYER_STATE_STOPPED) p.state = PLAYER_STATE_PAUSED;
    if (p.state == PLAYER_STATE_PLAYING) {
        // Clip time 0 is moved so that the target falls on now; schedule() below then replaces the
        // tick set for the old place.
        p.playStart = osp::detail::clock().effectiveNow() - msTime;
        p.feedAudio();
        p.schedule();
    }
    return E_SUCCESS;
}

PlayerState Player::GetState() const { return m_impl ? m_impl->state : PLAYER_STATE_INITIALIZED; }

long Player::GetDuration() const { return m_impl && m_impl->reader ? static_cast<long>(m_impl->duration) : 0; }

long Player::GetPosition() const
{
    if (!m_impl || !m_impl->reader) return 0;
    const Impl& p = *m_impl;
    long long at = p.position;
    // While playing, the stored position changes only on ticks, so the clock gives the finer
    // answer.
    if (p.state == PLAYER_STATE_PLAYING) at = osp::detail::clock().now() - p.playStart;
    // The upper limit is the later of duration and last picture: with 5000 and 5040, a clock
    // position of 5100 answers 5040.
    return static_cast<long>(std::max(0LL, std::min(at, std::max(p.duration, p.lastMs))));
}

result Player::SetVolume(int volume)
{
    if (!m_impl) return E_INVALID_STATE;
    if (volume < 0 || volume > 100) return E_OUT_OF_RANGE;
    m_impl->volume = volume;
    // The gain belongs to the shared output, so it is touched only while this player is playing;
    // otherwise Play() applies the stored volume.
    if (m_impl->state == PLAYER_STATE_PLAYING) m_impl->applyGain();
    return E_SUCCESS;
}

// Before Construct() this answers 50, the same value Impl starts with.
int Player::GetVolume() const { return m_impl ? m_impl->volume : 50; }

result Player::SetMute(bool mute)
{
    if (!m_impl) return E_INVALID_STATE;
    // The volume is left alone, so turning mute off restores it.
    m_impl->mute = mute;
    if (m_impl->state == PLAYER_STATE_PLAYING) m_impl->applyGain();
    return E_SUCCESS;
}

bool Player::IsMuteOn() const { return m_impl && m_impl->mute; }

}  // namespace Media
}  // namespace Osp

namespace osp {
namespace detail {

void resetMediaPreparation()
{
    // Replacing the whole value also clears running and forgets the queued players.
    Osp::Media::preparation() = Osp::Media::Preparation();
    osp::media::ClipReader::resetLibraryPreparation();
}

// Does at most one step of preparation a call, so the work is spread over many calls. Waiting
// players come first; a library step is taken only when none of them used the turn.
void prepareMedia()
{
    Osp::Media::Preparation& p = Osp::Media::preparation();
    // A picture presented by a step must not start another.
    if (p.running) return;
    p.running = true;
    bool stepped = false;
    while (!stepped && !p.players.empty()) {
        std::shared_ptr<Osp::Media::Player::Impl> player = p.players.front().lock();
        // A player that has opened its clip readies itself with its first picture.
        if (!player || player->state != Osp::Media::PLAYER_STATE_INITIALIZED) {
            // Dropping a player that is gone or past its initial state does not count as the step,
            // so the loop tries the next one.
            p.players.erase(p.players.begin());
            continue;
        }
        // A false answer takes the player off the queue; a true one leaves it in front for the
        // next call.
        if (!player->presenter.prepareStep(player->buffer.width, player->buffer.height))
            p.players.erase(p.players.begin());
        stepped = true;
    }
    if (!stepped && p.libraries) p.libraries = osp::media::ClipReader::loadLibraryStep();
    p.running = false;
}

void redrawMedia()
{
    // A playing clip shows its next picture soon enough; a paused one is shown again.
    if (auto p = Osp::Media::showing().lock(); p && p->state == Osp::Media::PLAYER_STATE_PAUSED) p->redraw();
}

}  // namespace detail
}  // namespace osp
