/*
 * Lets the player pick a mission from a sliding strip, then shows its briefing typed out one
 * character at a time with a voice. The picker is a small state machine: a touch starts dragging,
 * a release starts snapping, Update takes snapping to settled and settled to idle, and Next is
 * accepted only when idle. Next stores the mission in the game object and the level before pushing
 * the briefing, which reads it back from the game object. Missions count from zero in the code and
 * from one in titles and objective ids. The game object has to exist before either screen is
 * created or focused.
 */
#include "game/UI_SWF/SWFLevelSelection.h"

#include "game/Levels/CLevel.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/CUserProfile.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"

#include "flash/character.h"
#include "menufx/FlashUtils.h"
#include "os/Timer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// --- level selection -----------------------------------------------------------

bool LevelSelectionMenu::IsMissionLocked(int mission)
{
    // Without a profile, or for a number out of range, the answer is "not locked". That includes
    // -1, so callers holding a selector result must test for -1 themselves, as OnFSCommand does.
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    if (!profile || mission < 0 || mission >= UnlockingScheme::kMissionCount)
        return false;
    return profile->m_missionLocked[mission] != 0;
}

void LevelSelectionMenu::Create()
{
    VyreGame* vyre = VyreGame::GetInstance();
    m_menuStrings = vyre->m_menuStrings;
    m_textStrings = vyre->m_levelSelectionStrings;
    if (!m_owner)
        return;
    if (m_carousel.Measure(m_owner)) {
        // A snap before any release keeps the slider where the movie put it.
        const flash::point at = m_carousel.SliderPosition();
        m_carousel.StartSnap(at.m_x, at.m_x, at.m_y);
    }
    m_textLocation = m_owner->Find("levelSelection.textLocation");
    m_image = m_owner->Find("levelSelection.mcMissionInfo.mcImage");
    m_nextButton = m_owner->Find("levelSelection.btnNext");
}

void LevelSelectionMenu::lockLevels()
{
    if (!m_owner)
        return;
    const bool profile = CProfileManager::GetInstance()->GetCurrentProfile() != nullptr;
    // Frame 1 of each option's mcLock clip stands for locked and frame 0 for open; options without
    // such a clip are passed over.
    m_carousel.ForEachOption(m_owner, [&](flash::character* option, int mission) {
        if (flash::character* lock = m_owner->Find("mcLock", option))
            m_owner->GotoFrame(lock, profile && IsMissionLocked(mission) ? 1 : 0, false);
    });
}

// Gives -1 when no mission lies under the selector.
int LevelSelectionMenu::getSelectedLevel()
{
    return m_carousel.OptionUnderSelector(m_owner, kMissionCount, true);
}

void LevelSelectionMenu::SelectOption(int mission)
{
    m_carousel.ShowOption(m_holder, mission);
    // Read back from the strip after the move, so m_currentMission is what the selector shows
    // rather than what was asked for.
    m_currentMission = getSelectedLevel();
}

void LevelSelectionMenu::createTouchRects()
{
    m_carousel.CreateStripRect(m_holder);
}

void LevelSelectionMenu::SetTopText(int m)
{
    if (!m_owner)
        return;
    // Mission 0 has a fixed text of its own, without a number; mission 4 is shown as string 14
    // followed by 5.
    if (m == 0) {
        m_owner->SetText("levelSelection.topInfo.mcTopInfo.text", MenuText(15, m_textStrings));
        return;
    }
    // Numbered from one, as the briefing numbers it: counted from zero, the
    // title named the mission before the one selected (after a mission, the
    // one just flown).
    char top[160];
    std::snprintf(top, sizeof(top), "%s %i\n", MenuText(14, m_textStrings), m + 1);
    m_owner->SetText("levelSelection.topInfo.mcTopInfo.text", top);
}

// One table holds a block of strings per kind, indexed by mission: mission 3 uses 3 for its name,
// 19 for its location and 33 for its briefing. Strings 14 and 15 are the title texts of
// SetTopText, so each of the first two blocks has room for 14 missions.
void LevelSelectionMenu::ShowMission(int m)
{
    if (!m_owner)
        return;
    m_owner->SetText("levelSelection.mcMissionInfo.mcTextLocation.text", MenuText(m + 16, m_textStrings));
    m_owner->SetText("levelSelection.mcMissionInfo.mcTextBriefing.text", MenuText(m + 30, m_textStrings));
    m_owner->SetText("levelSelection.mcMissionInfo.mcTextMission.text", MenuText(m, m_textStrings));
    m_owner->GotoFrame(m_image, m, false);
}

void LevelSelectionMenu::GotFocus()
{
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->PlayMusic(6, true);
    lockLevels();
    m_movedFar = false;
    if (m_holder)
        m_holder->CreateTouchRects();
    // Starting as settled makes the first Update read the selector, set the Next button and go
    // idle, with no touch needed.
    m_state = kSettled;
    const int p = vyre->m_selectedMission;
    if (p >= 0 && p < kMissionCount) {
        SelectOption(p);
        ShowMission(p);
    }
    // A preselection outside the missions still names its number.
    SetTopText(p);
    // Keeps that first settling silent; sound 7 is for the ones that follow.
    m_firstSettleDone = false;
}

void LevelSelectionMenu::OnTouch(int x, int y, int rectId)
{
    // All three touch handlers react to rectangle 0 alone.
    if (rectId != 0)
        return;
    // Also halts a snap in progress, because Update moves the strip only while snapping.
    m_state = kDragging;
    m_carousel.Grab(x, y);
}

void LevelSelectionMenu::OnMoveTouch(int x, int y, int rectId)
{
    if (rectId != 0)
        return;
    if (std::abs(x - m_carousel.m_downX) > 10)
        m_movedFar = true;
    m_carousel.Drag(m_holder, x);
}

void LevelSelectionMenu::OnUnTouch(int x, int y, int rectId)
{
    if (rectId != 0)
        return;
    m_carousel.Release(x);
    m_state = kSnapping;
}

void LevelSelectionMenu::Update(int ms)
{
    VyreGame* vyre = VyreGame::GetInstance();
    // An interruption drops any drag or snap: the strip returns to the last known mission and the
    // state goes straight to idle, without the settling sound. Otherwise a drag whose release
    // never came would keep Next refused.
    if (m_interrupted) {
        m_interrupted = false;
        SelectOption(m_currentMission);
        m_state = kIdle;
    }
    vyre->PlayMusic(6, true);
    if (m_state == kSnapping) {
        // Snap is called once per update until it reports that the strip has arrived; the mission
        // is then read on the next update.
        if (m_carousel.Snap(m_holder))
            m_state = kSettled;
    } else if (m_state == kSettled) {
        const int m = getSelectedLevel();
        if (m != -1)
            m_currentMission = m;
        if (m_firstSettleDone)
            vyre->PlaySound(7, false);
        else
            m_firstSettleDone = true;
        // The strip stopped with no mission under the selector, so it goes back to snapping. The
        // texts and m_currentMission keep the last valid mission.
        if (m == -1) {
            m_state = kSnapping;
            return;
        }
        ShowMission(m);
        SetTopText(m);
        m_state = kIdle;
        if (m_owner) {
            // This only sets the button's look; OnFSCommand tests the lock again before it starts
            // anything.
            m_owner->GotoFrame(m_nextButton, IsMissionLocked(m) ? "disabled" : "idle", false);
            m_owner->SetText("levelSelection.btnNext.text", MenuText(211, m_menuStrings));
        }
    }
}

void LevelSelectionMenu::OnFSCommand(const char* command, const char* argument)
{
    if (command && std::strstr(command, "Next")) {
        const int m = getSelectedLevel();
        // While the strip moves, the selector may be passing over another mission than the one
        // displayed, so Next waits for idle.
        if (m != -1 && m_state == kIdle && !IsMissionLocked(m)) {
            VyreGame* vyre = VyreGame::GetInstance();
            // Must be set before PushMenu, because the briefing takes its texts and voice from
            // this field.
            vyre->m_currentMission = m;
            // The level loads the selected mission.
            vyre->m_selectedMission = m;
            CLevel* level = CLevel::GetInstance();
            level->m_multiplayer = false;
            level->m_multiplayerCount = 1;
            level->m_missionIndex = m;
            level->m_playerPlaneId = -1;
            if (m_owner)
                m_owner->PushMenu("levelBriefing");
            Hide();
        }
    }
    AbstractMenu::OnFSCommand(command, argument);
}

// --- briefing ------------------------------------------------------------------

size_t SWFBriefing::PrefixBytes(const std::string& text, int characters)
{
    // Counts UTF-8 characters so that the typed text is never cut inside one: bytes of the form
    // 10xxxxxx belong to the character before them. For "é1" (C3 A9 31), one character is 2 bytes
    // and two are 3. A count past the end gives the whole length.
    size_t at = 0;
    for (int n = 0; n < characters && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

int SWFBriefing::CharacterCount(const std::string& text)
{
    // Counts the bytes that start a character, so "é1" gives 2, in step with PrefixBytes.
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

void SWFBriefing::Create()
{
    VyreGame* vyre = VyreGame::GetInstance();
    m_menuStrings = vyre->m_menuStrings;
    m_textStrings = vyre->m_levelSelectionStrings;
    m_dialogueStrings = vyre->m_dialogStrings;
}

std::string SWFBriefing::ObjectivesOfMission(int mission, int dialogueStrings)
{
    std::string list;
    // The ids count up from 1 for each mission: mission 2 starts at OBJ_M03_0001. The first id not
    // in the table ends the list, so a gap in the numbers hides what follows, while an entry with
    // empty text is merely skipped. A mission without objectives gives an empty string.
    for (int k = 1; k < 100; ++k) {
        char id[32];
        std::snprintf(id, sizeof(id), "OBJ_M%02d_%04d", mission + 1, k);
        const int index = MenuStringManager::getStringID(id, dialogueStrings);
        if (index < 0)
            break;
        const char* text = MenuStringManager::getString(index, dialogueStrings);
        if (!text || !text[0])
            continue;
        if (!list.empty())
            list += '\n';
        list += "- ";
        list += text;
    }
    return list;
}

void SWFBriefing::GotFocus()
{
    VyreGame* vyre = VyreGame::GetInstance();
    const unsigned voice = unsigned(VoiceOfMission(vyre->m_currentMission));
    // The voice is marked as needed and the sounds refreshed before it is played; LostFocus takes
    // the mark away again.
    vyre->SetSoundNeeded(voice, true);
    vyre->RefreshSounds();
    vyre->PlaySound(voice, false);
    vyre->QueueSound(voice, 1, false, true);
    m_elapsed = 0;
    // With the last time at zero, the first Update sees all the time on the clock as elapsed, so
    // the first character normally appears at once.
    m_lastTime = 0;
}

void SWFBriefing::ShowTyped()
{
    if (m_owner)
        m_owner->SetText("levelBriefing.mcMissionBriefing.textBriefing.text",
                         m_briefing.substr(0, PrefixBytes(m_briefing, m_shown)).c_str());
}

void SWFBriefing::Show()
{
    AbstractMenu::Show();
    const int m = VyreGame::GetInstance()->m_currentMission;
    // The typed text comes from the menu table, mission 2 at string 237, while the name and
    // location below come from the level selection table.
    m_briefing = MenuText(m + 235, m_menuStrings);
    // After a Hide, m_shown is 0, so this also clears the text of the briefing shown before.
    ShowTyped();
    if (!m_owner)
        return;
    m_owner->SetText("levelBriefing.mcMissionBriefing.mcTextLocation.text", MenuText(m + 16, m_textStrings));
    m_owner->SetText("levelBriefing.mcMissionBriefing.mcTextMission.text", MenuText(m, m_textStrings));
    // Beside the typed text: the mission's map (a clip with a frame per
    // mission) and its objectives, when the movie has them.
    if (flash::character* map = m_owner->Find("levelBriefing.mcMissionBriefing.mcMap"))
        m_owner->GotoFrame(map, m, false);
    if (m_owner->Find("levelBriefing.mcMissionBriefing.mcObjectives.text"))
        m_owner->SetText("levelBriefing.mcMissionBriefing.mcObjectives.text",
                         ObjectivesOfMission(m, m_dialogueStrings).c_str());
    char top[160];
    // Mission 0 is numbered here as well, unlike in SetTopText.
    std::snprintf(top, sizeof(top), "%s %d", MenuText(14, m_textStrings), m + 1);
    m_owner->SetText("levelBriefing.topInfo.mcTopInfo.text", top);
}

void SWFBriefing::Update(int ms)
{
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->PlayMusic(0, true);
    const int voice = VoiceOfMission(vyre->m_currentMission);
    vyre->ResumeSound(unsigned(voice));
    // At most one character is added per update, and time beyond the delay is dropped, so a slow
    // frame rate slows the typing instead of making it jump. Once the text is complete, the clock
    // is no longer read.
    if (m_shown < CharacterCount(m_briefing)) {
        const unsigned now = engine::os::Timer::getRealTime();
        m_elapsed += now - m_lastTime;
        if (m_elapsed > kTypingDelay) {
            ++m_shown;
            ShowTyped();
            m_elapsed = 0;
        }
        m_lastTime = now;
    }
}

void SWFBriefing::LostFocus()
{
    VyreGame* vyre = VyreGame::GetInstance();
    const int voice = VoiceOfMission(vyre->m_currentMission);
    // A negative voice skips both steps. Stopping comes first, while the sound is still marked as
    // needed.
    if (voice >= 0 && vyre->GetSoundStatus(unsigned(voice)) == 0)
        vyre->StopSound(unsigned(voice));
    if (voice >= 0) {
        vyre->SetSoundNeeded(unsigned(voice), false);
        vyre->RefreshSounds();
    }
}

void SWFBriefing::Hide()
{
    AbstractMenu::Hide();
    // Makes the next Show type the text from its beginning; losing focus alone keeps what has been
    // typed.
    m_shown = 0;
}
