#pragma once
// Told when the application goes to the background and when it comes back.
// Joins Device's list with Device::Add...; the list does not own it, so it must
// leave (Device::Remove...) before it is destroyed. Called on the application thread.

class IInterruptionListener
{
public:
    virtual void OnInterrupt() = 0;
    virtual void OnResume() = 0;
    virtual ~IInterruptionListener() {}
};
