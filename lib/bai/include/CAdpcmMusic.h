#pragma once
// Music type 1: a streamed IMA-ADPCM sound marked as music, which it owns.
#include "IMusic.h"

class CMSWavStreamedSound;

class CAdpcmMusic : public IMusic
{
public:
    explicit CAdpcmMusic(const char* fileName);
    ~CAdpcmMusic() override;

    void Update() override;
    // Only once stopped, like the stream it holds.
    bool CanBeReleased() override;
    // A paused track resumes; otherwise it plays from the start.
    void Play(bool loop) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    int GetState() override;
    void SetVolume(float volume) override;
    void SetDuck(float duck) override;
    // The stream that plays it.
    CMSWavStreamedSound* GetStream() const { return m_sound; }

private:
    CMSWavStreamedSound* m_sound;
};
