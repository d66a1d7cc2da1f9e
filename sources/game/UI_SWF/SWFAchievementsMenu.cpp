/*
 * Shows the achievements page by page from a fixed table that maps a page and a hive to an
 * achievement. The state is the page number, one state per hive and the last selected hive;
 * OnFSCommand changes these and then has UpdateButtonStates redraw the whole page from them.
 * GotFocus looks up the hive clips, selects the first page's default hive and draws through the
 * same command path. Description builds the selected achievement's text by putting progress
 * numbers in place of its '#' marks.
 */
#include "game/UI_SWF/SWFAchievementsMenu.h"

#include "game/CSettings.h"
#include "game/Game_Design/UnlockingScheme.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/CUserProfile.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Statistics.h"
#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"

#include "CSoundPackDef.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

// One row per page. The arrays run in parallel by hive index, so on the first page hive 0 shows
// achievement 40 under the label "G6".
struct Page
{
    int title;
    // Achievement of each hive, -1 for a hidden hive.
    int achievements[AchievementsMenu::kHiveCount];
    // Label prefix and number of each used hive's label.
    const char* prefix[AchievementsMenu::kHiveCount];
    int label[AchievementsMenu::kHiveCount];
    // Must name a hive the page uses; a hidden one would leave the page without a title and
    // description.
    int defaultHive;
};

// Achievements 0 to 40 appear once each. The three pages with title 3 form one group, and their
// labels run on from S1 to S15.
const Page kPages[AchievementsMenu::kPageCount] = {
    {5, {40, 35, 36, 37, 38, 39, -1}, {"G", "G", "G", "G", "G", "G", ""}, {6, 1, 2, 3, 4, 5, 0}, 1},
    {0, {-1, 0, 1, 2, 3, 4, -1}, {"", "T", "T", "T", "T", "T", ""}, {0, 1, 2, 3, 4, 5, 0}, 1},
    {1, {-1, 5, 6, 7, 8, 9, -1}, {"", "F", "F", "F", "F", "F", ""}, {0, 1, 2, 3, 4, 5, 0}, 1},
    {2, {-1, 10, 11, 12, 13, 14, -1}, {"", "W", "W", "W", "W", "W", ""}, {0, 1, 2, 3, 4, 5, 0}, 1},
    {3, {15, 16, 17, 18, 19, 20, 21}, {"S", "S", "S", "S", "S", "S", "S"}, {1, 2, 3, 4, 5, 6, 7}, 0},
    {3, {22, 23, 24, 25, 26, 27, 28}, {"S", "S", "S", "S", "S", "S", "S"}, {8, 9, 10, 11, 12, 13, 14}, 0},
    {3, {-1, -1, -1, 29, -1, -1, -1}, {"", "", "", "S", "", "", ""}, {0, 0, 0, 15, 0, 0, 0}, 3},
    {4, {-1, 30, 31, 32, 33, 34, -1}, {"", "P", "P", "P", "P", "P", ""}, {0, 1, 2, 3, 4, 5, 0}, 1},
};

int MenuStrings()
{
    VyreGame* game = VyreGame::GetInstance();
    return game ? game->m_menuStrings : -1;
}

std::string MenuString(int index)
{
    const char* text = MenuStringManager::getString(index, MenuStrings());
    return text ? text : "";
}

int UnlockedIn(int first, int last)
{
    const AchievementsManager* manager = AchievementsManager::GetInstance();
    int count = 0;
    for (int i = first; i <= last; ++i)
        count += manager->m_achievements[i].unlocked ? 1 : 0;
    return count;
}

// 1 to 40 from the profile's experience.
int PlayerLevel()
{
    // Without a profile the experience counts as 0. The scheme's levels start at 0, hence the
    // added 1.
    const CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    return 1 + UnlockingScheme::GetPlayerLevel(profile ? profile->m_experience : 0);
}

// Uses up one '#' per call, so repeated calls fill a text from left to right. A text without a
// mark stays as it is and gives false.
bool ReplaceFirst(std::string& text, int number)
{
    const size_t at = text.find('#');
    if (at == std::string::npos)
        return false;
    text.replace(at, 1, std::to_string(number));
    return true;
}

// Fills from the right. After ReplaceFirst has used a text's single '#', this changes nothing.
bool ReplaceLast(std::string& text, int number)
{
    const size_t at = text.rfind('#');
    if (at == std::string::npos)
        return false;
    text.replace(at, 1, std::to_string(number));
    return true;
}

} // namespace

int AchievementsMenu::AchievementOf(int page, int hive)
{
    if (page < 0 || page >= kPageCount || hive < 0 || hive >= kHiveCount)
        return -1;
    return kPages[page].achievements[hive];
}

int AchievementsMenu::DefaultHive(int page)
{
    return page >= 0 && page < kPageCount ? kPages[page].defaultHive : 1;
}

std::string AchievementsMenu::Description(int achievement)
{
    if (achievement < 0 || achievement >= AchievementsManager::kCount)
        return std::string();
    const Achievement& record = AchievementsManager::GetInstance()->m_achievements[achievement];
    std::string text = MenuString(record.descriptionId);
    // Achievements 15 to 28 have no second line; the others get their detail text, which may hold
    // '#' marks too, so it is added before the numbers go in.
    if (achievement < 15 || achievement > 28)
        text += "\n" + MenuString(record.detailId);
    const Statistics* stats = Statistics::GetInstance();
    // Most counters are capped, so that 37 missiles evaded still read as 10. Achievements without
    // a case keep their text unfilled.
    switch (achievement) {
    case 0:
        ReplaceFirst(text, std::min(stats->m_missilesEvaded, 10));
        break;
    case 2:
        ReplaceFirst(text, std::min(stats->m_missilesEvadedByFlare, 10));
        break;
    case 5:
        ReplaceFirst(text, AchievementsManager::GetInstance()->GetPlanesTested());
        break;
    case 7:
        ReplaceFirst(text, int(std::min<uint32_t>(stats->m_afterburnerTime / 1000, 1200)));
        break;
    case 9: {
        // The cap applies to miles, before the conversion: in ES and FR the highest number shown
        // is 20000 * 1.6 = 32000.
        int miles = int(std::min(stats->GetMilesFlown(), 20000.0f));
        const char* language = CSettings::GetInstance()->GetLanguage();
        if (std::strcmp(language, "ES") == 0 || std::strcmp(language, "FR") == 0)
            miles = int(float(miles) * 1.6f);
        ReplaceFirst(text, miles);
        break;
    }
    case 10:
        ReplaceFirst(text, std::min(stats->m_destroyedTargets[0], 250));
        break;
    case 14:
        // Each kind takes the next '#', so the text must list its targets in the order of the
        // kinds. Kind 0 is left out here and belongs to achievement 10.
        for (int kind = 1; kind < Statistics::kKillKinds; ++kind)
            ReplaceFirst(text, std::min(stats->m_destroyedTargets[kind], 100));
        break;
    case 29:
        ReplaceFirst(text, AchievementsManager::GetInstance()->GetPerfectMissions());
        break;
    case 33:
        ReplaceFirst(text, std::min(stats->m_leaderCounter, 10));
        break;
    case 34:
        ReplaceFirst(text, std::min(stats->m_conquerorCounter, 100));
        break;
    case 35:
        ReplaceFirst(text, UnlockedIn(0, 4));
        break;
    case 36:
        ReplaceFirst(text, UnlockedIn(5, 9));
        break;
    case 37:
        ReplaceFirst(text, UnlockedIn(10, 14));
        break;
    case 38:
        ReplaceFirst(text, UnlockedIn(15, 29));
        break;
    case 39:
        ReplaceFirst(text, UnlockedIn(30, 34));
        break;
    case 40:
        // The range includes achievement 40 itself, so the count reaches 6 once that one is
        // unlocked too.
        ReplaceFirst(text, UnlockedIn(35, 40));
        ReplaceLast(text, PlayerLevel());
        break;
    default:
        break;
    }
    const bool counted = achievement <= 14 || (achievement >= 30 && achievement <= 34);
    // When no '#' is left in a counted text, its last hyphen is removed: "a-b-c" becomes "a-bc".
    if (counted && text.find('#') == std::string::npos) {
        const size_t dash = text.rfind('-');
        if (dash != std::string::npos)
            text.erase(dash, 1);
    }
    return text;
}

void AchievementsMenu::GotFocus()
{
    m_stringTable = MenuStrings();
    if (m_owner) {
        m_owner->SetText("TopBar1.text", MenuString(270).c_str());
        // Clip names count from 1 and hives from 0, so "btnAchiev1" is hive 0.
        for (int i = 0; i < kHiveCount; ++i) {
            char path[32];
            std::snprintf(path, sizeof path, "btnAchiev%d", i + 1);
            m_hives[i] = m_owner->Find(path);
        }
    }
    m_page = 0;
    ResetHive();
    SelectHive(1);
    // SetFocus is the one command that does not clear the selection, so the hive selected just
    // above survives and is drawn.
    OnFSCommand("SetFocus", "");
}

void AchievementsMenu::Update(int ms)
{
    if (VyreGame* game = VyreGame::GetInstance())
        game->PlayMusic(musicrow::kTitle, true);
}

void AchievementsMenu::ResetHive()
{
    for (int& state : m_hiveStates)
        state = 0;
}

// Does not clear the other hives, so ResetHive goes first. State 2 leaves room for HiveFrame's
// added 1: frames 0 and 1 are unselected, 2 and 3 selected, the odd ones unlocked. The hive must
// lie in 0 to 6, as it is not checked here.
void AchievementsMenu::SelectHive(int hive)
{
    m_hiveStates[hive] = 2;
    m_lastHive = hive;
}

// Names are matched anywhere within the command. A command other than SetFocus clears the
// selection first, so one that selects no hive leaves the title, description and reward blank.
void AchievementsMenu::OnFSCommand(const char* command, const char* argument)
{
    if (!command)
        return;
    const char* arg = argument ? argument : "";
    if (!std::strstr(command, "SetFocus"))
        ResetHive();
    if (std::strstr(command, "PrevPage")) {
        // The pages wrap around: back from page 0 leads to page 7.
        m_page = m_page == 0 ? kPageCount - 1 : m_page - 1;
        SelectHive(DefaultHive(m_page));
    }
    if (std::strstr(command, "NextPage")) {
        m_page = m_page == kPageCount - 1 ? 0 : m_page + 1;
        SelectHive(DefaultHive(m_page));
    }
    if (std::strstr(command, "HiveBtn")) {
        // Only the digits of the seven hives name one; anything else selects none.
        const int hive = arg[0] - '0';
        // An empty argument gives -48 and fails this test. Just the first character is read, so
        // "12" means hive 1.
        if (hive >= 0 && hive < kHiveCount) {
            m_hiveStates[hive] = 2;
            // ResetHive leaves m_lastHive alone, so it still holds the previous choice here and
            // pressing the selected hive again makes no sound.
            if (hive != m_lastHive)
                if (VyreGame* game = VyreGame::GetInstance())
                    game->PlaySound(soundrow::kMenuSelect, false);
            m_lastHive = hive;
        }
    }
    UpdateButtonStates();
    AbstractMenu::OnFSCommand(command, argument);
}

void AchievementsMenu::UpdateButtonStates()
{
    if (!m_owner)
        return;
    // The texts are blanked and the hives shown again first, because the loop below writes texts
    // for a selected hive only and hides the hives this page does not use.
    m_owner->SetText("mcAchievTitle.text", "");
    m_owner->SetText("mcAchievDescription.text", "");
    m_owner->SetText("mcAchievReward.text", "");
    for (auto& hive : m_hives)
        m_owner->SetVisible(hive.get_ptr(), true);

    char pages[32];
    std::snprintf(pages, sizeof pages, " %d/%d", m_page + 1, kPageCount);
    m_owner->SetText("mcAchievPages.text", (MenuString(696) + pages).c_str());

    const Page& page = kPages[m_page];
    const AchievementsManager* manager = AchievementsManager::GetInstance();
    for (int i = 0; i < kHiveCount; ++i) {
        const int index = page.achievements[i];
        flash::character* hive = m_hives[i].get_ptr();
        if (index < 0) {
            m_owner->SetVisible(hive, false);
            continue;
        }
        const Achievement& record = manager->m_achievements[index];
        if (hive)
            m_owner->GotoFrame(hive, HiveFrame(m_hiveStates[i], record.unlocked != 0), false);
        char label[16];
        std::snprintf(label, sizeof label, "%s%d", page.prefix[i], page.label[i]);
        if (hive)
            m_owner->SetText(m_owner->Find("text", hive), label);
        if (m_hiveStates[i] != 2)
            continue;
        m_owner->SetText("mcAchievTitle.text", MenuString(record.titleId).c_str());
        m_owner->SetText("mcAchievDescription.text", Description(index).c_str());
        // The last achievement has no reward line; its text stays blank from the clearing above.
        if (index != AchievementsManager::kCount - 1) {
            engine::core::stringc reward;
            MenuStringManager::GetFormatedText(reward, record.xp);
            const std::string line = "+" + std::string(reward.c_str()) + " " + MenuString(651);
            m_owner->SetText("mcAchievReward.text", line.c_str());
        }
    }
    m_owner->SetText("TopBarAchi.text", MenuString(page.title).c_str());
}
