#pragma once
// A sound decoded while it plays: a decoder fills a ring of five PCM buffers, a
// few decode steps per frame, and at most four of them wait in the mixer source's
// queue. Every decode step is samples-per-decode frames (a 24th of a second,
// rounded up to whole blocks); four steps make one stream buffer. The stream owns
// its decoder, its source and its five mixer buffers.
#include "ISound.h"

#include <memory>
#include <vector>

class ISoundDecoder;

class CStreamedSound : public ISound
{
public:
    static const int kBufferCount = 5;
    static const int kDecodeStepsPerBuffer = 4;

    explicit CStreamedSound(const char* name);
    ~CStreamedSound() override;

    // Advances the stream (once per frame).
    void Update() override;
    bool CanBeReleased() override { return m_state == STATE_STOPPED; }
    // From the start of the data; nothing while playing.
    void Play(bool loop) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    int GetState() override { return m_state; }
    float GetLength() override;
    bool NeedsUpdate() override { return true; }

    // One decode step into the current buffer unless it is complete; answers
    // whether the buffer is complete.
    virtual bool UpdateDecoding();
    // Queues the current buffer and moves to the next one.
    virtual void Flush();
    virtual int GetProcessedBuffer();
    // Refills the queue with two fresh buffers from the decoder's position.
    virtual void SaturateBuffersAndFlush();
    virtual void OnStop();
    virtual void ResumeStream();

protected:
    // Takes the decoder and sets the stream up from its format.
    void InitStream(ISoundDecoder* decoder);
    void QueueStreamBuffer(const int16_t* data, int slot, int bytes);

    int m_mixerBuffers[kBufferCount] = {0, 0, 0, 0, 0};
    std::unique_ptr<ISoundDecoder> m_decoder;
    int m_streamBufferSize = 0;
    std::vector<int16_t> m_pcm[kBufferCount];
    int m_currentBuffer = 0;
    int m_samplesPerDecode = 0;
    int m_decodeStepsPerBuffer = kDecodeStepsPerBuffer;
    int m_decodeSteps = 0;
    int m_decodedFrames = 0;
    // 0 to 3 while priming; -1 once all four have been queued (buffers recycle).
    int m_nextSlot = 0;
    int m_state = STATE_STOPPED;
};
