#pragma once
// A music track as the sound manager drives it: at most one exists at a time.
#include "IReleaseable.h"

class IMusic : public IReleaseable
{
public:
    ~IMusic() override {}

    virtual void Play(bool loop) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // The ISound states (0 playing, 1 paused, 2 stopped, 3 stopping).
    virtual int GetState() = 0;
    virtual void SetVolume(float volume) = 0;
    // The factor a voice ducks the music by (1 when nothing is ducked).
    virtual void SetDuck(float duck) {}
};
