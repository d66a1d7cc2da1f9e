#pragma once
// The front end's menu holder.
#include "GameStates/GSLoadLevel.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"

class SWFMainMenu : public SWFMenu
{
public:
    // PENDING(menus): the movie opens on its splash menu; the stand-in names it.
    void Init() override
    {
        SWFMenu::Init();
        if (!m_pMenuFX->GetCurrentState())
            m_pMenuFX->PushMenu("btnSplashMenu");
    }

    // PENDING(menus): the menus choose the mission and the aircraft; a tap on
    // the stand-in loads the selected mission with the default aircraft.
    void OnUnTouch(int x, int y, uintptr_t id) override
    {
        VyreGame::GetInstance()->SetNextState(new GSLoadLevel());
    }
};
