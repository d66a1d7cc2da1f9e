#pragma once
// The sound engine under the sound manager: starts and stops the mixer.

class ISoundEngine
{
public:
    virtual ~ISoundEngine() {}
    virtual void Init() = 0;
    virtual void DeInit() = 0;
    virtual void Suspend() = 0;
    virtual void Resume(unsigned value) = 0;
};
