#pragma once
// A sound table: the file name and kind of every sound and music index.

class ISoundPackDef
{
public:
    virtual ~ISoundPackDef() {}
    virtual int GetSoundCount() = 0;
    virtual int GetMusicCount() = 0;
    virtual const char* GetSoundFileName(int index) = 0;
    virtual const char* GetMusicFileName(int index) = 0;
    // Sound kinds: 0 CSoundWav, 2 CSoundMpc, 3 streamed IMA-ADPCM.
    virtual unsigned char GetSoundType(int index) = 0;
    // Music kinds: 0 CMusic, 1 streamed IMA-ADPCM.
    virtual unsigned char GetMusicType(int index) = 0;
};
