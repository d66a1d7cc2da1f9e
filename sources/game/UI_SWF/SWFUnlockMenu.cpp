/*
 * Lists what a finished mission unlocked, one line at a time, and then unloads the level. GotFocus
 * resets the run and writes the titles, and Update moves through two nested states: m_state picks
 * the mission list, the level-up list or idle, and m_subState places the frame, shows an item and
 * waits. Missions come first if there are any, then Finish switches to the level-ups or to idle. A
 * "Next" command shortens the waits while the lists run; a second one, or one in idle, leaves.
 */
#include "game/UI_SWF/SWFUnlockMenu.h"

#include "GameStates/GSUnloadLevel.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Game_Design/UnlockingScheme.h"
#include "game/Levels/CLevel.h"
#include "game/Profiles/CProfileManager.h"
#include "game/VyreGame.h"
#include "menufx/FlashUtils.h"
#include "menufx/MenuFX.h"
#include "strings/MenuStringManager.h"

#include "flash/character.h"

#include "CSoundPackDef.h"

#include <cstdio>
#include <cstring>

namespace
{

const char* String(int id, int table)
{
    const char* text = MenuStringManager::getString(id, table);
    return text ? text : "";
}

const char* MenuString(int id)
{
    return String(id, VyreGame::GetInstance()->m_menuStrings);
}

const char* MissionName(int mission)
{
    if (mission < 0 || mission >= GameDesign::kMissionCount)
        return "";
    return String(mission, VyreGame::GetInstance()->m_levelSelectionStrings);
}

// An aircraft's name; the weapon-pack lines name aircraft 17 by a text of
// their own. An id outside the aircraft table names nothing.
const char* AircraftName(int plane, bool pack)
{
    if (plane < 0 || plane >= GameDesign::kAircraftCount)
        return "";
    VyreGame* vyre = VyreGame::GetInstance();
    if (pack && plane == 17)
        return String(230, vyre->m_dialogStrings);
    return String(PlayerPlanes[plane].nameStringId, vyre->m_levelSelectionStrings);
}

// The icon is the frame number that ShowItem later gives the slot's icon. A line longer than 255
// characters is cut.
SWFUnlockMenu::Item MakeItem(const char* name, int suffix, int icon)
{
    char text[256];
    std::snprintf(text, sizeof(text), "%s %s", name, MenuString(suffix));
    SWFUnlockMenu::Item item;
    item.text = text;
    item.icon = icon;
    return item;
}

const char* const kLevelUpSlot = "levelUpMenu.mcLvlUpUnlock%d";
const char* const kMissionSlot = "levelUpMenu.mcMissionUnlock%d";

} // namespace

// Builds the list anew from the profile's session lists: aircraft first with icon 0, then both
// weapon packs with icon 1. Finish also calls it just to learn whether there is anything to show.
std::vector<SWFUnlockMenu::Item> SWFUnlockMenu::LevelUpItems()
{
    std::vector<Item> items;
    const CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    if (!profile)
        return items;
    for (int plane : profile->m_sessionAircraft)
        items.push_back(MakeItem(AircraftName(plane, false), 652, 0));
    for (const std::vector<int32_t>* list : {&profile->m_sessionPack2, &profile->m_sessionPack3})
        for (int plane : *list)
            items.push_back(MakeItem(AircraftName(plane, true), 656, 1));
    return items;
}

std::vector<SWFUnlockMenu::Item> SWFUnlockMenu::MissionItems()
{
    std::vector<Item> items;
    const CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    if (!profile)
        return items;
    const int mission = VyreGame::GetInstance()->m_currentMission;
    // The next mission heads the list with its own icon: after mission 3 it is mission 4. The last
    // mission has no successor, and multiplayer names none.
    if (mission < GameDesign::kMissionCount - 1 && !CLevel::GetInstance()->m_multiplayer)
        items.push_back(MakeItem(MissionName(mission + 1), 652, 2));
    // These values are used as mission indices; MissionName gives an empty name for one out of
    // range.
    for (int unlocked : profile->m_sessionUnused)
        items.push_back(MakeItem(MissionName(unlocked), 652, 0));
    return items;
}

// Turns an absolute position into one relative to the parent by taking off the parent's
// translation: with the parent at (100, 50), a target of (130, 80) becomes (30, 30). The parent's
// scale and rotation are not considered. The character's own are kept, as only the translation of
// its matrix is replaced.
void SWFUnlockMenu::SetCharacterPosition(flash::character* character, const flash::point& position)
{
    if (!character)
        return;
    float parentX = 0.0f, parentY = 0.0f;
    if (flash::character* parent = character->get_parent()) {
        parentX = parent->get_matrix().m_[0][2];
        parentY = parent->get_matrix().m_[1][2];
    }
    flash::matrix m = character->get_matrix();
    m.m_[0][2] = position.m_x - parentX;
    m.m_[1][2] = position.m_y - parentY;
    character->set_matrix(m);
}

void SWFUnlockMenu::Text(const char* path, const char* text)
{
    if (m_owner)
        m_owner->SetText(path, text, false);
}

void SWFUnlockMenu::Visible(const char* path, bool visible)
{
    if (m_owner)
        m_owner->SetVisible(path, visible);
}

void SWFUnlockMenu::HideSlots(bool levelUps, bool missions)
{
    char path[64];
    for (int i = 0; i < kSlots; ++i) {
        std::snprintf(path, sizeof(path), kLevelUpSlot, i);
        if (levelUps)
            Visible(path, false);
        std::snprintf(path, sizeof(path), kMissionSlot, i);
        if (missions)
            Visible(path, false);
    }
}

void SWFUnlockMenu::Create()
{
    if (!m_owner)
        return;
    // Both places are read before Update moves a frame, since the level-up frame may later be put
    // at the mission frame's place.
    m_levelUpFramePosition = FlashUtils::GetAbsolutePosition(m_owner->Find("levelUpMenu.lvlUpFrame"));
    m_missionFramePosition = FlashUtils::GetAbsolutePosition(m_owner->Find("levelUpMenu.missionCompFrame"));
}

void SWFUnlockMenu::GotFocus()
{
    // Restores the full waits, which a "Next" in an earlier run may have shortened.
    m_itemMs = kItemMs;
    m_pageMs = kPageMs;
    m_done = false;
    m_state = kStart;
    m_subState = 0;
    m_time = 0;
    m_items.clear();
    HideSlots(true, true);
    VyreGame* vyre = VyreGame::GetInstance();
    const CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    Text("levelUpMenu.mcProfile.text", profile ? profile->m_name.c_str() : "");
    char text[256];
    if (CLevel::GetInstance()->m_multiplayer)
        std::snprintf(text, sizeof(text), "%s", MenuString(269));
    else
        std::snprintf(text, sizeof(text), "%s %s", MissionName(vyre->m_currentMission), MenuString(653));
    Text("levelUpMenu.mcOperationComp.text", text);
    const int level = UnlockingScheme::GetPlayerLevel(profile ? profile->m_experience : 0);
    // Levels count from 0 in the code and from 1 on screen, so level 0 is shown as 1.
    std::snprintf(text, sizeof(text), "%s %s %d", MenuString(654), MenuString(655), level + 1);
    Text("levelUpMenu.lvlUpFrame.text", text);
    Visible("levelUpMenu.lvlUpFrame", false);
    Visible("levelUpMenu.missionCompFrame", false);
}

// Sub-states of the two lists.
namespace
{
// kPlace runs once for a list, kShow and kItemWait once for an item, and kPageWait only when a
// full page has more items behind it.
enum
{
    kPlace = 0,
    kShow = 1,
    kItemWait = 2,
    kPageWait = 3,
};
}

// m_index counts through the whole list and m_slot through the page, so the first item of a second
// page goes to slot 0 again.
void SWFUnlockMenu::ShowItem()
{
    if (!m_owner || m_index >= int(m_items.size()))
        return;
    char path[64];
    char member[80];
    std::snprintf(path, sizeof(path), m_state == kMissions ? kMissionSlot : kLevelUpSlot, m_slot);
    Visible(path, true);
    std::snprintf(member, sizeof(member), "%s.text", path);
    Text(member, m_items[m_index].text.c_str());
    std::snprintf(member, sizeof(member), "%s.mcUnlockIcon", path);
    m_owner->GotoFrame(m_owner->Find(member), m_items[m_index].icon, false);
}

// Called when a list is empty or its last item has had its wait. The mission list's slots stay
// visible while the level-ups follow; in idle Update changes nothing more and the screen waits for
// "Next".
void SWFUnlockMenu::Finish()
{
    if (m_state == kMissions && !LevelUpItems().empty()) {
        Visible("levelUpMenu.lvlUpFrame", true);
        m_state = kLevelUps;
        m_subState = kPlace;
        return;
    }
    m_state = kIdle;
}

void SWFUnlockMenu::Leave()
{
    CLevel::GetInstance()->SetCheckpointID(-1);
    VyreGame::GetInstance()->SetNextState(new GSUnloadLevel());
}

void SWFUnlockMenu::Update(int ms)
{
    KeepMenuMusicPlaying();
    // A negative step is ignored, so m_time never runs backwards and the waits measured from it
    // stay valid.
    m_time += ms > 0 ? ms : 0;

    switch (m_state) {
    case kStart: {
        const CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
        if (!profile) {
            // Nothing to list without a profile.
            m_state = kIdle;
            // The state is already idle here, so the next Update does not request the unloading a
            // second time.
            Leave();
            return;
        }
        m_firstFrame = true;
        // Only this session list decides whether missions are shown; the next-mission line that
        // MissionItems adds does not open the list by itself.
        if (!profile->m_sessionUnused.empty()) {
            Visible("levelUpMenu.missionCompFrame", true);
            m_state = kMissions;
        } else {
            Visible("levelUpMenu.lvlUpFrame", true);
            m_state = kLevelUps;
        }
        // Placed in the frame it first shows in, not a frame later at the other place.
        m_subState = kPlace;
        break;
    }
    case kLevelUps:
    case kMissions:
        break;
    default:
        return;
    }

    switch (m_subState) {
    case kPlace:
        // The first list shown takes the upper place.
        if (m_state == kMissions) {
            if (m_owner)
                SetCharacterPosition(m_owner->Find("levelUpMenu.missionCompFrame"), m_missionFramePosition);
            m_items = MissionItems();
        } else {
            if (m_owner)
                SetCharacterPosition(m_owner->Find("levelUpMenu.lvlUpFrame"),
                                     m_firstFrame ? m_missionFramePosition : m_levelUpFramePosition);
            m_items = LevelUpItems();
        }
        // Cleared after the first placement, so level-ups that follow the missions go to their own
        // place and do not cover them.
        m_firstFrame = false;
        m_index = 0;
        m_slot = 0;
        if (m_items.empty()) {
            Finish();
            return;
        }
        m_subState = kShow;
        return;
    case kShow:
        ShowItem();
        m_waitStart = m_time;
        m_subState = kItemWait;
        return;
    case kItemWait:
        // The limit is read on each update, so a "Next" during the wait already shortens the
        // current one.
        if (m_time - m_waitStart < m_itemMs)
            return;
        // The end of the list is tested before the end of the page, so a last page that is exactly
        // full stays on screen without a page wait.
        if (++m_index >= int(m_items.size())) {
            Finish();
            return;
        }
        if (++m_slot >= kSlots) {
            m_waitStart = m_time;
            m_subState = kPageWait;
        } else {
            m_subState = kShow;
        }
        return;
    case kPageWait:
        if (m_time - m_waitStart < m_pageMs)
            return;
        // Clears only the running list's slots; those of the other list keep what they show.
        HideSlots(m_state == kLevelUps, m_state == kMissions);
        m_slot = 0;
        m_subState = kShow;
        return;
    default:
        return;
    }
}

void SWFUnlockMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command || std::strstr(command, "Next") == nullptr)
        return;
    VyreGame::GetInstance()->PlaySound(soundrow::kMenuSelect, false);
    // m_done means the lists were already hurried once. The first "Next" during a list only sets
    // the shorter waits, so the remaining items still appear; the second leaves even if some have
    // not been shown.
    if (m_state == kIdle || m_done) {
        Leave();
        return;
    }
    m_done = true;
    m_itemMs = kHurriedItemMs;
    m_pageMs = kHurriedPageMs;
}
