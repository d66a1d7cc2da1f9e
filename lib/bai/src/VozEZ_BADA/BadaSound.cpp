/*
 * Feeds the mixer's samples to the platform's audio output as 16-bit mono. Opening creates the
 * output, listener and buffer and queues silence; resetting starts playback, after which each
 * buffer-end callback mixes one block and writes it, which keeps the cycle going. The functions
 * share the globals below, and a null g_audioOut means closed.
 */
#include "VozEZ_BADA/BadaSound.h"

#include "VozEZ_BADA/AudioOutExampleListener.h"
#include "VozEZ_BADA/vozez.h"

#include "BaiGlobals.h"

#include <cstring>

using namespace Osp::Media;

namespace {

AudioOut* g_audioOut = nullptr;
AudioOutExampleListener* g_listener = nullptr;
Osp::Base::ByteBuffer* g_buffer = nullptr;
// Bytes per sample frame: 2 once playback has started.
int g_frameSize = 0;

result WriteSilence(AudioOut& out)
{
    std::memset(g_buffer->GetPointer(), 0, MAX_BUFFER_SIZE);
    g_buffer->Clear();
    // Several buffers are queued so that sound continues while a callback fills the next one.
    for (int i = 0; i < 3; ++i) {
        const result r = out.WriteBuffer(*g_buffer);
        if (r != E_SUCCESS)
            return r;
    }
    return E_SUCCESS;
}

void Release()
{
    // The output goes before the listener it was constructed with.
    delete g_audioOut;
    g_audioOut = nullptr;
    delete g_listener;
    g_listener = nullptr;
    delete g_buffer;
    g_buffer = nullptr;
    g_frameSize = 0;
}

} // namespace

Osp::Media::AudioOut* BadaSoundGetAudioOut() { return g_audioOut; }

result BadaSoundPrimeOutput()
{
    if (!g_audioOut)
        return E_INVALID_STATE;
    const result r = g_audioOut->Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, BADA_SOUND_RATE);
    if (r != E_SUCCESS)
        return r;
    return WriteSilence(*g_audioOut);
}

signed char BadaSoundOpenPlayback()
{
    // A second open fails rather than replacing the existing output.
    if (g_audioOut)
        return -1;
    g_listener = new AudioOutExampleListener();
    g_audioOut = new AudioOut();
    g_buffer = new Osp::Base::ByteBuffer();
    // Evaluation stops at the first failure, so priming runs only once the output and buffer are
    // both constructed.
    if (g_audioOut->Construct(*g_listener) != E_SUCCESS || g_buffer->Construct(MAX_BUFFER_SIZE) != E_SUCCESS ||
        BadaSoundPrimeOutput() != E_SUCCESS) {
        Release();
        return -1;
    }
    return 0;
}

signed char BadaSoundResetPlayback()
{
    if (!g_audioOut)
        return -1;
    const AudioOutState state = g_audioOut->GetState();
    // An output that is already playing answers -1 and plays on.
    if (state != AUDIOOUT_STATE_STOPPED && state != AUDIOOUT_STATE_PREPARED)
        return -1;
    g_frameSize = 2;
    return g_audioOut->Start() == E_SUCCESS ? 0 : -1;
}

void BadaSoundStopPlayback()
{
    if (g_audioOut && g_audioOut->GetState() == AUDIOOUT_STATE_PLAYING)
        g_audioOut->Stop();
}

void BadaSoundClosePlayback()
{
    if (!g_audioOut)
        return;
    const AudioOutState state = g_audioOut->GetState();
    // A playing output is not unprepared here, so callers stop playback before closing, as
    // vozezDestroy does.
    if (state == AUDIOOUT_STATE_STOPPED || state == AUDIOOUT_STATE_PREPARED)
        g_audioOut->Unprepare();
    Release();
}

signed char alSoundOpenPlayback() { return BadaSoundOpenPlayback(); }
signed char alSoundResetPlayback() { return BadaSoundResetPlayback(); }
void alSoundStopPlayback() { BadaSoundStopPlayback(); }
void alSoundClosePlayback() { BadaSoundClosePlayback(); }

void AudioOutExampleListener::OnAudioOutBufferEndReached(AudioOut& src)
{
    // Skipping also leaves the sources where they are, since mixing is what advances them.
    if (isSkipUpdateSound || !g_buffer)
        return;
    int16_t mix[MAX_BUFFER_SIZE / 2];
    vozezMixMono16(mix, MAX_BUFFER_SIZE / 2);
    // The output takes little-endian samples.
    unsigned char* bytes = g_buffer->GetPointer();
    for (int i = 0; i < MAX_BUFFER_SIZE / 2; ++i) {
        // Splitting by shifts gives the same order on any host: -2 becomes 0xFFFE, stored as FE,
        // then FF.
        const uint16_t v = static_cast<uint16_t>(mix[i]);
        bytes[2 * i] = static_cast<unsigned char>(v);
        bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    // Makes the whole buffer available to the write again.
    g_buffer->Clear();
    src.WriteBuffer(*g_buffer);
}

void AudioOutExampleListener::OnAudioOutInterrupted(AudioOut& src)
{
    if (src.GetState() == AUDIOOUT_STATE_PLAYING)
        src.Stop();
}

void AudioOutExampleListener::OnAudioOutReleased(AudioOut& src)
{
    // Priming works on g_audioOut, so a different output must not get past here.
    if (src.GetState() != AUDIOOUT_STATE_STOPPED || &src != g_audioOut)
        return;
    // Undoes the old preparation, because priming prepares the output again and queues fresh
    // silence before the restart.
    src.Reset();
    src.Unprepare();
    if (BadaSoundPrimeOutput() == E_SUCCESS)
        src.Start();
}
