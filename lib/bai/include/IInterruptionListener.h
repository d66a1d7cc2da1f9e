#pragma once
// Told when the application goes to the background and when it comes back.

class IInterruptionListener
{
public:
    virtual void OnInterrupt() = 0;
    virtual void OnResume() = 0;
    virtual ~IInterruptionListener() {}
};
