#pragma once
// The front end's menu holder.
#include "game/UI_SWF/SWFMenu.h"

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
};
