// The string tables and the voice-line table, read from files written by
// tools/string_table_writer from the sources in tests/data/strings.
#include "SpineTestSupport.h"

#include "strings/MenuStringManager.h"

#include "game/CEngine.h"

#include "io/IFileSystem.h"
#include "io/IReadFile.h"
#include "os/Timer.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

// Drives the static MenuStringManager interface through language changes, damaged files and
// missing files, and checks the texts, identifiers, keys and log lines that come back. SetUp
// starts a headless run and an engine with the null video driver, then has the table files written
// into the run's home directory, so each test begins with fresh files it may delete or overwrite.
// Tests pick a language before they load a table, and pass the key from Load to the lookups.
// Warnings are checked by comparing the log's line count before and after a call.
class StringTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        home = run->home();
        engine::SEngineCreationParameters parameters;
        parameters.DriverType = engine::video::EDT_NULL;
        parameters.WindowSize = engine::core::dimension2d<int>(800, 480);
        ASSERT_TRUE(CEngine::Init(parameters));
        for (const char* source : {"TESTMENU", "TESTLEVELS", "vyredialog_text_vo"})
            WriteTables(source);
    }

    // Undoes SetUp in reverse: ResetSpine runs while the headless run still exists, and the run
    // goes last.
    void TearDown() override
    {
        ResetSpine();
        run.reset();
    }

    // Runs the writer tool through the shell for one source; the quotes keep paths with spaces
    // whole. A failed ASSERT leaves only this helper, so the loop in SetUp still goes on to the
    // next source.
    void WriteTables(const std::string& source) const
    {
        const char* tools = std::getenv("VYRE_TOOLS_DIR");
        ASSERT_NE(tools, nullptr);
        const std::string command = std::string("'") + tools + "/string_table_writer' '" + VYRE_TEST_DATA_DIR +
                                    "/strings/" + source + ".txt' '" + home.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Returns the raw bytes, or an empty vector when the file can't be opened. Binary mode matters
    // because the tests compute offsets into the result.
    Bytes Read(const std::string& name) const
    {
        std::ifstream in(home / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void Write(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(home / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Turns null into "(null)", so that a test can tell an unknown key from an empty text and no
    // std::string is built from a null pointer.
    static std::string Text(int index, int key)
    {
        const char* text = MenuStringManager::getString(index, key);
        return text ? text : "(null)";
    }

    size_t LogLines() const { return run->logLines().size(); }

    std::unique_ptr<osp::control::HeadlessRun> run;
    fs::path home;
};

TEST_F(StringTableTest, TableAnswersItsTextsIdentifiersAndIndices)
{
    MenuStringManager::SetLanguage("en");
    EXPECT_STREQ(MenuStringManager::GetCurrentLanguage(), "EN");
    const int key = MenuStringManager::Load("TESTMENU", 5);
    // The key is the sum of the name's character codes less one: the letters of TESTMENU add up to
    // 629, so the key is 628.
    int sum = -1;
    for (const char* c = "TESTMENU"; *c; ++c)
        sum += *c;
    EXPECT_EQ(key, sum);
    EXPECT_EQ(MenuStringManager::getMax(key), 5);
    EXPECT_EQ(Text(0, key), "Hello");
    EXPECT_EQ(Text(1, key), "one|two");
    EXPECT_EQ(Text(3, key), "no identifier");
    EXPECT_EQ(Text(4, key), "second greeting");
    EXPECT_STREQ(MenuStringManager::getIndexString(2, key), "Path.To.Field");
    EXPECT_STREQ(MenuStringManager::getIndexString(3, key), "");

    EXPECT_EQ(MenuStringManager::getStringID("GREETING", key), 0) << "the first of two";
    EXPECT_EQ(MenuStringManager::getStringID("Path.To.Field", key), 2);
    EXPECT_EQ(MenuStringManager::getStringID("greeting", key), -1) << "compared exactly";
    // Record 3 has an empty identifier, yet searching for an empty one finds nothing rather than
    // 3.
    EXPECT_EQ(MenuStringManager::getStringID("", key), -1);
    EXPECT_EQ(MenuStringManager::getStringID(nullptr, key), -1);
    EXPECT_EQ(MenuStringManager::getStringID("GREETING", key + 1), -1);

    // Outside the table: empty; an unknown key: null.
    EXPECT_EQ(Text(5, key), "");
    EXPECT_EQ(Text(-1, key), "");
    EXPECT_EQ(Text(0, key + 1), "(null)");
    EXPECT_EQ(MenuStringManager::getIndexString(0, key + 1), nullptr);
    EXPECT_EQ(MenuStringManager::getMax(key + 1), -1);
    EXPECT_EQ(MenuStringManager::GetMenuStringManager(key + 1), nullptr);
}

TEST_F(StringTableTest, LoadingANameAgainAnswersTheSameKeyWithoutReading)
{
    MenuStringManager::SetLanguage("EN");
    const int key = MenuStringManager::Load("TESTMENU", 5);
    fs::remove(home / "TESTMENU_EN");
    // The file is gone and the count differs, so an unchanged key, text and maximum of 5 show that
    // the second call neither reads nor resizes.
    EXPECT_EQ(MenuStringManager::Load("TESTMENU", 2), key);
    EXPECT_EQ(Text(0, key), "Hello");
    EXPECT_EQ(MenuStringManager::getMax(key), 5);
}

TEST_F(StringTableTest, PaddedTableHasEmptyRecordsAndNoWarning)
{
    MenuStringManager::SetLanguage("EN");
    const size_t before = LogLines();
    const int key = MenuStringManager::Load("TESTLEVELS", 4);
    EXPECT_EQ(LogLines(), before);
    EXPECT_EQ(Text(1, key), "Level two");
    // The last record is empty but present in the file, which is why no warning is logged; a file
    // that ends too early gives the same empty text with a warning.
    EXPECT_EQ(Text(3, key), "");
    EXPECT_EQ(MenuStringManager::getStringID("LEVEL_TWO", key), 1);
}

TEST_F(StringTableTest, LanguageChangeRereadsEveryTableOnlyWhenTheCodeDiffers)
{
    MenuStringManager::SetLanguage("EN");
    const int menu = MenuStringManager::Load("TESTMENU", 5);
    MenuStringManager::SetLanguage("fr");
    EXPECT_STREQ(MenuStringManager::GetCurrentLanguage(), "FR");
    EXPECT_EQ(Text(0, menu), "Bonjour");
    EXPECT_EQ(Text(3, menu), "no identifier") << "no French text for it: the English one";

    fs::remove(home / "TESTMENU_FR");
    // With the French file removed, a reread could not produce "Bonjour" again, so the text proves
    // that nothing was read.
    MenuStringManager::SetLanguage("FR");
    EXPECT_EQ(Text(0, menu), "Bonjour") << "the same language reloads nothing";
}

// This test and the next load the same two tables in opposite order. Tables are reread in the
// order they were loaded, and the first one without a German file switches the language back for
// itself and those after it.
TEST_F(StringTableTest, MissingFirstTableFallsBackToThePreviousLanguageForAll)
{
    MenuStringManager::SetLanguage("EN");
    const int menu = MenuStringManager::Load("TESTMENU", 5);
    const int levels = MenuStringManager::Load("TESTLEVELS", 4);
    MenuStringManager::SetLanguage("de");
    EXPECT_STREQ(MenuStringManager::GetCurrentLanguage(), "EN");
    EXPECT_EQ(Text(0, menu), "Hello");
    EXPECT_EQ(Text(0, levels), "Level one") << "re-read in English although German exists";
}

TEST_F(StringTableTest, MissingLaterTableFallsBackFromThere)
{
    MenuStringManager::SetLanguage("EN");
    const int levels = MenuStringManager::Load("TESTLEVELS", 4);
    const int menu = MenuStringManager::Load("TESTMENU", 5);
    MenuStringManager::SetLanguage("DE");
    // This table was reread before the missing one was met, so it stays German although the
    // current language ends up as EN.
    EXPECT_EQ(Text(0, levels), "Stufe eins");
    EXPECT_EQ(Text(0, menu), "Hello");
    EXPECT_STREQ(MenuStringManager::GetCurrentLanguage(), "EN");
}

TEST_F(StringTableTest, JapaneseTextsGetNoBreakSpacesAndMarkers)
{
    MenuStringManager::SetLanguage("JA");
    const int key = MenuStringManager::Load("TESTMENU", 5);
    EXPECT_EQ(Text(0, key), "Hello\xC2\xA0!");
    EXPECT_EQ(Text(0, key), "Hello\xC2\xA0!") << "asking again answers the same text";
    // The literal is split after \x11 because a hex escape takes in every hex digit that follows,
    // and "b" is one. The question mark in "d?e" has no space before it and stays as it is.
    EXPECT_EQ(Text(1, key), "a\x11"
                            "b\xC2\xA0;c\xC2\xA0:d?e x\xC2\xA0?");
    EXPECT_EQ(Text(1, key), "a\x11"
                            "b\xC2\xA0;c\xC2\xA0:d?e x\xC2\xA0?");
    EXPECT_STREQ(MenuStringManager::getIndexString(0, key), "GREETING");
}

TEST_F(StringTableTest, NumbersGetTheLanguagesThousandsSeparator)
{
    struct Case
    {
        const char* language;
        const char* prefix;
        int number;
        const char* text;
    };
    // At most one separator is placed, before the last three digits, so 1234567 gives "1234,567".
    // Spanish leaves 9999 alone and starts at 10000, while Italian already groups 1234. Negative
    // numbers stay ungrouped, and the number is appended to whatever the string holds.
    const Case cases[] = {
        {"EN", "", 1234, "1,234"},       {"FR", "", 1234, "1234"},        {"FR", "", 12345, "12 345"},
        {"EN", "", 1234567, "1234,567"}, {"DE", "", 1234, "1.234"},       {"IT", "", 1234, "1 234"},
        {"ES", "", 9999, "9999"},        {"ES", "", 10000, "10 000"},     {"JA", "", 1000, "1,000"},
        {"PT", "", 5000, "5000"},        {"EN", "", 999, "999"},          {"EN", "", -5000, "-5000"},
        {"EN", "XP ", 1234, "XP 1,234"}, {"FR", "+", 250000, "+250 000"},
    };
    for (const Case& c : cases) {
        MenuStringManager::SetLanguage(c.language);
        engine::core::stringc text(c.prefix);
        MenuStringManager::GetFormatedText(text, c.number);
        EXPECT_STREQ(text.c_str(), c.text) << c.language << " " << c.number;
    }
}

TEST_F(StringTableTest, MissingTableAnswersEmptyTextsAndNoIdentifiers)
{
    MenuStringManager::SetLanguage("EN");
    const size_t before = LogLines();
    const int key = MenuStringManager::Load("NOSUCHTABLE", 7);
    EXPECT_EQ(LogLines(), before + 1);
    EXPECT_EQ(MenuStringManager::getMax(key), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Text(i, key), "");
        EXPECT_STREQ(MenuStringManager::getIndexString(i, key), "");
    }
    EXPECT_EQ(MenuStringManager::getStringID("GREETING", key), -1);
}

// Every cut of a table file: the records it holds whole are read, the rest
// are empty, with one warning line.
TEST_F(StringTableTest, ShortFileKeepsItsWholeRecords)
{
    const Bytes whole = Read("TESTMENU_EN");
    // Each record's end: lengths, identifier, text and the separator byte.
    std::vector<size_t> ends;
    for (size_t at = 0; at < whole.size();) {
        // Reads the low two bytes of a four-byte little-endian length, which is enough for lengths
        // below 65536.
        auto word = [&](size_t p) {
            return static_cast<size_t>(static_cast<unsigned char>(whole[p])) |
                   static_cast<size_t>(static_cast<unsigned char>(whole[p + 1])) << 8;
        };
        at += 4 + word(at);
        // The extra byte is the separator. Record 0 has its text length at 12 and "Hello" at 16 to
        // 20, so it ends at 22.
        at += 4 + word(at) + 1;
        ends.push_back(at);
    }
    ASSERT_EQ(ends.size(), 5u);
    ASSERT_EQ(ends.back(), whole.size());
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // Load answers a name it already knows without reading, so the tables must be dropped
        // before each new cut.
        MenuStringManager::ReleaseAll();
        MenuStringManager::SetLanguage("EN");
        Write("TESTMENU_EN", Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        const size_t before = LogLines();
        const int key = MenuStringManager::Load("TESTMENU", 5);
        size_t whole_records = 0;
        // A record counts only when its separator is inside the cut: 21 bytes hold no whole
        // record, 22 hold one.
        while (whole_records < ends.size() && ends[whole_records] <= cut)
            ++whole_records;
        EXPECT_EQ(LogLines(), before + 1) << cut;
        EXPECT_EQ(Text(0, key), whole_records > 0 ? "Hello" : "") << cut;
        // The identifier belongs to record 2, so three whole records are needed to find it.
        EXPECT_EQ(MenuStringManager::getStringID("Path.To.Field", key), whole_records > 2 ? 2 : -1) << cut;
        // The cut is always shorter than the file, so the last record is never whole.
        EXPECT_EQ(Text(4, key), "") << cut;
    }
}

TEST_F(StringTableTest, LengthsPastTheEndOfTheFileStopTheReading)
{
    const Bytes whole = Read("TESTMENU_EN");
    struct Case
    {
        const char* name;
        size_t offset;
        uint32_t length;
    };
    // Record 0: identifier length at 0 ("GREETING", 8 bytes), text length at 12.
    const Case cases[] = {
        {"huge identifier length", 0, 0xFFFFFFFFu},
        {"identifier one byte past the end", 0, static_cast<uint32_t>(whole.size() - 4 + 1)},
        {"huge text length", 12, 0x7FFFFFFFu},
        {"text to the very end without a separator", 12, static_cast<uint32_t>(whole.size() - 16)},
    };
    for (const Case& c : cases) {
        MenuStringManager::ReleaseAll();
        MenuStringManager::SetLanguage("EN");
        Bytes damaged = whole;
        for (int i = 0; i < 4; ++i)
            damaged[c.offset + static_cast<size_t>(i)] = static_cast<char>(c.length >> (8 * i));
        Write("TESTMENU_EN", damaged);
        const int key = MenuStringManager::Load("TESTMENU", 5);
        EXPECT_EQ(Text(0, key), "") << c.name;
        EXPECT_EQ(MenuStringManager::getStringID("GREETING", key), -1) << c.name;
        EXPECT_EQ(MenuStringManager::getMax(key), 5) << c.name;
    }
}

TEST_F(StringTableTest, VoiceLinesNameTheirClipsInTheSoundTable)
{
    MenuStringManager::LoadVfxStrings(5);
    const std::vector<std::vector<int>> rows = {
        {45, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {25, 271, 535, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {522, 522, 522, 522, 522, 522, 522, 522, 522, 522, 522, 522, 522, 522, 522},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    };
    for (int row = 0; row < 5; ++row) {
        std::vector<int> got;
        for (int column = 0; column < 15; ++column)
            got.push_back(MenuStringManager::getVfxIndex(row, column));
        EXPECT_EQ(got, rows[static_cast<size_t>(row)]) << "row " << row;
    }
    // A row has 15 columns. In a flat array, column 15 of row 0 would be row 1's first clip, 25,
    // so -1 shows that the column is checked by itself.
    EXPECT_EQ(MenuStringManager::getVfxIndex(0, 15), -1);
    EXPECT_EQ(MenuStringManager::getVfxIndex(0, -1), -1);
    EXPECT_EQ(MenuStringManager::getVfxIndex(-1, 0), -1);
}

TEST_F(StringTableTest, MissingVoiceTableSaysSoOnceAndNamesNoClip)
{
    fs::remove(home / "vyredialog_text_vo");
    const size_t before = LogLines();
    MenuStringManager::LoadVfxStrings(310);
    // Stops the test here when no line was added, since back() needs a log that isn't empty.
    ASSERT_EQ(LogLines(), before + 1);
    EXPECT_NE(run->logLines().back().find("the File vyredialog_text_vo could not be open"), std::string::npos);
    EXPECT_EQ(MenuStringManager::getVfxIndex(0, 0), -1);
}

} // namespace
