#include "CSoundManager.h"

#include "BaiGlobals.h"
#include "Device.h"

CSoundManager::CSoundManager()
{
    SetInitialValues();
}

void CSoundManager::Init()
{
    m_initialised = true;
    Device::GetInstance()->AddInterruptionListener(this);
    Device::GetInstance()->AddUpdateable(this);
    // The sound settings file is not read yet; the defaults stand.
    SetInitialValues();
}

void CSoundManager::SetInitialValues()
{
    m_soundEnabled = true;
    m_musicEnabled = true;
    m_masterSoundVolume = 0.8f;
    m_masterMusicVolume = 0.8f;
}

void CSoundManager::OnUpdate(unsigned elapsedMs)
{
    // Streaming, queued sounds and writing changed settings join with the sound system.
}

void CSoundManager::OnInterrupt()
{
}

void CSoundManager::OnResume()
{
}

void CSoundManager::SetSoundEnabled(bool enabled)
{
    if (enabled != m_soundEnabled) {
        m_soundEnabled = enabled;
        m_settingsChanged = true;
    }
}

void CSoundManager::SetMusicEnabled(bool enabled)
{
    if (enabled != m_musicEnabled) {
        m_musicEnabled = enabled;
        m_settingsChanged = true;
    }
}

void CSoundManager::SetMasterSoundVolume(float volume)
{
    if (isSilentMode) {
        m_masterSoundVolume = 0.0f;
        return;
    }
    if (volume != m_masterSoundVolume) {
        m_masterSoundVolume = volume;
        m_settingsChanged = true;
    }
}

void CSoundManager::SetMasterMusicVolume(float volume)
{
    if (isSilentMode) {
        m_masterMusicVolume = 0.0f;
        return;
    }
    if (volume != m_masterMusicVolume) {
        m_masterMusicVolume = volume;
        m_settingsChanged = true;
    }
}
