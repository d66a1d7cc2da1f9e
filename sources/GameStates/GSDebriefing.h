#pragma once
// After a mission: the experience and unlock screens; the mission's progress
// goes into the current profile, which is saved.
#include "GameStates/GameState.h"

class SWFDebriefingMenu;

class GSDebriefing : public GameState
{
public:
    GSDebriefing() : GameState("GSDebriefing") {}
    ~GSDebriefing() override;

    void OnEnter(IGame* game, unsigned now) override;
    void OnExit(IGame* game) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    void Render(IGame* game) override;
    SWFMenu* GetCurrentMenu() override;

private:
    // Owned from OnEnter to OnExit.
    SWFDebriefingMenu* m_menu = nullptr;
};
