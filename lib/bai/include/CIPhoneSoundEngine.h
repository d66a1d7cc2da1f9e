#pragma once
// The sound engine over the game's own mixer: Init starts the mixer (and with it
// the platform audio output) with the listener at the origin; DeInit shuts it down.
#include "ISoundEngine.h"

class CIPhoneSoundEngine : public ISoundEngine
{
public:
    void Init() override;
    void DeInit() override;
    void Suspend() override {}
    void Resume(unsigned value) override {}
};
