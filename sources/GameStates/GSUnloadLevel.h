#pragma once
// Back from a mission to the front end over four updates: the level, then the
// flight menus are released, then the front end is requested.
#include "GameStates/GameState.h"

class GSUnloadLevel : public GameState
{
public:
    GSUnloadLevel() : GameState("GSUnloadLevel") {}

    void OnEnter(IGame* game, unsigned now) override;
    void OnExit(IGame* game) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    void Render(IGame* game) override {}

private:
    int32_t m_step = 0;
};
