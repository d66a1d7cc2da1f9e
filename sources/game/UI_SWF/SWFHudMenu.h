#pragma once
// The in-flight HUD's holder: it owns the radio dialogue box and the joystick
// holder (each may be null).
#include "game/UI_SWF/CSWFDialog.h"
#include "game/UI_SWF/HUDBase.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/Levels/CLevel.h"
#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"

#include <osp/Log.h>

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
        if (!m_pMenuFX) {
            m_pMenuFX = new MenuFX();
            m_pMenuFX->Load("VYREhud.swf");
        }
        if (!m_dialog)
            m_dialog = new CSWFDialog();
        if (!m_joystick)
            m_joystick = new HUDBase();
    }

    // PENDING(menus): the HUD movie asks for the start once it has
    // initialised; the stand-in asks at its first update over a loaded level.
    void Update(unsigned elapsedMs) override
    {
        SWFMenu::Update(elapsedMs);
        CLevel* level = CLevel::PeekInstance();
        if (level && level->m_loaded && !level->m_running && !m_startAsked) {
            level->m_startRequest = true;
            m_startAsked = true;
        }
        if (level && !level->m_loaded)
            m_startAsked = false;
        if (m_dialogActive) {
            m_dialogLeft -= static_cast<int>(elapsedMs);
            if (m_dialogLeft <= 0)
                m_dialogActive = false;
        }
    }

    // PENDING(menus): the radio dialogue box and its voice line; the stand-in
    // logs the line and keeps the dialogue active for kDialogMs of HUD updates.
    static const int kDialogMs = 3000;
    void ShowDialog(int stringId)
    {
        VyreGame* game = VyreGame::GetInstance();
        const char* text = game ? MenuStringManager::getString(stringId, game->m_dialogStrings) : nullptr;
        __App_info("SWFHudMenu", __LINE__, "dialogue %d: %s", stringId, text ? text : "");
        m_dialogActive = true;
        m_dialogLeft = kDialogMs;
    }
    void HideDialog()
    {
        m_dialogActive = false;
        m_dialogLeft = 0;
    }
    void AddDialogDelay(int ms) { m_dialogLeft += ms; }
    void SetObjectiveText(int stringId, const engine::core::stringc& triggerName)
    {
        VyreGame* game = VyreGame::GetInstance();
        const char* text = game ? MenuStringManager::getString(stringId, game->m_dialogStrings) : nullptr;
        __App_info("SWFHudMenu", __LINE__, "objective %d: %s", stringId, text ? text : "");
        m_objectiveId = stringId;
        m_objectiveObject = triggerName;
    }
    void ShowDeathMessage(int stringId) { m_deathMessage = stringId; }

    // Re-checks the voice line being played after an unpause.
    // PENDING(menus): the HUD's voice lines.
    void CheckCurrentVFX() {}

    CSWFDialog* m_dialog = nullptr;
    HUDBase* m_joystick = nullptr;
    bool m_startAsked = false;
    // True while a radio dialogue runs.
    bool m_dialogActive = false;
    int m_dialogLeft = 0;
    int m_objectiveId = -1;
    engine::core::stringc m_objectiveObject;
    int m_deathMessage = -1;
};
