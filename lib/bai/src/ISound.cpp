/*
 * Controls one mixer source by its id and keeps the loop, pause and volume state beside it.
 */
#include "ISound.h"

#include "CSoundManager.h"
#include "VozEZ_BADA/vozez.h"

CSoundManager* ISound::s_manager = nullptr;

void ISound::Stop()
{
    m_loop = false;
    m_paused = false;
    m_savedOffset = 0;
    vozezSoundStop(m_sourceId);
}

void ISound::Rewind()
{
    vozezSoundStop(m_sourceId);
    vozezSoundRewind(m_sourceId);
    m_paused = false;
}

void ISound::SetVolume(float volume)
{
    // A negative volume keeps the stored one and only reapplies the master and duck factors.
    if (volume >= 0.0f)
        m_volume = volume;
    float master = 1.0f;
    if (s_manager)
        master = m_isMusic ? s_manager->GetMasterMusicVolume() : s_manager->GetMasterSoundVolume();
    // With master 1, volume 10 and duck 1 the gain sent is 1.0.
    vozezSetSoundf(m_sourceId, VOZEZ_GAIN, master * m_volume * m_duck * 0.1f);
}

void ISound::SetPitch(float pitch) { vozezSetSoundf(m_sourceId, VOZEZ_PITCH, pitch); }

void ISound::SetPosition(const engine::core::vector3d<float>& position)
{
    vozezSetSound3f(m_sourceId, VOZEZ_POSITION, position.X, position.Y, position.Z);
}
