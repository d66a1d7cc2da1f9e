/*
 * Stores a state's name and its creation, entry and running times, and gives its hooks default
 * bodies, leaving Render to the derived state.
 */
#pragma once
// Base of every state of a state machine owned by T.
#include "gameutil/GameTime.h"

#include <cstring>

template <class T>
class IState
{
public:
    explicit IState(const char* name) : m_creationTime(GetCurrentTimeMiliseconds()), m_enterTime(0), m_timeInState(0)
    {
        // At most 259 characters are copied and a null name becomes empty; strncpy does not
        // terminate a longer name, so the last byte is set by hand.
        std::strncpy(m_name, name ? name : "", sizeof(m_name) - 1);
        m_name[sizeof(m_name) - 1] = '\0';
    }

    virtual void OnSuspend(T* owner, unsigned now) {}
    virtual void OnResume(T* owner, unsigned now) {}
    // An override that skips this base leaves m_enterTime at 0.
    virtual void OnEnter(T* owner, unsigned now) { m_enterTime = now; }
    virtual void OnExit(T* owner) {}
    virtual void Update(T* owner, unsigned elapsedMs) { m_timeInState += elapsedMs; }
    virtual void UpdateInterrupted(T* owner, unsigned elapsedMs) {}
    virtual void Render(T* owner) = 0;
    virtual ~IState() {}

    const char* GetName() const { return m_name; }
    unsigned GetCreationTime() const { return m_creationTime; }
    unsigned GetEnterTime() const { return m_enterTime; }
    unsigned GetTimeInState() const { return m_timeInState; }

protected:
    char m_name[260];
    unsigned m_creationTime;
    unsigned m_enterTime;
    unsigned m_timeInState;
};
