/*
 * Shows the active profile's name and progress on the profile screen and turns the movie's key
 * commands into a new name. Create looks up the characters once, GotFocus picks the slot to show,
 * and UpdateButtonStates and UpdateBars redraw the texts, buttons and bars. Typing runs through
 * OnFSCommand: the "EditName" command opens the keyboard, letter and delete keys change m_name,
 * and Enter goes through OnEnterPressed to the method EditName, which saves. The name shown is
 * read from the file of m_shownSlot, while the bars and the reset work on the manager's active
 * profile.
 */
#include "game/UI_SWF/SWFProfileMenu.h"

#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/CUserProfile.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/UI_SWF/SWFMainMenu.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"
#include "strings/MenuStringManager.h"

#include "CKeyboard.h"
#include "CSoundPackDef.h"
#include "Device.h"

#include <cstdio>
#include <cstring>

#include <osp/Log.h>

namespace
{

const char kKeyboard[] = "ProfileMenu.Keyboard_Editname";
const char kEnterKey[] = "ProfileMenu.Keyboard_Editname.keyboard_movie.btnEditName_Enter";
const char kSpaceKey[] = "ProfileMenu.Keyboard_Editname.keyboard_movie.btnEditName_Space";

// Widens each char to one UTF-16 unit, which is right only for 7-bit text. The names typed here
// hold nothing but 'A' to 'Z'.
std::u16string Utf16Ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The three bars' values from a profile and the achievement table.
struct Progress
{
    int game = 0;
    int unlocks = 0;
    int achievements = 0;
};

// Counts the zero bytes of the two lock tables, where 0 means open, and scales each count so that
// the starting unlocks are 0 and a full table is 100. With 8 missions open the game bar is (800 -
// 200) / 12 = 50; with 59 aircraft bytes open the unlock bar is (5900 - 2900) / 75 = 40. Integer
// division drops the fraction.
Progress ProgressOf(const CUserProfile& profile)
{
    int missions = 0;
    for (uint8_t locked : profile.m_missionLocked)
        missions += locked == 0;
    int open = 0;
    for (const auto& aircraft : profile.m_aircraftLocked)
        for (uint8_t locked : aircraft)
            open += locked == 0;
    int achievements = 0;
    for (const Achievement& a : AchievementsManager::GetInstance()->m_achievements)
        achievements += a.unlocked != 0;
    // A new profile opens 2 missions and 29 of the 104 bytes: each bar starts at 0.
    return {(missions * 100 - 200) / 12, (open * 100 - 2900) / 75, achievements * 100 / AchievementsManager::kCount};
}

} // namespace

const char* ProfileMenu::String(int index) const
{
    const char* text = MenuStringManager::getString(index, m_stringTable);
    return text ? text : "";
}

void ProfileMenu::SetText(const char* path, const char* text)
{
    if (m_owner)
        m_owner->SetText(path, text);
}

void ProfileMenu::SetVisible(flash::character* character, bool visible)
{
    if (m_owner && character)
        m_owner->SetVisible(character, visible);
}

void ProfileMenu::Create()
{
    m_stringTable = m_stringTable2 = VyreGame::GetInstance()->m_menuStrings;
    // Set before the owner check, because the other methods use m_profiles without testing it.
    m_profiles = CProfileManager::GetInstance();
    if (!m_owner)
        return;
    m_playerName = m_owner->Find("ProfileMenu.mcPlayerName");
    m_next = m_owner->Find("ProfileMenu.btnNext");
    m_keyboard = m_owner->Find(kKeyboard);
    m_enterKey = m_owner->Find(kEnterKey);
    m_back = m_owner->Find("ProfileMenu.btnBack");
    m_editButton = m_owner->Find("ProfileMenu.btnEditName");
    m_reset = m_owner->Find("ProfileMenu.btnReset");
    m_barGame = m_owner->Find("mcBarGame");
    m_barUnlocks = m_owner->Find("mcBarUnlocks");
    m_barAchievements = m_owner->Find("mcBarAchiev");
    m_tip = m_owner->Find("ProfileMenu.mcTip");
    SetVisible(m_tip, false);
    // The bars' frame number is the percentage itself, so frame 0 is the empty bar that matches
    // the "0%" texts.
    for (flash::character* bar : {m_barGame, m_barUnlocks, m_barAchievements})
        m_owner->GotoFrame(bar, 0, false);
    for (const char* path : {"mcPercentGame.text", "mcPercentUnlocks.text", "mcPercentAchiev.text"})
        SetText(path, "0%");
    m_editing = false;
}

void ProfileMenu::Update(int ms)
{
    VyreGame::GetInstance()->PlayMusic(musicrow::kTitle, true);
}

void ProfileMenu::GotFocus()
{
    m_profiles->LoadProfilesInfo();
    m_shownSlot = m_profiles->m_currentIndex;
    if (m_shownSlot != -1) {
        if (CUserProfile* profile = m_profiles->GetCurrentProfile())
            SetText("mcPlayerName.text", profile->m_name.c_str());
    } else if (m_profiles->m_profileCount > 0) {
        // With no active profile the highest used slot is shown. This only picks what is
        // displayed; the slot is not made active.
        for (int i = CProfileManager::kSlotCount - 1; i >= 0; --i)
            if (m_profiles->m_slots[i].used) {
                m_shownSlot = i;
                break;
            }
    }
    if (m_firstRun && m_autoEdit) {
        // Goes through the same command as the edit button, so the first run starts with the
        // keyboard open. The flag is cleared afterwards, so a later focus does not open it again.
        OnFSCommand("EditName", "");
        m_autoEdit = false;
    }
    UpdateButtonStates();
    UpdateBars();
}

// Only the picture changes: a button with 5 frames goes to frame 4 when disabled. Commands are
// still handled in OnFSCommand, so each rule on input has to be checked there as well.
void ProfileMenu::SetButtonEnabled(flash::character* button, bool enabled)
{
    if (!m_owner || !button)
        return;
    m_owner->GotoFrame(button, enabled ? 0 : button->get_frame_count() - 1, false);
}

// Edit and reset follow whether any profile exists, back and next whether one is active. Back and
// next are never visible together: the first run gets next, later visits get back.
void ProfileMenu::UpdateButtonStates()
{
    const bool any = m_profiles->m_profileCount != 0;
    SetButtonEnabled(m_editButton, any);
    SetButtonEnabled(m_reset, any);
    SetText("btnEditName.text", String(281));
    SetText("btnReset.text", String(282));
    const bool active = m_profiles->m_currentIndex != -1;
    SetVisible(m_next, active && m_firstRun);
    SetVisible(m_back, active && !m_firstRun);
    SetText("btnNext.text", String(211));
    SetText("btnBack.text", String(172));
    if (m_shownSlot == -1) {
        SetText("mcPlayerName.text", "");
        return;
    }
    if (const CProfileManager::Slot* slot = m_profiles->GetProfileInfo(static_cast<unsigned>(m_shownSlot))) {
        // Reads the name from the slot's file into a temporary profile, since the shown slot need
        // not be the active one. A changed name must therefore be saved before this runs, or the
        // old one appears again.
        CUserProfile shown;
        shown.Load(slot->fileName);
        SetText("mcPlayerName.text", shown.m_name.c_str());
    }
}

// Draws the active profile's progress, not that of the shown slot. Without an active profile the
// bars keep their frames and only two of the texts are rewritten.
void ProfileMenu::UpdateBars()
{
    CUserProfile* profile = m_profiles->GetCurrentProfile();
    if (!profile) {
        SetText("mcPercentUnlocks.text", "0%");
        SetText("mcPercentAchiev.text", "0%");
        return;
    }
    const Progress p = ProgressOf(*profile);
    if (m_owner) {
        m_owner->GotoFrame(m_barGame, p.game, false);
        m_owner->GotoFrame(m_barUnlocks, p.unlocks, false);
        m_owner->GotoFrame(m_barAchievements, p.achievements, false);
    }
    const struct
    {
        const char* path;
        int value;
    } texts[] = {
        {"mcPercentGame.text", p.game}, {"mcPercentUnlocks.text", p.unlocks}, {"mcPercentAchiev.text", p.achievements}};
    for (const auto& t : texts) {
        // The text stays empty during editing, so the percentages remain blanked while the bars
        // still move.
        char text[16] = "";
        if (!m_editing)
            std::snprintf(text, sizeof(text), "%d%%", t.value);
        SetText(t.path, text);
    }
}

void ProfileMenu::OnFSCommand(const char* command, const char* argument)
{
    if (!command) {
        AbstractMenu::OnFSCommand(command, argument);
        return;
    }
    if (std::strcmp(command, "EditName") == 0) {
        m_editing = true;
        if (m_owner) {
            const flash::as_value frame(4);
            m_owner->InvokeASCallback(m_keyboard, "gotoAndPlay", &frame, 1);
        }
        // Editing starts from an empty name, not from the current one, so Enter is drawn disabled
        // until a letter is typed.
        m_name.clear();
        SetText("mcPlayerName.text", "");
        SetButtonEnabled(m_editButton, false);
        SetButtonEnabled(m_enterKey, false);
        if (m_owner)
            SetButtonEnabled(m_owner->Find(kSpaceKey), false);
        SetVisible(m_reset, false);
        SetVisible(m_back, false);
        SetVisible(m_next, false);
        SetText("btnEditName.text", String(281));
        for (const char* path :
             {"mcPercentUnlocks.text", "mcPercentAchiev.text", "mcAchievements.text", "mcUnlocks.text"})
            SetText(path, "");
    } else if (std::strcmp(command, "ResetProfile") == 0) {
        if (m_owner)
            if (auto* question = static_cast<MMQuestionMenu*>(m_owner->GetState(frontendstate::QuestionMenu)))
                question->ShowAlert(String(289), this);
    } else if (std::strcmp(command, "AlertClosed") == 0) {
        if (Has(argument, "YES"))
            ResetProfile();
    } else if (Has(command, "PushMenu")) {
        // Reaching the main menu ends the first run; from then on the screen offers back instead
        // of next.
        if (Has(argument, frontendstate::MainMenu))
            m_firstRun = false;
    } else if (Has(command, "consoleOut")) {
        __App_info("VYRE", __LINE__, "command: %s", argument ? argument : "");
    } else {
        bool changed = false;
        if (std::strcmp(command, "keyPressed_Delete") == 0 && !m_name.empty()) {
            m_name.pop_back();
            changed = true;
        } else if (std::strcmp(command, "keyPressed_Delete") == 0) {
            // Delete on an empty name still counts as a change, so the text and the Enter key are
            // refreshed.
            changed = true;
        }
        char letter = 0;
        // Accepts exactly the 11 characters of the prefix plus one capital: "keyPressed_A" has
        // length 12 and adds 'A', while "keyPressed_Enter" has 16 and adds nothing. A name of 9
        // letters takes one more; at 10 further letters are ignored.
        if (m_name.size() < kMaxNameLength && std::strncmp(command, "keyPressed_", 11) == 0 &&
            std::strlen(command) == 12 && command[11] >= 'A' && command[11] <= 'Z')
            letter = command[11];
        if (letter) {
            m_name += letter;
            changed = true;
        }
        if (changed) {
            OnTextChanged();
            SetButtonEnabled(m_enterKey, IsNameValid(m_name));
        }
        if (std::strcmp(command, "keyPressed_Enter") == 0) {
            // Cleared before UpdateBars below, which would otherwise write empty percentages.
            m_editing = false;
            if (m_owner) {
                const flash::as_value frame(9);
                m_owner->InvokeASCallback(m_keyboard, "gotoAndPlay", &frame, 1);
            }
            SetButtonEnabled(m_editButton, true);
            SetVisible(m_reset, true);
            // Provisional: for a valid name OnEnterPressed calls UpdateButtonStates, which chooses
            // between back and next again.
            SetVisible(m_back, true);
            SetText("btnEditName.text", String(281));
            SetText("mcAchievements.text", String(280));
            SetText("mcUnlocks.text", String(279));
            UpdateBars();
            OnEnterPressed();
        }
    }
    AbstractMenu::OnFSCommand(command, argument);
}

// Keeps the device keyboard's text and the name on screen equal to m_name; called after each
// accepted key.
void ProfileMenu::OnTextChanged()
{
    const std::u16string text = Utf16Ascii(m_name);
    Device::GetInstance()->GetKeyboard()->SetText(text.c_str());
    SetText("mcPlayerName.text", m_name.c_str());
}

void ProfileMenu::OnEnterPressed()
{
    CKeyboard* keyboard = Device::GetInstance()->GetKeyboard();
    // A name that is empty or all spaces is dropped here, and the stored profile stays as it was.
    if (!IsNameValid(m_name)) {
        keyboard->SetText(u"");
        return;
    }
    keyboard->SetEnabled(false);
    UpdateButtonStates();
    EditName();
    VyreGame::GetInstance()->SetMaxFrameRate(30);
}

bool ProfileMenu::IsNameValid(const std::string& name)
{
    return name.find_first_not_of(' ') != std::string::npos;
}

// Names the active profile or, when none is active, a newly added one. The new slot has to be made
// active first, because the name is written through GetCurrentProfile.
void ProfileMenu::EditName()
{
    int slot = m_profiles->m_currentIndex;
    if (slot == -1) {
        slot = m_profiles->AddProfile(nullptr, -1);
        // A full list or a refused name leaves the typed name unsaved.
        if (slot < 0)
            return;
        if (m_profiles->SetActiveProfile(static_cast<unsigned>(slot)) != CProfileManager::OK)
            return;
    }
    CUserProfile* profile = m_profiles->GetCurrentProfile();
    const CProfileManager::Slot* info = m_profiles->GetProfileInfo(static_cast<unsigned>(slot));
    if (!profile || !info)
        return;
    profile->m_name = m_name.c_str();
    // The profile file is written before UpdateButtonStates, which reads the name back from it,
    // and m_shownSlot is set first so that it reads the right slot.
    profile->Save(info->fileName);
    m_profiles->SaveProfilesInfo();
    m_shownSlot = slot;
    UpdateButtonStates();
}

// Runs once the player has answered yes. The cleared progress is saved at once, and the bars are
// then redrawn from the profile in memory.
void ProfileMenu::ResetProfile()
{
    if (m_shownSlot == -1)
        return;
    CUserProfile* profile = m_profiles->GetCurrentProfile();
    const CProfileManager::Slot* info = m_profiles->GetActiveProfileInfo();
    // Only the active profile is reset; none active: nothing to reset.
    if (!profile || !info)
        return;
    profile->Reset();
    // The mission selected before the reset is dropped along with the progress.
    VyreGame::GetInstance()->m_selectedMission = 0;
    profile->Save(info->fileName);
    m_profiles->SaveProfilesInfo();
    UpdateBars();
    UpdateButtonStates();
}

// Moves the four buttons to their disabled frame without hiding them. UpdateButtonStates sets that
// frame again for edit and reset only; for back and next it changes just the visibility.
void ProfileMenu::DisableAllButtons()
{
    for (flash::character* button : {m_editButton, m_reset, m_back, m_next})
        SetButtonEnabled(button, false);
}
