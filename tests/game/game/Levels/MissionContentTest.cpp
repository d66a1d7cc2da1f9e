// The demo archive as the missions need it, read by an independent reader
// (Python's zipfile and the PNG header): each mission whose scene is there
// also has its sky dome and its pause-menu map, and the map is the 512-pixel
// square the map reads (a missing one drew the map black, a smaller one drew
// its first pixels stretched over the whole map). Then each of those missions
// loaded by the game from the archives: its terrain, every model its units
// name, its waves and its start, with no file reported missing (a scene that
// names a model or tile set the content lacks loads to the end all the same,
// with units that never appear or no land under the player), no warning
// logged twice, every enemy's kill counted in its row of the debriefing, and
// every objective paged as phrases in each language.
#include "CommandOutput.h"
#include "SpineTestSupport.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/Minimap.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controllers/UnitController.h"
#include "game/Levels/Triggers/CTriggerMultiWave.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Messages/MissionMessages.h"
#include "game/UI_SWF/CSWFDialog.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"

#include "CStdErrLogger.h"
#include "io/CAttributes.h"
#include "os/Printer.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Every entry of the archive: its name and, for a PNG, its width and height (0 otherwise).
std::map<std::string, std::pair<int, int>> ArchiveEntries(const fs::path& archive)
{
    const std::string command =
        "/usr/bin/python3 -c \"import struct, sys, zipfile\n"
        "for n in zipfile.ZipFile(sys.argv[1]).namelist():\n"
        "    d = zipfile.ZipFile(sys.argv[1]).read(n)\n"
        "    w, h = struct.unpack('>II', d[16:24]) if d[:8] == b'\\\\x89PNG\\\\r\\\\n\\\\x1a\\\\n' else (0, 0)\n"
        "    print(n, w, h)\" '" +
        archive.string() + "'";
    std::map<std::string, std::pair<int, int>> entries;
    std::istringstream lines(CommandOutput(command));
    std::string name;
    int w = 0, h = 0;
    while (lines >> name >> w >> h)
        entries[name] = {w, h};
    return entries;
}

TEST(MissionContent, EachMissionInTheArchiveHasItsSkyAndA512PixelMap)
{
    const fs::path archive = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "data.bar";
    ASSERT_TRUE(fs::exists(archive)) << "build the game_content target first";
    const auto entries = ArchiveEntries(archive);
    ASSERT_FALSE(entries.empty()) << "python3 could not read " << archive;
    int missions = 0;
    for (int i = 0; i < GameDesign::kMissionCount; ++i) {
        if (!entries.count(Missions[i].sceneFile))
            continue;
        ++missions;
        EXPECT_TRUE(entries.count(Missions[i].skyDome)) << Missions[i].sceneFile << ": " << Missions[i].skyDome;
        const auto map = entries.find(Missions[i].minimap);
        ASSERT_NE(map, entries.end()) << Missions[i].sceneFile << ": " << Missions[i].minimap;
        EXPECT_EQ(map->second, std::make_pair(int(Minimap::kMapSize), int(Minimap::kMapSize))) << Missions[i].minimap;
    }
    EXPECT_GE(missions, 4) << "the demo missions, Desert Wind and Sugarloaf";
    // The map's own pictures.
    for (const char* icon : {"plane.tga", "radar_icon1.tga", "radar_icon4.tga", "radar_icon6.tga", "zone_circle.tga"})
        EXPECT_TRUE(entries.count(icon)) << icon;
}

// What the log says when a mission's file is missing.
bool ReportsMissingFile(const std::string& line)
{
    for (const char* text : {"could not be loaded", "no tile texture", "Unable to open", "could not open", "not found"})
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The row of the debriefing a player expects a unit's kill in, by what he sees
// of it: a ship (on the frigate model) naval; what flies (aircraft, helicopters,
// aircraft taking off, missile units) air; anything else on the ground
// (vehicles, launchers, buildings) ground.
int ExpectedRow(CLevel* level, const UnitTemplate& unit, int unitKind)
{
    const int model = unit.m_lodPreloadIndexes[0];
    if (model >= 0 && model < static_cast<int>(level->m_preloadNames.size()) &&
        std::string(level->m_preloadNames[model].c_str()).find("frigate") != std::string::npos)
        return UnitController::kNavalKill;
    if (unitKind == 0 || unitKind >= 4)
        return UnitController::kAirKill;
    return UnitController::kGroundKill;
}

// Every enemy the player can destroy counts in its row of the debriefing with
// a score: killed by the player, it adds one kill to that row and its score to
// the row and to his experience. Ships of a type in no row, and the harbour's
// buildings in the fourth mission ("Ground kills 0" after all three went),
// counted nothing.
void ExpectEveryEnemyKillToCountInItsRow(CLevel* level)
{
    ObjectController* player = level->m_playerController;
    ASSERT_NE(player, nullptr);
    CUserProfile profile;
    const LentProfile lent(&profile);
    Statistics* stats = Statistics::GetInstance();
    for (UnitTemplate* unit : level->m_unitTemplates) {
        if (unit->m_kind != "Enemy" || unit->m_lodPreloadIndexes.size() == 0)
            continue;
        UnitController* enemy = new UnitController(*unit, nullptr);
        level->AddObjController(enemy);
        const int row = ExpectedRow(level, *unit, enemy->m_unitKind);
        std::vector<int> counters(stats->m_missionCounters, stats->m_missionCounters + Statistics::kMissionCounters);
        const int experience = profile.m_experience;
        MsgObject kill = {MSG_KILL, enemy->GetId(), player->GetId(), 0, 0};
        player->OnMessage(&kill);
        const std::string what = std::string(unit->m_name.c_str()) + " (unit type " + std::to_string(unit->m_unitType) +
                                 ", kind " + std::to_string(enemy->m_unitKind) + ")";
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(counters[size_t(r)] + (r == row ? 1 : 0), stats->m_missionCounters[r])
                << what << ": kills of row " << r << " (expected in row " << row << ")";
        const int score = stats->m_missionCounters[3 + row] - counters[size_t(3 + row)];
        EXPECT_GT(score, 0) << what << " gives no score";
        EXPECT_EQ(experience + score, profile.m_experience) << what << " gives its score as experience";
        enemy->m_active = false;
    }
}

// A page of an objective ends where a phrase may: the text carries on after it
// at a space, or (Japanese) with no mark that never starts a line.
bool EndsAPhrase(const std::string& text, size_t end)
{
    if (end >= text.size() || text[end] == ' ')
        return true;
    static const char* const kNeverFirst[] = {"\u3001", "\u3002", "\u30fc", "\u300d", "\uff09", "\uff01",
                                              "\uff1f", "\u3063", "\u3083", "\u3085", "\u3087", "\u30c3",
                                              "\u30e3", ":",      "%",      ",",      "."};
    for (const char* mark : kNeverFirst)
        if (text.compare(end, std::strlen(mark), mark) == 0)
            return false;
    // Inside a Latin word (both sides ASCII letters or digits) is no place either.
    return !(std::isalnum(static_cast<unsigned char>(text[end])) && end > 0 &&
             std::isalnum(static_cast<unsigned char>(text[end - 1])));
}

size_t ObjectiveCharacters(const std::string& text)
{
    size_t n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Every objective of the mission, in each of the six languages and as the HUD
// shows it (an objective with progress without its full stop and with ": 100%"),
// pages as the box cuts it: each page within the box's characters, cut between
// phrases, and none a lone word: objectives of 43 characters showed "out" alone
// as their second page.
void ExpectObjectivesToPageAsPhrases(CLevel* level)
{
    VyreGame* game = VyreGame::GetInstance();
    std::vector<CTrigger*> objectives;
    level->m_triggerManager->ForEachTrigger([&](CTrigger* t) {
        if (t->m_objectiveTextId >= 0)
            objectives.push_back(t);
    });
    ASSERT_FALSE(objectives.empty()) << "the mission gives no objective";
    // Progress at its longest, as the HUD writes it.
    engine::io::CAttributes* attributes = new engine::io::CAttributes();
    CTriggerMultiWave whole(nullptr, attributes);
    attributes->drop();
    whole.m_spawned = true;
    whole.m_initialEnergy = whole.m_currentEnergy = 1;
    for (const char* language : {"EN", "FR", "DE", "IT", "ES", "JA"}) {
        MenuStringManager::SetLanguage(language);
        ASSERT_STREQ(MenuStringManager::GetCurrentLanguage(), language);
        const bool japanese = std::string(language) == "JA";
        const size_t limit = japanese ? 25 : 40;
        for (CTrigger* t : objectives) {
            const char* found = MenuStringManager::getString(t->m_objectiveTextId, game->m_dialogStrings);
            ASSERT_NE(found, nullptr) << language << " objective " << t->m_objectiveTextId;
            std::string text = found;
            const std::string what = std::string(language) + " \"" + text + "\"";
            ASSERT_FALSE(text.empty()) << what;
            CTrigger* of = t->m_objectiveObject.size() > 0
                               ? level->m_triggerManager->FindTriggerByName(t->m_objectiveObject)
                               : nullptr;
            const bool progress =
                of && (of->GetType() == TRIGGER_MULTI_WAVE ||
                       (of->GetType() == TRIGGER_UNIT_WAVE && static_cast<CTriggerUnitWave*>(of)->m_defend));
            if (progress) {
                // The progress takes the place of the last character: a full stop.
                const bool stop =
                    text.back() == '.' || (text.size() >= 3 && text.compare(text.size() - 3, 3, "\u3002") == 0);
                EXPECT_TRUE(stop) << what << " shows its progress instead of its last letter";
                text = SWFHudMenu::ObjectiveWithProgress(text, &whole);
            }
            const std::vector<std::string> pages = CSWFDialog::Pages(text, int(limit));
            ASSERT_FALSE(pages.empty()) << what;
            size_t at = 0;
            for (const std::string& page : pages) {
                EXPECT_LE(ObjectiveCharacters(page), limit) << what << ": \"" << page << "\"";
                ASSERT_FALSE(page.empty()) << what;
                EXPECT_NE(page.front(), ' ') << what;
                EXPECT_NE(page.back(), ' ') << what;
                const size_t start = text.find(page, at);
                ASSERT_NE(start, std::string::npos) << what << ": \"" << page << "\" is not the text's next part";
                EXPECT_EQ(text.find_first_not_of(' ', at), start) << what << ": a part left out";
                EXPECT_TRUE(EndsAPhrase(text, start + page.size())) << what << ": \"" << page << "\" ends in a word";
                if (pages.size() > 1) {
                    const bool words = japanese ? ObjectiveCharacters(page) >= 4 : page.find(' ') != std::string::npos;
                    EXPECT_TRUE(words) << what << ": \"" << page << "\" is a lone word";
                }
                at = start + page.size();
            }
            EXPECT_EQ(text.find_first_not_of(' ', at), std::string::npos) << what << ": its end left out";
        }
    }
    MenuStringManager::SetLanguage("EN");
}

TEST(MissionContent, EachMissionInTheArchiveLoadsWithEverythingItNames)
{
    const fs::path content = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content";
    const auto entries = ArchiveEntries(content / "data.bar");
    ASSERT_FALSE(entries.empty()) << "build the game_content target first";
    for (int mission = 0; mission < GameDesign::kMissionCount; ++mission) {
        if (!entries.count(Missions[mission].sceneFile))
            continue;
        SCOPED_TRACE(Missions[mission].sceneFile);
        ResetSpine();
        auto run = std::make_unique<osp::control::HeadlessRun>();
        for (const char* archive : {"data.bar", "vyre_strings.bar"})
            fs::copy_file(content / archive, fs::path(run->home()) / archive);
        ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
        run->Foreground();
        VyreGame::GetInstance()->m_selectedMission = mission;
        CLevel* level = CLevel::GetInstance();
        // The engine's warnings, written to the standard error as a verbose run does.
        engine::CStdErrLogger* logger = new engine::CStdErrLogger(engine::ELL_WARNING);
        engine::os::Printer::setLogger(logger);
        logger->drop();
        testing::internal::CaptureStderr();
        for (int step = 0; step < 1000 && !level->Load(); ++step) {
        }
        std::vector<std::string> lines = run->logLines();
        std::istringstream engineLines(testing::internal::GetCapturedStderr());
        engine::os::Printer::setLogger(nullptr);
        for (std::string line; std::getline(engineLines, line);)
            lines.push_back(line);
        EXPECT_TRUE(level->m_loaded);
        EXPECT_NE(level->m_terrainNode, nullptr) << "no land";
        ASSERT_NE(level->m_triggerManager, nullptr);
        EXPECT_NE(level->m_triggerManager->FindTriggerByName("Checkpoint_0"), nullptr) << "no start";
        ASSERT_EQ(level->m_preloadedNodes.size(), level->m_preloadNames.size());
        for (size_t i = 0; i < level->m_preloadNames.size(); ++i)
            EXPECT_NE(level->m_preloadedNodes[i], nullptr) << "model " << level->m_preloadNames[i].c_str();
        for (const UnitTemplate* unit : level->m_unitTemplates)
            EXPECT_NE(unit->m_waveTrigger, nullptr) << "unit " << unit->m_name.c_str() << " joins no wave";
        // No warning is logged twice (a node's attributes the scene left out
        // were reported for each node, burying the warnings that matter).
        std::map<std::string, int> warnings;
        for (const std::string& line : lines) {
            EXPECT_FALSE(ReportsMissingFile(line)) << line;
            if (line.find("warning") != std::string::npos)
                EXPECT_EQ(++warnings[line], 1) << line;
        }
        ExpectEveryEnemyKillToCountInItsRow(level);
        ExpectObjectivesToPageAsPhrases(level);
        level->UnLoad();
        ResetSpine();
        run.reset();
    }
}
} // namespace
