/*
 * Plays a sound by decoding it in steps into PCM buffers that pass through a mixer source's queue.
 * InitStream must run before Play, as it sets the decoder and sizes the buffers. Play rewinds and
 * queues two buffers; Update then decodes a step per call and queues another buffer when one falls
 * due. Stopping and pausing act through m_state, which Update checks first.
 */
#include "CStreamedSound.h"

#include "VozEZ_BADA/vozez.h"
#include "msadpcm/ISoundDecoder.h"

CStreamedSound::CStreamedSound(const char* name) : ISound(name) { vozezCreateSounds(1, &m_sourceId); }

CStreamedSound::~CStreamedSound()
{
    vozezKillSounds(1, &m_sourceId);
    vozezKillBuffers(kBufferCount, m_mixerBuffers);
}

void CStreamedSound::InitStream(ISoundDecoder* decoder)
{
    m_decoder.reset(decoder);
    // One step is about 1/24 second, rounded up to whole blocks: at 24000 Hz, 1000 frames are
    // asked for.
    m_samplesPerDecode = m_decoder->GetNumSamplesPerDecode(m_decoder->GetSamplingRate() / 24);
    m_decodeStepsPerBuffer = kDecodeStepsPerBuffer;
    m_streamBufferSize = m_samplesPerDecode * m_decodeStepsPerBuffer * m_decoder->GetChannel() * 2;
    vozezCreateBuffers(kBufferCount, m_mixerBuffers);
    for (std::vector<int16_t>& pcm : m_pcm)
        pcm.assign(static_cast<size_t>(m_streamBufferSize / 2), 0);
}

float CStreamedSound::GetLength()
{
    const int rate = m_decoder ? m_decoder->GetSamplingRate() : 0;
    return rate > 0 ? static_cast<float>(m_decoder->GetTotalSamples()) / static_cast<float>(rate) : 0.0f;
}

void CStreamedSound::Play(bool loop)
{
    if (m_state == STATE_PLAYING)
        return;
    m_loop = loop;
    // Must be set before ResumeStream, whose paused branch would continue the old queue instead of
    // refilling it.
    m_state = STATE_PLAYING;
    SetVolume(-1.0f);
    if (m_decoder)
        m_decoder->GoTo(0);
    ResumeStream();
}

void CStreamedSound::ResumeStream()
{
    if (m_state == STATE_PLAYING) {
        // The decoder is not rewound here, so after a starved queue the stream goes on from where
        // decoding stood.
        SaturateBuffersAndFlush();
    } else if (m_state == STATE_PAUSED) {
        m_state = STATE_PLAYING;
    } else {
        return;
    }
    SetVolume(-1.0f);
    vozezSoundPlay(m_sourceId);
}

void CStreamedSound::SaturateBuffersAndFlush()
{
    // A paused source keeps its queue when a buffer is attached; stopping it first
    // lets a paused sound start again from the beginning.
    vozezSoundStop(m_sourceId);
    vozezSetSoundi(m_sourceId, VOZEZ_BUFFER, 0);
    m_decodeSteps = 0;
    m_decodedFrames = 0;
    m_nextSlot = 0;
    for (int i = 0; i < 2; ++i) {
        while (!UpdateDecoding()) {
        }
        Flush();
    }
}

bool CStreamedSound::UpdateDecoding()
{
    // Does at most one step per call, which spreads the work over frames. A step counts even when
    // it yields no frames, so callers looping until the buffer is done cannot hang at the end of
    // the data.
    if (m_decodeSteps < m_decodeStepsPerBuffer) {
        const int channels = m_decoder ? m_decoder->GetChannel() : 1;
        int16_t* dest = m_pcm[m_currentBuffer].data() + static_cast<size_t>(m_decodedFrames) * channels;
        const int frames = m_decoder ? m_decoder->Decode(dest, m_samplesPerDecode, m_loop) : 0;
        m_decodedFrames += frames;
        ++m_decodeSteps;
    }
    return m_decodeSteps >= m_decodeStepsPerBuffer;
}

void CStreamedSound::Flush()
{
    if (m_decodedFrames < 0) {
        m_state = STATE_STOPPING;
        return;
    }
    const int channels = m_decoder ? m_decoder->GetChannel() : 1;
    QueueStreamBuffer(m_pcm[m_currentBuffer].data(), m_nextSlot, channels * m_decodedFrames * 2);
    m_decodeSteps = 0;
    m_decodedFrames = 0;
    m_currentBuffer = (m_currentBuffer + 1) % kBufferCount;
    // The slot runs 0, 1, 2, 3, handing out each mixer buffer once. It then stays -1, meaning a
    // played buffer is taken back from the queue, until the stream is refilled.
    if (m_nextSlot != -1)
        m_nextSlot = m_nextSlot == 3 ? -1 : m_nextSlot + 1;
}

void CStreamedSound::QueueStreamBuffer(const int16_t* data, int slot, int bytes)
{
    int buffer = 0;
    if (slot == -1)
        vozezSoundUnqueue(m_sourceId, 1, &buffer);
    else
        buffer = m_mixerBuffers[slot];
    if (buffer == 0)
        return;
    const int channels = m_decoder ? m_decoder->GetChannel() : 1;
    const int rate = m_decoder ? m_decoder->GetSamplingRate() : 0;
    vozezSetBufferData(buffer, channels == 1 ? VOZEZ_FORMAT_MONO16 : VOZEZ_FORMAT_STEREO16, data, bytes, rate);
    vozezSoundQueue(m_sourceId, 1, &buffer);
    if (slot == -1) {
        int state = 0;
        int queued = 0;
        vozezGetSoundi(m_sourceId, VOZEZ_SOURCE_STATE, &state);
        vozezGetSoundi(m_sourceId, VOZEZ_BUFFERS_QUEUED, &queued);
        // Recovery from a starved queue.
        if (state != VOZEZ_PLAYING && queued > 0)
            vozezSoundPlay(m_sourceId);
    }
}

int CStreamedSound::GetProcessedBuffer()
{
    int processed = 0;
    vozezGetSoundi(m_sourceId, VOZEZ_BUFFERS_PROCESSED, &processed);
    return processed;
}

void CStreamedSound::OnStop()
{
    // The mixer ran dry by itself: with data left the stream is refilled, otherwise the sound has
    // ended.
    if (m_decoder && !m_decoder->IsAtEnd() && m_state != STATE_STOPPING)
        ResumeStream();
    else
        m_state = STATE_STOPPED;
}

void CStreamedSound::Update()
{
    if (m_state == STATE_STOPPING)
        m_state = STATE_STOPPED;
    if (m_state != STATE_PLAYING)
        return;
    int state = 0;
    vozezGetSoundi(m_sourceId, VOZEZ_SOURCE_STATE, &state);
    if (state != VOZEZ_PLAYING) {
        OnStop();
        return;
    }
    UpdateDecoding();
    const int processed = GetProcessedBuffer();
    // Until recycling starts, m_nextSlot is the number of buffers queued, and another is due when
    // fewer than two are unplayed. With 2 queued, none played gives 0 < 0 and waits; one played
    // gives 0 < 1 and queues.
    const bool due = m_nextSlot == -1 ? processed > 0 : m_nextSlot - 2 < processed;
    if (due) {
        while (!UpdateDecoding()) {
        }
        Flush();
    }
}

void CStreamedSound::Stop()
{
    m_state = STATE_STOPPING;
    ISound::Stop();
}

void CStreamedSound::Pause()
{
    if (m_state != STATE_PLAYING)
        return;
    vozezSoundPause(m_sourceId);
    m_paused = true;
    m_state = STATE_PAUSED;
}

void CStreamedSound::Resume()
{
    if (m_state != STATE_PAUSED)
        return;
    // The queue is still on the source, so nothing is decoded again.
    m_state = STATE_PLAYING;
    SetVolume(-1.0f);
    vozezSoundPlay(m_sourceId);
}
