#pragma once
// The front end: the main menu movie, over the front end's splash while the
// movie loads. Inputs are ignored for the first 210 updates. What its entry
// needs may be made ready ahead, one part a frame (PrepareStep): the entry then
// only opens its screens.
#include "GameStates/GameState.h"

// The front end has shown its splash frame once in this run.
extern bool bFakeSplashDone;

class GSMenuSWF : public GameState
{
public:
    static constexpr int kInputBlockUpdates = 210;

    GSMenuSWF() : GameState("GSMenuSWF") {}

    void OnEnter(IGame* game, unsigned now) override;
    void OnExit(IGame* game) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    void Render(IGame* game) override;
    SWFMenu* GetCurrentMenu() override;
    void OnGameInterrupt() override;

    // The next part of the front end's entry, ahead of it: the Flash layer and
    // the splash picture, then the menu movie's parts (SWFMainMenu::PrepareStep).
    // True once nothing is left; the entry does whatever is left itself.
    static bool PrepareStep();
};
