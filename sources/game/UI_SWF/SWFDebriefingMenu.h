#pragma once
// The debriefing's holder ("VYREDebriefingMenu.swf"); the debriefing state owns it.
#include "GameStates/GSUnloadLevel.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"

class SWFDebriefingMenu : public SWFMenu
{
public:
    // PENDING(menus): the experience and unlock screens.
    void Init() override
    {
        if (m_pMenuFX)
            return;
        m_pMenuFX = new MenuFX();
        m_pMenuFX->Load("VYREDebriefingMenu.swf");
        m_stringTable = VyreGame::GetInstance()->m_menuStrings;
        ProcessLocalization();
        AddStates({new AbstractMenu("levelUpMenu"), new AbstractMenu("XPMenu")});
    }

    // PENDING(menus): the debriefing's screens and their buttons; a tap on the
    // stand-in leaves the mission for the front end.
    void OnUnTouch(int x, int y, uintptr_t id) override
    {
        VyreGame::GetInstance()->SetNextState(new GSUnloadLevel());
    }
};
