#pragma once
// The game's compiled-in sound table: 536 sounds (25 effects, 497 voice clips, 14
// mission briefings) and 7 music tracks, all streamed IMA-ADPCM files under
// "sound/". Indices outside the tables answer an empty name and type 255.
#include "ISoundPackDef.h"

class CSoundPackDef : public ISoundPackDef
{
public:
    static const int kNameSize = 50;
    static const int kSoundCount = 536;
    static const int kMusicCount = 7;

    // One 51-byte row: zero-padded file name, then the kind.
    struct SRow
    {
        char name[kNameSize];
        unsigned char type;
    };

    int GetSoundCount() override { return kSoundCount; }
    int GetMusicCount() override { return kMusicCount; }
    const char* GetSoundFileName(int index) override;
    const char* GetMusicFileName(int index) override;
    unsigned char GetSoundType(int index) override;
    unsigned char GetMusicType(int index) override;

    static const SRow s_sounds[kSoundCount];
    static const SRow s_music[kMusicCount];
};
