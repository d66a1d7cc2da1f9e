// The demo archive as the missions need it, read by an independent reader
// (Python's zipfile and the PNG header): each mission whose scene is there
// also has its sky dome and its pause-menu map, and the map is the 512-pixel
// square the map reads (a missing one drew the map black, a smaller one drew
// its first pixels stretched over the whole map).
#include "CommandOutput.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/Minimap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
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
    EXPECT_EQ(missions, 2) << "the two demo missions";
    // The map's own pictures.
    for (const char* icon : {"plane.tga", "radar_icon1.tga", "radar_icon4.tga", "radar_icon6.tga", "zone_circle.tga"})
        EXPECT_TRUE(entries.count(icon)) << icon;
}
} // namespace
