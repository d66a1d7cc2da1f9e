#pragma once
// Music type 0: a music object without audio; every operation does nothing.
#include "IMusic.h"

class CMusic : public IMusic
{
public:
    void Update() override {}
    void Play(bool loop) override {}
    void Stop() override {}
    void Pause() override {}
    void Resume() override {}
    int GetState() override { return 0; }
    void SetVolume(float volume) override {}
};
