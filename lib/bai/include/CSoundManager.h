#pragma once
// The sound manager: every sound effect, voice clip and music track of the game,
// by the fixed indices of a sound table. The game marks which sounds it needs and
// refreshes; needed sounds are loaded (streamed from their files), the others
// released. It keeps the player's sound settings in the store "<game>_sound.cfg",
// applies the platform's silent mode, plays queued sounds after their delay and
// deletes released sound objects once they have stopped. It runs once per frame
// as an updateable of the runtime and pauses its sounds when the application is
// interrupted. Indices outside the table act as sounds that are not loaded.
#include "IInterruptionListener.h"
#include "IUpdateable.h"
#include "io/IStoreable.h"

#include "IMusic.h"
#include "ISound.h"

#include "core/array.h"
#include "core/vector3d.h"

#include <utility>
#include <vector>

class CQueuedSound;
class ISoundEngine;
class ISoundPackDef;

class CSoundManager : public IUpdateable, public IStoreable, public IInterruptionListener
{
public:
    // Where the music comes from.
    enum MUSICSOURCE
    {
        MUSICSOURCE_UNDECIDED = 0,
        MUSICSOURCE_GAME = 1,
        MUSICSOURCE_PLATFORM = 2,
    };
    // The status of a sound that is not loaded (the others are the ISound states).
    static constexpr int kNotLoaded = 4;

    CSoundManager();
    // Saves the settings (once initialised), leaves the runtime's lists and shuts
    // the sound system down.
    ~CSoundManager() override;

    void OnUpdate(unsigned elapsedMs) override;

    // The game's name; the settings file is named after it (taken at Init).
    virtual const char* GetName() = 0;

    // Takes the table (owned from now on), starts the sound engine and the audio
    // output, registers with the runtime and loads the settings.
    virtual void Init(ISoundPackDef* table);

    virtual void PlayMusic(int index, bool loop);
    virtual void PlayMusic(bool loop);
    virtual void PauseMusic();
    virtual void ResumeMusic();
    virtual void StopMusic();
    // Nothing is loaded until RefreshSounds.
    virtual void SetSoundNeeded(unsigned index, bool needed);
    virtual void QueueSound(unsigned index, int delayMs, bool loop, bool manageLoading);
    // Only with sound enabled and the sound loaded; a playing sound goes on.
    virtual void PlaySound(unsigned index, bool loop);
    virtual void ResumeSound(unsigned index);
    virtual void StopAllSounds();
    virtual void RewindAllSounds();
    virtual void PauseAllPlayingSounds();
    virtual void ResumeAllPausedSounds();
    virtual void StopSound(unsigned index);
    virtual void PauseSound(unsigned index);
    virtual void SetCurrentMusic(int index);
    virtual void RefreshSounds();
    virtual void SetSoundPitch(unsigned index, float pitch);
    virtual void SetSoundPosition(unsigned index, const engine::core::vector3d<float>& position);
    virtual void SetSoundVolume(unsigned index, float volume);
    // While index is loaded (a voice heard over the rest), the beds (SetSoundIsBed) and
    // the music play at gain times their volume, those loaded meanwhile too; until
    // index is released or this is called again; while index is paused they are back
    // at their volume. The beds glide down over kDuckInMs and back over kDuckOutMs,
    // so that no step is heard; every other sound (an explosion, a hit, a warning)
    // keeps its level.
    virtual void DuckOtherSounds(unsigned index, float gain);
    int GetDuckedFor() const { return m_duckedFor; }
    // What the beds' volume is multiplied by now (1 when not ducked).
    float GetDuckFactor() const;
    // A bed is a sound under the rest (engine, ambience) that a voice ducks.
    void SetSoundIsBed(unsigned index, bool bed);
    bool IsSoundBed(unsigned index) const { return index < m_bed.size() && m_bed[index]; }
    static constexpr unsigned kDuckInMs = 200;
    static constexpr unsigned kDuckOutMs = 250;
    virtual void SetListenerOrientation(const engine::core::vector3d<float>& at,
                                        const engine::core::vector3d<float>& up);
    virtual void SetSoundEnabled(bool enabled);
    virtual void SetMusicEnabled(bool enabled);
    // In silent mode both force their volume to 0 and do nothing else.
    virtual void SetMasterSoundVolume(float volume);
    virtual void SetMasterMusicVolume(float volume);
    virtual bool IsSoundEnabled() const { return m_soundEnabled; }
    virtual bool IsMusicEnabled() const { return m_musicEnabled; }
    virtual float GetMasterSoundVolume() const { return m_masterSoundVolume; }
    virtual float GetMasterMusicVolume() const { return m_masterMusicVolume; }
    // 0 playing, 1 paused, 2 stopped, 3 stopping, 4 not loaded.
    virtual int GetSoundStatus(unsigned index);
    virtual int GetMusicStatus();
    virtual bool GetIPodMusicPlaying();
    virtual void SetMusicSource(MUSICSOURCE source) { m_musicSource = source; }
    virtual MUSICSOURCE GetMusicSource() const { return m_musicSource; }
    // Seconds; 0 when not loaded.
    virtual float GetAudioLength(unsigned index);
    void OnInterrupt() override;
    void OnResume() override;
    void SetInitialValues() override;
    void InitializeStoreable() override;
    engine::core::stringc GetFileName() override;
    void CheckLoaded(std::vector<std::string>& problems) override;
    virtual void UnloadAllSounds() {}
    virtual void LoadAllSounds() {}
    virtual void UpdateAllSoundsVolume();
    virtual void LoadSound(unsigned index);
    virtual void ReleaseSound(unsigned index);
    virtual void ReleaseMusic();
    virtual void LoadMusic();

    bool IsInitialised() const { return m_initialised; }
    int GetCurrentMusic() const { return m_currentMusic; }
    int GetLoadedMusic() const { return m_loadedMusic; }
    bool IsSoundNeeded(unsigned index) const { return index < m_needed.size() && m_needed[index]; }
    bool IsSoundLoaded(unsigned index) const { return index < m_loaded.size() && m_loaded[index]; }
    // The sound object of a loaded sound, else null.
    ISound* GetSound(unsigned index) const { return IsSoundLoaded(index) ? m_sounds[index] : nullptr; }
    IMusic* GetMusic() const { return m_music; }
    unsigned GetQueuedSoundCount() const { return m_queuedSounds.size(); }

private:
    void LoadSettings();
    void SaveSettings();
    // Calls the operation on a loaded sound, on every loaded sound, or on the music.
    template <class... Params, class... Args>
    void ForSound(unsigned index, void (ISound::*op)(Params...), Args&&... args)
    {
        if (ISound* sound = GetSound(index))
            (sound->*op)(std::forward<Args>(args)...);
    }
    void ForEachSound(void (ISound::*op)())
    {
        for (ISound* sound : m_sounds)
            if (sound)
                (sound->*op)();
    }
    template <class... Params, class... Args>
    void ForMusic(void (IMusic::*op)(Params...), Args&&... args)
    {
        if (m_music)
            (m_music->*op)(std::forward<Args>(args)...);
    }

    bool m_initialised = false;
    std::vector<unsigned char> m_needed;
    std::vector<unsigned char> m_loaded;
    int m_loadedMusic = -1;
    int m_currentMusic = -1;
    MUSICSOURCE m_musicSource = MUSICSOURCE_UNDECIDED;
    bool m_soundEnabled = true;
    bool m_musicEnabled = true;
    float m_masterSoundVolume = 0.8f;
    float m_masterMusicVolume = 0.8f;
    bool m_settingsChanged = false;
    // "<game>_sound.cfg", kept so that the destructor can still save.
    engine::core::stringc m_settingsFileName;
    IMusic* m_music = nullptr;
    std::vector<ISound*> m_sounds;
    ISoundPackDef* m_table = nullptr;
    ISoundEngine* m_engine = nullptr;
    engine::core::array<CQueuedSound*> m_queuedSounds;
    // The sound the beds are ducked for (-1: none), their gain when fully ducked, and
    // how far the duck has gone in (0 not at all, 1 fully; in dB, so the glide is
    // even to the ear).
    int m_duckedFor = -1;
    float m_duckGain = 1.0f;
    float m_duckShare = 0.0f;
    std::vector<unsigned char> m_bed;
    void ApplyDuck();

    // The settings as they lie in the file (10 bytes); checked when loaded, so a
    // damaged file cannot put an out-of-range value into a setting.
    struct SStoredSettings
    {
        unsigned char soundEnabled;
        unsigned char musicEnabled;
        float masterSoundVolume;
        float masterMusicVolume;
    } m_stored = {1, 1, 0.8f, 0.8f};
};

// True when index is not negative and the sound plays (status 0).
bool IS_SOUND_PLAYING(int index);
