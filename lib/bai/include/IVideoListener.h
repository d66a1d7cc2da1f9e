#pragma once
// Told when a platform video has finished.

class IVideoListener
{
public:
    virtual void OnVideoFinished() = 0;
    virtual ~IVideoListener() {}
};
