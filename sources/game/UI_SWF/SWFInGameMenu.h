#pragma once
// The pause menu's holder.
#include "game/UI_SWF/SWFMenu.h"

class SWFInGameMenu : public SWFMenu
{
public:
    // PENDING(menus2): the pause movie "VYREigm.swf" with its states; the
    // stand-in holds no movie and one state of the pause screen's name.
    void Init() override
    {
        if (m_pMenuFX)
            return;
        m_pMenuFX = new MenuFX();
        AddStates({new AbstractMenu("IGMenu")});
    }
};
