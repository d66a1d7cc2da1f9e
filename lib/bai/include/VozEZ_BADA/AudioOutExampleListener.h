#pragma once
// Receives the audio output's events on the application thread: each played
// buffer is replaced by a freshly mixed one, so the output always holds three.
#include <osp/Media.h>

class AudioOutExampleListener : public Osp::Media::IAudioOutEventListener
{
public:
    // Mixes the next 1536 samples and writes them, unless the application is in
    // the background (isSkipUpdateSound).
    void OnAudioOutBufferEndReached(Osp::Media::AudioOut& src) override;
    // Stops the output while it plays.
    void OnAudioOutInterrupted(Osp::Media::AudioOut& src) override;
    // A stopped output is prepared, primed and started again.
    void OnAudioOutReleased(Osp::Media::AudioOut& src) override;
};
