#pragma once
// The in-flight HUD's holder: it owns the radio dialogue box and the joystick
// holder (each may be null).
#include "game/UI_SWF/CSWFDialog.h"
#include "game/UI_SWF/HUDBase.h"
#include "game/UI_SWF/SWFMenu.h"

class SWFHudMenu : public SWFMenu
{
public:
    ~SWFHudMenu() override
    {
        delete m_dialog;
        delete m_joystick;
    }

    // PENDING(menus): the HUD movie makes its dialogue box and joystick.
    void Init() override
    {
        SWFMenu::Init();
        if (!m_dialog)
            m_dialog = new CSWFDialog();
        if (!m_joystick)
            m_joystick = new HUDBase();
    }

    // Re-checks the voice line being played after an unpause.
    // PENDING(menus): the HUD's voice lines.
    void CheckCurrentVFX() {}

    CSWFDialog* m_dialog = nullptr;
    HUDBase* m_joystick = nullptr;
};
