// The demo archive as the missions need it, read by an independent reader
// (Python's zipfile and the PNG header): each mission whose scene is there
// also has its sky dome and its pause-menu map, and the map is the 512-pixel
// square the map reads (a missing one drew the map black, a smaller one drew
// its first pixels stretched over the whole map). Then each of those missions
// loaded by the game from the archives: its terrain, every model its units
// name, its waves and its start, with no file reported missing (a scene that
// names a model or tile set the content lacks loads to the end all the same,
// with units that never appear or no land under the player).
#include "CommandOutput.h"
#include "SpineTestSupport.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/Minimap.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controllers/UnitController.h"
#include "game/Messages/MissionMessages.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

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

// Every enemy ship (a unit on the frigate model) is a unit type whose kill the
// debriefing counts as naval, with a score: sunk by the player, it adds a naval
// kill and its score as experience (ships of a type in no class counted nothing).
void ExpectEnemyShipsToCountAsNavalKills(CLevel* level)
{
    ObjectController* player = level->m_playerController;
    ASSERT_NE(player, nullptr);
    CUserProfile profile;
    CProfileManager* profiles = CProfileManager::GetInstance();
    CUserProfile* before = profiles->m_currentProfile;
    profiles->m_currentProfile = &profile;
    Statistics* stats = Statistics::GetInstance();
    for (UnitTemplate* unit : level->m_unitTemplates) {
        if (unit->m_kind != "Enemy" || unit->m_lodPreloadIndexes.size() == 0)
            continue;
        const int model = unit->m_lodPreloadIndexes[0];
        if (model < 0 || model >= static_cast<int>(level->m_preloadNames.size()) ||
            std::string(level->m_preloadNames[model].c_str()).find("frigate") == std::string::npos)
            continue;
        UnitController* ship = new UnitController(*unit, nullptr);
        level->AddObjController(ship);
        EXPECT_EQ(1, ship->m_unitKind) << unit->m_name.c_str() << " is no naval unit";
        const int naval = stats->m_missionCounters[2], navalScore = stats->m_missionCounters[5];
        const int experience = profile.m_experience;
        MsgObject kill = {MSG_KILL, ship->GetId(), player->GetId(), 0, 0};
        player->OnMessage(&kill);
        EXPECT_EQ(naval + 1, stats->m_missionCounters[2]) << unit->m_name.c_str() << " sunk is no naval kill";
        EXPECT_GT(stats->m_missionCounters[5], navalScore) << unit->m_name.c_str();
        EXPECT_EQ(experience + stats->m_missionCounters[5] - navalScore, profile.m_experience)
            << unit->m_name.c_str() << " gives its score as experience";
        ship->m_active = false;
    }
    profiles->m_currentProfile = before;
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
        for (int step = 0; step < 1000 && !level->Load(); ++step) {
        }
        EXPECT_TRUE(level->m_loaded);
        EXPECT_NE(level->m_terrainNode, nullptr) << "no land";
        ASSERT_NE(level->m_triggerManager, nullptr);
        EXPECT_NE(level->m_triggerManager->FindTriggerByName("Checkpoint_0"), nullptr) << "no start";
        ASSERT_EQ(level->m_preloadedNodes.size(), level->m_preloadNames.size());
        for (size_t i = 0; i < level->m_preloadNames.size(); ++i)
            EXPECT_NE(level->m_preloadedNodes[i], nullptr) << "model " << level->m_preloadNames[i].c_str();
        for (const UnitTemplate* unit : level->m_unitTemplates)
            EXPECT_NE(unit->m_waveTrigger, nullptr) << "unit " << unit->m_name.c_str() << " joins no wave";
        for (const std::string& line : run->logLines())
            EXPECT_FALSE(ReportsMissingFile(line)) << line;
        ExpectEnemyShipsToCountAsNavalKills(level);
        level->UnLoad();
        ResetSpine();
        run.reset();
    }
}
} // namespace
