#pragma once
// The debriefing's unlock screen ("levelUpMenu"), shown after the experience
// screen when the mission opened something: the missions unlocked (with the
// next mission first) in the "missionCompFrame" slots, then the aircraft and
// weapon packs of the levels gained in the "lvlUpFrame" slots, four to a page,
// one item after another. "Next" hurries the listing, then leaves for the front
// end. It only reads the profile's session unlock lists; the debriefing state
// fills and clears them.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuStates.h"

#include "flash/types.h"

#include <string>
#include <vector>

class SWFUnlockMenu : public AbstractMenu
{
public:
    enum
    {
        kIdle = 0,
        kStart = 1,
        kLevelUps = 2,
        kMissions = 3,
    };
    static const int kSlots = 4;
    static const int kItemMs = 500;
    static const int kPageMs = 1500;
    static const int kHurriedItemMs = 100;
    static const int kHurriedPageMs = 500;

    // One line of a list: its text and the icon's frame (0 aircraft or mission,
    // 1 weapon pack, 2 the next mission).
    struct Item
    {
        std::string text;
        int icon = 0;
    };

    SWFUnlockMenu() : AbstractMenu(debriefstate::levelUpMenu) {}
    void Create() override;
    void GotFocus() override;
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;

    // Puts the character at an absolute position in twips, relative to its
    // parent's own translation.
    static void SetCharacterPosition(flash::character* character, const flash::point& position);

    int GetState() const { return m_state; }
    bool IsHurried() const { return m_done; }
    const std::vector<Item>& GetItems() const { return m_items; }

    // The lists as the screen shows them, from the current profile.
    static std::vector<Item> LevelUpItems();
    static std::vector<Item> MissionItems();

private:
    void Text(const char* path, const char* text);
    void Visible(const char* path, bool visible);
    void HideSlots(bool levelUps, bool missions);
    void ShowItem();
    void Finish();
    void Leave();

    int m_state = kIdle;
    int m_subState = 0;
    int m_time = 0;
    int m_waitStart = 0;
    int m_itemMs = kItemMs;
    int m_pageMs = kPageMs;
    bool m_done = false;
    bool m_firstFrame = false;
    int m_index = 0;
    int m_slot = 0;
    std::vector<Item> m_items;
    flash::point m_levelUpFramePosition;
    flash::point m_missionFramePosition;
};
