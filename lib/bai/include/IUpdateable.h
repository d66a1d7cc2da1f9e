#pragma once
// Something the runtime updates once per frame, after the game's own update.

class IUpdateable
{
public:
    virtual void OnUpdate(unsigned elapsedMs) = 0;
    virtual ~IUpdateable() {}
};
