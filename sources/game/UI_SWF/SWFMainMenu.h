#pragma once
// The front end's menu holder.
#include "GameStates/GSLoadLevel.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"

class SWFMainMenu : public SWFMenu
{
public:
    // PENDING(menus2): the front-end movie with its states; the stand-in holds
    // no movie and opens on a splash state of that name.
    void Init() override
    {
        if (!m_pMenuFX) {
            m_pMenuFX = new MenuFX();
            AddStates({new AbstractMenu("btnSplashMenu")});
        }
        if (!m_pMenuFX->GetCurrentState())
            m_pMenuFX->PushMenu("btnSplashMenu");
    }

    // PENDING(menus2): the menus choose the mission and the aircraft; a tap on
    // the stand-in loads the selected mission with the default aircraft.
    void OnUnTouch(int x, int y, uintptr_t id) override
    {
        VyreGame::GetInstance()->SetNextState(new GSLoadLevel());
    }
};
