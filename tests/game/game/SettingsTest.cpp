// The settings file: its 18 bytes, reading short and damaged files, the first
// start, rewriting on change, and saving that survives a kill.
#include "SpineTestSupport.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// "EN", control type 0, sensitivity 2.0, voice, subtitles, no inversion,
// reorientation, auto target, bloom.
const Bytes kDefaultsInEnglish = {'E', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 1, 1, 0, 0, 1, 1, 1};
// "DE", control type 3, sensitivity 0.5, every flag the other way.
const Bytes kOther = {'D', 'E', 0, 3, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 1, 1, 0, 0, 0};

// Gives each test its own headless run and the path of the settings file in that run's home. Tests
// either write raw bytes there and load them, or save through the game's classes and compare the
// raw bytes.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        // The path depends on the run's home directory, so the run has to be created first.
        file = fs::path(run->home()) / "Settings";
    }

    void TearDown() override
    {
        // The reset happens while the run still exists; only then is the run ended.
        ResetSpine();
        run.reset();
    }

    // A file that can't be opened gives an empty vector, just like an empty file, so a test for
    // absence has to ask fs::exists instead.
    Bytes ReadFile() const
    {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Goes around CSettings so that contents it would not write itself can be tested. Truncating
    // drops the rest of a longer earlier case, and the stream closes on return, before the test
    // loads the file.
    void WriteFile(const Bytes& bytes) const
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Sets every field to the value in kOther, each different from its default, so a field that
    // was not saved or loaded shows up. The code is given in lower case and is stored as "DE".
    static void SetOther(CSettings* s)
    {
        char code[] = "de";
        s->SetLanguage(code);
        s->SetControlType(3);
        s->SetSensibility(0.5f);
        s->SetVoiceEnabled(false);
        s->SetSubtitlesEnabled(false);
        s->SetInvertX(true);
        s->SetInvertY(true);
        s->SetReorientation(false);
        s->SetAutoTarget(false);
        s->SetBloom(false);
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    fs::path file;
};

TEST_F(SettingsTest, NothingIsWrittenBeforeAChangeAndEveryFieldAfterOne)
{
    CSettings settings;
    // A save with nothing changed returns -1 and creates no file; one that writes returns the
    // number of bytes, 18.
    EXPECT_EQ(settings.Save(), -1);
    EXPECT_FALSE(fs::exists(file));

    SetOther(&settings);
    EXPECT_EQ(settings.Save(), 18);
    EXPECT_EQ(ReadFile(), kOther);

    // The changed flag stays: every later save writes, here one changed option.
    settings.SetBloom(true);
    EXPECT_EQ(settings.Save(), 18);
    Bytes expected = kOther;
    // Byte 17, the last, is bloom.
    expected[17] = 1;
    EXPECT_EQ(ReadFile(), expected);
}

TEST_F(SettingsTest, LoadReadsBackWhatSaveWrote)
{
    WriteFile(kOther);
    CSettings settings;
    EXPECT_EQ(settings.Load(), 18);
    EXPECT_STREQ(settings.GetLanguage(), "DE");
    EXPECT_EQ(settings.GetControlType(), 3);
    EXPECT_EQ(settings.GetSensibility(), 0.5f);
    EXPECT_FALSE(settings.IsVoiceEnabled());
    EXPECT_FALSE(settings.AreSubtitlesEnabled());
    EXPECT_TRUE(settings.GetInvertX());
    EXPECT_TRUE(settings.GetInvertY());
    EXPECT_FALSE(settings.GetReorientation());
    EXPECT_FALSE(settings.GetAutoTarget());
    EXPECT_FALSE(settings.GetBloom());
    EXPECT_EQ(settings.Save(), -1) << "loading is no change";
}

TEST_F(SettingsTest, MissingFileAnswersMinusOneAndKeepsTheFields)
{
    CSettings settings;
    // 5 is not the default, so finding it after the failed load shows that the fields were left
    // alone and not reset.
    settings.SetControlType(5);
    EXPECT_EQ(settings.Load(), -1);
    EXPECT_EQ(settings.GetControlType(), 5);
    EXPECT_EQ(settings.GetSensibility(), 2.0f);
}

// Every length from empty to one byte short: the fields the file holds
// completely are read, the others keep their defaults.
TEST_F(SettingsTest, ShortFileLeavesTheDefaultsForWhatItDoesNotHold)
{
    // The layout is language in bytes 0 to 2, control type in 3 to 6, sensitivity in 7 to 10, then
    // seven flags of one byte each. A field counts once its last byte is present: with 9 bytes the
    // language and control type are read, but sensitivity has two of its four bytes and stays 2.0.
    for (size_t size = 0; size < kOther.size(); ++size) {
        WriteFile(Bytes(kOther.begin(), kOther.begin() + static_cast<long>(size)));
        CSettings settings;
        // The run's log keeps growing through the loop, so each round compares with the count
        // taken just before its load.
        const int before = static_cast<int>(run->logLines().size());
        EXPECT_EQ(settings.Load(), static_cast<int>(size));
        EXPECT_EQ(static_cast<int>(run->logLines().size()), before + 1) << "one warning line";
        EXPECT_STREQ(settings.GetLanguage(), size >= 3 ? "DE" : "") << size;
        EXPECT_EQ(settings.GetControlType(), size >= 7 ? 3 : 0) << size;
        EXPECT_EQ(settings.GetSensibility(), size >= 11 ? 0.5f : 2.0f) << size;
        // Voice is on by default and off in kOther, so it reads true until byte 11 is present. The
        // inversion flags are off by default and run the other way.
        EXPECT_EQ(settings.IsVoiceEnabled(), size < 12) << size;
        EXPECT_EQ(settings.AreSubtitlesEnabled(), size < 13) << size;
        EXPECT_EQ(settings.GetInvertX(), size >= 14) << size;
        EXPECT_EQ(settings.GetInvertY(), size >= 15) << size;
        EXPECT_EQ(settings.GetReorientation(), size < 16) << size;
        EXPECT_EQ(settings.GetAutoTarget(), size < 17) << size;
        // Bloom is byte 17 and the longest file here has 17 bytes, 0 to 16, so it keeps its
        // default in every round.
        EXPECT_TRUE(settings.GetBloom()) << size;
    }
}

TEST_F(SettingsTest, DamagedFileIsReadWithoutHarm)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        // The language expected after loading. An empty one also marks the cases in which one log
        // line is due.
        const char* language;
        bool voice;
    };
    Bytes longer = kOther;
    // Only the first 18 bytes count: the load still returns 18 and ignores the padding.
    longer.resize(4096, 0xEE);
    Bytes badLanguage = kOther;
    badLanguage[0] = '/';
    Bytes unterminated = kOther;
    // Byte 2 normally holds the zero that ends the two letters; here a third letter takes its
    // place.
    unterminated[2] = 'X';
    Bytes noTables = kOther;
    noTables[0] = noTables[1] = 'X';
    Bytes lowerCase = kOther;
    lowerCase[0] = 'f';
    lowerCase[1] = 'r';
    Bytes oddFlags = kOther;
    // Byte 11 is voice, which is 0 in kOther. Any nonzero value is expected to read as on, not
    // just 1.
    oddFlags[11] = 0x80;
    const Case cases[] = {
        {"longer than 18 bytes", longer, "DE", false},
        {"language with a slash", badLanguage, "", false},
        {"language of three letters", unterminated, "", false},
        {"language the game has no tables for", noTables, "", false},
        {"language in lower case", lowerCase, "FR", false},
        {"flag byte other than 0 or 1", oddFlags, "DE", true},
    };
    for (const Case& c : cases) {
        WriteFile(c.bytes);
        CSettings settings;
        const size_t before = run->logLines().size();
        EXPECT_EQ(settings.Load(), 18) << c.name;
        EXPECT_STREQ(settings.GetLanguage(), c.language) << c.name;
        // A refused language says so in one line; a sound file says nothing.
        EXPECT_EQ(run->logLines().size() - before, c.language[0] ? 0u : 1u) << c.name;
        EXPECT_EQ(settings.IsVoiceEnabled(), c.voice) << c.name;
        // Refusing the language doesn't stop the load: the fields after it are still taken from
        // the file.
        EXPECT_EQ(settings.GetControlType(), 3) << c.name;
    }
}

// Values no options screen sets: each takes its default with one log line, and
// the next save writes the default, not the value.
TEST_F(SettingsTest, OutOfRangeControlTypeAndSensitivityTakeTheirDefaults)
{
    // Copies kOther and overwrites four bytes from the given offset, lowest byte first: offset 3
    // is the control type, 7 the bits of the sensitivity. with(3, 256u) puts 0, 1, 0, 0 into bytes
    // 3 to 6.
    auto with = [](size_t at, uint32_t value) {
        Bytes b = kOther;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<unsigned char>(value >> (8 * i));
        return b;
    };
    struct Case
    {
        const char* name;
        Bytes bytes;
        int controlType;
        float sensitivity;
    };
    // Only the damaged field falls back: a bad sensitivity keeps control type 3, and a bad control
    // type keeps sensitivity 0.5.
    const Case cases[] = {
        {"sensitivity NaN", with(7, 0x7FC00000u), 3, 2.0f},
        {"sensitivity negative NaN", with(7, 0xFFFFFFFFu), 3, 2.0f},
        {"sensitivity infinite", with(7, 0x7F800000u), 3, 2.0f},
        {"sensitivity -1.5", with(7, 0xBFC00000u), 3, 2.0f},
        {"sensitivity 5.5", with(7, 0x40B00000u), 3, 2.0f},
        {"control type -1", with(3, 0xFFFFFFFFu), 0, 0.5f},
        {"control type 256", with(3, 256u), 0, 0.5f},
        {"control type largest", with(3, 0x7FFFFFFFu), 0, 0.5f},
    };
    for (const Case& c : cases) {
        WriteFile(c.bytes);
        CSettings settings;
        const size_t before = run->logLines().size();
        EXPECT_EQ(settings.Load(), 18) << c.name;
        EXPECT_EQ(run->logLines().size() - before, 1u) << c.name;
        EXPECT_EQ(settings.GetControlType(), c.controlType) << c.name;
        EXPECT_EQ(settings.GetSensibility(), c.sensitivity) << c.name;
        // Bloom is already off in these files, but calling the setter marks the settings as
        // changed even with an equal value. Without it the save would return -1 and write nothing.
        settings.SetBloom(false);
        ASSERT_EQ(settings.Save(), 18) << c.name;
        CSettings reread;
        const size_t quiet = run->logLines().size();
        EXPECT_EQ(reread.Load(), 18) << c.name;
        EXPECT_EQ(run->logLines().size(), quiet) << c.name << ": what was written back is in range";
        EXPECT_EQ(reread.GetSensibility(), c.sensitivity) << c.name;
    }
    // The ends of the ranges are taken.
    for (const Bytes& edge : {with(3, 255u), with(7, 0x40A00000u), with(7, 0u)}) {
        WriteFile(edge);
        CSettings settings;
        const size_t before = run->logLines().size();
        EXPECT_EQ(settings.Load(), 18);
        EXPECT_EQ(run->logLines().size(), before);
    }
}

TEST_F(SettingsTest, FileThatCannotBeReplacedIsReportedAndLeftAlone)
{
    // A directory under the file's name is a simple way to make replacing it fail.
    fs::create_directory(file);
    CSettings settings;
    settings.SetBloom(false);
    const size_t before = run->logLines().size();
    EXPECT_EQ(settings.Save(), -1);
    EXPECT_TRUE(fs::is_directory(file));
    // Since -1 also means that nothing had changed, the log line is what tells a failed write from
    // a skipped one.
    EXPECT_EQ(run->logLines().size(), before + 1);
}

TEST_F(SettingsTest, FirstStartWritesTheDetectedLanguageAndDefaults)
{
    ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
    EXPECT_EQ(ReadFile(), kDefaultsInEnglish);
}

TEST_F(SettingsTest, StartKeepsTheStoredOptionsAndRewritesTheFile)
{
    WriteFile(kOther);
    // The contents will be the same after the start, so only the time can show the rewrite.
    // Setting it back an hour makes the difference clear even where file times are coarse.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back from the file instead of using the computed value, since the file system may round
    // what it stores.
    const auto before = fs::last_write_time(file);
    ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
    EXPECT_STREQ(VyreGame::GetInstance()->GetLanguage(), "DE");
    EXPECT_EQ(Controls::GetInstance()->GetControlType(), 3);
    EXPECT_EQ(ReadFile(), kOther);
    EXPECT_NE(fs::last_write_time(file), before) << "the control type is stored again at every start";
}

// The options that reach the settings today: the language and the control type.
TEST_F(SettingsTest, OptionChangesRewriteTheFile)
{
    ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
    ASSERT_EQ(ReadFile(), kDefaultsInEnglish);
    char code[] = "de";
    VyreGame::GetInstance()->SetLanguage(code);
    Bytes expected = kDefaultsInEnglish;
    expected[0] = 'D';
    expected[1] = 'E';
    // The file is compared right after the setter, with no separate save, so changing the option
    // must itself write it.
    EXPECT_EQ(ReadFile(), expected);
    Controls::GetInstance()->SetControlType(3);
    // Byte 3 is the low byte of the control type. The expected bytes still hold "DE", so the
    // second write must keep the first change.
    expected[3] = 3;
    EXPECT_EQ(ReadFile(), expected);
}

TEST_F(SettingsTest, StoredFileWithoutALanguageGetsTheDetectedOne)
{
    Bytes noLanguage = kOther;
    // Zero bytes read as an empty language, which makes the start fall back on the detected one.
    noLanguage[0] = noLanguage[1] = 0;
    WriteFile(noLanguage);
    // Must be set before Initialize, which reads it during the start. The three-letter "fra"
    // becomes the two-letter "FR".
    run->SetSetting("Language", std::string("fra"));
    ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
    EXPECT_STREQ(VyreGame::GetInstance()->GetLanguage(), "FR");
    // Only the two language bytes differ from the stored file; the other options survive the
    // start.
    Bytes expected = kOther;
    expected[0] = 'F';
    expected[1] = 'R';
    EXPECT_EQ(ReadFile(), expected);
}

// A child saves two contents in turn without end and is killed at a varying
// moment; the file is always one of them, whole.
TEST_F(SettingsTest, KillDuringASaveLeavesTheOldOrTheNewFileWhole)
{
    // A whole file has to exist beforehand, because an early kill can come before the child's
    // first save.
    WriteFile(kDefaultsInEnglish);
    for (int round = 0; round < 24; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CSettings settings;
            // Even rounds write the defaults in English, odd ones the contents of kOther. The loop
            // has no exit, so the child can't return into the test framework and run further
            // tests.
            for (unsigned i = 0;; ++i) {
                if (i % 2) {
                    SetOther(&settings);
                } else {
                    // A fresh object is needed for the defaults, since the outer one keeps the
                    // other values once SetOther has run. Setting the language also marks it as
                    // changed, so that it is written.
                    CSettings defaults;
                    char code[] = "en";
                    defaults.SetLanguage(code);
                    defaults.Save();
                    continue;
                }
                settings.Save();
            }
        }
        // The wait grows from 100 microseconds in round 0 to 100 + 173 * 23 = 4079 in the last, so
        // the kills fall at different points of a save.
        usleep(static_cast<useconds_t>(100 + 173 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end before reading makes sure that it no longer writes, and also
        // clears the ended process away.
        waitpid(child, &status, 0);
        const Bytes bytes = ReadFile();
        EXPECT_TRUE(bytes == kDefaultsInEnglish || bytes == kOther)
            << "round " << round << ": " << bytes.size() << " bytes";
    }
}

} // namespace
