#pragma once
// Base of the two sound kinds that would play one whole buffer (sound types 0 and
// 2 of the sound table). This system's table uses neither and no data is ever
// uploaded to them, so they play nothing.
#include "ISound.h"

class IStaticSound : public ISound
{
public:
    explicit IStaticSound(const char* name) : ISound(name) {}

    void Update() override {}
    void Play(bool loop) override;
    void Pause() override;
    void Resume() override;
    int GetState() override;
    float GetLength() override { return 0.0f; }

protected:
    int m_bufferId = 0;
};
