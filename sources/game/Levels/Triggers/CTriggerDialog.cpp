/*
 * Hands its line to the HUD once, then reports itself fired when the HUD's dialogue flag is clear.
 */
#include "game/Levels/Triggers/CTriggerDialog.h"

#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"

void CTriggerDialog::Show()
{
    if (m_shown)
        return;
    m_shown = true;
    // Without a line or a HUD nothing is shown, and the trigger fires at the next check.
    if (m_dialogId != -1 && Hud())
        Hud()->ShowDialog(m_dialogId);
}

void CTriggerDialog::DoAction(ACTION_TYPE action)
{
    if (action == ACTION_SHOW_DIALOG)
        Show();
}

bool CTriggerDialog::wasTriggered()
{
    if (!m_shown)
        return false;
    SWFHudMenu* hud = Hud();
    if (hud && hud->m_dialogActive)
        return false;
    m_done = true;
    // The manager would show it again as the trigger's own dialogue.
    m_dialogId = -1;
    return true;
}
