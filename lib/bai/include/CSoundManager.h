#pragma once
// The sound manager, for now only its sound settings and its place in the
// runtime (updateable and interruption listener); the sound table, the sound
// objects and the music join it with the sound system.
#include "IInterruptionListener.h"
#include "IUpdateable.h"

class CSoundManager : public IUpdateable, public IInterruptionListener
{
public:
    CSoundManager();
    // Leaves the runtime's lists it joined in Init.
    ~CSoundManager() override;

    void OnUpdate(unsigned elapsedMs) override;
    void OnInterrupt() override;
    void OnResume() override;

    // Registers with the runtime and takes the sound settings.
    void Init();

    void SetSoundEnabled(bool enabled);
    void SetMusicEnabled(bool enabled);
    // In silent mode both force their volume to 0.
    void SetMasterSoundVolume(float volume);
    void SetMasterMusicVolume(float volume);
    bool IsSoundEnabled() const { return m_soundEnabled; }
    bool IsMusicEnabled() const { return m_musicEnabled; }
    float GetMasterSoundVolume() const { return m_masterSoundVolume; }
    float GetMasterMusicVolume() const { return m_masterMusicVolume; }

    // Pausing and resuming the game's sounds; there are no sound objects yet.
    void PauseAllPlayingSounds() {}
    void ResumeAllPausedSounds() {}
    void ResumeMusic() {}

    // Defaults of the sound settings.
    void SetInitialValues();

private:
    bool m_initialised = false;
    bool m_soundEnabled = true;
    bool m_musicEnabled = true;
    float m_masterSoundVolume = 0.0f;
    float m_masterMusicVolume = 0.0f;
    bool m_settingsChanged = false;
};
