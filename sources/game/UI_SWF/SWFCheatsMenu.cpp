/*
 * Labels and runs the development buttons of the cheats board. Update writes the state of the two
 * game cheats into their captions, reading it from VyreGame, while OnFSCommand turns a movie
 * command into a toggle, a jump to the debriefing or an unlock. The screen keeps no copy of a
 * cheat's state, so a toggle shows with the next Update.
 */
#include "game/UI_SWF/SWFCheatsMenu.h"

#include "GameStates/GSDebriefing.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/CUserProfile.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/VyreGame.h"

#include <cstdio>
#include <cstring>

namespace
{

// The format must hold exactly one %s, filled with ON or OFF; the text is cut at 63 characters.
void ShowCheat(MenuFX* menu, const char* path, const char* format, bool on)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, on ? "ON" : "OFF");
    menu->SetText(path, text);
}

} // namespace

void SWFCheatsMenu::Create()
{
    if (!m_owner)
        return;
    m_owner->SetText("CheatsMenu.CheatsBoard.btnCheatEndLevel.text", "End Level");
    m_owner->SetText("CheatsMenu.CheatsBoard.btnCheatUnlock.text", "Unlock Items");
    m_owner->SetVisible("CheatsMenu.CheatsBoard.btnUnlockAch", false);
}

void SWFCheatsMenu::Update(int ms)
{
    if (!m_owner)
        return;
    VyreGame* vyre = VyreGame::GetInstance();
    ShowCheat(m_owner, "CheatsMenu.CheatsBoard.btnCheatGodMode.text", "Toggle GodMode(%s)",
              vyre->IsThisCheatEnabled(0));
    ShowCheat(m_owner, "CheatsMenu.CheatsBoard.btnCheatCooldown.text", "Toggle Cooldown(%s)",
              vyre->IsThisCheatEnabled(1));
}

void SWFCheatsMenu::OnFSCommand(const char* command, const char* argument)
{
    VyreGame* vyre = VyreGame::GetInstance();
    // Without a current profile the profile cheats do nothing.
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    // The first match wins, and whatever matched, the command still goes on to AbstractMenu at the
    // end.
    if (Has(command, "ToggleGodMode")) {
        vyre->ActivateCheat(0, !vyre->IsThisCheatEnabled(0));
    } else if (Has(command, "ToggleCooldown")) {
        vyre->ActivateCheat(1, !vyre->IsThisCheatEnabled(1));
    } else if (Has(command, "EndLevel")) {
        vyre->SetNextState(new GSDebriefing());
        if (profile)
            profile->AddExperience(kEndLevelExperience);
    } else if (Has(command, "UnlockAll")) {
        if (profile)
            profile->UnlockAll();
    } else if (Has(command, "UnlockAchiev")) {
        AchievementsManager::GetInstance()->UnlockAll();
    }
    AbstractMenu::OnFSCommand(command, argument);
}
