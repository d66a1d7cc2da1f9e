#pragma once
// Told when the platform media player changes state.

class IMediaPlayerListener
{
public:
    virtual void OnMediaPlayerStateChange() = 0;
    virtual ~IMediaPlayerListener() {}
};
