#include "game/UI_SWF/SWFDebriefingMenu.h"

#include "GameStates/GSUnloadLevel.h"
#include "game/Game_Design/UnlockingScheme.h"
#include "game/Levels/CLevel.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Tracking/Statistics.h"
#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"

#include <cstdio>
#include <cstring>

namespace {

const char* MenuString(int id)
{
    const char* text = MenuStringManager::getString(id, VyreGame::GetInstance()->m_menuStrings);
    return text ? text : "";
}

const char* const kCategories[3] = {"mcKillAir", "mcKillGround", "mcKillNaval"};
const int kStep = 5;
const int kCategoryWaitMs = 500;

} // namespace

void SWFXPMenu::Text(const char* path, const char* text)
{
    if (m_owner)
        m_owner->SetText(path, text, false);
}

int SWFXPMenu::BarFrame(int level, int xp)
{
    using namespace UnlockingScheme;
    // The last level has no next threshold: its bar stays full.
    if (level < 0 || level >= kLevelCount - 1)
        return 100;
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
    m_fast = false;
    m_state = 1;
    m_wait = kCategoryWaitMs;
    if (!m_owner)
        return;
    for (const char* category : kCategories) {
        char path[64];
        std::snprintf(path, sizeof(path), "XPMenu.%s", category);
        m_owner->SetVisible(path, false);
    }
    m_owner->SetVisible("XPMenu.mcAchFrame", false);
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    Text("XPMenu.mcProfile.text", profile ? profile->m_name.c_str() : "");
    char mission[64];
    if (CLevel::GetInstance()->m_multiplayer)
        std::snprintf(mission, sizeof(mission), "%s", MenuString(269));
    else
        std::snprintf(mission, sizeof(mission), "Mission %d", VyreGame::GetInstance()->m_currentMission + 1);
    Text("XPMenu.mcMissionName.text", mission);
}

void SWFXPMenu::ShowCategory(int category)
{
    char path[64];
    char text[64];
    std::snprintf(path, sizeof(path), "XPMenu.%s", kCategories[category]);
    if (m_owner)
        m_owner->SetVisible(path, true);
    std::snprintf(path, sizeof(path), "XPMenu.%s.mcCount.text", kCategories[category]);
    std::snprintf(text, sizeof(text), "%d", m_kills[category]);
    Text(path, text);
    engine::core::stringc number;
    MenuStringManager::GetFormatedText(number, m_counted[category]);
    std::snprintf(path, sizeof(path), "XPMenu.%s.mcXP.text", kCategories[category]);
    std::snprintf(text, sizeof(text), "+%s %s", number.c_str(), MenuString(651));
    Text(path, text);
}

void SWFXPMenu::UpdateBar()
{
    m_level = UnlockingScheme::GetPlayerLevel(m_displayed);
    if (m_owner)
        m_owner->GotoFrame(m_owner->Find("XPMenu.mcXPBar"), BarFrame(m_level, m_displayed), false);
    engine::core::stringc number;
    MenuStringManager::GetFormatedText(number, m_displayed);
    char text[96];
    std::snprintf(text, sizeof(text), "%s %s", number.c_str(), MenuString(651));
    Text("XPMenu.mcXPPoints.text", text);
    std::snprintf(text, sizeof(text), "%s %d", MenuString(647), m_level + 1);
    Text("XPMenu.mcLevel.text", text);
}

void SWFXPMenu::Update(int ms)
{
    if (m_state == 1) {
        m_wait -= ms;
        if (m_wait > 0)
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
        m_category = 0;
        m_state = 2;
        UpdateBar();
        ShowCategory(0);
        return;
    }
    if (m_state != 2)
        return;
    if (m_wait > 0) {
        m_wait -= ms;
        return;
    }
    const int c = m_category;
    int left = m_earned[c] - m_counted[c];
    const int step = m_fast ? left : (left < kStep ? left : kStep);
    m_counted[c] += step;
    m_displayed += step;
    if (m_displayed > m_target)
        m_displayed = m_target;
    left -= step;
    ShowCategory(c);
    UpdateBar();
    if (left > 0)
        return;
    if (++m_category >= 3) {
        m_displayed = m_target;
        UpdateBar();
        m_state = 0;
        return;
    }
    m_wait = m_fast ? 0 : kCategoryWaitMs;
    ShowCategory(m_category);
}

void SWFXPMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command || std::strstr(command, "Next") == nullptr)
        return;
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->PlaySound(9, false);
    if (m_state != 0 && !m_fast) {
        m_fast = true;
        m_wait = 0;
        return;
    }
    if (m_state == 0)
        vyre->SetNextState(new GSUnloadLevel());
}

void SWFDebriefingMenu::Init()
{
    if (m_pMenuFX)
        return;
    m_pMenuFX = new MenuFX();
    m_pMenuFX->Load("VYREDebriefingMenu.swf");
    m_stringTable = VyreGame::GetInstance()->m_menuStrings;
    ProcessLocalization();
    // PENDING(menus): the unlock screen's lists.
    AddStates({new AbstractMenu("levelUpMenu"), new SWFXPMenu()});
}

void SWFDebriefingMenu::OnUnTouch(int x, int y, uintptr_t id)
{
    SWFMenu::OnUnTouch(x, y, id);
    // Without the movie a tap leaves for the front end.
    if (!m_pMenuFX || !m_pMenuFX->GetFlashRoot())
        VyreGame::GetInstance()->SetNextState(new GSUnloadLevel());
}
