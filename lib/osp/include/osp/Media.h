// PCM audio output and the media player.
//
// AudioOut states: 4 unprepared (after Construct, Unprepare), 1 prepared (Prepare,
// Reset), 2 playing (Start), 3 stopped (Stop). Written buffers are queued and played
// in order; each fully played buffer produces one OnAudioOutBufferEndReached on the
// application thread. WriteBuffer takes the bytes between the buffer's position and
// limit (for a freshly constructed ByteBuffer: all of it). On the headless host the
// buffers play on the virtual clock (3072 bytes of 22050 Hz mono 16-bit last about
// 69.66 ms) and what is played is captured. The first output that plays also carries
// the media player's sound: it is added into the buffers as they play.
#pragma once

#include "osp/Base.h"
#include "osp/Ui.h"

#include <memory>

namespace Osp {
namespace Media {

using Base::Object;

enum AudioSampleType {
    AUDIO_TYPE_NONE = 0,
    AUDIO_TYPE_PCM_U8 = 1,
    AUDIO_TYPE_PCM_S8 = 2,
    AUDIO_TYPE_PCM_U16_LE = 3,
    AUDIO_TYPE_PCM_U16_BE = 4,
    AUDIO_TYPE_PCM_S16_LE = 5,
    AUDIO_TYPE_PCM_S16_BE = 6,
};

enum AudioChannelType {
    AUDIO_CHANNEL_TYPE_NONE = 0,
    AUDIO_CHANNEL_TYPE_MONO = 1,
    AUDIO_CHANNEL_TYPE_STEREO = 2,
};

enum AudioOutState {
    AUDIOOUT_STATE_PREPARED = 1,
    AUDIOOUT_STATE_PLAYING = 2,
    AUDIOOUT_STATE_STOPPED = 3,
    AUDIOOUT_STATE_UNPREPARED = 4,
};

class AudioOut;

class IAudioOutEventListener {
public:
    virtual ~IAudioOutEventListener();
    virtual void OnAudioOutBufferEndReached(AudioOut& src) = 0;
    // The platform interrupted the output (another sound took over).
    virtual void OnAudioOutInterrupted(AudioOut& src) = 0;
    // The platform released the output after an interruption.
    virtual void OnAudioOutReleased(AudioOut& src) = 0;
};

class AudioOut : public Object {
public:
    AudioOut();
    ~AudioOut() override;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // E_INVALID_STATE when already constructed. Every call below answers
    // E_INVALID_STATE before it.
    result Construct(IAudioOutEventListener& listener);
    // From state 4 only. Only signed 16-bit little-endian samples are supported
    // (E_UNSUPPORTED_TYPE otherwise); mono or stereo (E_INVALID_ARG otherwise);
    // 8000 to 48000 Hz (E_OUT_OF_RANGE otherwise).
    result Prepare(AudioSampleType audioSampleType, AudioChannelType audioChannelType, int audioSampleRate);
    // From states 1 and 3: drops queued buffers without events; state 4.
    result Unprepare();
    // In states 1, 2 and 3. E_INVALID_ARG for an empty buffer or one that is not a
    // whole number of sample frames; E_OUT_OF_RANGE beyond GetMaxBufferSize bytes;
    // E_OVERFLOW while 16 buffers are already queued.
    result WriteBuffer(const Base::ByteBuffer& userData);
    // From states 1 and 3; state 2. Playback resumes where Stop left it.
    result Start();
    // From state 2; state 3. Queued buffers are kept.
    result Stop();
    // From states 1, 2 and 3: drops queued buffers without events; state 1.
    result Reset();
    AudioOutState GetState() const;
    int GetMinBufferSize() const;
    int GetMaxBufferSize() const;

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

enum PlayerState {
    PLAYER_STATE_INITIALIZED = 0,
    PLAYER_STATE_OPENING = 1,
    PLAYER_STATE_OPENED = 2,
    PLAYER_STATE_ENDOFCLIP = 3,
    PLAYER_STATE_STOPPED = 4,
    PLAYER_STATE_PAUSED = 5,
    PLAYER_STATE_PLAYING = 6,
    PLAYER_STATE_CLOSED = 7,
    PLAYER_STATE_ERROR = 8,
};

enum PlayerErrorReason {
    PLAYER_ERROR_NONE = 0,
    PLAYER_ERROR_INVALID_DATA,
    PLAYER_ERROR_DEVICE_FAILED,
};

class IPlayerEventListener {
public:
    virtual ~IPlayerEventListener();
    virtual void OnPlayerOpened(result r) = 0;
    virtual void OnPlayerEndOfClip() = 0;
    virtual void OnPlayerBuffering(int percent) = 0;
    virtual void OnPlayerErrorOccurred(PlayerErrorReason r) = 0;
    virtual void OnPlayerInterrupted() = 0;
    virtual void OnPlayerReleased() = 0;
};

// The media player: plays a clip (a video file with its sound) read with FFmpeg's
// libraries.
//
// States: 0 initialised (after Construct), 1 opening, 2 opened, 3 end of clip,
// 4 stopped, 5 paused, 6 playing, 7 closed, 8 error. Every call answers
// E_INVALID_STATE before Construct and in a state it does not act in.
//
// Pictures go into the buffer described at Construct (an overlay panel's background
// buffer), scaled to its size, and are shown on the screen as they fall due on the
// host's clock (the virtual clock when headless), with the shown controls of the
// frame's current form drawn over them; each shown picture is a presented frame of
// the host (screenshots, --frames). Without a buffer nothing is shown. The sound,
// at the player's volume, comes out of the audio output that is playing, mixed with
// what the application plays there (see AudioOut). Nothing is shown or heard while
// no clip plays. Callbacks arrive on the application thread.
class Player : public Object {
public:
    Player();
    // Stops and closes a clip that is still open.
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // State 0 afterwards. E_INVALID_STATE when already constructed.
    result Construct(IPlayerEventListener& listener, const Graphics::BufferInfo* pBufferInfo = nullptr);
    // From states 0 and 7. E_INVALID_ARG for an empty path; the errors of Io::File
    // for a path it refuses; E_FILE_NOT_FOUND for a missing file. Synchronous: state 2,
    // or E_UNSUPPORTED_FORMAT (state unchanged) for a file that is not a playable clip.
    // Asynchronous: state 1 and E_SUCCESS; OnPlayerOpened follows with the result,
    // and the state becomes 2, or 8 with E_UNSUPPORTED_FORMAT.
    result OpenFile(const Base::String& filePath, bool isAsync = false);
    // From states 2 to 6 and 8: state 7, the clip released.
    result Close();
    // From states 2, 3, 4 and 5: state 6. A stopped or ended clip starts again from
    // its beginning; a paused one goes on. At the end: state 3 and OnPlayerEndOfClip.
    result Play();
    // From state 6: state 5.
    result Pause();
    // From states 5 and 6: state 4, back to the beginning.
    result Stop();
    // From states 2 to 6, within 0..duration (E_OUT_OF_RANGE otherwise), in ms.
    result SeekTo(long msTime);
    PlayerState GetState() const;
    // Milliseconds; 0 without an open clip.
    long GetDuration() const;
    long GetPosition() const;
    // 0 to 100 (E_OUT_OF_RANGE otherwise); 50 at start.
    result SetVolume(int volume);
    int GetVolume() const;
    result SetMute(bool mute);
    bool IsMuteOn() const;

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}  // namespace Media
}  // namespace Osp
