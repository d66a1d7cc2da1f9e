#pragma once
// The front end's achievements screen ("achievMenu"): the profile's 41
// achievements on 8 pages of up to seven hexagonal buttons ("btnAchiev1" to
// "btnAchiev7"), the selected one's title, description with its progress
// numbers, and reward. It only reads the achievements and statistics; the
// hive buttons are the movie's, kept weakly.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuStates.h"

#include "flash/character.h"

#include <string>

class AchievementsMenu : public AbstractMenu
{
public:
    static constexpr int kHiveCount = 7;
    static constexpr int kPageCount = 8;

    explicit AchievementsMenu(const char* name = frontendstate::achievMenu) : AbstractMenu(name) {}
    ~AchievementsMenu() override {}

    void Create() override {}
    void GotFocus() override;
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;
    virtual void UpdateButtonStates();
    void ResetHive();

    // The achievement a page's hive shows, or -1 when the page does not use it.
    static int AchievementOf(int page, int hive);
    static int DefaultHive(int page);
    // The selected achievement's description with its progress numbers.
    static std::string Description(int achievement);
    // Frame of a hive: its state, plus one when its achievement is unlocked.
    static int HiveFrame(int state, bool unlocked) { return state + (unlocked ? 1 : 0); }

    int GetPage() const { return m_page; }
    int GetSelectedHive() const { return m_lastHive; }

private:
    void SelectHive(int hive);

    int m_stringTable = -1;
    int m_page = 0;
    int m_lastHive = 1;
    int m_hiveStates[kHiveCount] = {};
    flash::weak_ptr<flash::character> m_hives[kHiveCount];
};
