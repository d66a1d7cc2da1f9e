/*
 * Gives menu states their common behaviour: a roll-over moves the focus, and text commands sent by
 * the movie become stack navigation, touch locking or sounds. OnFSCommand recognises a command
 * through Has and acts on the owning menu; without an owner no navigation takes place. The HUD
 * states pass their commands through it as well as handling their own.
 */
#include "game/UI_SWF/AbstractMenu.h"

#include "game/Profiles/CProfileManager.h"
#include "game/UI_SWF/SWFMainMenu.h"
#include "game/UI_SWF/SWFProfileMenu.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"
#include "strings/MenuStringManager.h"

#include "CSoundPackDef.h"

#include <cstring>

namespace
{

void PlayMenuSound(unsigned id)
{
    VyreGame::GetInstance()->PlaySound(id, false);
}

} // namespace

// Matches a case-sensitive substring, so a longer command that holds the word also counts; the
// word itself must not be null.
bool AbstractMenu::Has(const char* text, const char* word)
{
    return text && std::strstr(text, word) != nullptr;
}

void AbstractMenu::KeepMenuMusicPlaying()
{
    VyreGame* vyre = VyreGame::GetInstance();
    if (!vyre)
        return;
    // A status other than 1 or 2 is left alone, so repeated calls do not restart the music.
    const int music = vyre->GetMusicStatus();
    if (music == 1)
        vyre->ResumeMusic();
    else if (music == 2)
        vyre->PlayMusic(musicrow::kBriefing, true);
}

const char* AbstractMenu::MenuText(int index, int table)
{
    const char* text = MenuStringManager::getString(index, table);
    return text ? text : "";
}

void AbstractMenu::Show()
{
    if (flash::character* clip = GetCharacter())
        clip->set_visible(true);
}

void AbstractMenu::Hide()
{
    if (flash::character* clip = GetCharacter())
        clip->set_visible(false);
}

void AbstractMenu::OnEvent(RenderFX::Event& event)
{
    if (event.type != RenderFX::EVENT_ROLL_OVER || !event.target || !m_owner)
        return;
    // The prefix is case-sensitive: btnGun takes the focus, b_fire2 does not. A disabled button
    // leaves the focus where it was.
    if (std::strncmp(event.name, "btn", 3) != 0 || !event.target->is_enabled())
        return;
    m_owner->SetFocus(event.GetCharacterPath(), 0);
}

void AbstractMenu::OnFSCommand(const char* command, const char* argument)
{
    if (!command)
        return;
    const char* arg = argument ? argument : "";
    VyreGame* vyre = VyreGame::GetInstance();
    // The front end's current state pushed again is ignored altogether.
    if (Has(command, "PushMenu") && vyre->m_mainMenu && vyre->m_mainMenu->m_pMenuFX) {
        // The argument is compared as sent and before the branches below, so a repeated push
        // neither stacks the state twice nor hides this clip.
        MenuFX::State* current = vyre->m_mainMenu->m_pMenuFX->GetCurrentState();
        if (current && std::strcmp(current->GetName(), arg) == 0)
            return;
    }
    // The first matching word wins and the later tests are skipped, so their order matters.
    // Commands holding consoleOut or Multiplayer are accepted and do nothing.
    if (Has(command, "lockCursor")) {
        vyre->SetProcessTouches(false);
    } else if (Has(command, "freeCursor")) {
        vyre->SetProcessTouches(true);
    } else if (Has(command, "PushMenu")) {
        if (!m_owner)
            return;
        const char* target = arg;
        if (Has(arg, frontendstate::MainMenu)) {
            m_owner->SetVisible("BG", true);
            m_owner->SetVisible("BGLines", true);
            // Without a profile the profile menu takes the push; from the
            // splash it opens its keyboard for the first profile's name.
            if (CProfileManager::GetInstance()->m_currentIndex == -1) {
                target = frontendstate::ProfileMenu;
                MenuFX::State* current = m_owner->GetCurrentState();
                if (current && std::strcmp(current->GetName(), frontendstate::btnSplashMenu) == 0)
                    if (auto* profile = dynamic_cast<ProfileMenu*>(m_owner->GetState(frontendstate::ProfileMenu))) {
                        // Set before the push, so the flags are in place when the profile menu
                        // comes up.
                        profile->m_firstRun = true;
                        profile->m_autoEdit = true;
                    }
            }
        }
        m_owner->PushMenu(target);
        Hide();
    } else if (Has(command, "PopMenu")) {
        if (m_owner)
            m_owner->PopMenu();
    } else if (Has(command, "SwitchMenu")) {
        if (m_owner)
            m_owner->SwitchMenu(arg);
        Hide();
    } else if (Has(command, "SetFocus")) {
        if (m_owner)
            m_owner->SetFocus(arg, 0);
    } else if (Has(command, "consoleOut") || Has(command, "Multiplayer")) {
    } else if (Has(command, "PlaySound")) {
        // An argument with none of these four names plays nothing.
        if (Has(arg, "sfx_menu_back"))
            PlayMenuSound(soundrow::kMenuBack);
        else if (Has(arg, "sfx_menu_select"))
            PlayMenuSound(soundrow::kMenuSelect);
        else if (Has(arg, "sfx_menu_browse"))
            PlayMenuSound(soundrow::kMenuBrowse);
        else if (Has(arg, "sfx_menu_choose"))
            PlayMenuSound(soundrow::kMenuChoose);
    } else if (Has(command, "switch")) {
        PlayMenuSound(soundrow::kMenuChoose);
    } else if (Has(command, "stopAllSounds")) {
        vyre->StopAllSounds();
    }
}
