// Profiles, the profile list, the statistics and the achievements: the files'
// layout read back by an independent reader, damaged files, saving that
// survives a kill, and the counters and unlocks that scripted events give.
#include "CommandOutput.h"
#include "SpineTestSupport.h"

#include "game/Profiles/CProfileManager.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Statistics.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
    }

    void TearDown() override
    {
        ResetSpine();
        run.reset();
    }

    // The game's /Home/ paths land in this folder of the run, so a file the game writes can be
    // read here under its bare name, and the other way round.
    fs::path Home(const char* name) const { return fs::path(run->home()) / name; }

    // A file that cannot be opened gives an empty vector, so a missing file shows up as a failed
    // size or content comparison.
    Bytes ReadFile(const char* name) const
    {
        std::ifstream in(Home(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Truncation matters for the damaged cases: a shorter file must not keep the tail of the one
    // before it. The stream closes on return, so the bytes are written out before the game opens
    // the file.
    void WriteFile(const char* name, const Bytes& bytes) const
    {
        std::ofstream out(Home(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The independent reader's "key: value" lines for a file of the home folder.
    std::string Reader(const char* kind, const char* name) const
    {
        const std::string command = std::string("/usr/bin/python3 '") + VYRE_SOURCE_DIR +
                                    "/tests/game/read_profile.py' " + kind + " '" + Home(name).string() + "'";
        return CommandOutput(command);
    }

    // Returns the text after "key: " up to the end of its line. The key has to start a line, so
    // "distance" does not match inside "stats.distance". In "xp: 5\n" the key "xp" is found at 0
    // and the value is one character from position 4. A missing key gives "<no xp>", which names
    // itself in the failure message.
    static std::string Line(const std::string& text, const std::string& key)
    {
        const size_t at = text.find("\n" + key + ": ") != std::string::npos  ? text.find("\n" + key + ": ") + 1
                          : text.compare(0, key.size() + 2, key + ": ") == 0 ? 0
                                                                             : std::string::npos;
        if (at == std::string::npos)
            return "<no " + key + ">";
        const size_t end = text.find('\n', at);
        return text.substr(at + key.size() + 2, end - at - key.size() - 2);
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
};

TEST_F(ProfileTest, FreshProfileOpensTheFirstMissionsAndThreeAircraft)
{
    CUserProfile profile;
    // In the lock tables 0 means open and 1 locked. Missions 0 and 1 start open, and the first
    // column of an aircraft's row is the lock of the aircraft itself.
    for (int m = 0; m < 14; ++m)
        EXPECT_EQ(profile.m_missionLocked[m], m < 2 ? 0 : 1) << "mission " << m;
    for (int a = 0; a < 26; ++a) {
        EXPECT_EQ(profile.m_aircraftLocked[a][0], (a == 1 || a == 18 || a == 25) ? 0 : 1) << "aircraft " << a;
        EXPECT_EQ(profile.m_aircraftLocked[a][1], 0);
        EXPECT_EQ(profile.m_aircraftLocked[a][2], 1);
        EXPECT_EQ(profile.m_aircraftLocked[a][3], 1);
    }
    EXPECT_EQ(profile.m_lastMission, 0);
    EXPECT_TRUE(profile.m_firstCompletion);
    EXPECT_TRUE(profile.m_initialSettingsPending);

    // The session list takes just what was newly opened: 18 is open from the start, and 26 lies
    // one past the last aircraft and is ignored, which leaves 4.
    profile.UnlockPlane(18);
    EXPECT_TRUE(profile.m_sessionAircraft.empty()) << "already open";
    profile.UnlockPlane(4);
    profile.UnlockPlane(26);
    EXPECT_EQ(profile.m_sessionAircraft, std::vector<int32_t>{4});
    EXPECT_EQ(profile.m_aircraftLocked[4][0], 0);

    // The second number is an aircraft to open, and the third and fourth name the aircraft whose
    // columns 2 and 3 open; -1 stands for none. The repeated call adds no second entry to the
    // session lists.
    profile.UnlockItems({200, 21, -1, -1});
    profile.UnlockItems({325, -1, 1, 1});
    profile.UnlockItems({325, -1, 1, 1});
    EXPECT_EQ(profile.m_sessionAircraft, (std::vector<int32_t>{4, 21}));
    EXPECT_EQ(profile.m_sessionPack2, std::vector<int32_t>{1});
    EXPECT_EQ(profile.m_sessionPack3, std::vector<int32_t>{1});
    EXPECT_EQ(profile.m_aircraftLocked[1][2], 0);
    EXPECT_EQ(profile.m_aircraftLocked[1][3], 0);
    profile.ResetSessionUnlocks();
    EXPECT_TRUE(profile.m_sessionAircraft.empty() && profile.m_sessionPack2.empty() && profile.m_sessionPack3.empty());
}

TEST_F(ProfileTest, SlotsAreFilledNamedAndRefusedByTheirErrors)
{
    CProfileManager profiles;
    // A null name is replaced by "Profile_" and the slot number, and index -1 asks for the first
    // free slot. The result is the slot taken, or -1 with the reason in m_lastError.
    EXPECT_EQ(profiles.AddProfile(nullptr, 3), 3);
    EXPECT_STREQ(profiles.GetProfileInfo(3)->fileName, "Profile_3");
    EXPECT_EQ(profiles.AddProfile(nullptr, -1), 0);
    EXPECT_STREQ(profiles.GetProfileInfo(0)->fileName, "Profile_0");

    struct Case
    {
        const char* name;
        int index;
        int slot;
        uint32_t error;
    };
    const std::string longest(31, 'n');
    const std::string tooLong(32, 'n');
    const Case cases[] = {
        {longest.c_str(), 5, 5, CProfileManager::OK},
        {tooLong.c_str(), 6, -1, CProfileManager::NAME_TOO_LONG},
        {tooLong.c_str(), -1, -1, CProfileManager::NAME_TOO_LONG},
        {"x", 3, -1, CProfileManager::SLOT_IN_USE},
        {"x", 64, -1, CProfileManager::BAD_INDEX},
        {"x", -2, -1, CProfileManager::BAD_INDEX},
    };
    // Slots 0, 3 and then 5 are taken here. Index 64 is one past the last slot, and -2 shows that
    // -1 alone among the negative numbers means "any slot". An overlong name is refused for a
    // given slot and for a free choice alike.
    for (const Case& c : cases) {
        EXPECT_EQ(profiles.AddProfile(c.name, c.index), c.slot) << c.index;
        EXPECT_EQ(profiles.m_lastError, c.error) << c.index;
    }
    EXPECT_EQ(profiles.GetProfileInfo(5)->fileName, longest) << "31 characters and the terminator";
    EXPECT_EQ(profiles.m_profileCount, 3);
    EXPECT_EQ(profiles.GetProfileInfo(64), nullptr);
    EXPECT_EQ(profiles.m_lastError, CProfileManager::BAD_INDEX);
    EXPECT_EQ(profiles.SetActiveProfile(7), CProfileManager::SLOT_EMPTY);
    EXPECT_EQ(profiles.SetActiveProfile(64), CProfileManager::BAD_INDEX);

    // Fills the remaining slots until the call fails. The refused calls above must not have raised
    // the count, or it would not end at exactly 64.
    while (profiles.AddProfile(nullptr, -1) != -1) {
    }
    EXPECT_EQ(profiles.m_lastError, CProfileManager::NO_FREE_SLOT);
    EXPECT_EQ(profiles.m_profileCount, 64);
}

TEST_F(ProfileTest, FilesHaveTheirSizesAndLayoutForAnIndependentReader)
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    ASSERT_EQ(profiles->CreateNewFile(), 0);
    ASSERT_EQ(profiles->AddProfile(nullptr, 2), 2);
    ASSERT_EQ(profiles->SetActiveProfile(2), 0);
    ASSERT_EQ(profiles->SaveProfilesInfo(), 0);
    // The list is a 12-byte head (version, count and active slot, four bytes each) and 64 slots of
    // 33 bytes, a used byte and a 32-byte name: 12 + 64 * 33 = 2124.
    EXPECT_EQ(ReadFile("Profiles").size(), 2124u);
    const std::string list = Reader("list", "Profiles");
    EXPECT_EQ(Line(list, "version"), "1");
    EXPECT_EQ(Line(list, "count"), "1");
    EXPECT_EQ(Line(list, "active"), "2");
    EXPECT_NE(Line(list, "slots").find("[0, \"\"], [1, \"Profile_2\"], [0, \"\"]"), std::string::npos);

    CUserProfile* profile = profiles->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    profile->m_name = "Maverick";
    profile->m_experience = 12345;
    profile->m_lastMission = 7;
    // Opens mission 5 besides 0 and 1, so the expected missions row has a zero at a place that the
    // defaults do not give.
    profile->m_missionLocked[5] = 0;
    profile->m_initialSettingsPending = false;
    profile->UnlockPlane(3);
    Statistics* stats = Statistics::GetInstance();
    stats->m_missilesEvaded = 11;
    stats->m_deaths = 2;
    stats->m_flyDistance = 1.5f;
    stats->UpdateFlyTime(700, 4);
    stats->m_destroyedTargets[5] = 9;
    stats->m_perfectMissions[3] = 1;
    stats->m_leaderCounter = 8;
    AchievementsManager::GetInstance()->m_achievements[13].unlocked = 1;
    // Save returns the number of bytes written. The file also takes in the Statistics and
    // AchievementsManager singletons, which is why they are filled in before this call. The
    // achievements start at byte 377 and hold 41 records of seven four-byte integers: 377 + 41 *
    // 28 = 1525.
    ASSERT_EQ(profile->Save("Profile_2"), 1525);
    EXPECT_EQ(ReadFile("Profile_2").size(), 1525u);

    const std::string read = Reader("profile", "Profile_2");
    const std::pair<const char*, const char*> expected[] = {
        {"name", "\"Maverick\""},
        {"xp", "12345"},
        {"initial_settings", "0"},
        {"next_mission", "7"},
        {"campaign_ending", "1"},
        {"missions", "[0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1]"},
        {"stats.evaded", "11"},
        {"stats.deaths", "2"},
        {"stats.distance", "1.5"},
        {"stats.kills", "[0, 0, 0, 0, 0, 9]"},
        {"stats.fly_time", "700"},
        {"stats.leader", "8"},
        {"stats.perfect", "[0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]"},
    };
    for (const auto& field : expected)
        EXPECT_EQ(Line(read, field.first), field.second) << field.first;
    EXPECT_EQ(Line(read, "aircraft").substr(0, 48), "[[1, 0, 1, 1], [0, 0, 1, 1], [1, 0, 1, 1], [0, 0")
        << "aircraft 3 open";
    EXPECT_NE(Line(read, "stats.aircraft_time").find("[0, 0, 0, 0, 700, 0"), std::string::npos);
    const std::string achievements = Line(read, "achievements");
    EXPECT_EQ(achievements.substr(0, 30), "[[6, 48, 91, 100, -1, 0, 0], [");
    EXPECT_NE(achievements.find("[19, 61, 104, 100, -1, 2, 1]"), std::string::npos) << "record 13 unlocked";
    // The closing "]]" ties this record to the end of the array, so a reader that lost its place
    // or a table of another length would not match.
    EXPECT_NE(achievements.find("[47, 89, 132, 0, 13, 5, 0]]"), std::string::npos);
}

TEST_F(ProfileTest, AProfileComesBackFromItsFileButTheTableKeepsTheGamesRewards)
{
    {
        CUserProfile profile;
        profile.m_name = "Ice";
        profile.m_experience = 900;
        profile.m_lastMission = 13;
        profile.m_firstCompletion = false;
        Statistics::GetInstance()->m_missilesEvaded = 4;
        AchievementsManager::GetInstance()->m_achievements[20].unlocked = 1;
        ASSERT_EQ(profile.Save("Profile_0"), 1525);
    }
    // A file that claims another reward and string id for record 0.
    Bytes bytes = ReadFile("Profile_0");
    // Record 0 starts at byte 377 with its title id, and its reward is the fourth integer, at 377
    // + 12. The low byte 99 replaces title 6, and 0x10, 0x27 make the little-endian reward 0x2710,
    // or 10000, in place of 100.
    bytes[377] = 99;
    bytes[377 + 12] = 0x10;
    bytes[377 + 13] = 0x27;
    WriteFile("Profile_0", bytes);
    // With both singletons gone, the values checked below cannot be left over from before the
    // save; they have to come out of the file.
    delete Statistics::PeekInstance();
    delete AchievementsManager::PeekInstance();

    CUserProfile loaded;
    EXPECT_EQ(loaded.Load("Profile_0"), 1525);
    EXPECT_STREQ(loaded.m_name.c_str(), "Ice");
    EXPECT_EQ(loaded.m_experience, 900);
    EXPECT_EQ(loaded.m_experienceBefore, 900);
    EXPECT_EQ(loaded.m_lastMission, 13);
    EXPECT_FALSE(loaded.m_firstCompletion);
    EXPECT_EQ(Statistics::GetInstance()->m_missilesEvaded, 4);
    AchievementsManager* achievements = AchievementsManager::GetInstance();
    EXPECT_EQ(achievements->m_achievements[20].unlocked, 1);
    // Of a stored record the unlocked flag counts, as record 20 shows, while title and reward stay
    // those of the game's own table. An edited file cannot raise what an achievement pays.
    EXPECT_EQ(achievements->m_achievements[0].titleId, 6);
    EXPECT_EQ(achievements->m_achievements[0].xp, 100);
    EXPECT_NE(achievements->m_data[0], nullptr) << "progress made anew";
    EXPECT_EQ(achievements->m_data[13], nullptr);
}

TEST_F(ProfileTest, ANameTooLongIsRefusedAndTheOldFileStays)
{
    CUserProfile profile;
    profile.m_name = "Goose";
    ASSERT_EQ(profile.Save("Profile_1"), 1525);
    const Bytes before = ReadFile("Profile_1");
    // The name field has 11 bytes with its terminator, so ten characters are the most that fit.
    // These are eleven, and Save has to refuse before it touches the existing file.
    profile.m_name = "Elevenchars";
    EXPECT_EQ(profile.Save("Profile_1"), -1);
    EXPECT_EQ(ReadFile("Profile_1"), before);
}

TEST_F(ProfileTest, DamagedProfilesGiveAFreshProfile)
{
    CUserProfile good;
    good.m_name = "Viper";
    good.m_experience = 50;
    ASSERT_EQ(good.Save("Profile_0"), 1525);
    const Bytes whole = ReadFile("Profile_0");

    // The next mission is the little-endian integer at bytes 16 to 19. Missions run from 0 to 13,
    // so 14 is the first value out of range, and 0x80 in byte 19 sets the sign bit.
    Bytes badMission = whole;
    badMission[16] = 14;
    Bytes negativeMission = whole;
    negativeMission[19] = 0x80;
    Bytes unterminated = whole;
    for (int i = 0; i < 11; ++i)
        unterminated[i] = 'A';
    // One byte too many is refused just like one too few: the size has to be exactly 1525.
    Bytes longer = whole;
    longer.push_back(0);
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"truncated", Bytes(whole.begin(), whole.begin() + 1524)},
        {"oversized", longer},
        {"next mission 14", badMission},
        {"negative next mission", negativeMission},
        {"name without terminator", unterminated},
    };
    for (const auto& c : cases) {
        WriteFile("Profile_0", c.second);
        CUserProfile profile;
        // Opens a mission by hand first. The check that it is locked again proves that a failed
        // Load puts back the defaults and does not merely leave the object as it was.
        profile.m_missionLocked[4] = 0;
        EXPECT_EQ(profile.Load("Profile_0"), -1) << c.first;
        EXPECT_EQ(profile.m_experience, 0) << c.first;
        EXPECT_EQ(profile.m_name.size(), 0u) << c.first;
        EXPECT_EQ(profile.m_missionLocked[4], 1) << c.first << ": default locks";
    }
    CUserProfile missing;
    EXPECT_EQ(missing.Load("Profile_9"), -1);
}

TEST_F(ProfileTest, DamagedOrForeignListsAreNotTaken)
{
    CProfileManager made;
    made.AddProfile(nullptr, 1);
    // Stores "no active profile", so the untouched list is valid with slot 1 as its one used slot.
    // Each case below then spoils a single thing.
    made.m_currentIndex = -1;
    ASSERT_EQ(made.CreateNewFile(), 0);
    const Bytes whole = ReadFile("Profiles");
    ASSERT_EQ(whole.size(), 2124u);

    // Works on a copy, so the changes of one case do not carry over into the next.
    auto with = [&whole](size_t at, unsigned char value) {
        Bytes b = whole;
        b[at] = value;
        return b;
    };
    // Writes the value little-endian as the file has it: 64 becomes the bytes 0x40, 0, 0, 0. The
    // cast to unsigned keeps the shifts well defined for negative values.
    auto withInt = [&whole](size_t at, int32_t value) {
        Bytes b = whole;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
        return b;
    };
    // Slot 1 starts at 12 + 33 = 45 with its used byte, so its name begins at 46. Filling all 32
    // bytes leaves no room for a terminator.
    Bytes unterminated = whole;
    for (int i = 0; i < 32; ++i)
        unterminated[12 + 33 + 1 + i] = 'p';
    const std::pair<const char*, Bytes> cases[] = {
        {"truncated", Bytes(whole.begin(), whole.begin() + 2000)},
        {"active 64", withInt(8, 64)},
        {"active on an empty slot", withInt(8, 0)},
        {"count 65", withInt(4, 65)},
        {"used byte 2", with(12, 2)},
        {"name leaving the folder", with(12 + 33 + 1, '/')},
        {"unterminated name", unterminated},
    };
    // Each is kept whole under a new name, with one log line, and a new list
    // takes its place.
    for (const auto& c : cases) {
        WriteFile("Profiles", c.second);
        CProfileManager profiles;
        // Taken after the manager is made, so the difference counts just the lines that loading
        // writes.
        const size_t before = run->logLines().size();
        EXPECT_EQ(profiles.LoadProfilesInfo(), CProfileManager::CANNOT_OPEN) << c.first;
        EXPECT_EQ(profiles.m_currentIndex, -1) << c.first;
        EXPECT_EQ(profiles.GetCurrentProfile(), nullptr) << c.first;
        EXPECT_EQ(profiles.m_profileCount, 0) << c.first;
        EXPECT_FALSE(fs::exists(Home("Profiles"))) << c.first;
        EXPECT_EQ(ReadFile("Profiles.damaged-1"), c.second) << c.first;
        EXPECT_EQ(run->logLines().size() - before, 2u) << c.first << ": the open line, then the damage";
        EXPECT_NE(run->logLines().back().find("kept as /Home/Profiles.damaged-1"), std::string::npos)
            << run->logLines().back();
        ASSERT_EQ(profiles.CreateNewFile(), 0) << c.first;
        // Frees the name for the next case, which would otherwise be kept as Profiles.damaged-2
        // and fail the checks above.
        fs::remove(Home("Profiles.damaged-1"));
    }

    // Another version is not read either; it was written over without a word.
    const Bytes foreign = with(0, 2);
    WriteFile("Profiles", foreign);
    // Occupies the first name, so the foreign list has to move on to number 2 and leave these
    // three bytes alone.
    WriteFile("Profiles.damaged-1", {1, 2, 3});
    CProfileManager profiles;
    EXPECT_EQ(profiles.LoadProfilesInfo(), CProfileManager::BAD_VERSION);
    EXPECT_NE(run->logLines().back().find("is of version 2; it is kept as /Home/Profiles.damaged-2"), std::string::npos)
        << run->logLines().back();
    EXPECT_EQ(ReadFile("Profiles.damaged-2"), foreign) << "the first free name";
    EXPECT_EQ(ReadFile("Profiles.damaged-1"), (Bytes{1, 2, 3}));
    // One written meanwhile is still neither written over nor replaced.
    WriteFile("Profiles", foreign);
    // This manager has already loaded and set a list aside, so it has to look at the file on disk
    // again at the moment of writing. A remembered result would let it overwrite the newcomer.
    EXPECT_EQ(profiles.SaveProfilesInfo(), CProfileManager::BAD_VERSION);
    EXPECT_EQ(profiles.CreateNewFile(), CProfileManager::CANNOT_CREATE);
    EXPECT_EQ(ReadFile("Profiles"), foreign) << "not overwritten";

    // Slot 1 is in use, so this active index is valid. The load succeeds even though no Profile_1
    // file was ever saved.
    WriteFile("Profiles", withInt(8, 1));
    CProfileManager active;
    EXPECT_EQ(active.LoadProfilesInfo(), 0);
    EXPECT_STREQ(active.GetCurrentFileName(), "Profile_1");
    ASSERT_NE(active.GetCurrentProfile(), nullptr) << "made with defaults, its file is missing";
}

// A list set aside leaves its profiles' files behind: a new profile never takes
// a slot whose file exists, whichever slot it asks for.
TEST_F(ProfileTest, ANewProfileNeverTakesASlotWhoseFileExists)
{
    CUserProfile old;
    old.m_name = "Pilot";
    ASSERT_EQ(old.Save("Profile_0"), 1525);
    ASSERT_EQ(old.Save("Profile_2"), 1525);
    const Bytes pilot = ReadFile("Profile_0");
    CProfileManager profiles;
    // The list is empty, but the files of slots 0 and 2 are there. The search passes over them and
    // gives 1, then 3; asking for 0 outright is refused.
    EXPECT_EQ(profiles.AddProfile(nullptr, -1), 1);
    EXPECT_EQ(profiles.AddProfile(nullptr, -1), 3);
    EXPECT_EQ(profiles.AddProfile(nullptr, 0), -1);
    EXPECT_EQ(profiles.m_lastError, CProfileManager::SLOT_IN_USE);
    // Slot 9 is free and has no file of its own. The refusal comes from the name, whose file
    // exists, and the same slot is granted to "Fresh" right after.
    EXPECT_EQ(profiles.AddProfile("Profile_2", 9), -1) << "a named file that exists";
    EXPECT_EQ(profiles.m_lastError, CProfileManager::SLOT_IN_USE);
    EXPECT_EQ(profiles.AddProfile("Fresh", 9), 9);
    EXPECT_EQ(profiles.m_profileCount, 3);
    EXPECT_EQ(ReadFile("Profile_0"), pilot);
}

// A child saves two profiles in turn without end and is killed at a varying
// moment; the file is always one of them, whole.
TEST_F(ProfileTest, KillDuringASaveLeavesTheOldOrTheNewProfileWhole)
{
    CUserProfile first;
    first.m_name = "First";
    ASSERT_EQ(first.Save("Profile_0"), 1525);
    const Bytes one = ReadFile("Profile_0");
    CUserProfile second;
    // The two profiles differ in name and experience, so a file mixed from both would equal
    // neither reference.
    second.m_name = "Second";
    second.m_experience = 777;
    ASSERT_EQ(second.Save("Profile_0"), 1525);
    const Bytes two = ReadFile("Profile_0");
    for (int round = 0; round < 12; ++round) {
        // The child works on its own copy of the profiles and shares just the folder. Its loop
        // never ends, so it cannot fall through into the rest of the test and run the checks a
        // second time.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i)
                (i % 2 ? first : second).Save("Profile_0");
        }
        // The wait grows from 100 to 100 + 397 * 11 = 4467 microseconds, which spreads the kills
        // over different stages of a save. SIGKILL cannot be caught, so the child gets no chance
        // to tidy up.
        usleep(static_cast<useconds_t>(100 + 397 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting ends the child for certain before the file is read, and it leaves no zombie
        // behind.
        waitpid(child, &status, 0);
        const Bytes bytes = ReadFile("Profile_0");
        EXPECT_TRUE(bytes == one || bytes == two) << "round " << round << ": " << bytes.size() << " bytes";
    }
}

TEST_F(ProfileTest, StatisticsFollowScriptedEvents)
{
    Statistics* stats = Statistics::GetInstance();
    // The last ten evasion times are kept in a ring. Eleven events at 1000 to 1010 put 1010 over
    // the 1000 in entry 0, while entry 1 still holds 1001.
    for (uint32_t i = 0; i < 11; ++i) {
        MsgObject msg{5, 0, -1, 1000 + i, 0};
        stats->OnMissileEvaded(&msg);
    }
    EXPECT_EQ(stats->m_missilesEvaded, 11);
    EXPECT_EQ(stats->m_evasionTimes[0], 1010u) << "the eleventh overwrites the first";
    EXPECT_EQ(stats->m_evasionTimes[1], 1001u);

    // Types 10 and 19 to 23 each have a counter among the six, and 23 comes twice, hence the 2.
    // Types 11 and 3 count nowhere.
    for (MsgType type : {10, 19, 20, 21, 22, 23, 23, 11, 3}) {
        MsgObject msg{type, 0, -1, 0, 0};
        stats->OnTargetDestroyed(&msg);
    }
    EXPECT_EQ(std::vector<int32_t>(stats->m_destroyedTargets, stats->m_destroyedTargets + 6),
              (std::vector<int32_t>{1, 1, 1, 1, 1, 2}));

    stats->UpdateFlyTime(500, 2);
    // 99 is no aircraft: the time still goes into the total, 500 + 250 = 750, but into no
    // aircraft's own time.
    stats->UpdateFlyTime(250, 99);
    EXPECT_EQ(stats->m_totalFlyTime, 750u);
    EXPECT_EQ(stats->m_aircraftFlyTime[2], 500u);

    MsgObject hit{3, 0, -1, 0, 0};
    stats->OnMissileHit(&hit);
    stats->m_killingSpreeCounter = 4;
    stats->OnPlayerDeath();
    EXPECT_EQ(stats->m_killingSpreeCounter, 0);
    EXPECT_EQ(stats->m_deaths, 1);

    run->AdvanceBy(1000);
    stats->OnStartAfterBurner();
    run->AdvanceBy(300);
    stats->OnStopAfterBurner();
    EXPECT_EQ(stats->m_afterburnerTime, 300u);
    run->AdvanceBy(200);
    // The second stop measures from the same start, 300 + 200 = 500 ms earlier, and adds that to
    // the 300 already counted, which gives 800.
    stats->OnStopAfterBurner();
    EXPECT_EQ(stats->m_afterburnerTime, 800u) << "a stop while stopped counts from the earlier start again";

    stats->m_distanceScale = 0.01f;
    // The distance is picked so that, multiplied by the scale and divided by 60.3504, it comes to
    // 1000 miles. The tolerance covers float rounding.
    stats->m_flyDistance = 1000.0f * 60.3504f / 0.01f;
    EXPECT_NEAR(stats->GetMilesFlown(), 1000.0f, 0.01f);

    stats->Reset();
    EXPECT_EQ(stats->m_missilesEvaded, 0);
    EXPECT_EQ(stats->m_deaths, 0);
    EXPECT_EQ(stats->m_totalFlyTime, 0u);
    EXPECT_EQ(stats->m_missileHits, 1) << "hits taken are not reset";
}

// Achievements with a loaded profile, so the records keep progress.
class AchievementTest : public ProfileTest
{
protected:
    // The base resets the shared state first. Slot 0 then has to be added before it can be made
    // active, and InitData follows once there is a current profile. The game object is there for
    // the checks that go by the current mission.
    void SetUp() override
    {
        ProfileTest::SetUp();
        CProfileManager* profiles = CProfileManager::GetInstance();
        profiles->AddProfile(nullptr, 0);
        profiles->SetActiveProfile(0);
        AchievementsManager::GetInstance()->InitData();
        game = new VyreGame();
    }

    VyreGame* game = nullptr;
};

TEST_F(AchievementTest, AnAchievementUnlocksOnceAndPaysOnce)
{
    AchievementsManager* a = AchievementsManager::GetInstance();
    Statistics* stats = Statistics::GetInstance();
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    stats->m_missilesEvaded = 9;
    EXPECT_FALSE(a->CheckEvasion());
    stats->m_missilesEvaded = 10;
    EXPECT_TRUE(a->CheckEvasion());
    // An achievement already held still answers true, but it pays and counts nothing more:
    // experience stays at 100 and the mission's list at one entry.
    EXPECT_TRUE(a->CheckEvasion());
    EXPECT_EQ(profile->m_experience, 100);
    EXPECT_EQ(stats->m_achievementCategories[0], 1);
    ASSERT_EQ(a->m_missionAchievements.size(), 1u);
    EXPECT_EQ(a->m_missionAchievements[0].titleId, 6);

    // Mission 3 story, twice.
    game->m_currentMission = 3;
    EXPECT_TRUE(a->CheckStory());
    EXPECT_TRUE(a->CheckStory());
    // The 100 for evasion and 180 for the story, paid once despite the two calls.
    EXPECT_EQ(profile->m_experience, 280);
    EXPECT_EQ(stats->m_achievementCategories[4], 1);
    EXPECT_EQ(ReadFile("Profile_0").size(), 1525u) << "saved on unlock";
}

// Counts at the ends of their range: a signed wrap saved a negative experience,
// and a statistics block of 0x7fffffff words read its distance as NaN and wrote
// it back. Each is clamped on loading and on every addition.
TEST_F(AchievementTest, ExperienceAndStatisticsStayInRangeFromTheFileAndInPlay)
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    ASSERT_EQ(profiles->GetCurrentProfile()->Save("Profile_0"), 1525);
    const Bytes fresh = ReadFile("Profile_0");
    // Experience follows the 11-byte name, so it lies at bytes 11 to 14, lowest byte first.
    auto withExperience = [&fresh](uint32_t xp) {
        Bytes b = fresh;
        for (int i = 0; i < 4; ++i)
            b[11 + i] = static_cast<unsigned char>(xp >> (8 * i));
        return b;
    };
    // The statistics take 198 bytes, from 179 up to the achievements at 377. The pattern FF FF FF
    // 7F reads as the largest signed count, and as a NaN where a float is stored.
    Bytes saturated = withExperience(0x7ffffff0u);
    for (int i = 0; i < 198; ++i)
        saturated[179 + i] = i % 4 == 3 ? 0x7F : 0xFF;

    struct Case
    {
        const char* name;
        Bytes bytes;
        int32_t loaded;
    };
    const Case cases[] = {
        {"experience 0x7ffffff0, statistics of 0x7fffffff words", saturated, 0x7ffffff0},
        {"experience -2,000,000,000", withExperience(static_cast<uint32_t>(-2000000000)), 0},
        {"experience -1", withExperience(0xffffffffu), 0},
    };
    for (const Case& c : cases) {
        WriteFile("Profile_0", c.bytes);
        // Making the same slot active again reloads its file, so the clamping on load happens
        // here.
        ASSERT_EQ(profiles->SetActiveProfile(0), 0) << c.name;
        CUserProfile* profile = profiles->GetCurrentProfile();
        EXPECT_EQ(profile->m_experience, c.loaded) << c.name;
        Statistics* stats = Statistics::GetInstance();
        EXPECT_FALSE(std::isnan(stats->m_flyDistance)) << c.name;
        EXPECT_GE(stats->m_flyDistance, 0.0f) << c.name;
        for (int32_t category : stats->m_achievementCategories)
            EXPECT_GE(category, 0) << c.name;

        // Finishing a mission pays its story achievement and saves.
        AchievementsManager::GetInstance()->m_achievements[18].unlocked = 0;
        game->m_currentMission = 3;
        MsgObject evaded{5, 0, -1, 0, 0};
        stats->OnMissileEvaded(&evaded);
        // Adding the largest unsigned value to any total above 0 would wrap; the sum has to stay
        // at 0xffffffff.
        stats->UpdateFlyTime(0xffffffffu, 0);
        EXPECT_TRUE(AchievementsManager::GetInstance()->CheckStory()) << c.name;
        EXPECT_GE(profile->m_experience, c.loaded) << c.name << ": never wraps";
        EXPECT_GE(stats->m_missilesEvaded, 1) << c.name;
        EXPECT_EQ(stats->m_totalFlyTime, 0xffffffffu) << c.name << ": stops at the largest time";

        // CheckStory has saved the profile on its unlock, so this compares the value on disk with
        // the one in memory and shows that the clamped number is what gets written.
        const std::string read = Reader("profile", "Profile_0");
        EXPECT_EQ(Line(read, "xp"), std::to_string(profile->m_experience)) << c.name;
        EXPECT_NE(Line(read, "xp")[0], '-') << c.name;
        EXPECT_EQ(Line(read, "stats.distance").find("NaN"), std::string::npos) << c.name;
    }
    EXPECT_EQ(profiles->GetCurrentProfile()->m_experience, 180) << "the last case from 0";

    // The first case's sums stop at the largest count.
    WriteFile("Profile_0", saturated);
    ASSERT_EQ(profiles->SetActiveProfile(0), 0);
    CUserProfile* profile = profiles->GetCurrentProfile();
    AchievementsManager::GetInstance()->m_achievements[18].unlocked = 0;
    ASSERT_TRUE(AchievementsManager::GetInstance()->CheckStory());
    // The story's 180 is added to 0x7ffffff0, which has room for just 15 more, so the sum stops at
    // 0x7fffffff.
    EXPECT_EQ(profile->m_experience, 0x7fffffff);
    EXPECT_EQ(Statistics::GetInstance()->m_missilesEvaded, 0x7fffffff);
    // Negative amounts are allowed and the lower end is clamped too: the largest count less 5 is
    // 0x7ffffffa, while 3 - 5 gives 0 and not -2.
    profile->AddExperience(-5);
    EXPECT_EQ(profile->m_experience, 0x7ffffffa);
    profile->m_experience = 3;
    profile->AddExperience(-5);
    EXPECT_EQ(profile->m_experience, 0);
}

TEST_F(AchievementTest, CompletingACategoryUnlocksItsRewardAndTheGrandMaster)
{
    AchievementsManager* a = AchievementsManager::GetInstance();
    Statistics* stats = Statistics::GetInstance();
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    // Leaves record 3 as the one gap in the first group, and 35 as the one gap among the group
    // rewards 35 to 39. A single barrel roll unlock then sets off both steps. The flags are set
    // directly, so these records pay nothing and count in no category.
    for (int i : {0, 1, 2, 4, 36, 37, 38, 39})
        a->m_achievements[i].unlocked = 1;
    profile->m_experience = 40000;
    // Three evasions within 11 s: the fifth of records 0-4.
    for (int i = 0; i < 3; ++i) {
        // The calls fall 4 seconds apart, so the third comes 8 seconds after the first and is
        // within the limit.
        run->AdvanceBy(4000);
        EXPECT_EQ(a->CheckBarrelRoll(), i == 2) << i;
    }
    EXPECT_EQ(a->m_achievements[35].unlocked, 1);
    EXPECT_EQ(a->m_achievements[40].unlocked, 1);
    ASSERT_EQ(a->m_missionAchievements.size(), 3u);
    // The list shows the order of the chain: the barrel roll, then the reward for its group, then
    // the grand master that this reward completes.
    EXPECT_EQ(a->m_missionAchievements[0].titleId, 9);
    EXPECT_EQ(a->m_missionAchievements[1].titleId, 42);
    EXPECT_EQ(a->m_missionAchievements[2].titleId, 47) << "the grand master within the tactician's unlock";
    EXPECT_EQ(profile->m_experience, 40000 + 300 + 1000) << "the grand master pays nothing";
    EXPECT_EQ(std::vector<int32_t>(stats->m_achievementCategories, stats->m_achievementCategories + 6),
              (std::vector<int32_t>{1, 0, 0, 0, 0, 1}))
        << "the grand master counts in no category";
}

TEST_F(AchievementTest, RulesWithStateFollowTheirEvents)
{
    AchievementsManager* a = AchievementsManager::GetInstance();
    Statistics* stats = Statistics::GetInstance();

    // Kills by salvo 5, 5, 7, 5, 5: the fifth makes four for salvo 5.
    const int salvos[] = {5, 5, 7, 5, 5};
    // The count belongs to a salvo number. The kill with salvo 7 in between does not clear the two
    // for salvo 5, so the last one is its fourth.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a->CheckMultikill(salvos[i]), i == 4) << i;

    // Mission 6 twice: hit the first time, clean the second.
    game->m_currentMission = 6;
    // True marks the start of a mission and false its end. The second start begins a new count, so
    // the hit taken in the first try does not spoil the second.
    a->CheckImmortal(true);
    MsgObject hit{3, 0, -1, 0, 0};
    stats->OnMissileHit(&hit);
    EXPECT_FALSE(a->CheckImmortal(false));
    a->CheckImmortal(true);
    EXPECT_TRUE(a->CheckImmortal(false));

    // Low flight for ten seconds.
    a->m_measurementScale = 0.01f;
    // The first low call starts the timing, and 9999 ms are one too few. The call at 2000 stops
    // it, so the next low call starts again from zero.
    EXPECT_FALSE(a->CheckDangerousDave(900.0f, true));
    run->AdvanceBy(9999);
    EXPECT_FALSE(a->CheckDangerousDave(900.0f, true));
    EXPECT_FALSE(a->CheckDangerousDave(2000.0f, true)) << "climbing stops the timing";
    EXPECT_FALSE(a->CheckDangerousDave(900.0f, true));
    run->AdvanceBy(10000);
    // An inactive call neither unlocks nor restarts the timing: the active call right after it, at
    // the same clock time, succeeds on the full 10000 ms.
    EXPECT_FALSE(a->CheckDangerousDave(900.0f, false)) << "not active";
    EXPECT_TRUE(a->CheckDangerousDave(900.0f, true));

    // Missions 1 to 13 each finished without dying.
    for (int m = 1; m <= 13; ++m) {
        // The death in mission 4 falls between its start and its end, so twelve missions are
        // perfect after the loop and no pass may unlock. Repeating mission 4 without a death
        // brings the thirteenth.
        game->m_currentMission = m;
        a->CheckUndying(true);
        if (m == 4)
            stats->OnPlayerDeath();
        EXPECT_FALSE(a->CheckUndying(false)) << m;
    }
    game->m_currentMission = 4;
    a->CheckUndying(true);
    EXPECT_TRUE(a->CheckUndying(false));
    EXPECT_EQ(a->GetPerfectMissions(), 13);
}

TEST_F(AchievementTest, WithoutALoadedProfileRecordsNeedingProgressCannotBeEarned)
{
    // InitData is never called on this manager, so its records have no progress data. The 50
    // evasions are far above the ten needed, which leaves the absent progress as the reason for
    // the refusal.
    AchievementsManager fresh;
    Statistics::GetInstance()->m_missilesEvaded = 50;
    EXPECT_FALSE(fresh.CheckEvasion());
    EXPECT_TRUE(fresh.CheckCrossCounter(true)) << "needs no progress";
}

} // namespace
