#pragma once
// Sound type 2: no source and no buffer; it stays on the mixer's reserved source
// 0, which is never played.
#include "IStaticSound.h"

class CSoundMpc : public IStaticSound
{
public:
    explicit CSoundMpc(const char* name) : IStaticSound(name) {}
};
