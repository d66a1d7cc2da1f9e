#pragma once
// Back from a mission to the front end, one step an update, each under a plain
// black frame, so that no frame of the way back holds the screen: the level, then
// the flight menus, then the mission's scene files, then the front end's entry made
// ready part by part (GSMenuSWF::PrepareStep) in the memory the mission freed, then
// the heap's free pages go back to the system, then the front end is requested.
#include "GameStates/GameState.h"

class GSUnloadLevel : public GameState
{
public:
    GSUnloadLevel() : GameState("GSUnloadLevel") {}

    void OnEnter(IGame* game, unsigned now) override;
    void OnExit(IGame* game) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    void Render(IGame* game) override;

    // Steps run so far (one an update).
    int32_t StepsDone() const { return m_step; }

private:
    int32_t m_step = 0;
    bool m_frontEndReady = false;
    bool m_trimmed = false;
};
