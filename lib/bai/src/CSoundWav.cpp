/*
 * Holds one mixer source, placed at the origin, and one mixer buffer for the object's lifetime.
 */
#include "CSoundWav.h"

#include "VozEZ_BADA/vozez.h"

CSoundWav::CSoundWav(const char* name) : IStaticSound(name) { Load(); }

CSoundWav::~CSoundWav() { Unload(); }

void CSoundWav::Load()
{
    vozezCreateSounds(1, &m_sourceId);
    vozezSetSound3f(m_sourceId, VOZEZ_POSITION, 0.0f, 0.0f, 0.0f);
    vozezCreateBuffers(1, &m_bufferId);
}

void CSoundWav::Unload()
{
    vozezKillSounds(1, &m_sourceId);
    vozezKillBuffers(1, &m_bufferId);
    // Clearing the handles keeps the killed ones from being used again.
    m_sourceId = 0;
    m_bufferId = 0;
}
