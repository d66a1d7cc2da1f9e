#pragma once
// Flying a mission: the level's update and drawing, the HUD, and the pause menu
// while paused. Coming back from the background always opens the pause menu.
// The HUD, its marks and the fade go only over a picture the level drew: until the
// flight runs the frame is black, with the calibration screen (on its own black
// background) where tilt waits for its tap.
#include "GameStates/GameState.h"

class GSLevel : public GameState
{
public:
    GSLevel() : GameState("GSLevel") {}

    void OnEnter(IGame* game, unsigned now) override;
    void OnExit(IGame* game) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    void Render(IGame* game) override;
    SWFMenu* GetCurrentMenu() override;
    void OnGameResume() override;
};
