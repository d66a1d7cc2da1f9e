#pragma once
// The debriefing's holder; the debriefing state owns it.
#include "GameStates/GSUnloadLevel.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"

class SWFDebriefingMenu : public SWFMenu
{
public:
    // PENDING(menus): the debriefing's screens and their buttons; a tap on the
    // stand-in leaves the mission for the front end.
    void OnUnTouch(int x, int y, uintptr_t id) override
    {
        VyreGame::GetInstance()->SetNextState(new GSUnloadLevel());
    }
};
