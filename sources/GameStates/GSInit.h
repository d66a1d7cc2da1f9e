#pragma once
// The first game state: prepares the game's services once, then shows a white
// frame until the next state takes over.
#include "GameStates/GameState.h"

class GSInit : public GameState
{
public:
    GSInit() : GameState("GSInit") {}

    void OnEnter(IGame* game, unsigned now) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    void Render(IGame* game) override;
};
