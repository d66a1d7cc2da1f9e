/*
 * Counts the experience of a mission into a level bar, then leads on to the unlock screen or out
 * of the level. SWFXPMenu is a state machine driven by Update: kStart takes the figures from the
 * statistics and the profile, kCounting adds points until an item is done, and kWait and kLevelUp
 * interrupt it and return to the pair of state and sub-state that SetState remembered. Taps arrive
 * through OnFSCommand and change the same fields between updates. GotFocus must run first, since
 * it sets kStart and the clock. SWFDebriefingMenu loads the movie and registers the screens.
 */
#include "game/UI_SWF/SWFDebriefingMenu.h"
#include "game/UI_SWF/SWFUnlockMenu.h"

#include <cstdint>

#include "GameStates/GSUnloadLevel.h"
#include "game/Game_Design/UnlockingScheme.h"
#include "game/Levels/CLevel.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Statistics.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"
#include "strings/MenuStringManager.h"

#include "CSoundPackDef.h"

#include <cstdio>
#include <cstring>

namespace
{

const char* MenuString(int id)
{
    const char* text = MenuStringManager::getString(id, VyreGame::GetInstance()->m_menuStrings);
    return text ? text : "";
}

// Indexed by sub-state minus kAir, so the order must stay that of kAir, kGround and kNaval, and
// that of the counters kStart copies.
const char* const kCategories[3] = {"mcKillAir", "mcKillGround", "mcKillNaval"};
// Points added by one Update whatever its milliseconds, so the frame rate sets the counting speed:
// 300 points take 60 updates and one more to finish.
const int kStep = 5;
const int kStartWaitMs = 500;
const int kCategoryWaitMs = 500;
const int kNavalFastWaitMs = 2000;
const int kAchievementWaitMs = 500;
const int kFastWaitMs = 50;

int Threshold(int level)
{
    return UnlockingScheme::LevelUpUnlocks[level].experience;
}

} // namespace

void SWFXPMenu::Text(const char* path, const char* text)
{
    if (m_owner)
        m_owner->SetText(path, text, false);
}

void SWFXPMenu::Visible(const char* path, bool visible)
{
    if (m_owner)
        m_owner->SetVisible(path, visible);
}

// Only one pair is remembered, and every call overwrites it. Code that wants to come back to a new
// pair must therefore set it first and then call Wait, as CountCategory does.
void SWFXPMenu::SetState(int state, int subState)
{
    m_prevState = m_state;
    m_prevSubState = m_subState;
    if (state != -1)
        m_state = state;
    if (subState != -1)
        m_subState = subState;
}

// Must not be called while already in kWait: the remembered pair would then be kWait itself, and
// the wait would end in another wait.
void SWFXPMenu::Wait(int ms)
{
    m_waitMs = ms;
    m_waitStart = m_time;
    SetState(kWait, -1);
}

int SWFXPMenu::BarFrame(int level, int xp)
{
    using namespace UnlockingScheme;
    // The last level has no next threshold: its bar stays full.
    if (level < 0 || level >= kLevelCount - 1)
        return 100;
    // With thresholds of 1000 and 3000, 1500 points give 500 * 100 / 2000, frame 25. Points
    // outside the level are clamped, so the bar stays at 100 until Update raises the level.
    const int low = LevelUpUnlocks[level].experience;
    const int span = LevelUpUnlocks[level + 1].experience - low;
    if (span <= 0)
        return 100;
    const int frame = (xp - low) * 100 / span;
    return frame < 0 ? 0 : (frame > 100 ? 100 : frame);
}

void SWFXPMenu::Create()
{
    Text("XPMenu.mcKillAir.text", MenuString(643));
    Text("XPMenu.mcKillGround.text", MenuString(644));
    Text("XPMenu.mcKillNaval.text", MenuString(645));
    Text("XPMenu.mcTitle.text", MenuString(544));
}

void SWFXPMenu::GotFocus()
{
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->PlayMusic(musicrow::kMissionCompleted, false);
    vyre->SetSoundNeeded(soundrow::kXpCount, true);
    vyre->SetSoundNeeded(soundrow::kXpCountEnd, true);
    vyre->RefreshSounds();
    m_fast = false;
    m_time = 0;
    m_state = kStart;
    m_subState = 0;
    m_waitStart = 0;
    m_waitMs = kStartWaitMs;
    if (!m_owner)
        return;
    char path[64];
    for (const char* category : kCategories) {
        std::snprintf(path, sizeof(path), "XPMenu.%s", category);
        Visible(path, false);
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        std::snprintf(path, sizeof(path), "XPMenu.mcAchievement%d", slot);
        Visible(path, false);
    }
    // The achievement pages share the kills' place on the board.
    Visible("XPMenu.mcKillsFrame", true);
    Visible("XPMenu.mcAchFrame", false);
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    Text("XPMenu.mcProfile.text", profile ? profile->m_name.c_str() : "");
    if (CLevel::GetInstance()->m_multiplayer) {
        Text("XPMenu.mcMissionName.text", MenuString(269));
    } else {
        const char* name = MenuStringManager::getString(vyre->m_currentMission, vyre->m_levelSelectionStrings);
        Text("XPMenu.mcMissionName.text", name ? name : "");
    }
}

void SWFXPMenu::LostFocus()
{
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->SetSoundNeeded(soundrow::kXpCount, false);
    vyre->SetSoundNeeded(soundrow::kXpCountEnd, false);
    vyre->RefreshSounds();
}

void SWFXPMenu::UpdateBar()
{
    if (m_owner)
        m_owner->GotoFrame(m_owner->Find("XPMenu.mcXPBar"), BarFrame(m_level, m_displayed), false);
    engine::core::stringc number;
    MenuStringManager::GetFormatedText(number, m_displayed);
    char text[96];
    std::snprintf(text, sizeof(text), "%s %s", number.c_str(), MenuString(651));
    Text("XPMenu.mcXPPoints.text", text);
}

// Moves the item's count and the bar's points by the same amount, which keeps the two in step. Of
// 12 points it adds 5, 5 and then 2 and reports done; a total of 10 needs a third call that adds
// nothing. When hurried, everything left is added at once and the same call reports done.
bool SWFXPMenu::CountStep(int& counted, int total)
{
    VyreGame* vyre = VyreGame::GetInstance();
    if (m_fast) {
        m_displayed += total - counted;
        counted = total;
    }
    const int left = total - counted;
    if (left >= kStep) {
        counted += kStep;
        m_displayed += kStep;
        // Status 0 is taken as still sounding: the sound is not started again over itself here,
        // and at the end it is stopped before the closing one plays.
        if (vyre->GetSoundStatus(soundrow::kXpCount) != 0)
            vyre->PlaySound(soundrow::kXpCount, true);
        return false;
    }
    counted = total;
    m_displayed += left;
    if (vyre->GetSoundStatus(soundrow::kXpCount) == 0) {
        vyre->StopSound(soundrow::kXpCount);
        vyre->PlaySound(soundrow::kXpCountEnd, false);
    }
    return true;
}

void SWFXPMenu::CountCategory()
{
    const int c = m_subState - kAir;
    char path[64];
    char text[96];
    std::snprintf(path, sizeof(path), "XPMenu.%s", kCategories[c]);
    Visible(path, true);
    const bool done = CountStep(m_counted[c], m_earned[c]);
    std::snprintf(path, sizeof(path), "XPMenu.%s.mcCount.text", kCategories[c]);
    std::snprintf(text, sizeof(text), "%d", m_kills[c]);
    Text(path, text);
    engine::core::stringc number;
    MenuStringManager::GetFormatedText(number, m_counted[c]);
    std::snprintf(path, sizeof(path), "XPMenu.%s.mcXP.text", kCategories[c]);
    std::snprintf(text, sizeof(text), "+%s %s", number.c_str(), MenuString(651));
    Text(path, text);
    if (!done)
        return;
    if (m_subState < kNaval) {
        // The next category is set before Wait so that it becomes the remembered pair: after air,
        // the wait keeps kCounting with kGround and returns to it.
        SetState(kCounting, m_subState + 1);
        Wait(m_fast ? kFastWaitMs : kCategoryWaitMs);
        return;
    }
    // The naval count ends the kills; the screen waits for "Next". After a
    // hurried count a pause keeps a second tap from skipping the results.
    SetState(kIdle, kNaval);
    if (m_fast) {
        m_fast = false;
        Wait(kNavalFastWaitMs);
    }
}

void SWFXPMenu::ShowAchievementSlot(int slot)
{
    char path[64];
    std::snprintf(path, sizeof(path), "XPMenu.mcAchievement%d", slot);
    Visible(path, true);
}

// Both callers check that the mission has achievements; with an empty list the first
// CountAchievement would go straight to kIdle.
void SWFXPMenu::StartAchievements()
{
    SetState(kCounting, kAchievements);
    const std::vector<Achievement>& list = AchievementsManager::GetInstance()->m_missionAchievements;
    m_achCount = int(list.size());
    m_achIndex = 0;
    m_achSlot = 0;
    m_achPage = 0;
    m_achCounted = 0;
    m_achTotal = m_achCount > 0 ? list[0].xp : 0;
    m_achDone = false;
    Text("XPMenu.boardIn.mcAchFrame.mcTitle.text", MenuString(649));
    Visible("XPMenu.mcKillsFrame", false);
    Visible("XPMenu.mcAchFrame", true);
    ShowAchievementSlot(0);
}

// Works on one achievement over several updates: CountStep until it is done, then m_achDone and a
// wait, and the first call after the wait moves to the next one. Moving on only then keeps the
// finished slot on screen for the pause, also after the last achievement, where the move leads to
// kIdle.
void SWFXPMenu::CountAchievement()
{
    const std::vector<Achievement>& list = AchievementsManager::GetInstance()->m_missionAchievements;
    m_achCount = int(list.size());
    if (m_achDone) {
        // The wait after an achievement has passed: the next one takes the next slot.
        m_achDone = false;
        if (++m_achIndex >= m_achCount) {
            SetState(kIdle, -1);
            return;
        }
        m_achCounted = 0;
        m_achTotal = list[m_achIndex].xp;
        // Five slots make a page. The sixth achievement takes slot 0 again on page 1, and slots 1
        // to 4 are hidden until their turn comes.
        if (++m_achSlot >= kSlots) {
            m_achSlot = 0;
            ++m_achPage;
            char path[64];
            for (int slot = 1; slot < kSlots; ++slot) {
                std::snprintf(path, sizeof(path), "XPMenu.mcAchievement%d", slot);
                Visible(path, false);
            }
        }
        ShowAchievementSlot(m_achSlot);
    }
    if (m_achIndex >= m_achCount) {
        SetState(kIdle, -1);
        return;
    }
    const bool done = CountStep(m_achCounted, m_achTotal);
    char path[64];
    char text[96];
    text[0] = '\0';
    if (m_achCounted != 0) {
        engine::core::stringc number;
        MenuStringManager::GetFormatedText(number, m_achCounted);
        std::snprintf(text, sizeof(text), "+%s %s", number.c_str(), MenuString(651));
    }
    std::snprintf(path, sizeof(path), "XPMenu.mcAchievement%d.mcXP.text", m_achSlot);
    Text(path, text);
    std::snprintf(path, sizeof(path), "XPMenu.mcAchievement%d.mcName.text", m_achSlot);
    Text(path, MenuString(list[m_achIndex].titleId));
    if (!done)
        return;
    m_achDone = true;
    Wait(m_fast ? kFastWaitMs : kAchievementWaitMs);
}

void SWFXPMenu::Update(int ms)
{
    KeepMenuMusicPlaying();
    m_time += ms > 0 ? ms : 0;

    // Passing the next threshold shows the level-up first; one level at a time,
    // so a jump over two thresholds shows both.
    if ((m_state == kCounting || m_state == kIdle) && m_level < UnlockingScheme::kLevelCount - 1 &&
        m_displayed > Threshold(m_level + 1) && m_subState != 0) {
        // kWait is left out of the test above, because entering kLevelUp would overwrite the pair
        // the wait returns to.
        ++m_level;
        SetState(kLevelUp, -1);
        if (m_owner)
            m_owner->PlayAnim("XPMenu.mcLevel", "show");
        return;
    }

    switch (m_state) {
    case kStart: {
        if (m_time - m_waitStart < m_waitMs)
            return;
        const Statistics* stats = Statistics::GetInstance();
        for (int i = 0; i < 3; ++i) {
            m_kills[i] = stats->m_missionCounters[i];
            m_earned[i] = stats->m_missionCounters[3 + i];
            m_counted[i] = 0;
        }
        CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
        m_displayed = profile ? profile->m_experienceBefore : 0;
        m_target = profile ? profile->m_experience : 0;
        m_achCount = int(AchievementsManager::GetInstance()->m_missionAchievements.size());
        // Experience the mission gave besides its kills and achievements (the
        // end-level cheat's) is on the bar from the start: the count then ends
        // at the profile's experience and level, as the unlock screen shows
        // them (it ended short, and "Level 1" was followed by "Level up! Level 12").
        int64_t counted = int64_t(m_displayed);
        for (int i = 0; i < 3; ++i)
            counted += m_earned[i];
        for (const Achievement& a : AchievementsManager::GetInstance()->m_missionAchievements)
            counted += a.xp;
        // For example 1000 before, 5600 now, 500 from kills and 100 from achievements: 1600 is
        // accounted for, so the bar starts at 1000 + 4000 = 5000. A sum above the target changes
        // nothing here and is cut by the clamp in kCounting.
        if (counted < m_target)
            m_displayed += int(m_target - counted);
        m_level = UnlockingScheme::GetPlayerLevel(m_displayed);
        m_newLevel = UnlockingScheme::GetPlayerLevel(m_target);
        // Multiplayer counts no kills: it goes to the achievements, or out of the level when there
        // are none.
        if (CLevel::GetInstance()->m_multiplayer) {
            if (m_achCount == 0) {
                VyreGame::GetInstance()->SetNextState(new GSUnloadLevel());
                SetState(kIdle, -1);
            } else {
                StartAchievements();
            }
        } else {
            SetState(kCounting, kAir);
        }
        char text[96];
        std::snprintf(text, sizeof(text), "%s %d", MenuString(647), m_level + 1);
        Text("XPMenu.mcLevel.text", text);
        UpdateBar();
        return;
    }
    case kCounting:
        if (m_displayed >= m_target)
            m_displayed = m_target;
        if (m_subState >= kAir && m_subState <= kNaval)
            CountCategory();
        else if (m_subState == kAchievements)
            CountAchievement();
        if (m_displayed >= m_target)
            m_displayed = m_target;
        UpdateBar();
        return;
    // Lasts one update: it writes the new level, numbered from 1 on screen, empties the bar and
    // returns to the interrupted pair. When that is kCounting, the next update fills the bar for
    // the new level.
    case kLevelUp: {
        char text[96];
        std::snprintf(text, sizeof(text), "%s %d", MenuString(655), m_level + 1);
        Text("XPMenu.mcLevel.text", text);
        if (m_owner)
            m_owner->GotoFrame(m_owner->Find("XPMenu.mcXPBar"), 0, false);
        SetState(m_prevState, m_prevSubState);
        return;
    }
    case kWait:
        if (m_time - m_waitStart < m_waitMs)
            return;
        if (m_subState == kAchievements) {
            Visible("XPMenu.mcKillsFrame", false);
            Visible("XPMenu.mcAchFrame", true);
            ShowAchievementSlot(0);
        }
        SetState(m_prevState, m_prevSubState);
        return;
    default:
        return;
    }
}

void SWFXPMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command || std::strstr(command, "Next") == nullptr)
        return;
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->PlaySound(soundrow::kMenuSelect, false);
    m_achCount = int(AchievementsManager::GetInstance()->m_missionAchievements.size());
    if (m_subState == kNaval && m_achCount > 0) {
        // The naval count is finished at once, so that the bar keeps every point.
        m_displayed += m_earned[2] - m_counted[2];
        // With 120 earned and 45 counted, the line above adds the missing 75. In the wait before
        // the naval count the sub-state is already kNaval, so a tap there adds all 120.
        m_counted[2] = m_earned[2];
        StartAchievements();
        return;
    }
    // A tap during achievements that are already hurried passes this test and is dropped by the
    // next one.
    if (m_state != kIdle && !(m_fast && m_subState == kAchievements)) {
        m_fast = true;
        // The wait keeps its start time, so 200 ms into a 500 ms wait the shorter limit has
        // already passed and the next Update ends it.
        if (m_state == kWait)
            m_waitMs = kFastWaitMs;
        return;
    }
    if (m_state != kIdle)
        return;
    // The unlock screen lists what opened; with nothing opened the front end follows.
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    // A missing profile counts as something to show. The unlock screen opens only if the owner
    // also has that state; otherwise the level is unloaded.
    const bool unlocks = !profile || !profile->m_sessionAircraft.empty() || !profile->m_sessionPack2.empty() ||
                         !profile->m_sessionPack3.empty() || !profile->m_sessionUnused.empty();
    if (unlocks && m_owner && m_owner->GetState(debriefstate::levelUpMenu)) {
        m_owner->PushMenu(debriefstate::levelUpMenu);
        Hide();
    } else {
        vyre->SetNextState(new GSUnloadLevel());
    }
}

// A second call does nothing, so one movie and one set of screens are made. The string table is
// set before ProcessLocalization runs.
void SWFDebriefingMenu::Init()
{
    if (m_pMenuFX)
        return;
    m_pMenuFX = new MenuFX();
    LoadMovie("VYREDebriefingMenu.swf");
    m_stringTable = VyreGame::GetInstance()->m_menuStrings;
    ProcessLocalization();
    AddStates({new SWFUnlockMenu(), new SWFXPMenu()});
}

void SWFDebriefingMenu::OnUnTouch(int x, int y, uintptr_t id)
{
    SWFMenu::OnUnTouch(x, y, id);
    // Without the movie a tap leaves for the front end.
    if (!m_pMenuFX || !m_pMenuFX->GetFlashRoot())
        VyreGame::GetInstance()->SetNextState(new GSUnloadLevel());
}
