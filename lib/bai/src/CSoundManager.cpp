/*
 * Keeps the sounds in arrays indexed by sound number, with at most one loaded music track, a queue
 * of delayed sounds and the volume settings. Init takes the table that maps numbers to files and
 * sizes the arrays. SetSoundNeeded and SetCurrentMusic only record wishes, which RefreshSounds
 * turns into loads and releases. OnUpdate drives the rest: music source, ducking, sound updates,
 * the queue and the saving of changed settings.
 */
#include "CSoundManager.h"

#include "BaiGlobals.h"
#include "CAdpcmMusic.h"
#include "CIPhoneSoundEngine.h"
#include "CMSWavStreamedSound.h"
#include "CMediaPlayer.h"
#include "CMusic.h"
#include "CQueuedSound.h"
#include "CSoundMpc.h"
#include "CSoundWav.h"
#include "Device.h"
#include "ISoundPackDef.h"
#include "VozEZ_BADA/vozez.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>

namespace {

const float kDefaultVolume = 0.8f;

bool ValidVolume(float v) { return v >= 0.0f && v <= 1.0f; }

// True when value differs from field, which then takes it.
template <class T>
bool AssignChanged(T& field, T value)
{
    if (value == field)
        return false;
    field = value;
    return true;
}

} // namespace

bool IS_SOUND_PLAYING(int index)
{
    // The sign is checked before the cast, which would turn -1 into a huge index.
    return index >= 0 && ISound::s_manager && ISound::s_manager->GetSoundStatus(static_cast<unsigned>(index)) == 0;
}

CSoundManager::CSoundManager()
{
    ISound::s_manager = this;
    // From version 3.0 on, the platform's player is assumed to be the source until the first
    // update has asked it.
    m_musicSource = Device::GetInstance()->GetOSVersionAsFloat() >= 3.0f ? MUSICSOURCE_PLATFORM : MUSICSOURCE_GAME;
    SetInitialValues();
}

CSoundManager::~CSoundManager()
{
    // Only Init names the settings file and registers the listeners, so without it there is
    // nothing to save or undo.
    if (m_initialised) {
        SaveSettings();
        // The runtime may already be gone (it never is while the application runs).
        if (Device::s_instance) {
            Device::s_instance->RemoveInterruptionListener(this);
            Device::s_instance->RemoveUpdateable(this);
        }
    }
    for (unsigned i = 0; i < m_queuedSounds.size(); ++i) {
        // Deleting would release sounds through a manager that is going away.
        m_queuedSounds[i]->m_manageLoading = false;
        delete m_queuedSounds[i];
    }
    delete m_music;
    for (ISound* sound : m_sounds)
        delete sound;
    IReleaseable::DeleteAll();
    delete m_table;
    // The engine goes after the sounds and music, whose destructors still free mixer sources and
    // buffers.
    if (m_engine)
        m_engine->DeInit();
    delete m_engine;
    if (ISound::s_manager == this)
        ISound::s_manager = nullptr;
}

void CSoundManager::Init(ISoundPackDef* table)
{
    // A repeated call leaves its table with the caller; an accepted table belongs to the manager,
    // whose destructor deletes it.
    if (m_initialised || !table)
        return;
    m_table = table;
    m_engine = new CIPhoneSoundEngine();
    m_engine->Init();

    const int count = m_table->GetSoundCount() > 0 ? m_table->GetSoundCount() : 0;
    m_needed.assign(static_cast<size_t>(count), 0);
    m_loaded.assign(static_cast<size_t>(count), 0);
    m_sounds.assign(static_cast<size_t>(count), nullptr);
    m_bed.assign(static_cast<size_t>(count), 0);

    m_settingsFileName = GetName();
    m_settingsFileName += "_sound.cfg";
    m_initialised = true;
    Device::GetInstance()->AddInterruptionListener(this);
    Device::GetInstance()->AddUpdateable(this);
    LoadSettings();
    // -1 means no music. With both equal, RefreshSounds loads no track until one is chosen.
    m_currentMusic = -1;
    m_loadedMusic = -1;
}

// ---- settings ----

void CSoundManager::SetInitialValues()
{
    m_soundEnabled = true;
    m_musicEnabled = true;
    m_masterSoundVolume = kDefaultVolume;
    m_masterMusicVolume = kDefaultVolume;
    // m_stored is only the memory the store reads and writes. The live fields are separate, so
    // loaded values can be checked before use.
    m_stored = {1, 1, kDefaultVolume, kDefaultVolume};
}

void CSoundManager::InitializeStoreable()
{
    // Two flags of one byte and two volumes of four make a 10-byte file. Another order or length
    // would misread files already saved.
    AddMemToStorage(&m_stored.soundEnabled, 1);
    AddMemToStorage(&m_stored.musicEnabled, 1);
    AddMemToStorage(&m_stored.masterSoundVolume, 4);
    AddMemToStorage(&m_stored.masterMusicVolume, 4);
}

void CSoundManager::CheckLoaded(std::vector<std::string>& problems)
{
    const struct
    {
        const char* name;
        unsigned char value;
    } flags[] = {{"the sound flag", m_stored.soundEnabled}, {"the music flag", m_stored.musicEnabled}};
    for (const auto& f : flags)
        if (f.value > 1)
            problems.push_back(std::string(f.name) + " is " + std::to_string(f.value) +
                               " where 0 or 1 is expected, read as on");
    const struct
    {
        const char* name;
        float value;
    } volumes[] = {{"the master sound volume", m_stored.masterSoundVolume},
                   {"the master music volume", m_stored.masterMusicVolume}};
    for (const auto& v : volumes)
        if (!ValidVolume(v.value))
            problems.push_back(std::string(v.name) + " is not a number from 0 to 1, so it keeps its default");
}

engine::core::stringc CSoundManager::GetFileName() { return m_settingsFileName; }

void CSoundManager::LoadSettings()
{
    SetInitialValues();
    Load();
    // Fields a short file did not reach keep their defaults; a volume outside 0 to
    // 1 (or not a number) is taken as damage and replaced by the default.
    m_soundEnabled = m_stored.soundEnabled != 0;
    m_musicEnabled = m_stored.musicEnabled != 0;
    m_masterSoundVolume = ValidVolume(m_stored.masterSoundVolume) ? m_stored.masterSoundVolume : kDefaultVolume;
    m_masterMusicVolume = ValidVolume(m_stored.masterMusicVolume) ? m_stored.masterMusicVolume : kDefaultVolume;
}

void CSoundManager::SaveSettings()
{
    m_stored.soundEnabled = m_soundEnabled ? 1 : 0;
    m_stored.musicEnabled = m_musicEnabled ? 1 : 0;
    m_stored.masterSoundVolume = m_masterSoundVolume;
    m_stored.masterMusicVolume = m_masterMusicVolume;
    Save();
}

void CSoundManager::SetSoundEnabled(bool enabled)
{
    // A real change only marks the settings, and OnUpdate writes them, so several changes in one
    // frame cost one save. Switching sound off blocks later PlaySound calls but does not stop what
    // is already playing.
    if (AssignChanged(m_soundEnabled, enabled))
        m_settingsChanged = true;
}

void CSoundManager::SetMusicEnabled(bool enabled)
{
    if (AssignChanged(m_musicEnabled, enabled))
        m_settingsChanged = true;
}

void CSoundManager::SetMasterSoundVolume(float volume)
{
    if (isSilentMode) {
        m_masterSoundVolume = 0.0f;
        return;
    }
    if (!AssignChanged(m_masterSoundVolume, volume))
        return;
    m_settingsChanged = true;
    UpdateAllSoundsVolume();
}

void CSoundManager::SetMasterMusicVolume(float volume)
{
    if (isSilentMode) {
        m_masterMusicVolume = 0.0f;
        return;
    }
    // Unlike the sound volume, an unchanged value still goes on to the music, because LoadMusic
    // calls this with the current volume to set up a new track.
    if (AssignChanged(m_masterMusicVolume, volume))
        m_settingsChanged = true;
    if (m_music)
        m_music->SetVolume(m_musicSource == MUSICSOURCE_GAME ? m_masterMusicVolume : 0.0f);
}

void CSoundManager::UpdateAllSoundsVolume()
{
    // -1 is passed wherever a volume has to be applied again without choosing a new level: after
    // loading, when a stream starts, and here.
    for (size_t i = 0; i < m_sounds.size(); ++i)
        if (m_loaded[i])
            m_sounds[i]->SetVolume(-1.0f);
}

// ---- the frame ----

void CSoundManager::OnUpdate(unsigned elapsedMs)
{
    const bool platformMusic = GetIPodMusicPlaying();
    // The source follows the platform's player. Below version 3.0 the query answers false, so a
    // GAME source stays as it is.
    switch (m_musicSource) {
    case MUSICSOURCE_UNDECIDED: m_musicSource = platformMusic ? MUSICSOURCE_PLATFORM : MUSICSOURCE_GAME; break;
    case MUSICSOURCE_GAME:
        if (platformMusic) {
            __App_info("VYRE", __LINE__, "iPod music started playing!");
            m_musicSource = MUSICSOURCE_PLATFORM;
        }
        break;
    case MUSICSOURCE_PLATFORM:
        if (Device::GetInstance()->GetOSVersionAsFloat() >= 3.0f && !platformMusic) {
            __App_info("VYRE", __LINE__, "iPod music stopped playing!");
            m_musicSource = MUSICSOURCE_GAME;
        }
        break;
    }

    // The ducking ends with the sound it was for (the queue releases a voice once played).
    if (m_duckedFor >= 0 && !IsSoundLoaded(unsigned(m_duckedFor)))
        m_duckedFor = -1;
    // The beds glide towards the duck's level, a frame's share at a time. A voice
    // paused (the flight waiting under a tutorial box, its engine running on) lets
    // them back up until it speaks again.
    const bool ducking = m_duckedFor >= 0 && GetSoundStatus(unsigned(m_duckedFor)) != ISound::STATE_PAUSED;
    // The share runs from 0 (no duck) to 1 (full duck). An update lasting a quarter of kDuckInMs
    // raises 0.5 to 0.75, and the clamps catch a frame longer than the rest of the glide.
    const float share = ducking ? std::min(1.0f, m_duckShare + float(elapsedMs) / float(kDuckInMs))
                                : std::max(0.0f, m_duckShare - float(elapsedMs) / float(kDuckOutMs));
    // The clamps end a glide at exactly 0 or 1, so the comparison then finds no change and the
    // sounds are left alone.
    if (share != m_duckShare) {
        m_duckShare = share;
        ApplyDuck();
    }
    if (m_music)
        m_music->Update();
    for (size_t i = 0; i < m_sounds.size(); ++i)
        if (m_loaded[i])
            m_sounds[i]->Update();

    // The index moves on only when nothing was erased, as the next entry takes the freed place. An
    // entry that manages loading stays until its sound has finished, because deleting it releases
    // the sound; other entries go on the update after their trigger.
    for (unsigned i = 0; i < m_queuedSounds.size();) {
        CQueuedSound* queued = m_queuedSounds[i];
        if (!queued->m_triggered) {
            // With updates of 40 ms a delay of 100 goes to 60, 20 and -20, and triggers on the
            // third. A delay of 0 triggers on the first.
            if (queued->m_delay > 0)
                queued->m_delay -= static_cast<int>(elapsedMs);
            if (queued->m_delay <= 0)
                queued->Trigger();
            ++i;
        } else if (!queued->m_manageLoading || queued->GetSoundStatus() == 1) {
            m_queuedSounds.erase(i);
            delete queued;
        } else {
            ++i;
        }
    }

    IReleaseable::Update2();

    if (m_settingsChanged) {
        SaveSettings();
        m_settingsChanged = false;
    }
}

void CSoundManager::OnInterrupt()
{
    __App_info("VYRE", __LINE__, "CSoundManager::Interrupt");
    if (!m_initialised)
        return;
    PauseAllPlayingSounds();
    PauseMusic();
    m_engine->Suspend();
}

void CSoundManager::OnResume()
{
    __App_info("VYRE", __LINE__, "CSoundManager::Resume");
    // The sounds and music that OnInterrupt paused are not resumed by a call here;
    // ResumeAllPausedSounds and ResumeMusic do that.
    if (m_initialised)
        m_engine->Resume(0);
}

bool CSoundManager::GetIPodMusicPlaying()
{
    Device* device = Device::GetInstance();
    if (device->GetOSVersionAsFloat() < 3.0f)
        return false;
    return device->GetMediaPlayer()->GetPlayerState() == 1;
}

// ---- sounds ----

void CSoundManager::LoadSound(unsigned index)
{
    if (!m_table || index >= m_sounds.size() || m_loaded[index])
        return;
    const char* name = m_table->GetSoundFileName(static_cast<int>(index));
    ISound* sound = nullptr;
    switch (m_table->GetSoundType(static_cast<int>(index))) {
    case 0: sound = new CSoundWav(name); break;
    case 2: sound = new CSoundMpc(name); break;
    case 3: sound = new CMSWavStreamedSound(name); break;
    default: break;
    }
    if (!sound) {
        __App_info("VYRE", __LINE__, "Unable to load sound: %s", name);
        return;
    }
    m_sounds[index] = sound;
    m_loaded[index] = 1;
    // A bed loaded during a duck must take the current level now, since ApplyDuck runs only when
    // the share moves.
    if (m_bed[index] && int(index) != m_duckedFor)
        sound->SetDuck(GetDuckFactor());
    sound->SetVolume(-1.0f);
}

void CSoundManager::ReleaseSound(unsigned index)
{
    ISound* sound = GetSound(index);
    if (!sound)
        return;
    sound->Stop();
    sound->Release();
    // The pointer and the loaded flag must change together: the update loop uses the pointer
    // wherever the flag is set.
    m_sounds[index] = nullptr;
    m_loaded[index] = 0;
}

void CSoundManager::SetSoundNeeded(unsigned index, bool needed)
{
    if (index < m_needed.size())
        m_needed[index] = needed ? 1 : 0;
}

void CSoundManager::RefreshSounds()
{
    for (unsigned i = 0; i < m_needed.size(); ++i) {
        if (m_needed[i] && !m_loaded[i])
            LoadSound(i);
        else if (!m_needed[i] && m_loaded[i])
            ReleaseSound(i);
    }
    // The old track is released first because LoadMusic gives up while one exists. A current music
    // of -1 only releases.
    if (m_loadedMusic != m_currentMusic) {
        ReleaseMusic();
        if (m_currentMusic >= 0)
            LoadMusic();
    }
}

void CSoundManager::QueueSound(unsigned index, int delayMs, bool loop, bool manageLoading)
{
    m_queuedSounds.push_back(new CQueuedSound(index, delayMs, loop, manageLoading));
    // Loading now keeps file opening out of the moment the delay ends; the entry's destructor
    // later releases the sound. Without manageLoading the sound must already be loaded when
    // triggered, or nothing plays.
    if (manageLoading) {
        SetSoundNeeded(index, true);
        LoadSound(index);
    }
}

void CSoundManager::PlaySound(unsigned index, bool loop)
{
    ISound* sound = GetSound(index);
    if (m_soundEnabled && sound)
        sound->Play(loop);
}

void CSoundManager::ResumeSound(unsigned index) { ForSound(index, &ISound::Resume); }

void CSoundManager::StopSound(unsigned index) { ForSound(index, &ISound::Stop); }

void CSoundManager::PauseSound(unsigned index) { ForSound(index, &ISound::Pause); }

void CSoundManager::StopAllSounds() { ForEachSound(&ISound::Stop); }

void CSoundManager::RewindAllSounds() { ForEachSound(&ISound::Rewind); }

// The state check lies in the sounds: a streamed one ignores Pause unless it is playing, and
// Resume unless it is paused.
void CSoundManager::PauseAllPlayingSounds() { ForEachSound(&ISound::Pause); }

void CSoundManager::ResumeAllPausedSounds() { ForEachSound(&ISound::Resume); }

void CSoundManager::SetSoundPitch(unsigned index, float pitch) { ForSound(index, &ISound::SetPitch, pitch); }

void CSoundManager::SetSoundPosition(unsigned index, const engine::core::vector3d<float>& position)
{
    ForSound(index, &ISound::SetPosition, position);
}

void CSoundManager::SetSoundVolume(unsigned index, float volume) { ForSound(index, &ISound::SetVolume, volume); }

void CSoundManager::SetListenerOrientation(const engine::core::vector3d<float>& at,
                                           const engine::core::vector3d<float>& up)
{
    const float orientation[6] = {at.X, at.Y, at.Z, up.X, up.Y, up.Z};
    vozezSetEarfv(VOZEZ_ORIENTATION, orientation);
}

int CSoundManager::GetSoundStatus(unsigned index)
{
    ISound* sound = GetSound(index);
    return sound ? sound->GetState() : kNotLoaded;
}

void CSoundManager::DuckOtherSounds(unsigned index, float gain)
{
    // One sound at a time holds the duck. Naming an unloaded one cancels it, and the beds glide
    // back up.
    m_duckedFor = IsSoundLoaded(index) ? int(index) : -1;
    // A gain of 0 would have no level in dB to glide through.
    m_duckGain = std::max(gain, 0.001f);
    // The glide itself starts with the next update.
}

// Using the share as the exponent makes the glide even in dB: a gain of 0.25 gives 0.5 at half
// share and 0.25 at full share.
float CSoundManager::GetDuckFactor() const { return m_duckShare <= 0.0f ? 1.0f : std::pow(m_duckGain, m_duckShare); }

void CSoundManager::SetSoundIsBed(unsigned index, bool bed)
{
    if (index >= m_bed.size())
        return;
    // The mark belongs to the index, not the sound object, so it survives a release and LoadSound
    // applies it again.
    m_bed[index] = bed ? 1 : 0;
    if (ISound* sound = GetSound(index))
        sound->SetDuck(bed && int(index) != m_duckedFor ? GetDuckFactor() : 1.0f);
}

void CSoundManager::ApplyDuck()
{
    const float factor = GetDuckFactor();
    // Only beds are ducked, and the sound the duck is for keeps full level even if it is a bed.
    // The music has no such exception.
    for (unsigned i = 0; i < m_sounds.size(); ++i)
        if (m_loaded[i] && m_sounds[i] && m_bed[i])
            m_sounds[i]->SetDuck(int(i) != m_duckedFor ? factor : 1.0f);
    if (m_music)
        m_music->SetDuck(factor);
}

float CSoundManager::GetAudioLength(unsigned index)
{
    ISound* sound = GetSound(index);
    return sound ? sound->GetLength() : 0.0f;
}

// ---- music ----

void CSoundManager::SetCurrentMusic(int index) { m_currentMusic = index; }

void CSoundManager::LoadMusic()
{
    // A number outside the table loads nothing and leaves m_loadedMusic unchanged, so it never
    // names a track that is not there.
    if (m_music || !m_table || m_currentMusic < 0 || m_currentMusic >= m_table->GetMusicCount())
        return;
    const char* name = m_table->GetMusicFileName(m_currentMusic);
    switch (m_table->GetMusicType(m_currentMusic)) {
    case 0: m_music = new CMusic(); break;
    case 1: m_music = new CAdpcmMusic(name); break;
    default: return;
    }
    m_music->SetDuck(GetDuckFactor());
    SetMasterMusicVolume(m_masterMusicVolume);
    m_loadedMusic = m_currentMusic;
}

void CSoundManager::ReleaseMusic()
{
    if (!m_music)
        return;
    m_music->Stop();
    m_music->Release();
    m_music = nullptr;
    m_loadedMusic = -1;
}

void CSoundManager::PlayMusic(int index, bool loop)
{
    m_currentMusic = index;
    // The same number keeps the loaded track, so a paused ADPCM track continues instead of
    // starting over.
    if (index != m_loadedMusic) {
        ReleaseMusic();
        LoadMusic();
    }
    PlayMusic(loop);
}

void CSoundManager::PlayMusic(bool loop) { ForMusic(&IMusic::Play, loop); }

void CSoundManager::PauseMusic() { ForMusic(&IMusic::Pause); }

void CSoundManager::ResumeMusic() { ForMusic(&IMusic::Resume); }

void CSoundManager::StopMusic() { ForMusic(&IMusic::Stop); }

int CSoundManager::GetMusicStatus() { return m_music ? m_music->GetState() : kNotLoaded; }
