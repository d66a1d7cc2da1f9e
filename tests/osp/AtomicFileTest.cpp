// Whole-file replacement: the target is the previous file or the complete new one,
// never a cut one, and nothing but a regular file or a new name is ever written.
#include "osp/AtomicFile.h"
#include "osp/HostControl.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using osp::AtomicFile;

namespace {

// A file that is missing or can't be opened reads as an empty string, so comparing the result with
// non-empty text also proves that the file exists. Binary mode keeps the bytes as they are.
std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the next line of a test runs.
void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The names in a folder, sorted: a leftover temporary shows up here.
std::vector<std::string> names(const fs::path& dir)
{
    std::vector<std::string> out;
    // The iterator gives entries in no fixed order, hence the sort. It skips "." and ".." but not
    // other dot names, so a hidden temporary is listed too.
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Runs body in a child process and answers its exit status (-1 when it did not exit).
int inChild(const std::function<int()>& body)
{
    // The child works on a copy of the test's memory, so a failed expectation there would not
    // reach the parent; the body answers with a status number instead. _exit skips the exit
    // handlers and the flushing of buffers inherited from the parent.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct OspAtomicFile : ::testing::Test {
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/osp-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(OspAtomicFile, ANewNameGetsTheWholeContentAndNoTemporaryStays)
{
    const fs::path target = dir / "shot.png";
    AtomicFile f;
    ASSERT_TRUE(f.open(target)) << f.message();
    EXPECT_FALSE(fs::exists(target)) << "nothing under the final name before commit";
    ASSERT_TRUE(f.write("head", 4));
    ASSERT_TRUE(f.write("-body", 5));
    // 4 + 5 bytes. The writeAt below overwrites the first four in place, so the committed content
    // is still nine bytes long.
    EXPECT_EQ(f.size(), 9u);
    ASSERT_TRUE(f.writeAt(0, "HEAD", 4));
    ASSERT_TRUE(f.commit()) << f.message();
    EXPECT_EQ(slurp(target), "HEAD-body");
    EXPECT_EQ(names(dir), std::vector<std::string>{"shot.png"});
    // Masking with owner_write compares that bit alone; the other permission bits are left open
    // here.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

TEST_F(OspAtomicFile, AReplacedFileKeepsItsPermissions)
{
    const fs::path target = dir / "Settings";
    put(target, "old settings");
    // Mode 0640 differs from the common defaults 0600 and 0644, so a newly made file would rarely
    // have it by chance.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string message;
    ASSERT_TRUE(osp::replaceFile(target, "new", 3, &message)) << message;
    EXPECT_EQ(slurp(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(dir), std::vector<std::string>{"Settings"});
}

TEST_F(OspAtomicFile, UntilCommitAndAfterAnyFailureTheTargetIsThePreviousFile)
{
    const fs::path target = dir / "profile";
    put(target, "previous");
    const struct {
        const char* name;
        std::function<bool(AtomicFile&)> steps;  // after open; false ends the attempt
    } cases[] = {
        {"abandoned",
         [](AtomicFile& f) {
             // An explicit abandon, while the object still exists.
             f.write("partial", 7);
             f.abandon();
             return false;
         }},
        {"destroyed unfinished", [](AtomicFile& f) { return f.write("partial", 7) && false; }},
        {"rewrite past the end",
         [](AtomicFile& f) {
             // Two bytes at offset 2 would end at 4, past the 3 written, so writeAt is expected to
             // refuse. Through the && chain, the later write is tried only after that refusal, and
             // commit only after the write is refused as well.
             return f.write("abc", 3) && !f.writeAt(2, "xy", 2) && !f.write("more", 4) && !f.commit();
         }},
    };
    for (const auto& c : cases) {
        {
            // The inner braces destroy f before the checks below. In the "destroyed unfinished"
            // case nothing but the destructor can remove the temporary.
            AtomicFile f;
            ASSERT_TRUE(f.open(target)) << f.message();
            c.steps(f);
        }
        EXPECT_EQ(slurp(target), "previous") << c.name;
        EXPECT_EQ(names(dir), std::vector<std::string>{"profile"}) << c.name << ": the temporary is removed";
    }
}

TEST_F(OspAtomicFile, OnlyARegularFileOrANewNameIsEverWritten)
{
    // Opening a pipe for writing normally blocks until a reader comes, so a target check that
    // opened it that way would hang here rather than fail.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    put(dir / "real", "kept");
    // The link leads to an existing regular file. If open followed it, "real" would be accepted
    // and overwritten, which the check of its content further down would show.
    fs::create_symlink(dir / "real", dir / "link");
    // A device node (a copy of /dev/null's numbers) needs root; without it the case is left out.
    const bool device = ::mknod((dir / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        // Words the refusal message has to contain. The result code is the same for all the cases,
        // so only the text tells them apart.
        const char* kind;
    };
    std::vector<Case> cases = {
        {"pipe", "a pipe"},
        {"folder", "a folder"},
        {"folder/", "names a folder"},
        {"link", "a symbolic link"},
    };
    if (device) cases.push_back({"device", "a device node"});
    for (const Case& c : cases) {
        AtomicFile f;
        EXPECT_FALSE(f.open((dir / c.name).string())) << c.name;
        EXPECT_EQ(f.lastResult(), E_ILLEGAL_ACCESS) << c.name;
        EXPECT_NE(f.message().find("refusing to write"), std::string::npos) << f.message();
        EXPECT_NE(f.message().find(c.kind), std::string::npos) << f.message();
        // A failed open leaves nothing to commit, and commit has to say so.
        EXPECT_FALSE(f.commit());
    }
    // symlink_status looks at the entry itself. Plain status would follow the link and report a
    // regular file.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "pipe")));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(dir / "folder")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link")));
    EXPECT_EQ(slurp(dir / "real"), "kept");
    if (device) {
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(dir / "device")));
    }
    // pipe, folder, real and link make four; the device node, where it could be made, is the
    // fifth.
    EXPECT_EQ(names(dir).size(), device ? 5u : 4u) << "no temporary was made";
}

TEST_F(OspAtomicFile, ATargetThatBecomesAFolderBeforeTheRenameIsNotReplaced)
{
    const fs::path target = dir / "out.wav";
    AtomicFile f;
    ASSERT_TRUE(f.open(target));
    ASSERT_TRUE(f.write("RIFF", 4));
    // The name was free when open looked at it, so commit has to look at the target again.
    fs::create_directory(target);
    put(target / "inside", "x");
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.lastResult(), E_ILLEGAL_ACCESS);
    EXPECT_EQ(slurp(target / "inside"), "x");
    // f is still alive here, so the failed commit itself removed the temporary, not the
    // destructor.
    EXPECT_EQ(names(dir), std::vector<std::string>{"out.wav"});
}

TEST_F(OspAtomicFile, AWriteRefusedByTheFileSizeLimitLeavesThePreviousFile)
{
    const fs::path target = dir / "frame.png";
    put(target, std::string(1000, 'p'));
    // The limit is set in a child because a lowered hard limit can't be raised again without
    // privilege and would bind every later test in this process.
    const int status = inChild([&] {
        // By default SIGXFSZ ends the process. With the signal ignored, a write beyond the limit
        // fails with EFBIG, whose text is "File too large".
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        // Status 3 means that the limit could not be set, so nothing was tested.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        const std::string big(65536, 'n');
        std::string message;
        if (osp::replaceFile(target, big.data(), big.size(), &message)) return 1;
        return message.find("File too large") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << "1: the write passed the limit, 2: the message does not say why";
    EXPECT_EQ(slurp(target), std::string(1000, 'p'));
    EXPECT_EQ(names(dir), std::vector<std::string>{"frame.png"});
}

TEST_F(OspAtomicFile, AKillWhileWritingLeavesThePreviousFileAndTheNextWriteRemovesTheTemporary)
{
    const fs::path target = dir / "capture.wav";
    put(target, "previous");
    inChild([&] {
        AtomicFile f;
        // SIGKILL can't be caught, so no destructor runs and the temporary stays. The return below
        // is reached only when open or write failed.
        if (f.open(target) && f.write("cut", 3)) std::raise(SIGKILL);
        return 1;
    });
    EXPECT_EQ(slurp(target), "previous");
    // inChild has already waited for the child, so the writer is gone by now.
    ASSERT_EQ(names(dir).size(), 2u) << "the killed writer's temporary";
    // What another writer left beside another target is not this write's business.
    put(dir / ".other.wav.tmp-999999999-0", "x");
    ASSERT_TRUE(osp::replaceFile(target, "next", 4));
    EXPECT_EQ(slurp(target), "next");
    // "." sorts before "c", so the other target's temporary comes first.
    EXPECT_EQ(names(dir), (std::vector<std::string>{".other.wav.tmp-999999999-0", "capture.wav"}));
}

// A writer that is still alive keeps its temporary, in another process or in this
// one; once it is killed, the next write of the target removes it.
TEST_F(OspAtomicFile, ALiveWritersTemporaryIsNeverRemoved)
{
    const fs::path target = dir / "frame-000010.png";
    // The child reports through ready that its temporary is written, and then blocks on hold. It
    // inherits both ends of hold, so its read gets no end-of-file even if the parent closes its
    // own copies.
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile f;
        const char ok = f.open(target) && f.write("child", 5) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(hold[0], &c, 1);  // until killed
        ::_exit(0);
    }
    char ok = 0;
    // This read waits for the child's report, so no sleep is needed before its temporary is
    // counted.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    AtomicFile mine;
    ASSERT_TRUE(mine.open(target));
    ASSERT_TRUE(mine.write("mine", 4));
    ASSERT_TRUE(osp::replaceFile(target, "other", 5));
    // The target written by replaceFile, the child's temporary and the one of mine.
    EXPECT_EQ(names(dir).size(), 3u) << "both live temporaries stay beside the target";
    ASSERT_TRUE(mine.commit());
    // The last commit wins: mine was opened before "other" was written and still replaces it.
    EXPECT_EQ(slurp(target), "mine");
    EXPECT_EQ(names(dir).size(), 2u);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], hold[0], hold[1]}) ::close(fd);
    EXPECT_EQ(names(dir).size(), 2u) << "a kill leaves the temporary";
    ASSERT_TRUE(osp::replaceFile(target, "last", 4));
    EXPECT_EQ(names(dir), std::vector<std::string>{"frame-000010.png"});
    EXPECT_EQ(slurp(target), "last");
}

TEST_F(OspAtomicFile, PlatformPathsMapAsTheFileApiMapsThem)
{
    osp::control::HeadlessRun run(dir / "home");
    std::string message;
    // No "sound" folder exists, as the listing at the end shows, so ".." is resolved on the path's
    // text and not on disk.
    EXPECT_EQ(osp::replacePlatformFile("/Home/sound/../Settings", "s", 1, &message), E_SUCCESS) << message;
    EXPECT_EQ(slurp(dir / "home/Settings"), "s");
    const struct {
        const char* path;
        result r;
    } refused[] = {
        {"/Home/../escape", E_ILLEGAL_ACCESS},
        {"Settings", E_INVALID_ARG},
        {"/Home/missing/Settings", E_FILE_NOT_FOUND},
        {"/Home/", E_ILLEGAL_ACCESS},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(osp::replacePlatformFile(c.path, "s", 1, &message), c.r) << c.path;
        EXPECT_FALSE(message.empty()) << c.path;
    }
    // This is where "/Home/../escape" would land if ".." could climb out of the home folder.
    EXPECT_FALSE(fs::exists(dir / "escape"));
    EXPECT_EQ(names(dir / "home"), std::vector<std::string>{"Settings"});
}

}  // namespace
