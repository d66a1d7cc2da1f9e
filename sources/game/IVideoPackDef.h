#pragma once
// A table of the game's videos by index.

class IVideoPackDef
{
public:
    virtual ~IVideoPackDef() {}
    virtual int GetVideoCount() = 0;
    // Null outside the table.
    virtual const char* GetVideoFileName(int index) = 0;
};
