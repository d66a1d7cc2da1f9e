#pragma once
// The debriefing's holder ("VYREDebriefingMenu.swf"), owned by the debriefing
// state: the experience screen ("XPMenu") counts up the mission's air, ground
// and naval experience into the profile's bar; "Next" hurries the counting,
// then leaves for the front end.
#include "game/UI_SWF/SWFMenu.h"

class SWFXPMenu : public AbstractMenu
{
public:
    SWFXPMenu() : AbstractMenu("XPMenu") {}
    void Create() override;
    void GotFocus() override;
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;

    // The bar's frame (0 to 100) for an experience at a level; full at the last level.
    static int BarFrame(int level, int xp);
    int GetState() const { return m_state; }
    int GetDisplayedExperience() const { return m_displayed; }

private:
    void Text(const char* path, const char* text);
    void UpdateBar();
    void ShowCategory(int category);

    int m_state = 0;
    int m_category = 0;
    int m_wait = 0;
    bool m_fast = false;
    int m_displayed = 0;
    int m_target = 0;
    int m_level = 0;
    int m_kills[3] = {};
    int m_earned[3] = {};
    int m_counted[3] = {};
};

class SWFDebriefingMenu : public SWFMenu
{
public:
    void Init() override;
    void OnUnTouch(int x, int y, uintptr_t id) override;
};
