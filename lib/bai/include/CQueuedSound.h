#pragma once
// A request to play a sound after a delay, kept by the sound manager until the
// update after it played (with manage-loading: until its sound has finished, when
// deleting it also releases the sound). It reaches the manager through
// ISound::s_manager.
class CQueuedSound
{
public:
    CQueuedSound(unsigned index, int delayMs, bool loop, bool manageLoading)
        : m_index(index), m_delay(delayMs), m_loop(loop), m_manageLoading(manageLoading)
    {}
    // With manage-loading: the sound is no longer needed and is released.
    virtual ~CQueuedSound();
    CQueuedSound(const CQueuedSound&) = delete;
    CQueuedSound& operator=(const CQueuedSound&) = delete;

    // 0 while its sound is loaded and not stopped, else 1.
    virtual int GetSoundStatus();

    // Marks it triggered and plays its sound.
    void Trigger();

    unsigned m_index;
    int m_delay;
    bool m_loop;
    bool m_triggered = false;
    bool m_manageLoading;
};
