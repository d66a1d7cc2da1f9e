#pragma once
// A stack of states; the current state is the last one. Entering and leaving
// states is timed with the game clock.
#include "GameStates/IState.h"
#include "gameutil/GameTime.h"

#include "core/array.h"

template <class T>
class StateMachine
{
public:
    explicit StateMachine(T* owner) : m_owner(owner) {}

    // Exits and deletes the remaining states.
    virtual ~StateMachine() { ExitAllStates(); }

    // The current state is suspended, the new one entered on top of it.
    void PushState(IState<T>* state)
    {
        const unsigned now = GetCurrentTimeMiliseconds();
        if (!m_states.empty())
            m_states.getLast()->OnSuspend(m_owner, now);
        m_states.push_back(state);
        state->OnEnter(m_owner, now);
    }

    // Every stacked state is exited and deleted, then the new one is entered.
    void SetState(IState<T>* state)
    {
        ExitAllStates();
        PushState(state);
    }

    // The last state, or null before start-up.
    IState<T>* GetCurrentState() const { return m_states.empty() ? nullptr : m_states.getLast(); }

protected:
    void ExitAllStates()
    {
        while (!m_states.empty()) {
            IState<T>* state = m_states.getLast();
            state->OnExit(m_owner);
            delete state;
            m_states.erase(m_states.size() - 1);
        }
    }

private:
    T* m_owner;
    engine::core::array<IState<T>*> m_states;
};
