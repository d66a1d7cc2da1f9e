#pragma once
// Told when a platform video has finished.
// Joins Device's list with Device::Add...; the list does not own it, so it must
// leave (Device::Remove...) before it is destroyed. Called on the application thread.

class IVideoListener
{
public:
    virtual void OnVideoFinished() = 0;
    virtual ~IVideoListener() {}
};
