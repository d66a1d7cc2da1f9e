#pragma once
// The game's video table: one 50-byte name. The intro plays from its own path
// ("/Home/video/intro.avi"); the table is kept, not used.
#include "game/IVideoPackDef.h"

class CVideoPackDef : public IVideoPackDef
{
public:
    static const int kNameSize = 50;
    static const int kVideoCount = 1;

    int GetVideoCount() override { return kVideoCount; }
    const char* GetVideoFileName(int index) override;

private:
    static const char s_names[kVideoCount][kNameSize];
};
