#pragma once
// The debriefing's holder ("VYREDebriefingMenu.swf"), owned by the debriefing
// state, with its two screens in turn: the experience screen ("XPMenu") counts
// the mission's air, ground and naval experience and then the achievements of
// the mission into the profile's bar, showing each level gained; its "Next"
// hurries the counting, starts the achievement pages, and at the end opens the
// unlock screen ("levelUpMenu", SWFUnlockMenu.h) when the mission unlocked
// something, else leaves for the front end. Both screens only read the profile,
// the statistics and the achievements; the debriefing state changes them.
#include "game/UI_SWF/SWFMenu.h"
#include "game/UI_SWF/MenuStates.h"

class SWFXPMenu : public AbstractMenu
{
public:
    // Screen states; the sub-state says what is counted in kCounting.
    enum
    {
        kIdle = 0,
        kStart = 1,
        kCounting = 2,
        kLevelUp = 3,
        kWait = 4,
    };
    enum
    {
        kAir = 1,
        kGround = 2,
        kNaval = 3,
        kAchievements = 4,
    };
    static const int kSlots = 5;

    SWFXPMenu() : AbstractMenu(debriefstate::XPMenu) {}
    void Create() override;
    void GotFocus() override;
    void LostFocus() override;
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;

    // The bar's frame (0 to 100) for an experience at a level; full at the last level.
    static int BarFrame(int level, int xp);
    int GetState() const { return m_state; }
    int GetSubState() const { return m_subState; }
    int GetDisplayedExperience() const { return m_displayed; }
    int GetLevel() const { return m_level; }
    int GetAchievementPage() const { return m_achPage; }

private:
    // Keeps the previous pair; -1 keeps that part.
    void SetState(int state, int subState);
    // Waits, then goes back to the current state and sub-state.
    void Wait(int ms);
    void Text(const char* path, const char* text);
    void Visible(const char* path, bool visible);
    void UpdateBar();
    // One counting step of an item toward its total; true when it is done.
    bool CountStep(int& counted, int total);
    void CountCategory();
    void StartAchievements();
    void CountAchievement();
    void ShowAchievementSlot(int slot);

    int m_state = kIdle;
    int m_subState = 0;
    int m_prevState = kIdle;
    int m_prevSubState = 0;
    int m_time = 0;
    int m_waitStart = 0;
    int m_waitMs = 0;
    bool m_fast = false;
    int m_displayed = 0;
    int m_target = 0;
    int m_level = 0;
    int m_newLevel = 0;
    int m_kills[3] = {};
    int m_earned[3] = {};
    int m_counted[3] = {};
    int m_achCount = 0;
    int m_achIndex = 0;
    int m_achSlot = 0;
    int m_achPage = 0;
    int m_achCounted = 0;
    int m_achTotal = 0;
    bool m_achDone = false;
};

class SWFDebriefingMenu : public SWFMenu
{
public:
    void Init() override;
    void OnUnTouch(int x, int y, uintptr_t id) override;
};
