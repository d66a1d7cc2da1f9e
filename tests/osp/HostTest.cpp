// The hosts as the executable uses them: options, configuration, scripted runs,
// frame limits, screenshots and audio capture, checked with ImageMagick and SoX.
// Sections, in order:
//   options              the command line the hosts accept
//   configuration        the home folder, scripts refused before the run
//   scripted runs        input, life cycle, waits, the pilot, frame limits
//   frames               screenshots, frame times, a fatal failure
//   audio                the WAV capture and the output stage
//   the executable       (OspVyreHost) usage, headless, kills, the window under Xvfb
#include "FakeApp.h"
#include "Xvfb.h"

#include "osp/HostControl.h"
#include "osp/SglContext.h"
#include "osp/gles.h"
#include "osp/sgl.h"

#include <gtest/gtest.h>

#include <png.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using osp::control::HeadlessRun;
using osptest::FakeApp;

namespace {

// Runs a shell command; answers its exit status and what it printed.
int shell(const std::string& command, std::string* output = nullptr)
{
    // Standard error is folded into the captured text, so a failing tool's own message shows up in
    // the test's output.
    std::FILE* p = popen((command + " 2>&1").c_str(), "r");
    // A status of -1 cannot be mistaken for an exit status, which lies between 0 and 255.
    if (!p) return -1;
    std::string text;
    // A line longer than 511 characters arrives in several pieces, which the loop joins again.
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) text += buf;
    // pclose waits for the command to end, so files it wrote are complete once this function
    // returns.
    const int status = pclose(p);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Answers the size as "800 480". The exit status is dropped: when identify fails, its error text
// is answered instead and the caller's comparison fails showing it. The path goes between single
// quotes, so it must not contain one.
std::string imageSize(const std::string& png)
{
    std::string out;
    shell("identify -format '%w %h' '" + png + "'", &out);
    return out;
}

// "255,0,0" for a red pixel, as ImageMagick reads it.
std::string pixel(const std::string& png, int x, int y)
{
    // For x 400 and y 240 this is "p{400,240}", the form ImageMagick's fx expressions use to
    // address one pixel.
    const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    std::string out;
    // fx channels run from 0 to 1. Scaling by 255 and adding 0.5 before the cut to an integer
    // rounds to the nearest value, so a full channel gives 255.5 and prints as 255.
    shell("convert '" + png + "' -format '%[fx:int(255*" + at + ".r+0.5)],%[fx:int(255*" + at +
              ".g+0.5)],%[fx:int(255*" + at + ".b+0.5)]' info:",
          &out);
    return out;
}

// A folder of its own for one test, removed with everything in it when the object goes.
struct TempDir {
    // The process id keeps test processes running side by side apart, and the counter keeps apart
    // the folders made within one process.
    TempDir() : path(fs::temp_directory_path() / ("osp-host-" + std::to_string(::getpid()) + "-" + std::to_string(n++)))
    {
        fs::create_directories(path);
    }
    // The overload with an error code does not throw when removal fails, which matters in a
    // destructor.
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Answers a string rather than a path, so that the result can be joined into shell commands
    // and option values. Since / binds tighter than +, dir / "elsewhere" + "/" + name is plain
    // text joining after the first step.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    fs::path path;
    // Only ever counts up, so a folder name is not used twice in one process even after its folder
    // is gone.
    static inline int n = 0;
};

// The table fixes the status and message for each command line, and the part after it the values
// that a good one stores. The pairs of file options use different spellings of one path, such as
// out/a and out/x/../a, so comparing the given texts alone would not pass.
TEST(OspHostOptions, ParseAcceptsTheHostOptionsAndRejectsEverythingElse)
{
    const struct {
        // The arguments without the program's name, which the loop puts in front.
        std::vector<const char*> args;
        // 0 when the command line is accepted, which includes --help, and 2 when it is refused.
        int status;
        const char* message;  // part of the message for status 2
    } cases[] = {
        {{}, 0, ""},
        {{"--headless", "--frames", "300", "--home", "h", "--screenshot", "h/s.png", "--wav", "a.wav", "--verbose"},
         0,
         ""},
        {{"--screenshot-every", "10", "shots", "--script", "s.txt", "--shots", "d"}, 0, ""},
        {{"--shots", ""}, 2, "needs a folder"},
        {{"--help"}, 0, ""},
        {{"--bogus"}, 2, "unknown option \"--bogus\""},
        {{"-x"}, 2, "unknown option"},
        {{"--frames"}, 2, "needs a value"},
        {{"--frames", "ten"}, 2, "needs a count"},
        {{"--frames", "-3"}, 2, "needs a count"},
        {{"--frames", "12x"}, 2, "needs a count"},
        {{"--home", ""}, 2, "needs a folder"},
        {{"--screenshot-every", "0", "d"}, 2, "at least 1"},
        {{"--screenshot-every", "5"}, 2, "needs a value"},
        {{"--wav"}, 2, "needs a value"},
        {{"--frames", "3", "--frames", "4"}, 2, "option --frames is given more than once"},
        {{"--headless", "--headless"}, 2, "option --headless is given more than once"},
        {{"--help", "-h"}, 2, "option -h is given more than once"},
        {{"--screenshot", "a.png", "--frames", "0"}, 2, "--frames 0 presents none"},
        {{"--frames", "0"}, 0, ""},
        {{"--wav", "out/a", "--screenshot", "out/x/../a"}, 2, "--screenshot and --wav name the same file"},
        {{"--script", "s.txt", "--wav", "./s.txt"}, 2, "--script and --wav name the same file"},
        {{"--screenshot", "s.txt", "--script", "s.txt"}, 2, "--script and --screenshot name the same file"},
        {{"--frame-hashes", "h.txt", "--wav", "h.txt"}, 2, "--wav and --frame-hashes name the same file"},
        {{"--frame-hashes"}, 2, "needs a value"},
        {{"--frame-hashes", "h.txt", "--frames", "5"}, 0, ""},
        {{"--frame-times", "t.txt", "--frame-hashes", "t.txt"},
         2,
         "--frame-hashes and --frame-times name the same file"},
        {{"--frame-times"}, 2, "needs a value"},
        {{"--frame-content", "c.txt", "--frame-times", "./c.txt"},
         2,
         "--frame-times and --frame-content name the same file"},
        {{"--frame-content"}, 2, "needs a value"},
    };
    for (const auto& c : cases) {
        // parseOptions takes the argument types of main, hence the casts. The vector has no
        // closing null pointer as main's array has, so the count passed along is its only bound.
        std::vector<char*> argv{const_cast<char*>("vyre")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        // Fresh for each case, so that nothing one command line stored can reach the next.
        osp::host::Options o;
        std::string message;
        EXPECT_EQ(osp::host::parseOptions(static_cast<int>(argv.size()), argv.data(), o, message), c.status)
            << (c.args.empty() ? "(none)" : c.args[0]);
        // The text of the message is fixed only for refusals.
        if (c.status == 2) {
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    // One accepted command line whose stored values are checked, including an option that takes
    // two values, a count and a folder.
    std::vector<char*> argv{const_cast<char*>("vyre"), const_cast<char*>("--frames"),
                            const_cast<char*>("300"),  const_cast<char*>("--screenshot-every"),
                            const_cast<char*>("7"),    const_cast<char*>("dir")};
    osp::host::Options o;
    std::string message;
    ASSERT_EQ(osp::host::parseOptions(static_cast<int>(argv.size()), argv.data(), o, message), 0);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.screenshotEvery, 7);
    EXPECT_EQ(o.screenshotDir, "dir");
    // Neither the home nor headless was given here, so these two lines fix the defaults.
    EXPECT_EQ(o.home, "./home");
    EXPECT_FALSE(o.headless);
}

// Runs the host inside the test process. The usual order is: fill Options, configure(), set
// FakeApp::setup() to shape the application, then Application::Execute, and only then look at the
// journal, the files and the host's counters.
struct OspHostRun : ::testing::Test {
    // The hook is shared by all tests of the process, so each starts with none.
    void SetUp() override { FakeApp::setup() = nullptr; }
    // The hooks set by the tests capture their local variables by reference. Left in place, a hook
    // would reach into a function that has returned as soon as another application was created.
    void TearDown() override { FakeApp::setup() = nullptr; }
    // Takes the options by value: forcing headless below does not reach the caller's object, whose
    // paths the tests go on using after the call.
    bool configure(osp::host::Options o, std::string* message = nullptr)
    {
        o.headless = true;
        std::string m;
        const bool ok = osp::host::configure(o, m);
        // Handed out on success as well, so a caller's earlier text is always replaced.
        if (message) *message = m;
        return ok;
    }
    // Exists before configure() is called and until the test ends, so that its counters and
    // captured sound can be read after Execute has returned.
    HeadlessRun run;
    // Declared after run and so destroyed before it.
    TempDir dir;
};

// Checks both sides of the mapping: the host names the folder as an absolute, normalised path, and
// a file the application creates under /Home appears in that folder on disk.
TEST_F(OspHostRun, ConfigureMakesAMissingHomeFolderAndMapsHomeToIt)
{
    osp::host::Options o;
    // None of the three levels exists yet, so making only the last folder would not be enough.
    o.home = dir / "a/b/home";
    ASSERT_TRUE(configure(o));
    EXPECT_TRUE(fs::is_directory(o.home));
    // Options keeps the path as it was given, while homeFolder() answers the absolute one, so the
    // expected value is normalised the same way first.
    EXPECT_EQ(fs::path(osp::host::homeFolder()), fs::absolute(o.home).lexically_normal());
    Osp::Io::File f;
    // Mode "wb" creates the file, so success shows that the mapped folder can be written to.
    ASSERT_EQ(f.Construct("/Home/Settings", "wb"), E_SUCCESS);
    EXPECT_TRUE(fs::exists(dir / "a/b/home/Settings"));
    EXPECT_TRUE(osp::host::isHeadless());
}

// Each script has one line the host must refuse when it is configured, before any application
// exists. The message has to name the problem, and in some cases the line, counted from 1.
TEST_F(OspHostRun, ConfigureRefusesScriptsItCannotUse)
{
    // The order of times is checked per stretch between waits. In "wait state A", "20 quit", "10
    // quit" the count starts afresh after the wait, so 20 is fine there and only the 10 after it
    // goes back. A time in front of a wait still belongs to the stretch before, so 30 followed by
    // "20 wait" is refused. The mask 4294967296 is 2 to the power of 32, one more than 32 bits
    // hold; cut to that width it would become 0.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"10 touch down 1 2 0\nten quit\n", "line 2"},
        {"10 touch sideways 1 2 0\n", "touch needs"},
        {"10 key down 99\n", "key needs"},
        {"10 tilt 0 nan 1\n", "tilt needs"},
        {"20 quit\n10 quit\n", "must not go back"},
        {"10 jump\n", "unknown event \"jump\""},
        {"10 quit now\n", "takes nothing more"},
        {"10 pad down 0\n", "pad needs"},
        {"10 pad press 4\n", "pad needs"},
        {"10 pilot\n", "pilot needs"},
        {"10 pilot up\n", "pilot needs"},
        {"10 pilot on now\n", "pilot needs"},
        {"10 pad down 4294967296\n", "pad needs"},
        {"wait stage GSLevel\n", "wait needs"},
        {"wait stage -1\n", "wait needs"},
        {"wait stage 2 0\n", "wait needs"},
        {"wait level 2\n", "wait needs"},
        {"wait state\n", "wait needs"},
        {"wait state GSLevel 0\n", "wait needs"},
        {"wait state GSLevel soon\n", "wait needs"},
        {"10 wait menu Main 5 6\n", "wait needs"},
        {"10 touch down 1 2 0\nwait state A\n20 quit\n10 quit\n", "line 4: times must not go back"},
        {"30 touch down 1 2 0\n20 wait state A\n", "line 2: times must not go back"},
        {"10 screenshot shots/a.png\n", "screenshot needs a file name"},
        {"10 screenshot ..\n", "screenshot needs a file name"},
        {"10 screenshot\n", "screenshot needs a file name"},
    };
    for (const auto& c : cases) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before configure() reads it. Opening it also empties the script of the case before.
        std::ofstream(dir / "s.txt") << c.text;
        osp::host::Options o;
        o.home = dir / "home";
        o.script = dir / "s.txt";
        std::string message;
        EXPECT_FALSE(configure(o, &message)) << c.text;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // A script that cannot be opened is told apart from one that opens and does not parse.
    osp::host::Options o;
    o.home = dir / "home";
    o.script = dir / "missing.txt";
    std::string message;
    EXPECT_FALSE(configure(o, &message));
    EXPECT_NE(message.find("cannot read the script"), std::string::npos) << message;
}

// Covers a device, a folder, a pipe and an oversized file as a script, and the first three also as
// targets to write. Each must be refused by configure(), with the path or kind of file in the
// message.
TEST_F(OspHostRun, ConfigureRefusesWhatIsNotARegularFileOrTooLargeBeforeTheRun)
{
    // Opening a pipe for reading normally blocks until a writer comes, and this one never gets a
    // writer: a host that opened it before checking its kind would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    // 1,048,576 characters and a line end come to one byte over 1 MiB. The content is a single
    // comment line, which would be a valid script, so only the size can cause the refusal.
    std::ofstream(dir / "big.txt") << std::string(1024 * 1024, '#') << "\n";
    const struct {
        const char* option;
        // A string rather than a pointer, because dir / "name" answers a temporary that would be
        // gone after the table is built.
        std::string file;
        const char* says;
    } cases[] = {
        {"--script", "/dev/zero", "the script /dev/zero is not a regular file"},
        {"--script", dir / "folder", "is not a regular file"},
        {"--script", dir / "pipe", "is not a regular file"},  // and no wait for a writer
        {"--script", dir / "big.txt", "is larger than 1 MiB"},
        {"--screenshot", "/dev/null", "refusing to write /dev/null: it is a device node"},
        {"--screenshot", dir / "pipe", "it is a pipe, not a regular file"},
        {"--screenshot", dir / "folder", "it is a folder"},
        {"--wav", "/dev/null", "refusing to write /dev/null: it is a device node"},
        {"--wav", dir / "folder", "it is a folder"},
    };
    // The conditional expression in the loop picks one of three string members and assigns to it,
    // so each case sets just one option and leaves the others at their defaults.
    for (const auto& c : cases) {
        osp::host::Options o;
        o.home = dir / "home";
        (std::string(c.option) == "--script" ? o.script
         : c.option == std::string("--wav")  ? o.wav
                                             : o.screenshot) = c.file;
        std::string message;
        EXPECT_FALSE(configure(o, &message)) << c.option << " " << c.file;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
    // A refusal must leave its target as it was. Renaming a finished file onto the name would have
    // put a regular file in place of the device or pipe, and the folder must not have gained a
    // temporary.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

// A run killed while it wrote left temporaries that a later run need never write
// again. Each folder a run writes into loses, as the run starts, the temporaries of
// writers that are gone, and nothing else: a live writer's, names not ours, what is
// below the folder and what is in a folder the run does not write into all stay.
TEST_F(OspHostRun, ConfigureSweepsTheFoldersTheRunWritesIntoOfKilledWritersTemporaries)
{
    // A child that ends at once and is waited for yields a process id that was real and belongs to
    // no process any more. The wait is needed: until then the ended child still occupies its id
    // and would count as existing.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    // _exit leaves without running exit handlers or flushing the buffers copied from the test
    // process, which would print its pending output twice.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The counterpart, a child that sleeps until a signal ends it, so its id stays that of a
    // living writer during all cases.
    const pid_t alive = ::fork();
    ASSERT_GE(alive, 0);
    if (alive == 0) {
        ::pause();
        ::_exit(0);
    }
    // Gone with the test, however it ends.
    struct Reap {
        pid_t pid;
        // Failed ASSERTs return from the test early, so the kill sits in a destructor. Waiting
        // afterwards removes the ended child from the process table.
        ~Reap()
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reap{alive};
    const std::string dead = std::to_string(gone);
    const std::string live = std::to_string(alive);
    // The form that counts as a temporary: a dot, the final name, ".tmp-", the writer's process
    // id, a dash and a number. Both a short number, 0, and a longer one, 12, are covered.
    const std::vector<std::string> stale = {".frame-000089.png.tmp-" + dead + "-0", ".capture.wav.tmp-" + dead + "-12"};
    // Each name misses the form in one respect: the writer lives, the leading dot is missing, the
    // number is missing, something follows the number, the name is unrelated, or the file lies one
    // folder deeper.
    const std::vector<std::string> kept = {".frame-000002.png.tmp-" + live + "-1",
                                           "frame-000089.png.tmp-" + dead + "-1",
                                           ".frame-000089.png.tmp-" + dead,
                                           ".frame-000089.png.tmp-" + dead + "-1x",
                                           ".notes",
                                           "below/.frame-000089.png.tmp-" + dead + "-0"};
    // One script that writes a screenshot, and one that configure() refuses for its unknown event.
    std::ofstream(dir / "shoots.txt") << "10 screenshot a.png\n";
    std::ofstream(dir / "bad.txt") << "10 jump\n";

    using Options = osp::host::Options;
    const struct {
        const char* what;
        // Plain function pointers, so the lambdas capture nothing and get the folder and the
        // test's directory as arguments.
        void (*set)(Options&, const std::string& folder, const TempDir&);
        // Whether configure() accepts the options, and with that whether the sweep is to take
        // place.
        bool runs;
    } cases[] = {
        {"--shots",
         [](Options& o, const std::string& f, const TempDir& d) {
             // The script has a screenshot line, so the run has something to write into the shots
             // folder.
             o.script = d / "shoots.txt";
             o.shots = f;
         },
         true},
        {"--screenshot-every",
         [](Options& o, const std::string& f, const TempDir&) {
             o.screenshotEvery = 1;
             o.screenshotDir = f;
         },
         true},
        {"--screenshot", [](Options& o, const std::string& f, const TempDir&) { o.screenshot = f + "/last.png"; },
         true},
        {"--wav", [](Options& o, const std::string& f, const TempDir&) { o.wav = f + "/capture.wav"; }, true},
        // Named through "..": the line names the folder itself.
        {"--frame-hashes",
         [](Options& o, const std::string& f, const TempDir&) { o.frameHashes = f + "/../sweep/hashes.txt"; }, true},
        {"--frame-times", [](Options& o, const std::string& f, const TempDir&) { o.frameTimes = f + "/times.txt"; },
         true},
        {"a script's screenshots into the home",
         [](Options& o, const std::string& f, const TempDir& d) {
             // Neither --shots nor --screenshot is given, which leaves the home as the place for
             // the script's screenshots.
             o.script = d / "shoots.txt";
             o.home = f;
         },
         true},
        {"a refused run",
         [](Options& o, const std::string& f, const TempDir& d) {
             // The screenshot folder is valid and would be swept in an accepted run. The bad
             // script alone refuses this one, so the stale files must still be there afterwards.
             o.script = d / "bad.txt";
             o.screenshotEvery = 1;
             o.screenshotDir = f;
         },
         false},
    };
    for (const auto& c : cases) {
        const std::string folder = dir / "sweep";
        // Built anew for each case, since a sweep that worked has removed the stale files of the
        // round before.
        fs::remove_all(folder);
        fs::remove_all(dir / "elsewhere");
        fs::create_directories(folder + "/below");
        fs::create_directories(dir / "elsewhere");
        for (const std::string& name : stale) {
            // The same stale names go into a second folder that no option mentions, to show that
            // the sweep keeps to the folders the run writes into.
            std::ofstream(folder + "/" + name) << "cut";
            std::ofstream(dir / "elsewhere" + "/" + name) << "not written by this run";
        }
        // The last of these names lies in "below", which is why that folder is made first.
        for (const std::string& name : kept) std::ofstream(folder + "/" + name) << "not ours to remove";

        Options o;
        o.home = dir / "home";
        o.verbose = true;
        c.set(o, folder, dir);
        ::testing::internal::CaptureStderr();
        std::string message;
        const bool ran = configure(o, &message);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        // Everything after this depends on whether the run was accepted, so a wrong answer ends
        // the test here.
        ASSERT_EQ(ran, c.runs) << c.what << ": " << message;
        for (const std::string& name : stale) {
            // Gone after an accepted run, still present after a refused one.
            EXPECT_EQ(fs::exists(folder + "/" + name), !c.runs) << c.what << ": " << name;
            EXPECT_TRUE(fs::exists(dir / "elsewhere" + "/" + name)) << c.what << ": " << name;
        }
        for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder + "/" + name)) << c.what << ": " << name;
        // Both stale files are counted in one line for the folder. The expected path is canonical,
        // which covers the case that names the folder through ".." and a temporary directory
        // reached through a link.
        const std::string line =
            "vyre: 2 temporary files left by killed runs removed from " + fs::canonical(folder).string() + "\n";
        // Compares two truth values: the line must be printed when the run is accepted and must be
        // missing when it is refused.
        EXPECT_EQ(printed.find(line) != std::string::npos, c.runs) << c.what << ": " << printed;
        EXPECT_EQ(printed.find("removed from " + fs::canonical(dir / "elsewhere").string()), std::string::npos)
            << c.what;
    }
}

// Every option the usage lists with a FILE or DIR, read off the usage text rather
// than a list of the test's own, so that an option added to the host meets every
// check here: its name is required (given and not empty), no two file options name
// one file, a file the run writes that is not a regular file is refused before
// anything is swept, and the folder of each file the run writes, or the folder it
// writes into, is swept of killed writers' temporaries. The options the run only
// reads, or whose folder the application sweeps itself, are named.
TEST_F(OspHostRun, EveryFileOptionIsRequiredCheckedAndSwept)
{
    // Left out of the last loop only; the checks for a required name and for two options naming
    // one file still include them as far as they apply.
    const std::set<std::string> notWrittenByTheHost = {"--script", "--home"};
    struct Named {
        std::string name;
        std::vector<std::string> before;  // what comes before the name: a count
        // True when the last placeholder is DIR, which changes both the expected message and what
        // is passed as the value.
        bool folder;
    };
    std::vector<Named> named;
    std::istringstream usage(osp::host::usage());
    for (std::string line; std::getline(usage, line);) {
        // An option's entry starts with two blanks and two dashes. rfind with position 0 tests
        // only the start of the line, so headings and continued descriptions are passed over.
        if (line.rfind("  --", 0) != 0) continue;
        std::istringstream words(line);
        Named n{"", {}, false};
        words >> n.name;
        std::vector<std::string> args;
        // Collects the placeholders after the name, which are words of capital letters alone, and
        // stops at the first other word. A line such as "  --name N DIR  some text" gives N and
        // DIR. The usage text has to keep to this: a description whose first word is all capitals
        // would be taken for a placeholder.
        for (std::string w; words >> w && w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;)
            args.push_back(w);
        // Options without a value, and those whose last value is not a file or folder, are of no
        // interest here.
        if (args.empty() || (args.back() != "FILE" && args.back() != "DIR")) continue;
        n.folder = args.back() == "DIR";
        // Every placeholder before the last gets "1", which satisfies a count that must be at
        // least 1.
        for (std::size_t i = 0; i + 1 < args.size(); ++i) n.before.push_back("1");
        named.push_back(n);
    }
    // If the layout of the usage text changed and nothing was recognised, all the loops below
    // would pass without checking anything.
    ASSERT_GE(named.size(), 3u) << osp::host::usage();

    // The pointers lead into the strings of args, which the caller keeps alive for the length of
    // the call.
    auto parse = [](const std::vector<std::string>& args, osp::host::Options& o, std::string& message) {
        std::vector<char*> argv{const_cast<char*>("vyre")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        return osp::host::parseOptions(static_cast<int>(argv.size()), argv.data(), o, message);
    };
    // Builds a complete use of the option. With one count before the value, the list is the name,
    // "1" and the value.
    auto withValue = [](const Named& n, const std::string& value) {
        std::vector<std::string> args{n.name};
        args.insert(args.end(), n.before.begin(), n.before.end());
        args.push_back(value);
        return args;
    };

    // The name is required: missing, or empty.
    for (const Named& n : named) {
        SCOPED_TRACE(n.name);
        osp::host::Options o;
        std::string message;
        std::vector<std::string> args = withValue(n, "x");
        // Drops just the value and keeps any counts before it, so it is the last argument that is
        // found missing.
        args.pop_back();
        EXPECT_EQ(parse(args, o, message), 2);
        EXPECT_NE(message.find("option " + n.name + " needs a value"), std::string::npos) << message;
        EXPECT_EQ(parse(withValue(n, ""), o, message), 2);
        // An empty value gets another message than a missing one, and the wording depends on
        // whether a file or a folder is wanted.
        EXPECT_NE(message.find(n.folder ? " needs a folder" : " needs a file name"), std::string::npos) << message;
    }

    // No two file options name one file, whichever comes first.
    for (const Named& a : named)
        for (const Named& b : named) {
            // Both loops run over the whole list, so each pair of different file options is tried
            // in both orders.
            if (a.folder || b.folder || a.name == b.name) continue;
            // The two spellings, "same" and "x/../same", become equal only once the paths are
            // normalised.
            std::vector<std::string> args = withValue(a, dir / "same");
            const std::vector<std::string> second = withValue(b, dir / "x/../same");
            args.insert(args.end(), second.begin(), second.end());
            osp::host::Options o;
            std::string message;
            const int status = parse(args, o, message);
            EXPECT_TRUE(status == 2 && message.find("name the same file") != std::string::npos)
                << a.name << " and " << b.name << " naming one file: " << status << " " << message;
        }

    // Again the id of a process that has ended and been waited for, used to name a temporary whose
    // writer is gone.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".last.png.tmp-" + std::to_string(gone) + "-0";
    const std::string folder = dir / "sweep";
    // --frame-content is refused without a describer; it is taken back however the test ends.
    osp::host::offerFrameDescriber([] { return std::string(); });
    struct TakeBack {
        // The offered describer outlasts a single run, and another test relies on there being none
        // when it expects --frame-content to be refused.
        ~TakeBack() { osp::host::offerFrameDescriber(nullptr); }
    } takeBack;
    // Prepares the folder afresh with one stale temporary and a subfolder named target, then
    // parses and configures. Answers whether the run was accepted, and hands out the message and
    // what was printed to standard error.
    auto configureWith = [&](const std::vector<std::string>& args, std::string& printed, std::string& message) {
        fs::remove_all(folder);
        fs::create_directories(folder + "/target");
        std::ofstream(folder + "/" + stale) << "cut";
        osp::host::Options o;
        // Parsing must succeed even where a refusal is expected afterwards: what kind of file a
        // name leads to is looked at by configure(), not by the parser.
        EXPECT_EQ(parse(args, o, message), 0) << message;
        // Set after parsing and outside the swept folder, so that the home has no part in what is
        // swept.
        o.home = dir / "home";
        o.verbose = true;
        ::testing::internal::CaptureStderr();
        const bool ok = configure(o, &message);
        printed = ::testing::internal::GetCapturedStderr();
        return ok;
    };
    // The singular wording goes with the single stale file. weakly_canonical is used because the
    // folder does not exist yet at this point; configureWith makes it later, and canonical would
    // fail on it.
    const std::string sweptLine =
        "vyre: 1 temporary file left by killed runs removed from " + fs::weakly_canonical(folder).string() + "\n";
    for (const Named& n : named) {
        if (notWrittenByTheHost.count(n.name)) continue;
        SCOPED_TRACE(n.name);
        std::string printed, message;
        // A file to write that is a folder is refused, and the run sweeps nothing.
        if (!n.folder) {
            // The target itself lies inside the folder with the stale file, so an accepted name
            // there would lead to a sweep. The file still being present shows that the check comes
            // first.
            EXPECT_FALSE(configureWith(withValue(n, folder + "/target"), printed, message));
            EXPECT_NE(message.find("refusing to write " + folder + "/target: it is a folder"), std::string::npos)
                << message;
            EXPECT_TRUE(fs::exists(folder + "/" + stale));
        }
        // The folder written into is swept as the run starts.
        EXPECT_TRUE(configureWith(withValue(n, n.folder ? folder : folder + "/out.txt"), printed, message)) << message;
        // The file option names out.txt in the folder, the folder option the folder itself; either
        // way the stale temporary beside the output must go.
        EXPECT_FALSE(fs::exists(folder + "/" + stale));
        EXPECT_NE(printed.find(sweptLine), std::string::npos) << printed;
    }
}

// Shows the order in which script events, timers and sensor data reach the application. The clock
// moves in virtual milliseconds, so the journal is the same on every run however fast the machine
// is.
TEST_F(OspHostRun, AScriptDrivesInputAndLifeCycleOnTheVirtualClock)
{
    // Holds the forms a script may use: whole-line and trailing comments, an empty line, two
    // events at the same time, and a key given once by name and once by number. side_up and 1 are
    // the same key, as the journal's "key down 1" and "key up 1" show.
    std::ofstream(dir / "s.txt") << "# a short session\n"
                                    "15 touch down 10 20 0\n"
                                    "15 touch down 30 40 1   # a second finger\n"
                                    "16 touch up 10 20 0\n"
                                    "25 key down side_up\n"
                                    "26 key up 1\n"
                                    "30 tilt 0 1 0\n"
                                    "\n"
                                    "50 background\n"
                                    "80 foreground\n"
                                    "150 quit\n";
    osp::host::Options o;
    o.home = dir / "home";
    o.script = dir / "s.txt";
    ASSERT_TRUE(configure(o));

    // Notes each reading of the y axis with its time. Casting to int keeps the entry short, "tilt
    // y=1" for a reading of 1.0.
    struct Tilt : Osp::Uix::ISensorEventListener {
        void OnDataReceived(Osp::Uix::SensorType, Osp::Uix::SensorData& d, long long t) override
        {
            float y = 0;
            d.GetValue(Osp::Uix::ACCELERATION_DATA_KEY_Y, y);
            journal->push_back("tilt y=" + std::to_string(static_cast<int>(y)) + " at " + std::to_string(t));
        }
        // Set before the run; OnDataReceived follows it without a check.
        std::vector<std::string>* journal = nullptr;
    } tilt;
    std::vector<std::string> journal;
    tilt.journal = &journal;
    Osp::Uix::SensorManager sensors;
    FakeApp::setup() = [&](FakeApp& a) {
        a.journal = &journal;
        a.onInit = [&](FakeApp& self) {
            sensors.Construct();
            // Registered at time 0 with an interval of 100 ms, so the tilt that the script sets at
            // 30 is first heard at 100.
            sensors.AddSensorListener(tilt, Osp::Uix::SENSOR_TYPE_ACCELERATION, 100, true);
            return self.standardInit();
        };
        a.onFrame = [&](FakeApp& self) {
            // Frame 2 shows the 10 ms step, frame 4 is the last before the background event, and
            // frame 5 the first after the return.
            if (self.framesRun == 2 || self.framesRun == 4 || self.framesRun == 5)
                journal.push_back("frame at " + std::to_string(osptest::ticks()));
        };
    };
    EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, nullptr), E_SUCCESS);
    // Timers come every 10 ms, and a script event goes before a timer due at the same moment.
    // Frames run at 10, 20, 30 and 40; the event at 50 stops them. After the return at 80 the
    // timer starts over, so frame 5 comes at 90. The tilt arrives at 100 ahead of that moment's
    // timer, followed by the timers at 100, 110, 120, 130 and 140. The quit at 150 leaves no timer
    // for that time.
    std::vector<std::string> expected{"init", "foreground", "timer", "pressed 10,20 id0 from 10,20",
                                      "pressed 30,40 id1 from 30,40", "released 10,20 id0 from 10,20", "timer",
                                      "frame at 20", "key down 1", "key up 1", "timer", "timer", "frame at 40",
                                      // the script's event at 50 was scheduled before the frame due then
                                      "background", "foreground", "timer", "frame at 90", "tilt y=1 at 100", "timer",
                                      "timer", "timer", "timer", "timer", "terminate"};
    EXPECT_EQ(journal, expected);
}

// Wait lines hold back what follows them until the application reports the state or
// menu they name (at once when it already shows it), and the times after them count
// from there; pad lines reach the application's pad handler.
TEST_F(OspHostRun, AScriptWaitsForStatesAndMenusAndTimesTheRestFromThere)
{
    // Traced through: Flying is reported at 70, so the key goes down at 73. The second wait is met
    // at once and the count restarts at 73, which puts the pad events at 77 and 79 and the start
    // of the wait for Pause at 93. Pause is reported at 120, the touch up follows at 120, hud.swf
    // has been shown since frame 2, and the quit comes at 121.
    std::ofstream(dir / "s.txt") << "5 touch down 1 1 0\n"
                                    "wait state Flying 50   # reported at frame 7 (70 ms)\n"
                                    "3 key down side_up\n"
                                    "wait state Flying      # shown already: no wait\n"
                                    "4 pad down 12\n"
                                    "6 pad up 4\n"
                                    "20 wait menu Pause     # the second movie's top, from frame 12\n"
                                    "0 touch up 1 1 0\n"
                                    "wait menu hud.swf      # a movie that shows a menu\n"
                                    "1 quit\n";
    osp::host::Options o;
    o.home = dir / "home";
    o.script = dir / "s.txt";
    ASSERT_TRUE(configure(o));
    std::vector<std::string> journal;
    // The pad handler is a lambda without captures, so it can reach the journal only through a
    // static pointer, which is set again on each run of the test.
    static std::vector<std::string>* pads = nullptr;
    pads = &journal;
    FakeApp::setup() = [&](FakeApp& a) {
        a.journal = &journal;
        a.presentFrames = true;
        a.onInit = [&](FakeApp& self) {
            osp::host::setPadHandler([](bool down, unsigned mask) {
                pads->push_back(std::string(down ? "pad down " : "pad up ") + std::to_string(mask) + " at " +
                                std::to_string(osptest::ticks()));
            });
            return self.standardInit();
        };
        a.onFrame = [&](FakeApp& self) {
            // Only the addresses matter: each stands for one movie, so that a later report can be
            // matched to an earlier one.
            static const int hud = 0, pause = 0;
            if (self.framesRun == 2) {
                // Another state comes first, so the wait for Flying must compare the name and not
                // end at the first report.
                osp::host::reportState("Loading");
                osp::host::reportMenu(&hud, "hud.swf", "Calibrate");
            }
            if (self.framesRun == 7) {
                osp::host::reportState("Flying");
                journal.push_back("Flying at " + std::to_string(osptest::ticks()));
            }
            if (self.framesRun == 12) {
                // This wait is met by the menu's name, while the later one for hud.swf is met by
                // the movie's name.
                osp::host::reportMenu(&pause, "pause.swf", "Pause");
                journal.push_back("Pause at " + std::to_string(osptest::ticks()));
            }
        };
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, nullptr), E_SUCCESS);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(osp::host::failed());
    // The timer entries are left out, since they would bury the order of the script's events.
    std::vector<std::string> seen;
    for (const std::string& line : journal)
        if (line != "timer") seen.push_back(line);
    const std::vector<std::string> expected{"init",           "foreground",   "pressed 1,1 id0 from 1,1",
                                            "Flying at 70",   "key down 1",   "pad down 12 at 77",
                                            "pad up 4 at 79", "Pause at 120", "released 1,1 id0 from 1,1",
                                            "terminate"};
    EXPECT_EQ(seen, expected);
    // The touch up came at once after the wait, the quit a millisecond later.
    EXPECT_EQ(osptest::ticks(), 121);
}

// "pilot on" asks the application's pilot for the keys to hold after every presented
// frame and presses and releases only the keys that changed, between frames; "pilot
// off" releases what it held and asks no more.
TEST_F(OspHostRun, APilotHoldsTheKeysItChoosesUntilTheScriptTakesThePadBack)
{
    // Frames fall due every 10 ms and a script event goes before the frame due at its time, so the
    // pilot is on for the frames at 20, 30, 40 and 50 and off before the one at 60.
    std::ofstream(dir / "s.txt") << "15 pilot on\n"
                                    "60 pilot off\n"
                                    "100 quit\n";
    osp::host::Options o;
    o.home = dir / "home";
    o.script = dir / "s.txt";
    ASSERT_TRUE(configure(o));
    std::vector<std::string> journal;
    // Both handlers are lambdas without captures and work through these statics. They are set
    // again below because statics keep their values when the test is repeated in one process.
    static std::vector<std::string>* pads = nullptr;
    static int asked = 0;
    pads = &journal;
    asked = 0;
    FakeApp::setup() = [&](FakeApp& a) {
        a.journal = &journal;
        a.presentFrames = true;
        a.onInit = [&](FakeApp& self) {
            osp::host::setPadHandler([](bool down, unsigned mask) {
                pads->push_back(std::string(down ? "pad down " : "pad up ") + std::to_string(mask));
            });
            // Frames come every 10 ms: hold 1, then 1 and 2, then 2 alone, then 2 and 4.
            osp::host::setPilotHandler([]() -> unsigned {
                ++asked;
                const unsigned keys[] = {1u, 3u, 2u, 6u};
                // The index stays within the table however often the pilot is asked; a fifth
                // question would repeat 6 and show up in the count at the end.
                return keys[std::min(asked - 1, 3)];
            });
            return self.standardInit();
        };
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, nullptr), E_SUCCESS);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(osp::host::failed());
    std::vector<std::string> seen;
    for (const std::string& line : journal)
        if (line.rfind("pad ", 0) == 0) seen.push_back(line);
    // Held keys go from nothing to 1, to 3, to 2, to 6. From 1 to 3 only key 2 goes down, from 3
    // to 2 only key 1 goes up, and from 2 to 6 only key 4 goes down. Switching off releases 2 and
    // 4 together as the mask 6.
    const std::vector<std::string> expected{"pad down 1", "pad down 2", "pad up 1", "pad down 4", "pad up 6"};
    EXPECT_EQ(seen, expected);
    // Asked after each frame presented while on (at 20, 30, 40 and 50 ms), never after.
    EXPECT_EQ(asked, 4);
}

// "pilot on" installs the pilot that test support offered when the application
// installed none; one the application installed comes first.
TEST_F(OspHostRun, PilotOnFliesTheOfferedPilotOnlyWhenTheApplicationHasNone)
{
    static int offeredAsked = 0;
    static int ownAsked = 0;
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "the application's own" : "none of its own");
        std::ofstream(dir / "s.txt") << "15 pilot on\n"
                                        "60 quit\n";
        osp::host::Options o;
        o.home = dir / "home";
        o.script = dir / "s.txt";
        ASSERT_TRUE(configure(o));
        // Counted afresh for each round, so that the first round's questions cannot satisfy the
        // second.
        offeredAsked = ownAsked = 0;
        // Offered in both rounds and before the application exists, so the second round has a real
        // choice between two pilots.
        osp::host::offerPilot([]() -> unsigned { return ++offeredAsked, 1u; });
        std::vector<std::string> journal;
        FakeApp::setup() = [&](FakeApp& a) {
            a.journal = &journal;
            a.presentFrames = true;
            a.onInit = [own](FakeApp& self) {
                osp::host::setPadHandler([](bool, unsigned) {});
                // The two pilots answer different masks and count separately, which tells which of
                // them was asked.
                if (own) osp::host::setPilotHandler([]() -> unsigned { return ++ownAsked, 2u; });
                return self.standardInit();
            };
        };
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, nullptr), E_SUCCESS);
        ::testing::internal::GetCapturedStderr();
        // The offer lasts beyond the run and is taken back so that later tests start without a
        // pilot.
        osp::host::offerPilot(nullptr);
        EXPECT_FALSE(osp::host::failed());
        osp::host::finish(0);
        // Exactly one of the two is asked in each round: the offered one without an own pilot, the
        // own one otherwise.
        EXPECT_EQ(offeredAsked > 0, !own);
        EXPECT_EQ(ownAsked > 0, own);
    }
}

// A stage wait ends when the mission runs that stage or a later one (a stage may be
// skipped), and its failure names the stage reached.
TEST_F(OspHostRun, AStageWaitEndsAtThatStageOrALaterOne)
{
    struct Case {
        const char* script;
        bool passes;
        // Frames presented when the run ends. The quit follows the wait with no delay, so for a
        // wait that is met this is the frame in which the stage was reported.
        int frames;
    };
    // Stage 1 is never reported, so the first wait ends when stage 2 comes at frame 5. The second
    // must not end at the -1 of frame 1 and ends at frame 2. The third asks for 3 while the run
    // gets no further than 2, so it uses up its limit of 8 frames.
    const Case cases[] = {
        {"wait stage 1 50\n0 quit\n", true, 5},  // 0 at frame 2, then 2 at frame 5
        {"wait stage 0 50\n0 quit\n", true, 2},
        {"wait stage 3 8\n0 quit\n", false, 8},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "s.txt") << c.script;
        osp::host::Options o;
        o.home = dir / "home";
        o.script = dir / "s.txt";
        ASSERT_TRUE(configure(o));
        FakeApp::setup() = [&](FakeApp& a) {
            a.presentFrames = true;
            a.onFrame = [&](FakeApp& self) {
                if (self.framesRun == 1) osp::host::reportStage(-1);
                if (self.framesRun == 2) osp::host::reportStage(0);
                if (self.framesRun == 5) osp::host::reportStage(2);
            };
        };
        ::testing::internal::CaptureStderr();
        const auto result = Osp::App::Application::Execute(&FakeApp::Create, nullptr);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.passes ? E_SUCCESS : E_FAILURE) << c.script;
        EXPECT_EQ(osp::host::framesPresented(), c.frames) << c.script;
        // The message gives the highest progress that was made, stage 2, and puts (none) for the
        // state and the menus, which this application never reports.
        if (!c.passes)
            EXPECT_EQ(err, "vyre: script line 1: wait stage 3: not shown within 8 frames (state (none), stage 2, "
                           "menus: (none))\n");
        osp::host::finish(0);
    }
}

TEST_F(OspHostRun, AWaitPastItsFrameLimitFailsTheRunSayingWhatWasShown)
{
    std::ofstream(dir / "s.txt") << "# into the menu\n"
                                    "10 touch down 1 1 0\n"
                                    "wait menu Options 6\n"
                                    "10 quit\n";
    osp::host::Options o;
    o.home = dir / "home";
    o.script = dir / "s.txt";
    ASSERT_TRUE(configure(o));
    FakeApp::setup() = [&](FakeApp& a) {
        a.presentFrames = true;
        a.onFrame = [&](FakeApp& self) {
            // As above, the addresses tell the two movies apart.
            static const int front = 0, hud = 0;
            if (self.framesRun == 1) {
                osp::host::reportState("Menu");
                osp::host::reportMenu(&front, "menu.swf", "Main");
                osp::host::reportMenu(&hud, "hud.swf", "Dial");
                // An empty menu name takes that movie's menu away again, so the failure message
                // lists only menu.swf.
                osp::host::reportMenu(&hud, "hud.swf", "");
            }
        };
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, nullptr), E_FAILURE);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "vyre: script line 3: wait menu Options: not shown within 6 frames (state Menu, menus: menu.swf "
                   "Main)\n");
    EXPECT_EQ(osp::host::framesPresented(), 6);
    // finish() is passed the status 0 and answers 1, so a failed run cannot end with the status of
    // a good one.
    EXPECT_EQ(osp::host::finish(0), 1);
}

// Draws each frame in one colour through the sgl functions and GL ES, as the game's
// driver does.
class GlApp : public FakeApp {
public:
    // createSglContext answers null when it succeeds. It needs the native window of the frame, so
    // standardInit() has to come first.
    bool openGl()
    {
        return osp::gl::createSglContext(gl, static_cast<EGLNativeWindowType>(frame->GetNativeWindow())) == nullptr;
    }
    void drawFrame()
    {
        // Odd frames red, even frames blue.
        const bool odd = framesRun % 2 == 1;
        glClearColor_1(odd ? 1.0f : 0.0f, 0.0f, odd ? 0.0f : 1.0f, 1.0f);
        glClear_1(GL_COLOR_BUFFER_BIT);
        // The swap is what presents the frame, and so what the frame limit and the screenshots go
        // by.
        sglSwapBuffers(gl.display, gl.surface);
    }
    void closeGl() { osp::gl::destroySglContext(gl); }
    // A factory for Execute, used in place of FakeApp::Create. It sets the two hooks itself
    // instead of calling FakeApp::setup(), so tests with this class shape the run through the
    // options alone.
    static Osp::App::Application* Create()
    {
        auto* app = new GlApp();
        current() = app;
        app->onInit = [](FakeApp& self) {
            auto& glApp = static_cast<GlApp&>(self);
            // The context is tried only when the standard part worked; a failure of either makes
            // the initialisation fail.
            return glApp.standardInit() && glApp.openGl();
        };
        app->onFrame = [](FakeApp& self) { static_cast<GlApp&>(self).drawFrame(); };
        return app;
    }
    bool OnAppTerminating(Osp::App::AppRegistry& r, bool urgent) override
    {
        // The GL context goes before FakeApp's own shutdown, as it was made on top of the frame's
        // window.
        closeGl();
        return FakeApp::OnAppTerminating(r, urgent);
    }
    osp::gl::SglContext gl;
};

// With five frames and a picture every second one, frames 2 and 4 go into the folder, and the
// single screenshot holds the last frame, 5. The alternating colours show which frame each file
// really holds.
TEST_F(OspHostRun, FrameLimitEndsTheRunAndScreenshotsShowTheFrames)
{
    osp::host::Options o;
    o.home = dir / "home";
    o.frames = 5;
    o.screenshot = dir / "out/last.png";
    o.screenshotEvery = 2;
    o.screenshotDir = dir / "shots";
    ASSERT_TRUE(configure(o));
    EXPECT_EQ(Osp::App::Application::Execute(&GlApp::Create, nullptr), E_SUCCESS);
    EXPECT_FALSE(osp::host::failed()) << osp::gl::failure();
    EXPECT_EQ(osp::host::framesPresented(), 5);
    EXPECT_EQ(imageSize(o.screenshot), "800 480");
    EXPECT_EQ(pixel(o.screenshot, 400, 240), "255,0,0") << "frame 5 is red";
    EXPECT_EQ(pixel(dir / "shots/frame-000002.png", 0, 0), "0,0,255");
    // The first picture is read at its first pixel and this one at its last, so a frame that is
    // only partly drawn or shifted would be noticed.
    EXPECT_EQ(pixel(dir / "shots/frame-000004.png", 799, 479), "0,0,255");
    // Frame 6 lies past the limit, and frame 1 is not a multiple of 2.
    EXPECT_FALSE(fs::exists(dir / "shots/frame-000006.png"));
    EXPECT_FALSE(fs::exists(dir / "shots/frame-000001.png"));
}

// A screenshot line writes the next presented frame into the --shots folder, or the
// --screenshot file's folder; one that no frame follows fails the run.
TEST_F(OspHostRun, ScriptScreenshotsWriteTheNextFrameIntoTheirFolder)
{
    // There is no quit line, so the frame limit ends this run. The second line falls at 30
    // together with frame 3; the event goes first, so it is that frame which is written.
    std::ofstream(dir / "s.txt") << "15 screenshot first.png\n30 screenshot second.png\n";
    osp::host::Options o;
    o.home = dir / "home";
    o.script = dir / "s.txt";
    o.frames = 5;
    // Neither folder level exists before the run.
    o.shots = dir / "made/shots";
    ASSERT_TRUE(configure(o));
    EXPECT_EQ(Osp::App::Application::Execute(&GlApp::Create, nullptr), E_SUCCESS);
    // Frames come every 10 ms: frame 2 (at 20 ms) is blue, frame 3 red.
    EXPECT_EQ(pixel(dir / "made/shots/first.png", 400, 240), "0,0,255");
    EXPECT_EQ(pixel(dir / "made/shots/second.png", 400, 240), "255,0,0");

    // A quit before the frame after a screenshot line.
    std::ofstream(dir / "s.txt") << "15 screenshot third.png\n45 screenshot late.png\n45 quit\n";
    // Without a shots folder the script's files go beside the --screenshot file, into "out". The
    // limit is lifted so that the quit in the script ends the run.
    o.shots.clear();
    o.frames = -1;
    o.screenshot = dir / "out/last.png";
    ASSERT_TRUE(configure(o));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Osp::App::Application::Execute(&GlApp::Create, nullptr), E_FAILURE);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The picture asked for in time, at 15, is written although the run fails later. The one at 45
    // shares its time with the quit, so no frame comes after it.
    EXPECT_EQ(pixel(dir / "out/third.png", 400, 240), "0,0,255");
    EXPECT_EQ(err, "vyre: the screenshot " + dir / "out/late.png" +
                       " was not written: the run ended before another frame\n");
}

// --frame-times gives the application's CPU time per frame: the host's own hashes and
// screenshots (a PNG each frame here, most of the run's time) are left out.
TEST_F(OspHostRun, FrameTimesLeaveOutTheHostsScreenshotsAndHashes)
{
    osp::host::Options o;
    o.home = dir / "home";
    o.frames = 12;
    o.screenshotEvery = 1;
    o.screenshotDir = dir / "shots";
    o.frameHashes = dir / "hashes.txt";
    o.frameTimes = dir / "times.txt";
    ASSERT_TRUE(configure(o));
    // Processor time of the whole process, not time on the wall, so waiting for other programs is
    // not counted.
    timespec before{}, after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    EXPECT_EQ(Osp::App::Application::Execute(&GlApp::Create, nullptr), E_SUCCESS);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    // The difference of the nanoseconds may be negative and still adds up: from 1.9 s to 2.1 s
    // gives 1000 minus 800, that is 200 ms.
    const double runMs = (after.tv_sec - before.tv_sec) * 1000.0 + (after.tv_nsec - before.tv_nsec) / 1.0e6;
    std::ifstream times(dir / "times.txt");
    int frame = 0, lines = 0;
    long long virtualMs = 0, residentKiB = 0;
    double cpuMs = 0.0, framesMs = 0.0;
    std::string state;
    int stage = 0;
    // Reads the six columns of a line. The first field that does not fit ends the loop, so the
    // count of 12 below checks the layout as well as the number of lines. The state has to be a
    // single word for this to work.
    while (times >> frame >> virtualMs >> cpuMs >> residentKiB >> state >> stage) {
        ++lines;
        // The first frame counts the process's time until then.
        if (frame > 1) framesMs += cpuMs;
    }
    EXPECT_EQ(lines, 12);
    EXPECT_TRUE(fs::exists(dir / "shots/frame-000011.png"));
    // If the pictures were counted as the application's time, these frames would make up most of
    // the run. Half of it leaves room for the drawing itself.
    EXPECT_LT(framesMs, runMs / 2) << "frames 2 to 12 took " << framesMs << " ms of a run of " << runMs << " ms";
}

// --frame-content writes the offered describer's lines under each frame whose lines
// differ from the frame's before, and closes with the run's frame count; without a
// describer the run does not start.
TEST_F(OspHostRun, FrameContentListsAFramesLinesWhenTheyChange)
{
    // The same Options serve three attempts: refused without a describer, run with one, and run
    // without the option while a describer is offered.
    osp::host::Options o;
    o.home = dir / "home";
    o.frames = 7;
    o.frameContent = dir / "content.txt";
    std::string message;
    EXPECT_FALSE(configure(o, &message));
    EXPECT_EQ(message, "option --frame-content needs a describer of frames, and this program offers none");

    osp::host::offerFrameDescriber([]() -> std::string {
        EXPECT_TRUE(osp::host::describesFrames());
        // While frame n is being described the counter already stands at n, so frames 4 and 5 get
        // the extra line.
        const int frame = osp::host::framesPresented();
        return frame >= 4 && frame <= 5 ? "moved\nstill\n" : "still\n";
    });
    ASSERT_TRUE(configure(o));
    EXPECT_EQ(Osp::App::Application::Execute(&GlApp::Create, nullptr), E_SUCCESS);
    osp::host::offerFrameDescriber(nullptr);
    std::ifstream in(dir / "content.txt");
    // The extra parentheses make this a variable; without them it would be read as the declaration
    // of a function.
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Frames 2, 3, 5 and 7 repeat the lines of the frame before and are left out. Frame 6 is
    // listed because a line has gone, so a removal counts as a change too.
    EXPECT_EQ(content, "frame 1\nstill\nframe 4\nmoved\nstill\nframe 6\nstill\nframes 7\n");

    // Without the option the describer is not asked.
    osp::host::offerFrameDescriber([]() -> std::string {
        ADD_FAILURE() << "asked without --frame-content";
        return "";
    });
    o.frameContent.clear();
    ASSERT_TRUE(configure(o));
    EXPECT_FALSE(osp::host::describesFrames());
    EXPECT_EQ(Osp::App::Application::Execute(&GlApp::Create, nullptr), E_SUCCESS);
    osp::host::offerFrameDescriber(nullptr);
}

// A failure raised by the host and one reported by GL must end the run in the same way: one line
// on standard error, an orderly end of the application and a failing status.
TEST_F(OspHostRun, AFatalFailureEndsTheRunWithOneLineAndAFailure)
{
    const struct {
        const char* name;
        void (*fail)();
        const char* line;
    } cases[] = {
        {"host", [] { osp::host::fatal("cannot go on"); }, "vyre: cannot go on\n"},
        {"GL", [] { osp::gl::reportFailure("EGL: eglInitialize failed: EGL_NOT_INITIALIZED (0x3001)"); },
         "vyre: EGL: eglInitialize failed: EGL_NOT_INITIALIZED (0x3001)\n"},
    };
    for (const auto& c : cases) {
        osp::host::Options o;
        o.home = dir / "home";
        ASSERT_TRUE(configure(o));
        std::vector<std::string> journal;
        FakeApp::setup() = [&](FakeApp& a) {
            a.journal = &journal;
            a.onFrame = [&](FakeApp& self) {
                // Raised inside a frame, so the run has to leave through the normal shutdown from
                // the middle of the application's work.
                if (self.framesRun == 3) c.fail();
            };
        };
        ::testing::internal::CaptureStderr();
        const result r = Osp::App::Application::Execute(&FakeApp::Create, nullptr);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, E_FAILURE) << c.name;
        EXPECT_EQ(err, c.line) << c.name;
        EXPECT_EQ(journal.back(), "terminate") << c.name << ": the application still ends normally";
        // The third timer is the one that failed; no further frame may be run after it.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "timer"), 3) << c.name;
        EXPECT_EQ(osp::host::finish(0), 1) << c.name;
        // The GL failure is kept outside the run and would make the next one look failed.
        osp::gl::clearFailure();
    }
}

// Plays a rising ramp through the audio output until it has heard `buffers` ends.
struct AudioApp : Osp::Media::IAudioOutEventListener {
    explicit AudioApp(int buffers) : target(buffers) {}
    // The three setup calls run in this order and stop at the first failure, so nothing is written
    // to an output that is not prepared. The buffer of 3072 bytes holds 1536 mono samples of 16
    // bits, about 70 ms at 22050 Hz.
    bool open()
    {
        using namespace Osp::Media;
        if (out.Construct(*this) != E_SUCCESS ||
            out.Prepare(AUDIO_TYPE_PCM_S16_LE, AUDIO_CHANNEL_TYPE_MONO, 22050) != E_SUCCESS ||
            buffer.Construct(3072) != E_SUCCESS)
            return false;
        // Three buffers are queued before the start, so there is sound left to play while the end
        // of one is being handled.
        for (int i = 0; i < 3; ++i) write();
        return out.Start() == E_SUCCESS;
    }
    // Fills the one buffer with the next 1536 samples and queues it. The same memory is filled
    // again for each write, so the exact ramp expected by the WAV test depends on WriteBuffer
    // having taken the bytes when it returns.
    void write()
    {
        for (int i = 0; i < 1536; ++i) {
            // The value wraps at 16 bits, which turns the ramp into a saw: sample 4681 is 32767,
            // and sample 4682 would be 32774 and becomes -32762.
            const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(next++ * 7));
            // Low byte first, as the little-endian format passed to Prepare asks.
            buffer.GetPointer()[2 * i] = static_cast<unsigned char>(v);
            buffer.GetPointer()[2 * i + 1] = static_cast<unsigned char>(v >> 8);
        }
        out.WriteBuffer(buffer);
    }
    void OnAudioOutBufferEndReached(Osp::Media::AudioOut&) override
    {
        // The comparison is for equality, so Terminate is called once even if more ends were to
        // come. A buffer is still queued after it, which keeps three waiting; what is queued and
        // not played does not belong to the ten.
        if (++ends == target) Osp::App::Application::GetInstance()->Terminate();
        write();
    }
    void OnAudioOutInterrupted(Osp::Media::AudioOut&) override {}
    void OnAudioOutReleased(Osp::Media::AudioOut&) override {}
    Osp::Media::AudioOut out;
    Osp::Base::ByteBuffer buffer;
    int target;
    int ends = 0;
    // Counts samples across all buffers, so that the ramp goes on without a jump from one buffer
    // to the next.
    int next = 0;
};

// Runs an application on the configured host that plays ten buffers of AudioApp's ramp.
void playTenBuffers()
{
    // Lives in this function for the whole of Execute, since the hook below holds a reference to
    // it.
    AudioApp audio(10);
    FakeApp::setup() = [&](FakeApp& a) {
        a.onInit = [&](FakeApp& self) { return self.standardInit() && audio.open(); };
    };
    EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, nullptr), E_SUCCESS);
    // Exactly ten: after Terminate no further end may be delivered.
    EXPECT_EQ(audio.ends, 10);
}

TEST_F(OspHostRun, WithoutAWavFileThePlayedSoundIsNotKept)
{
    // Only a test's HeadlessRun keeps what played; the host's own runs would grow by
    // every sample for as long as they last.
    osp::host::Options o;
    o.home = dir / "home";
    ASSERT_TRUE(configure(o));
    playTenBuffers();
    // The ends are counted all the same, so the empty capture does not just mean that nothing was
    // played.
    EXPECT_EQ(run.bufferEndEvents(), 10);
    EXPECT_TRUE(run.capturedAudio().empty());
}

TEST_F(OspHostRun, TheWavCaptureIsStandardPcmThatSoxReads)
{
    osp::host::Options o;
    o.home = dir / "home";
    // The captured file is judged by a separate program, first its header and then its samples, so
    // that a mistake shared by writer and test cannot hide.
    o.wav = dir / "capture.wav";
    ASSERT_TRUE(configure(o));
    // The samples as the application wrote them (the next test has the output stage's).
    run.SetOutputStage(false);
    playTenBuffers();

    std::string info;
    ASSERT_EQ(shell("sox --i '" + o.wav + "'", &info), 0) << info;
    EXPECT_NE(info.find("Channels       : 1"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 22050"), std::string::npos) << info;
    EXPECT_NE(info.find("Precision      : 16-bit"), std::string::npos) << info;
    // Ten buffers of 1536 samples. The queued buffers that never played must not be in the file.
    EXPECT_NE(info.find("15360 samples"), std::string::npos) << info;

    // SoX's own reading of the samples: the ramp, exactly.
    ASSERT_EQ(shell("sox '" + o.wav + "' -t raw -e signed -b 16 -L '" + (dir / "raw.bin") + "'"), 0);
    std::ifstream raw(dir / "raw.bin", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), {});
    ASSERT_EQ(bytes.size(), 15360u * 2);
    for (int i = 0; i < 15360; ++i) {
        // The bytes go through unsigned char first; a negative char would otherwise fill the upper
        // bits with ones and spoil the joined value.
        const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)));
        // The same formula as in AudioApp::write, with the position in the file as the sample
        // number, so a lost, doubled or swapped buffer shows at its first sample.
        ASSERT_EQ(v, static_cast<std::int16_t>(static_cast<std::uint16_t>(i * 7))) << "sample " << i;
    }
}

// The host's own runs play, and capture, through the phone's output stage: the ramp's
// loud teeth come out held under -1 dBFS.
TEST_F(OspHostRun, TheHostsRunsPlayThroughTheOutputStage)
{
    // The same sound as in the test before, with the output stage left at the host's own setting,
    // so every difference in the samples comes from the stage.
    osp::host::Options o;
    o.home = dir / "home";
    o.wav = dir / "capture.wav";
    ASSERT_TRUE(configure(o));
    playTenBuffers();
    ASSERT_EQ(shell("sox '" + o.wav + "' -t raw -e signed -b 16 -L '" + (dir / "raw.bin") + "'"), 0);
    std::ifstream raw(dir / "raw.bin", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), {});
    ASSERT_EQ(bytes.size(), 15360u * 2);
    int peak = 0, asWritten = 0;
    for (int i = 0; i < 15360; ++i) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)));
        // Widened to int before abs, as 32768 does not fit into 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Adds 1 for each sample that came through unchanged.
        asWritten += v == static_cast<std::int16_t>(static_cast<std::uint16_t>(i * 7));
    }
    // 1 dB below full scale is 32768 times 0.8913, about 29204.5, which is rounded up to 29205.
    EXPECT_LE(peak, static_cast<int>(std::ceil(32768 * std::pow(10.0, -1.0 / 20.0))));
    EXPECT_GT(peak, 20000) << "limited, not silenced";
    // A few samples may agree with the input by chance; far more than that would mean the stage
    // was passed by.
    EXPECT_LT(asWritten, 100) << "the samples passed the stage";
}

// ---- the vyre executable ----

// Tests of the built executable; skipped when it is not built.
struct OspVyreHost : ::testing::Test {
    void SetUp() override
    {
        // The executable is expected one folder above the tests' build folder.
        const fs::path built = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "vyre";
        // A skip in SetUp also keeps the test's body from running. The check comes before
        // canonical(), which fails on a path that does not exist.
        if (!fs::exists(built)) GTEST_SKIP() << "the vyre executable is not built";
        exe = fs::canonical(built).string();
    }
    std::string exe;
};

TEST_F(OspVyreHost, BadOptionsPrintTheUsageAndExitWithTwo)
{
    const struct {
        const char* args;
        int status;
        // The first case also fixes the order: the complaint comes first and the usage starts on
        // the line after it.
        const char* says;
    } cases[] = {
        {"--bogus", 2, "vyre: unknown option \"--bogus\"\nusage: vyre"},
        {"--frames", 2, "needs a value"},
        {"--frames many", 2, "needs a count"},
        {"--help", 0, "usage: vyre"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(shell(exe + " " + c.args, &out), c.status) << c.args;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

// Neither display variable is set and --headless is not given, so the program has to choose the
// headless host by itself.
TEST_F(OspVyreHost, WithoutADisplayItRunsHeadlessAndWritesTheFrame)
{
    TempDir dir;
    const std::string home = dir / "new/home";
    std::string out;
    // The screenshot goes into the home, which does not exist when the program starts, so the run
    // must have made the folder before it writes there.
    ASSERT_EQ(shell("env -u DISPLAY -u WAYLAND_DISPLAY " + exe + " --frames 300 --home '" + home + "' --screenshot '" +
                        home + "/shot.png' --wav '" + (dir / "a.wav") + "'",
                    &out),
              0)
        << out;
    EXPECT_TRUE(fs::is_directory(home));
    EXPECT_EQ(imageSize(home + "/shot.png"), "800 480");
    std::string info;
    EXPECT_EQ(shell("sox --i '" + (dir / "a.wav") + "'", &info), 0) << info;
}

// Starts the executable with its output thrown away; limit, when set, is the child's
// file-size limit in bytes (with SIGXFSZ left to the program).
pid_t startVyre(const std::vector<std::string>& args, rlim_t limit = RLIM_INFINITY)
{
    const pid_t pid = ::fork();
    // The parent returns here, also with the -1 of a fork that failed. Everything below runs in
    // the child only.
    if (pid != 0) return pid;
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (limit != RLIM_INFINITY) {
        // Sets the soft and the hard limit alike, so the program cannot raise it again.
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // The pointers lead into args, which the child has its own copy of until execv replaces the
    // process.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the list by this null pointer. It returns only on failure, and the
    // child then leaves with 127, the status shells use for a command that was not found.
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Waits for the child and answers its exit status, or -1 if a signal ended it. That sets a program
// that reported an error apart from one that was killed.
int waitExit(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, which the completeness checks below do not
// accept.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A complete PNG of the screen's size, decoded to its last row by libpng.
bool completePng(const fs::path& path)
{
    png_image image = {};
    // libpng's simplified reader requires the version to be set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Chosen after the header is read and before the size is computed, as the size depends on it:
    // 800 by 480 pixels of 4 bytes are 1,536,000 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // A cut file can still have a good header; only decoding the rows finds the missing end.
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    return ok && image.width == 800 && image.height == 480;
}

// A WAV file whose header describes exactly the bytes that follow it.
bool completeWav(const fs::path& path)
{
    const std::string b = bytesOf(path);
    // Reads four bytes, lowest first. It does not check the length itself and relies on the test
    // for 44 bytes standing first in the condition below.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
                                     static_cast<unsigned char>(b[at + 2]) << 16 |
                                     static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
    };
    // The header takes 44 bytes. The size at offset 4 counts all that follows its own field, and
    // the one at 40 counts the samples. With 3072 bytes of samples the file has 3116 bytes, and
    // the two fields must hold 3108 and 3072.
    return b.size() >= 44 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 8, "WAVEfmt ") == 0 &&
           b.compare(36, 4, "data") == 0 && u32(4) == b.size() - 8 && u32(40) == b.size() - 44;
}

// Replaces the files of a finished run again and again with runs that are killed midway. Whatever
// moment the kill hits, a final name must lead to a whole file, either the old one or a new one.
TEST_F(OspVyreHost, KillsAtAnyMomentLeaveNoCutScreenshotOrCaptureUnderAFinalName)
{
    TempDir dir;
    const fs::path shots = dir.path / "shots";
    const fs::path wav = dir.path / "capture.wav";
    // There is no frame limit here, so these runs go on writing pictures until they are killed.
    const std::vector<std::string> args = {exe, "--headless",   "--home", dir / "home", "--screenshot-every",
                                           "1", shots.string(), "--wav",  wav.string()};
    // A finished run leaves the files that the killed runs then replace.
    std::vector<std::string> finished = args;
    finished.insert(finished.end(), {"--frames", "4"});
    ASSERT_EQ(waitExit(startVyre(finished)), 0);
    ASSERT_TRUE(completeWav(wav));
    const std::string previousWav = bytesOf(wav);

    std::mt19937 random(20111);  // fixed: the same moments on every run
    // Milliseconds of real time. The range begins at 0, so kills during the program's start are
    // included.
    std::uniform_int_distribution<int> moment(0, 600);
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t pid = startVyre(args);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        ::kill(pid, SIGKILL);
        // Once the child has been waited for it can write nothing more, so the folder is quiet
        // while it is checked.
        waitExit(pid);
        for (const auto& e : fs::directory_iterator(shots)) {
            const std::string name = e.path().filename().string();
            // The finished run has already left pictures 1 to 4, so a killed run writes over
            // existing names as well as new ones.
            if (name.rfind("frame-", 0) == 0 && e.path().extension() == ".png") {
                ASSERT_TRUE(completePng(e.path())) << "kill " << kill << ": " << name << " is cut";
            } else {
                ASSERT_EQ(name.front(), '.') << "kill " << kill << ": only temporaries may stay: " << name;
            }
        }
        // The capture is complete only when a run ends, so a killed run may never put its own in
        // place.
        ASSERT_EQ(bytesOf(wav), previousWav) << "kill " << kill << ": the capture under its name changed";
    }
}

// The first run leaves a good picture and the second, under a limit on file size, fails while
// writing the same one. The old bytes must survive and the half-written temporary must be removed.
TEST_F(OspVyreHost, AScreenshotRefusedByTheFileSizeLimitLeavesThePreviousOne)
{
    TempDir dir;
    const fs::path shot = dir.path / "shot.png";
    const std::vector<std::string> args = {exe,        "--headless", "--home",       dir / "home",
                                           "--frames", "2",          "--screenshot", shot.string()};
    ASSERT_EQ(waitExit(startVyre(args)), 0);
    const std::string previous = bytesOf(shot);
    ASSERT_TRUE(completePng(shot));
    // The limit used below is 200 bytes, so this makes sure that the picture cannot fit within it.
    // The run is expected to answer 1; if the signal for the exceeded limit had killed the
    // program, waitExit would give -1.
    ASSERT_GT(previous.size(), 200u);

    // Too small for the frame, so the write fails part of the way.
    EXPECT_EQ(waitExit(startVyre(args, 200)), 1);
    EXPECT_EQ(bytesOf(shot), previous);
    // The picture's folder is the test's own directory, so a temporary for it would lie at this
    // level.
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "a temporary stayed";
}

TEST_F(OspVyreHost, TheWindowHostRunsUnderXvfbAndEndsCleanly)
{
    if (!osptest::haveXvfb()) GTEST_SKIP() << "no Xvfb";
    osptest::Xvfb x;
    // The server may be installed and still fail to start, which is a failure here and not a
    // reason to skip.
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    TempDir dir;
    const std::string home = dir / "home";
    // The run ends after a count of presented frames, however slowly they come: the
    // window host's clock is the wall's, so a timed quit could come before any frame.
    std::string out;
    // The display is set for this one command only, so the test process and later tests do not see
    // it.
    ASSERT_EQ(shell("DISPLAY=" + x.display() + " " + exe + " --verbose --frames 3 --home '" + home +
                        "' --screenshot '" + home + "/w.png'",
                    &out),
              0)
        << out;
    // The window host has to say so itself; a program that fell back to running headless would
    // write the same picture.
    EXPECT_NE(out.find("vyre: window host"), std::string::npos) << out;
    EXPECT_NE(out.find("vyre: 3 frames in "), std::string::npos) << out;
    EXPECT_EQ(imageSize(home + "/w.png"), "800 480");
}

}  // namespace
