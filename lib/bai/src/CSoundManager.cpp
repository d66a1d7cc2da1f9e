#include "CSoundManager.h"

#include "BaiGlobals.h"
#include "Device.h"

CSoundManager::CSoundManager()
{
    SetInitialValues();
}

CSoundManager::~CSoundManager()
{
    // The runtime may already be gone (it never is while the application runs).
    if (m_initialised && Device::s_instance) {
        Device::s_instance->RemoveInterruptionListener(this);
        Device::s_instance->RemoveUpdateable(this);
    }
}

void CSoundManager::Init()
{
    // Joins the runtime once, so that the destructor's one removal suffices.
    if (!m_initialised) {
        Device::GetInstance()->AddInterruptionListener(this);
        Device::GetInstance()->AddUpdateable(this);
    }
    m_initialised = true;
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

namespace {
// True when value differs from field, which then takes it.
template <class T>
bool assignChanged(T& field, T value)
{
    if (value == field)
        return false;
    field = value;
    return true;
}

// Silent mode holds a volume at 0 and that is no change to save.
bool assignVolume(float& field, float volume)
{
    if (isSilentMode) {
        field = 0.0f;
        return false;
    }
    return assignChanged(field, volume);
}
}  // namespace

void CSoundManager::SetSoundEnabled(bool enabled)
{
    if (assignChanged(m_soundEnabled, enabled))
        m_settingsChanged = true;
}

void CSoundManager::SetMusicEnabled(bool enabled)
{
    if (assignChanged(m_musicEnabled, enabled))
        m_settingsChanged = true;
}

void CSoundManager::SetMasterSoundVolume(float volume)
{
    if (assignVolume(m_masterSoundVolume, volume))
        m_settingsChanged = true;
}

void CSoundManager::SetMasterMusicVolume(float volume)
{
    if (assignVolume(m_masterMusicVolume, volume))
        m_settingsChanged = true;
}
