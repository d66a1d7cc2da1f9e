// Hostile files in the home folder at start-up and when a mission loads: a cut
// profile list, a bad menu movie, the temporaries of killed saves, and mission
// scenes whose script names what they do not hold. The player's files survive
// and each fault is named in the log.
#include "FrontEndRun.h"

#include "game/Levels/CLevel.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/CUserProfile.h"
#include "game/UI_SWF/SWFProfileMenu.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file, so a caller
// that needs the content has to check it for itself.
std::string ReadHostFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the next line reads the file or starts the application.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class HostileHomeTest : public FrontEndRun
{
protected:
    fs::path Home(const char* name) const { return fs::path(run->home()) / name; }

    // The log lines holding every part, in any order.
    size_t LinesWith(std::initializer_list<std::string> parts) const
    {
        // Counts lines, not matches: a line that holds a part twice still counts once, and one
        // that lacks any part does not count. The search is case-sensitive.
        return std::count_if(run->logLines().begin(), run->logLines().end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](const std::string& part) { return line.find(part) != std::string::npos; });
        });
    }
};

// The list cut by one byte lost "Pilot" to the first new profile, which took its
// slot 0 and wrote over Profile_0.
TEST_F(HostileHomeTest, ACutProfileListIsKeptAsideAndTheFirstRunLeavesItsProfiles)
{
    WriteDemoProfile(run->home(), 4);
    std::string list = ReadHostFile(Home("Profiles"));
    list.pop_back();
    WriteHostFile(Home("Profiles"), list);
    // Read before the front end starts, so the comparison further down shows whether anything
    // wrote to the file in between.
    const std::string pilot = ReadHostFile(Home("Profile_0"));

    StartFrontEnd(-1);
    EXPECT_EQ(ReadHostFile(Home("Profiles.damaged-1")), list) << "kept whole under another name";
    EXPECT_EQ(LinesWith({"Profiles is damaged", "Profiles.damaged-1"}), 1u);
    CProfileManager* profiles = CProfileManager::GetInstance();
    // With the index at -1 here, the 1 expected below can only come from the profile that the key
    // presses make.
    ASSERT_EQ(profiles->m_currentIndex, -1);

    Press({{"PushMenu", "MainMenu"}});
    ASSERT_EQ(Top(), "ProfileMenu");
    Press({{"keyPressed_K", ""}, {"keyPressed_Enter", ""}});
    EXPECT_EQ(profiles->m_currentIndex, 1) << "slot 0 has a file";
    EXPECT_EQ(ReadHostFile(Home("Profile_0")), pilot);
    // A separate object loads the new profile from disk, so the name is checked in the saved file
    // and not in the manager's memory.
    CUserProfile made;
    ASSERT_EQ(made.Load("Profile_1"), int(CUserProfile::FILE_SIZE));
    EXPECT_STREQ(made.m_name.c_str(), "K");
}

struct BadMovie
{
    // Becomes the last part of the test's name, so it has to be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // From the whole movie's bytes.
    std::string (*make)(const std::string&);
    // What the log line gives as the reason.
    const char* reason;
};

// Each function takes no captures, so it converts to the plain pointer in BadMovie. The second
// case overwrites bytes 4 to 7, where an SWF header keeps the movie's length: four 0xFF bytes read
// as 4294967295 while the file keeps its real size.
const BadMovie kBadMovies[] = {
    {"Empty", [](const std::string&) { return std::string(); }, "0 bytes, too short for a header"},
    {"HeaderLengthAllOnes",
     [](const std::string& whole) { return whole.substr(0, 4) + std::string(4, '\xFF') + whole.substr(8); },
     "movie of 4294967295 bytes refused"},
    {"CutInHalf", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }, "cut"},
};

class BadMenuMovieTest : public HostileHomeTest, public ::testing::WithParamInterface<BadMovie>
{
};

// The front end stayed dead without a word, even with --verbose.
TEST_P(BadMenuMovieTest, TheLogNamesTheMovieAndWhyItFailed)
{
    const BadMovie& bad = GetParam();
    // The old bytes are read and changed in full before WriteHostFile opens the same file and
    // truncates it. This has to come before StartFrontEnd, so that the front end meets the bad
    // movie.
    WriteHostFile(Home("VYREmenu.swf"), bad.make(ReadHostFile(Home("VYREmenu.swf"))));
    StartFrontEnd(0);
    RunFrames(3);
    EXPECT_EQ(LinesWith({"\"VYREmenu.swf\"", bad.reason}), 1u);
    // The line counted just above is counted here again, so 2 asks for at least one more line with
    // the same reason, whether or not it quotes the file name.
    EXPECT_GE(LinesWith({bad.reason}), 2u) << "the player's own warning too";
}

INSTANTIATE_TEST_SUITE_P(Files, BadMenuMovieTest, ::testing::ValuesIn(kBadMovies),
                         [](const ::testing::TestParamInfo<BadMovie>& info) { return info.param.name; });

TEST_F(HostileHomeTest, AWholeMenuMovieLoadsWithoutAWarningOnIt)
{
    StartFrontEnd(0);
    RunFrames(3);
    EXPECT_EQ(LinesWith({"\"VYREmenu.swf\""}), 0u);
    // Any log line with the lower-case word "movie" fails this, so a harmless new message using
    // that word would break the test.
    EXPECT_EQ(LinesWith({"movie"}), 0u);
}

// Killed saves left their temporaries until the same file was saved again.
TEST_F(HostileHomeTest, TemporariesOfKilledSavesGoAtStartUpAndNothingElse)
{
    // A child that exits at once gives a process id that belonged to a real process and is now
    // free. It leaves by _exit so that it runs none of the exit handlers and flushes none of the
    // buffers copied from the test process.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    // Until it is reaped, an ended child stays in the process table and its id would still look
    // taken.
    waitpid(gone, nullptr, 0);
    // The second child sleeps in pause() until it is killed below, which keeps its id in use
    // throughout the start-up.
    const pid_t alive = fork();
    ASSERT_GE(alive, 0);
    if (alive == 0) {
        pause();
        _exit(0);
    }
    const std::string dead = std::to_string(gone);
    const std::string live = std::to_string(alive);
    fs::create_directory(Home("saves"));
    // The pattern is a dot, the saved file's name, ".tmp-", a process id, a dash and a number. All
    // three carry the dead child's id.
    const std::vector<std::string> stale = {".Profile_0.tmp-" + dead + "-3", ".Settings.tmp-" + dead + "-0",
                                            ".Profiles.tmp-" + dead + "-12"};
    // Each name misses the pattern in one way: a live process, no leading dot, no number at the
    // end, a letter after the number, an unrelated hidden file, and a file in a subfolder.
    const std::vector<std::string> kept = {".Profile_1.tmp-" + live + "-1",
                                           "Profile_0.tmp-" + dead + "-1",
                                           ".Profile_0.tmp-" + dead,
                                           ".Profile_0.tmp-" + dead + "-1x",
                                           ".notes",
                                           "saves/.Profile_0.tmp-" + dead + "-5"};
    for (const std::string& name : stale)
        WriteHostFile(Home(name.c_str()), "half a save");
    for (const std::string& name : kept)
        WriteHostFile(Home(name.c_str()), "not ours to remove");

    // The clean-up is tested here, so the sleeping child may be killed only afterwards; killed
    // sooner, its temporary would count as stale too.
    StartFrontEnd(0);
    kill(alive, SIGKILL);
    waitpid(alive, nullptr, 0);
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(Home(name.c_str()))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(Home(name.c_str()))) << name;
    EXPECT_EQ(LinesWith({"3 temporary files", "removed"}), 1u);
}

// The demo mission's own scene, changed, read as a mission the archives lack.
struct BadScene
{
    const char* name;
    // Returns an empty string when the text it wants to change is not in the scene; the test stops
    // on that instead of loading an unchanged mission.
    std::string (*make)(const std::string&);
    // Each warning with the number of its lines.
    std::vector<std::pair<std::string, size_t>> warnings;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced, in the function's own copy of the text.
    const size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
}

// The counts are log lines per warning. CutInHalf expects 1 + 3 + 2 + 1 = 7 in all, and the test
// compares that sum with the number of reports, so a new kind of report has to be added here.
const BadScene kBadScenes[] = {
    {"ActionNamesAMissingTrigger",
     [](const std::string& scene) {
         return Replaced(scene, "\"_ActionObject\" value=\"Trigger - Checkpoint_1\"",
                         "\"_ActionObject\" value=\"Trigger - Checkpoint_9\"");
     },
     {{"trigger \"briefing\" (stage 0): action 4 names \"Checkpoint_9\"", 1}}},
    {"ObjectiveNamesAMissingTrigger",
     [](const std::string& scene) {
         return Replaced(scene, "\"_ObjectiveObject\" value=\"Trigger - wave1\"",
                         "\"_ObjectiveObject\" value=\"Trigger - wave7\"");
     },
     {{"trigger \"Checkpoint_3\" (stage 3): its objective names \"wave7\"", 1}}},
    {"CutInHalf",
     [](const std::string& scene) {
         // Cut inside the briefing's node: it and every node after it are lost.
         const size_t at = scene.find("\"Name\" value=\"briefing\"");
         // The text ends just before the briefing's name attribute, so triggers written earlier
         // keep their references to nodes that are now gone.
         return at == std::string::npos ? std::string() : scene.substr(0, at);
     },
     {{"trigger \"Checkpoint_0\" (stage 0): action 3 names \"briefing\"", 1},
      {"is spawned by \"wave1\", which is no wave", 3},
      {"is spawned by \"wave2\", which is no wave", 2},
      {"no trigger of the mission completes it", 1}}},
};

class BadMissionSceneTest : public HostileHomeTest, public ::testing::WithParamInterface<BadScene>
{
};

TEST_P(BadMissionSceneTest, EachUnresolvedReferenceIsNamedWhenTheMissionLoads)
{
    const BadScene& bad = GetParam();
    const std::string scene =
        bad.make(ReadHostFile(fs::path(VYRE_MOVIES_DIR).parent_path() / "missions" / "caribbean.scn"));
    ASSERT_FALSE(scene.empty()) << "the demo scene changed: the fixture no longer applies";
    // Mission 12's scene taken out of the demo archive (Info-ZIP), so the home folder's is read.
    ASSERT_EQ(std::system(("zip -q -d '" + Home("data.bar").string() + "' Los_Angeles.scn").c_str()), 0);
    WriteHostFile(Home("Los_Angeles.scn"), scene);
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    Game()->m_selectedMission = 12;
    CLevel* level = CLevel::GetInstance();
    // Load does a part of the work per call and returns true when it is done; the limit keeps a
    // load that never finishes from hanging the test.
    for (int step = 0; step < 1000 && !level->Load(); ++step) {
    }
    size_t expected = 0;
    for (const auto& warning : bad.warnings) {
        EXPECT_EQ(LinesWith({"warning", warning.first}), warning.second) << warning.first;
        expected += warning.second;
    }
    // These three phrases pick out the reports of unresolved references. Their total has to equal
    // the sum of the table's counts, so one report too many fails even when each expected warning
    // is there.
    EXPECT_EQ(LinesWith({"which the mission does not have"}) + LinesWith({"which is no wave"}) +
                  LinesWith({"completes it"}),
              expected)
        << "nothing else is reported";
    level->UnLoad();
}

INSTANTIATE_TEST_SUITE_P(Scenes, BadMissionSceneTest, ::testing::ValuesIn(kBadScenes),
                         [](const ::testing::TestParamInfo<BadScene>& info) { return info.param.name; });

TEST_F(HostileHomeTest, TheDemoMissionsResolveEveryReference)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    // The three missions load one after another in the same application, each unloaded before the
    // next. The log is checked once at the end and so covers them all.
    for (int mission : {0, 1, 2}) {
        Game()->m_selectedMission = mission;
        CLevel* level = CLevel::GetInstance();
        for (int step = 0; step < 1000 && !level->Load(); ++step) {
        }
        EXPECT_TRUE(level->m_loaded) << mission;
        level->UnLoad();
    }
    EXPECT_EQ(LinesWith({"which the mission does not have"}), 0u);
    EXPECT_EQ(LinesWith({"which is no wave"}), 0u);
    EXPECT_EQ(LinesWith({"completes it"}), 0u);
}

} // namespace
