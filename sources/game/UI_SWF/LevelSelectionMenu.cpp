/*
 * Runs a mission selection screen: a carousel of missions, the texts and picture of the one under
 * the selector, and a Next button. Create looks up the movie's characters and must come before the
 * methods that use them. GotFocus shows the preselected mission; after that, touches drag the
 * strip and a release starts a snap. Update steps the snap, then refreshes texts and button once
 * it settles. OnFSCommand hands an unlocked mission to the game and the level, and opens the
 * briefing.
 */
#include "game/UI_SWF/LevelSelectionMenu.h"

#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/CUserProfile.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"
#include "strings/MenuStringManager.h"

#include "flash/character.h"
#include "menufx/FlashUtils.h"
#include "os/Timer.h"

#include "CSoundPackDef.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Without a profile, or for a number outside the missions, the answer is "not locked", so callers
// have to rule out -1 themselves.
bool LevelSelectionMenu::IsMissionLocked(int mission)
{
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    if (!profile || mission < 0 || mission >= GameDesign::kMissionCount)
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
    m_carousel.ForEachOption(m_owner, [&](flash::character* option, int mission) {
        // Frame 1 of the lock shows a locked mission, frame 0 an open one; an option without a
        // lock is left alone.
        if (flash::character* lock = m_owner->Find("mcLock", option))
            m_owner->GotoFrame(lock, profile && IsMissionLocked(mission) ? 1 : 0, false);
    });
}

int LevelSelectionMenu::getSelectedLevel()
{
    return m_carousel.OptionUnderSelector(m_owner, GameDesign::kMissionCount, true);
}

void LevelSelectionMenu::SelectOption(int mission)
{
    m_carousel.ShowOption(m_holder, mission);
    // Read back from the strip, so the stored mission is the one actually under the selector.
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
    // Numbered from one, as the briefing numbers it: counted from zero, the
    // title named the mission before the one selected (after a mission, the
    // one just flown). The first is "Mission 1" too, not "Training", which its
    // briefing never called it.
    char top[160];
    std::snprintf(top, sizeof(top), "%s %i\n", MenuText(14, m_textStrings), m + 1);
    m_owner->SetText("levelSelection.topInfo.mcTopInfo.text", top);
}

void LevelSelectionMenu::ShowMission(int m)
{
    if (!m_owner)
        return;
    // One table holds three runs of texts, each indexed by the mission: mission 2 reads entries
    // 18, 32 and 2. The mission is also the frame number of its picture.
    m_owner->SetText("levelSelection.mcMissionInfo.mcTextLocation.text", MenuText(m + 16, m_textStrings));
    m_owner->SetText("levelSelection.mcMissionInfo.mcTextBriefing.text", MenuText(m + 30, m_textStrings));
    m_owner->SetText("levelSelection.mcMissionInfo.mcTextMission.text", MenuText(m, m_textStrings));
    m_owner->GotoFrame(m_image, m, false);
}

void LevelSelectionMenu::GotFocus()
{
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->PlayMusic(musicrow::kTitle, true);
    lockLevels();
    m_movedFar = false;
    if (m_holder)
        m_holder->CreateTouchRects();
    // Starting as settled makes the next Update go through a full settle, which refreshes the
    // texts and the button.
    m_state = kSettled;
    const int p = vyre->m_selectedMission;
    if (p >= 0 && p < GameDesign::kMissionCount) {
        SelectOption(p);
        ShowMission(p);
    }
    // A preselection outside the missions still names its number.
    SetTopText(p);
    // The Next button as the first settle leaves it, so that the screen's first frame
    // shows it (its translation and whether the mission is locked) rather than the next.
    ShowNextButton(getSelectedLevel());
    // Makes that first settle silent, since no player's drag led to it.
    m_firstSettleDone = false;
}

void LevelSelectionMenu::ShowNextButton(int m)
{
    // With no mission under the selector (-1), the button stays as it was.
    if (!m_owner || m < 0)
        return;
    m_owner->GotoFrame(m_nextButton, IsMissionLocked(m) ? "disabled" : "idle", false);
    m_owner->SetText("levelSelection.btnNext.text", MenuText(211, m_menuStrings));
}

void LevelSelectionMenu::OnTouch(int x, int y, int rectId)
{
    if (rectId != 0)
        return;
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
    // The release does not pick the mission; Update does, after the snap has come to rest.
    m_state = kSnapping;
}

void LevelSelectionMenu::Update(int ms)
{
    VyreGame* vyre = VyreGame::GetInstance();
    // A drag or snap cut off by an interruption is dropped: the strip returns to the last mission
    // and goes idle, without a settle or its sound.
    if (m_interrupted) {
        m_interrupted = false;
        SelectOption(m_currentMission);
        m_state = kIdle;
    }
    vyre->PlayMusic(musicrow::kTitle, true);
    if (m_state == kSnapping) {
        if (m_carousel.Snap(m_holder))
            m_state = kSettled;
    } else if (m_state == kSettled) {
        const int m = getSelectedLevel();
        // Keeps the last valid mission while none is under the selector, so that an interruption
        // can return to it.
        if (m != -1)
            m_currentMission = m;
        if (m_firstSettleDone)
            vyre->PlaySound(soundrow::kMenuBrowse, false);
        else
            m_firstSettleDone = true;
        // Between options: snap again and leave the texts and button alone until a later settle
        // finds a mission.
        if (m == -1) {
            m_state = kSnapping;
            return;
        }
        ShowMission(m);
        SetTopText(m);
        m_state = kIdle;
        ShowNextButton(m);
    }
}

void LevelSelectionMenu::OnFSCommand(const char* command, const char* argument)
{
    if (command && std::strstr(command, "Next")) {
        const int m = getSelectedLevel();
        // Idle is required so that a press during a drag or snap, or before the settle has
        // refreshed the screen, starts nothing. The test for -1 is needed because
        // IsMissionLocked(-1) is false.
        if (m != -1 && m_state == kIdle && !IsMissionLocked(m)) {
            VyreGame* vyre = VyreGame::GetInstance();
            vyre->m_currentMission = m;
            // The level loads the selected mission.
            vyre->m_selectedMission = m;
            CLevel* level = CLevel::GetInstance();
            level->m_multiplayer = false;
            level->m_multiplayerCount = 1;
            level->m_missionIndex = m;
            level->m_playerPlaneId = -1;
            if (m_owner)
                m_owner->PushMenu(frontendstate::levelBriefing);
            Hide();
        }
    }
    // The base class gets each command, including the ones handled above.
    AbstractMenu::OnFSCommand(command, argument);
}
