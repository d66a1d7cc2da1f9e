#pragma once
// Sound type 0: one mixer source at (0, 0, 0) and one empty mixer buffer.
#include "IStaticSound.h"

class CSoundWav : public IStaticSound
{
public:
    explicit CSoundWav(const char* name);
    ~CSoundWav() override;

private:
    void Load();
    void Unload();
};
