// Files: the home folder mapping, open modes, reading, writing and seeking.
#include "osp/HostControl.h"
#include "osp/Io.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using osp::control::HeadlessRun;
using Osp::Io::File;

namespace {

// A missing file gives an empty string here, the same as an empty file, so a test that must tell
// them apart asks the file system.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the old content. The temporary stream closes at the end of the statement, so the bytes
// are on disk before the next one opens the file.
void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// gtest builds a new fixture for each test, so each one gets its own HeadlessRun. Files made
// through run.home() are the ones File sees under "/Home".
struct OspFile : ::testing::Test {
    HeadlessRun run;
};

TEST_F(OspFile, HomePathsMapIntoTheHomeFolderAndMayNotLeaveIt)
{
    const std::string home = run.home();
    // Paths under "/Home" are resolved by their text: "/Home//x/./y/../z" loses the empty part,
    // the "." and the y, leaving "/x/z". In "/Home/a/../../b" the first ".." cancels a and the
    // second climbs above home, so it is refused. The prefix counts as a whole folder name, so
    // "/Homeless/a" passes through unchanged, and outside home even ".." is kept.
    const struct {
        const char* path;
        result err;
        std::string host;
    } cases[] = {
        {"/Home/Settings", E_SUCCESS, home + "/Settings"},
        {"/Home/sound/a.msadpcm", E_SUCCESS, home + "/sound/a.msadpcm"},
        {"/Home//x/./y/../z", E_SUCCESS, home + "/x/z"},
        {"/Home/a/../../b", E_ILLEGAL_ACCESS, ""},
        {"/Home/..", E_ILLEGAL_ACCESS, ""},
        {"/Homeless/a", E_SUCCESS, "/Homeless/a"},
        {"/tmp/x/../y", E_SUCCESS, "/tmp/x/../y"},
        {"Settings", E_INVALID_ARG, ""},
        {"x/y.png", E_INVALID_ARG, ""},
        {"", E_INVALID_ARG, ""},
    };
    for (const auto& c : cases) {
        std::string host;
        // No row expects E_FAILURE, so a mapping that forgets to set err is caught on success as
        // well.
        result err = E_FAILURE;
        const bool ok = osp::mapPlatformPath(c.path, host, err);
        EXPECT_EQ(err, c.err) << c.path;
        EXPECT_EQ(ok, c.err == E_SUCCESS) << c.path;
        // A refused row has no host path to compare.
        if (ok) {
            EXPECT_EQ(host, c.host) << c.path;
        }
    }
    File f;
    // "wb" would create the file, so the next check looks beside the home folder for one that
    // slipped out.
    EXPECT_EQ(f.Construct("/Home/../escape", "wb"), E_ILLEGAL_ACCESS);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(home).parent_path() / "escape"));
}

TEST_F(OspFile, OpenModesDecideWhatTheFileAllows)
{
    put(run.home() + "/data", "abcdef");
    // For a refused mode, after is the untouched content. "wb" and "w+" both read 0 bytes, but for
    // different reasons: the first may not read, while the second may and finds the file emptied
    // by the opening.
    const struct {
        const char* mode;
        result open;
        int reads;  // bytes a read of 2 at the start gets
        result readResult;
        bool canWrite;
        const char* after;  // content after writing "XY" at the start
    } cases[] = {
        {"rb", E_SUCCESS, 2, E_SUCCESS, false, "abcdef"},         {"r", E_SUCCESS, 2, E_SUCCESS, false, "abcdef"},
        {"r+b", E_SUCCESS, 2, E_SUCCESS, true, "XYcdef"},         {"rb+", E_SUCCESS, 2, E_SUCCESS, true, "XYcdef"},
        {"wb", E_SUCCESS, 0, E_ILLEGAL_ACCESS, true, "XY"},       {"w+", E_SUCCESS, 0, E_END_OF_FILE, true, "XY"},
        {"ab", E_SUCCESS, 0, E_ILLEGAL_ACCESS, true, "abcdefXY"}, {"a+b", E_SUCCESS, 2, E_SUCCESS, true, "abcdefXY"},
        {"x", E_INVALID_ARG, 0, E_SUCCESS, false, "abcdef"},      {"rr", E_INVALID_ARG, 0, E_SUCCESS, false, "abcdef"},
        {"rbb", E_INVALID_ARG, 0, E_SUCCESS, false, "abcdef"},    {"", E_INVALID_ARG, 0, E_SUCCESS, false, "abcdef"},
    };
    for (const auto& c : cases) {
        // Earlier rows have changed the file, so each row starts from the same six bytes.
        put(run.home() + "/data", "abcdef");
        File f;
        ASSERT_EQ(f.Construct("/Home/data", c.mode), c.open) << c.mode;
        if (c.open != E_SUCCESS) {
            // A bad mode must be refused before the file is opened, or it could already be
            // emptied.
            EXPECT_EQ(slurp(run.home() + "/data"), c.after) << c.mode;
            continue;
        }
        char buf[2] = {};
        EXPECT_EQ(f.Read(buf, 2), c.reads) << c.mode;
        EXPECT_EQ(GetLastResult(), c.readResult) << c.mode;
        // Without this, the two bytes read in "r+b" would put the write at 2 and give "abXYef".
        // The append modes ignore the position and still give "abcdefXY".
        f.Seek(Osp::Io::FILESEEKPOSITION_BEGIN, 0);
        EXPECT_EQ(f.Write("XY", 2), c.canWrite ? E_SUCCESS : E_ILLEGAL_ACCESS) << c.mode;
        // f stays open while slurp reads through a second handle, so written bytes must leave the
        // buffer first.
        f.Flush();
        EXPECT_EQ(slurp(run.home() + "/data"), c.after) << c.mode;
    }
}

TEST_F(OspFile, MissingFilesAndFoldersAreReportedAsSuch)
{
    File a;
    EXPECT_EQ(a.Construct("/Home/none", "rb"), E_FILE_NOT_FOUND);
    File b;
    // Writing creates a file but not its folders, and a missing folder gives the same error as a
    // missing file.
    EXPECT_EQ(b.Construct("/Home/no/folder/file", "wb"), E_FILE_NOT_FOUND);
    File c;
    // The third argument asks for the missing folders "made" and "made/for" to be created too.
    EXPECT_EQ(c.Construct("/Home/made/for/it", "wb", true), E_SUCCESS);
    EXPECT_EQ(c.Write("1", 1), E_SUCCESS);
    File d;
    EXPECT_EQ(d.Construct("/Home/made", "rb"), E_INVALID_ARG) << "a folder is not a file";
    File e;
    EXPECT_EQ(e.Construct("relative/name", "rb"), E_INVALID_ARG);
    EXPECT_TRUE(File::IsFileExist("/Home/made/for/it"));
    EXPECT_FALSE(File::IsFileExist("/Home/none"));
    EXPECT_EQ(File::Remove("/Home/made/for/it"), E_SUCCESS);
    EXPECT_EQ(File::Remove("/Home/made/for/it"), E_FILE_NOT_FOUND);
}

// A pipe (or a link to one) where a file is expected is refused at once in every
// mode: opening it as a file would wait for a writer or a reader without end.
TEST_F(OspFile, PipesAreNotFilesAndDoNotHoldTheOpening)
{
    // The owner may read and write the pipe, so the refusals below cannot come from its
    // permissions.
    ASSERT_EQ(::mkfifo((run.home() + "/pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(run.home() + "/pipe", run.home() + "/link");
    // The link must be followed before the check, since it is not itself a pipe.
    for (const char* path : {"/Home/pipe", "/Home/link"}) {
        for (const char* mode : {"rb", "r+b", "wb", "ab", "w+b"}) {
            SCOPED_TRACE(std::string(path) + " " + mode);
            File f;
            // Any error will do here. An opening that waited would hang the test instead of
            // failing it.
            EXPECT_NE(f.Construct(path, mode), E_SUCCESS);
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(run.home() + "/pipe")) << "left as it was";
}

TEST_F(OspFile, ReadsStopAtTheEndAndSeeksFromEachOrigin)
{
    put(run.home() + "/ten", "0123456789");
    File f;
    ASSERT_EQ(f.Construct("/Home/ten", "rb"), E_SUCCESS);
    char buf[16] = {};
    ASSERT_EQ(f.Seek(Osp::Io::FILESEEKPOSITION_END, 0), E_SUCCESS);
    EXPECT_EQ(f.Tell(), 10);
    ASSERT_EQ(f.Seek(Osp::Io::FILESEEKPOSITION_BEGIN, 8), E_SUCCESS);
    // From 8 only two of the five bytes are left. A short read is still a success; the end is
    // reported by the next read, which gets nothing.
    EXPECT_EQ(f.Read(buf, 5), 2);
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(f.Read(buf, 5), 0);
    EXPECT_EQ(GetLastResult(), E_END_OF_FILE);
    // The reads left the position at 10, so four back is 6.
    ASSERT_EQ(f.Seek(Osp::Io::FILESEEKPOSITION_CURRENT, -4), E_SUCCESS);
    EXPECT_EQ(f.Tell(), 6);
    // A refused seek leaves the position where it was.
    EXPECT_EQ(f.Seek(Osp::Io::FILESEEKPOSITION_BEGIN, -1), E_OUT_OF_RANGE);
    EXPECT_EQ(f.Tell(), 6);
    EXPECT_EQ(f.Seek(static_cast<Osp::Io::FileSeekPosition>(3), 0), E_INVALID_ARG);
    // Read returns just a count, so 0 alone does not tell the end from an error. GetLastResult
    // does, and must be asked before another call.
    EXPECT_EQ(f.Read(nullptr, 1), 0);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    EXPECT_EQ(f.Read(buf, -1), 0);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);

    // A File that was never constructed answers each call in that call's own way: a zero count
    // with a last result, an error code, or -1 from Tell.
    File closed;
    EXPECT_EQ(closed.Read(buf, 1), 0);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    EXPECT_EQ(closed.Write("x", 1), E_INVALID_STATE);
    EXPECT_EQ(closed.Seek(Osp::Io::FILESEEKPOSITION_BEGIN, 0), E_INVALID_STATE);
    EXPECT_EQ(closed.Tell(), -1);
    EXPECT_EQ(f.Construct("/Home/ten", "rb"), E_INVALID_STATE) << "constructed once";
}

TEST_F(OspFile, AppendFileStartsAtZeroYetWritesAtTheEnd)
{
    // What the engine's write file does on opening: seek to the end for the size, then back.
    put(run.home() + "/log", "old");
    File f;
    ASSERT_EQ(f.Construct("/Home/log", "ab"), E_SUCCESS);
    ASSERT_EQ(f.Seek(Osp::Io::FILESEEKPOSITION_END, 0), E_SUCCESS);
    EXPECT_EQ(f.Tell(), 3);
    ASSERT_EQ(f.Seek(Osp::Io::FILESEEKPOSITION_BEGIN, 0), E_SUCCESS);
    EXPECT_EQ(f.Tell(), 0);
    // The position says 0, yet the bytes land after "old", since append mode decides where writes
    // go.
    ASSERT_EQ(f.Write("new", 3), E_SUCCESS);
    f.Flush();
    EXPECT_EQ(slurp(run.home() + "/log"), "oldnew");
}

TEST_F(OspFile, UpdateModeSwitchesBetweenReadingAndWriting)
{
    put(run.home() + "/rw", "abcdef");
    File f;
    ASSERT_EQ(f.Construct("/Home/rw", "r+b"), E_SUCCESS);
    char buf[2] = {};
    ASSERT_EQ(f.Read(buf, 2), 2);
    // C streams need a seek or flush between reading and writing, but users of File may switch
    // directly. The read ends at 2, "XY" replaces "cd", and the next read continues at 4 with
    // "ef".
    ASSERT_EQ(f.Write("XY", 2), E_SUCCESS);
    ASSERT_EQ(f.Read(buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
    f.Flush();
    EXPECT_EQ(slurp(run.home() + "/rw"), "abXYef");
}

TEST_F(OspFile, NamesAreUtf8OnDisk)
{
    File f;
    // The single character U+00E9 must become the two bytes C3 A9 in the name on disk.
    ASSERT_EQ(f.Construct(Osp::Base::String(u"/Home/caf\u00e9"), Osp::Base::String("wb")), E_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(run.home() + "/caf\xc3\xa9"));
}

}  // namespace
