/*
 * Plays a sound from a single buffer, asking the mixer for the playing state instead of tracking
 * it.
 */
#include "IStaticSound.h"

#include "VozEZ_BADA/vozez.h"

void IStaticSound::Play(bool loop)
{
    if (GetState() == STATE_PLAYING)
        return;
    m_loop = loop;
    m_paused = false;
    // The mixer takes a buffer only while the source is initial or stopped; a paused source keeps
    // its own and goes on from where it paused.
    vozezSetSoundi(m_sourceId, VOZEZ_BUFFER, m_bufferId);
    vozezSetSoundi(m_sourceId, VOZEZ_LOOPING, loop ? 1 : 0);
    SetVolume(-1.0f);
    vozezSoundPlay(m_sourceId);
}

void IStaticSound::Pause()
{
    vozezSoundPause(m_sourceId);
    m_paused = true;
}

void IStaticSound::Resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    vozezSoundPlay(m_sourceId);
}

int IStaticSound::GetState()
{
    int state = VOZEZ_STOPPED;
    vozezGetSoundi(m_sourceId, VOZEZ_SOURCE_STATE, &state);
    if (state == VOZEZ_PLAYING)
        return STATE_PLAYING;
    return state == VOZEZ_PAUSED ? STATE_PAUSED : STATE_STOPPED;
}
