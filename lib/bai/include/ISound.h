#pragma once
// The common interface of the game's sound objects, each playing on one mixer
// source. A sound's gain is master x own volume x duck x 0.1, where master is the
// sound manager's master music volume for music and its master sound volume
// otherwise, and duck is what the manager sets while a voice is heard over the rest.
#include "IReleaseable.h"

#include "core/vector3d.h"

class CSoundManager;

class ISound : public IReleaseable
{
public:
    // The sound manager, set by its constructor and cleared by its destructor: sounds
    // read its master volumes and queued sounds play and release through it.
    static CSoundManager* s_manager;

    // States answered by GetState.
    enum
    {
        STATE_PLAYING = 0,
        STATE_PAUSED = 1,
        STATE_STOPPED = 2,
        STATE_STOPPING = 3,
    };

    // name points into the sound table and must outlive the sound.
    explicit ISound(const char* name) : m_name(name) {}
    ~ISound() override {}

    virtual void Play(bool loop) = 0;
    // Clears the loop and paused flags and the saved offset, stops the source.
    virtual void Stop();
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Stops and rewinds the source; a streamed sound's own state is unchanged.
    virtual void Rewind();
    virtual int GetState() = 0;
    virtual const char* GetName() { return m_name; }
    // A negative volume keeps the own volume and only re-applies the gain.
    virtual void SetVolume(float volume);
    // The rate the sound plays at, as a factor of its own (lower and slower below 1);
    // the mixer plays no sound faster than its own rate would at 22050 Hz.
    virtual void SetPitch(float pitch);
    virtual void SetPosition(const engine::core::vector3d<float>& position);
    // Seconds.
    virtual float GetLength() = 0;
    virtual bool IsMusic() { return m_isMusic; }
    virtual void SetIsMusic(bool isMusic) { m_isMusic = isMusic; }
    virtual bool NeedsUpdate() { return false; }

    // Re-applies the gain with the duck factor (1 when nothing is ducked).
    void SetDuck(float duck)
    {
        m_duck = duck;
        SetVolume(-1.0f);
    }

    int GetSourceId() const { return m_sourceId; }
    float GetOwnVolume() const { return m_volume; }

protected:
    int m_sourceId = 0;
    const char* m_name;
    bool m_loop = false;
    bool m_paused = false;
    int m_savedOffset = 0;
    bool m_isMusic = false;
    float m_volume = 1.0f;
    float m_duck = 1.0f;
};
