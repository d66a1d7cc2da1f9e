#pragma once
// The first game state: mounts the asset archives and prepares the game's
// services once, then hands over to the splash screens at its first update.
#include "GameStates/GameState.h"

class GSInit : public GameState
{
public:
    GSInit() : GameState("GSInit") {}

    void OnEnter(IGame* game, unsigned now) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    // A white frame.
    void Render(IGame* game) override;
};
