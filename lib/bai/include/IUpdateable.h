#pragma once
// Something the runtime updates once per frame, after the game's own update.
// Joins Device's list with Device::Add...; the list does not own it, so it must
// leave (Device::Remove...) before it is destroyed. Called on the application thread.

class IUpdateable
{
public:
    virtual void OnUpdate(unsigned elapsedMs) = 0;
    virtual ~IUpdateable() {}
};
