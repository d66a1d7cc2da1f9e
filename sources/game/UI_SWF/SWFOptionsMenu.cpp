#include "game/UI_SWF/SWFOptionsMenu.h"

#include "GameStates/GSLoadLevel.h"
#include "game/CSettings.h"
#include "game/Controls.h"
#include "game/Profiles/CProfileManager.h"
#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"

#include <cstring>

namespace {

bool Has(const char* text, const char* word)
{
    return text && std::strstr(text, word) != nullptr;
}

const char* MenuString(int index)
{
    const char* text = MenuStringManager::getString(index, VyreGame::GetInstance()->m_menuStrings);
    return text ? text : "";
}

const char* OnOff(bool on)
{
    return MenuString(on ? 266 : 267);
}

const char kAccelerometerButton[] = "initialSettings.initSettings.btnAccelerometer";
const char kJoystickButton[] = "initialSettings.initSettings.btnJoystick";
const char kSubtitlesText[] = "initialSettings.initSettings.mcOn_OffSubtitles.text";

} // namespace

void InitialSettings::Show()
{
    AbstractMenu::Show();
    if (!m_owner)
        return;
    const CSettings* settings = CSettings::GetInstance();
    const bool tilt = settings->GetControlType() == 0;
    m_owner->GotoFrame(m_owner->Find(kAccelerometerButton), tilt ? 1 : 0, false);
    m_owner->GotoFrame(m_owner->Find(kJoystickButton), tilt ? 0 : 1, false);
    m_owner->SetText(kSubtitlesText, OnOff(settings->AreSubtitlesEnabled()));
}

void InitialSettings::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command)
        return;
    VyreGame* vyre = VyreGame::GetInstance();
    CSettings* settings = CSettings::GetInstance();
    if (Has(command, "SwitchControl")) {
        vyre->PlaySound(7, false);
        const bool tilt = Has(argument, "accelerometer");
        Controls::GetInstance()->SetControlType(tilt ? 0 : 3);
        if (m_owner) {
            m_owner->GotoFrame(m_owner->Find(kAccelerometerButton), tilt ? 1 : 0, false);
            m_owner->GotoFrame(m_owner->Find(kJoystickButton), tilt ? 0 : 1, false);
        }
    } else if (Has(command, "SwitchSubs")) {
        settings->SetSubtitlesEnabled(!settings->AreSubtitlesEnabled());
        if (m_owner)
            m_owner->SetText(kSubtitlesText, OnOff(settings->AreSubtitlesEnabled()));
    } else if (Has(command, "Next")) {
        CProfileManager* profiles = CProfileManager::GetInstance();
        // Without a profile there is nothing to mark or save.
        if (CUserProfile* profile = profiles->GetCurrentProfile()) {
            profile->m_initialSettingsPending = false;
            if (const CProfileManager::Slot* slot = profiles->GetActiveProfileInfo())
                profile->Save(slot->fileName);
        }
        Hide();
        if (m_owner)
            m_owner->SetVisible("BG", true);
        vyre->StopAllSounds();
        vyre->StopMusic();
        vyre->SetNextState(new GSLoadLevel());
    }
    settings->Save();
}
