#pragma once
// A home folder for runs of the whole game: the demo archives and the menu
// movies the build made, and a profile list with one active profile written by
// the published byte layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

// Copies the archives and the front-end and pause movies into home.
inline void CopyDemoContent(const std::filesystem::path& home)
{
    namespace fs = std::filesystem;
    const fs::path content = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content";
    for (const char* file : {"data.bar", "vyre_strings.bar", "menus/VYREmenu.swf", "menus/VYREigm.swf"}) {
        ASSERT_TRUE(fs::exists(content / file)) << "build the game_content target first";
        fs::copy_file(content / file, home / fs::path(file).filename(), fs::copy_options::overwrite_existing);
    }
}

// One active profile "Profile_0" named "Pilot" whose next mission is the given
// one (every other byte zero).
inline void WriteDemoProfile(const std::filesystem::path& home, int32_t nextMission)
{
    std::string list(12 + 64 * 33, '\0');
    const int32_t head[3] = {1, 1, 0};
    std::memcpy(&list[0], head, sizeof head);
    list[12] = 1;
    std::memcpy(&list[13], "Profile_0", 9);
    std::ofstream(home / "Profiles", std::ios::binary) << list;
    std::string profile(1525, '\0');
    std::memcpy(&profile[0], "Pilot", 5);
    std::memcpy(&profile[16], &nextMission, sizeof nextMission);
    std::ofstream(home / "Profile_0", std::ios::binary) << profile;
}
