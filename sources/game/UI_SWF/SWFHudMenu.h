#pragma once
// The in-flight HUD's holder: it owns the radio dialogue box and the joystick
// holder (each may be null).
#include "game/UI_SWF/CSWFDialog.h"
#include "game/UI_SWF/HUDBase.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/Levels/CLevel.h"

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

    // PENDING(menus): the HUD movie asks for the start once it has
    // initialised; the stand-in asks at its first update over a loaded level.
    void Update(unsigned elapsedMs) override
    {
        CLevel* level = CLevel::PeekInstance();
        if (level && level->m_loaded && !level->m_running && !m_startAsked) {
            level->m_startRequest = true;
            m_startAsked = true;
        }
        if (level && !level->m_loaded)
            m_startAsked = false;
    }

    // Re-checks the voice line being played after an unpause.
    // PENDING(menus): the HUD's voice lines.
    void CheckCurrentVFX() {}

    CSWFDialog* m_dialog = nullptr;
    HUDBase* m_joystick = nullptr;
    bool m_startAsked = false;
};
