#pragma once
// A script of tests/game/scripts/ that the running test plays whole in CI's place:
// tests/game/scripts/played_whole.txt names the test beside the script, and scripts/test.sh,
// which plays the scripts named "ci" there itself, checks after the tests that each
// named test left its mark here (scripts/played_whole.py).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The script's path, once the list names the running test for it (a failure of the
// test otherwise); marks it played by that test in the test tree's played_whole/.
inline std::filesystem::path PlayedWhole(const std::filesystem::path& script)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(VYRE_SOURCE_DIR) / "tests/game/scripts";
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "(no test)";
    std::ifstream in(folder / "played_whole.txt");
    std::string by = "(no entry)";
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name, who;
        if (fields >> name >> who && name == script.filename().string())
            by = who;
    }
    std::error_code error;
    if (!fs::equivalent(script.parent_path(), folder, error) || by != test) {
        ADD_FAILURE() << script << ": " << (folder / "played_whole.txt") << " names " << by
                      << " as its player, not this test (" << test << ")";
        return script;
    }
    // Written whole under another name, then renamed: a shard killed midway leaves no half mark.
    const fs::path marks = fs::path(VYRE_TEST_BUILD_DIR) / "played_whole";
    fs::create_directories(marks, error);
    const fs::path mark = marks / script.filename();
    const fs::path temporary = marks / (".tmp-" + std::to_string(::getpid()) + "-" + script.filename().string());
    std::ofstream(temporary) << test << "\n";
    fs::rename(temporary, mark, error);
    EXPECT_FALSE(error) << mark << ": " << error.message();
    return script;
}
