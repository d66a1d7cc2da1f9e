// The built game run as a program on the headless host.
#include "CommandOutput.h"
#include "DemoHome.h"
#include "PlayedWhole.h"
#include "game/UI_SWF/SWFLoadMenu.h"

#include <gtest/gtest.h>

#include <osp/HostControl.h>
#include <png.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A script's taps from a first run into the first mission: the splash, Play,
// Next through the screens before a mission, and a tap that starts it once
// it has loaded.
const char* const kIntoFirstMission = "7000 touch down 400 240 0\n7050 touch up 400 240 0\n"
                                      "7400 touch down 260 124 0\n7450 touch up 260 124 0\n"
                                      "7800 touch down 670 434 0\n7850 touch up 670 434 0\n"
                                      "8200 touch down 670 434 0\n8250 touch up 670 434 0\n"
                                      "8900 touch down 670 434 0\n8950 touch up 670 434 0\n"
                                      "9000 touch down 670 434 0\n9050 touch up 670 434 0\n"
                                      "9400 touch down 670 434 0\n9450 touch up 670 434 0\n"
                                      "14500 touch down 400 240 0\n14550 touch up 400 240 0\n";

struct Outcome
{
    bool exited = false;
    int status = -1;
    std::string stderrText;
    std::string stdoutText;
};

class VyreExecutableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vyre-exe-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        vyre = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "vyre";
        ASSERT_TRUE(fs::exists(vyre)) << "build the vyre executable first: " << vyre;
    }

    void TearDown() override { fs::remove_all(home); }

    Outcome Run(const std::string& environment, const std::string& arguments)
    {
        const fs::path errors = home / "stderr.txt";
        const fs::path output = home / "stdout.txt";
        const std::string command = environment + " '" + vyre.string() + "' " + arguments + " 2>'" + errors.string() +
                                    "' >'" + output.string() + "'";
        const int raw = std::system(command.c_str());
        Outcome outcome;
        outcome.exited = raw != -1 && WIFEXITED(raw);
        outcome.status = outcome.exited ? WEXITSTATUS(raw) : -1;
        outcome.stderrText = Slurp(errors);
        outcome.stdoutText = Slurp(output);
        return outcome;
    }

    static std::string Slurp(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path home;
    fs::path vyre;
};

// A screenshot's pixels as red, green and blue, row by row, with its size (empty
// when unreadable).
std::vector<unsigned char> RgbOf(const fs::path& png, unsigned* width, unsigned* height = nullptr)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    *width = image.width;
    if (height)
        *height = image.height;
    return pixels;
}

TEST_F(VyreExecutableTest, HeadlessRunWritesTheLastFrameAsAnImage)
{
    const fs::path shot = home / "shot.png";
    const Outcome outcome =
        Run("", "--headless --frames 300 --home '" + home.string() + "' --screenshot '" + shot.string() + "'");
    ASSERT_TRUE(outcome.exited);
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;

    unsigned width = 0, height = 0;
    const std::vector<unsigned char> pixels = RgbOf(shot, &width, &height);
    ASSERT_FALSE(pixels.empty()) << "no PNG read from " << shot;
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 480u);
    // The first game state clears every frame to white.
    size_t other = 0;
    for (unsigned char channel : pixels)
        other += channel != 255;
    EXPECT_EQ(other, 0u);
}

// The executable the tests start holds their 1 GB allocation cap (tests/AllocationCap.cpp,
// built into it under the sanitizers, as into the test executables): the sanitizer's
// own list of its options, asked for through the environment, shows the cap in force.
TEST_F(VyreExecutableTest, RunsUnderTheTestsAllocationCap)
{
    const Outcome outcome =
        Run("ASAN_OPTIONS=\"$ASAN_OPTIONS:help=1\"", "--headless --frames 1 --home '" + home.string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText.substr(0, 4000);
    const std::string& text = outcome.stderrText;
    if (text.find("Available flags for AddressSanitizer") == std::string::npos)
        GTEST_SKIP() << "not built under AddressSanitizer";
    // An option's line, then its description ending in "(Current Value: X)".
    auto current = [&](const std::string& option) {
        const size_t at = text.find("\t" + option + "\n");
        const size_t value = at == std::string::npos ? at : text.find("(Current Value: ", at);
        const size_t end = value == std::string::npos ? value : text.find(')', value);
        return end == std::string::npos ? std::string("(not listed)") : text.substr(value + 16, end - value - 16);
    };
    EXPECT_EQ(current("max_allocation_size_mb"), "0x400") << "1024 MB";
    EXPECT_EQ(current("allocator_may_return_null"), "true");
}

TEST_F(VyreExecutableTest, VerboseShowsTheEngineLogAndQuietDoesNot)
{
    const std::string args = "--headless --frames 3 --home '" + home.string() + "'";
    const Outcome quiet = Run("", args);
    ASSERT_EQ(quiet.status, 0) << quiet.stderrText;
    EXPECT_EQ(quiet.stderrText.find("Engine version"), std::string::npos) << quiet.stderrText;

    const Outcome verbose = Run("", args + " --verbose");
    ASSERT_EQ(verbose.status, 0) << verbose.stderrText;
    EXPECT_NE(verbose.stderrText.find("Engine version 1.4.2"), std::string::npos) << verbose.stderrText;
}

TEST_F(VyreExecutableTest, WithoutEglItSaysSoInOneLineAndFails)
{
    // Points the EGL loader at no vendor, so no EGL display can be had.
    const Outcome outcome = Run("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/vendor.json",
                                "--headless --frames 10 --home '" + home.string() + "'");
    ASSERT_TRUE(outcome.exited) << "it must not crash";
    if (outcome.status == 0)
        GTEST_SKIP() << "this system's EGL does not take its vendor from the environment";
    EXPECT_EQ(outcome.status, 1);
    ASSERT_FALSE(outcome.stderrText.empty());
    EXPECT_EQ(outcome.stderrText.rfind("vyre: ", 0), 0u) << outcome.stderrText;
    EXPECT_NE(outcome.stderrText.find("EGL"), std::string::npos) << outcome.stderrText;
    EXPECT_EQ(outcome.stderrText.find('\n'), outcome.stderrText.size() - 1) << "one line: " << outcome.stderrText;
}

// A run killed while it writes a screenshot every frame, then run again into the
// same folder for fewer frames: the second run leaves no temporary behind, neither
// the one the kill left for a frame it never reaches nor one planted under the dead
// run's pid for a frame it writes, and says so under --verbose.
TEST_F(VyreExecutableTest, ARunKilledDuringScreenshotsLeavesNoTemporaryOnceRunAgain)
{
    const fs::path shots = home / "shots";
    fs::create_directories(shots);
    auto argv = [&](const char* frames) {
        return std::vector<std::string>{vyre.string(), "--headless",         "--frames", frames,        "--home",
                                        home.string(), "--screenshot-every", "1",        shots.string()};
    };
    auto temporaries = [&]() {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(shots))
            if (e.path().filename().string().find(".tmp-") != std::string::npos)
                found.push_back(e.path().filename().string());
        return found;
    };

    // Killed as the third screenshot's temporary appears: while it is being written.
    // A kill that lands only after that screenshot's rename may leave nothing; the run
    // is then started and killed again.
    pid_t child = -1;
    for (int attempt = 0; attempt < 5 && temporaries().empty(); ++attempt) {
        // Watched from before the start, so that no temporary's creation is missed.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, shots.c_str(), IN_CREATE), 0);
        const std::vector<std::string> first = argv("100000");
        child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::vector<char*> args;
            for (const std::string& a : first)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        int made = 0;
        alignas(inotify_event) char buffer[4096];
        // A child that ends before that wakes the wait through its pidfd.
        const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
        while (made < 3) {
            pollfd fds[2] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
            if (::poll(fds, ended >= 0 ? 2 : 1, -1) <= 0 || (fds[1].revents & POLLIN))
                break;
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len && std::string(e->name).find(".tmp-") != std::string::npos)
                    ++made;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(watch);
        if (ended >= 0)
            ::close(ended);
        ASSERT_EQ(made, 3);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    const std::vector<std::string> killed = temporaries();
    ASSERT_FALSE(killed.empty()) << "no kill landed while a screenshot was written";
    for (const std::string& name : killed)
        ASSERT_GE(name, ".frame-000003.png") << "the rerun below never writes this frame: " << name;
    std::ofstream(shots / (".frame-000001.png.tmp-" + std::to_string(child) + "-0")) << "cut";

    std::string command;
    for (const std::string& a : argv("2"))
        command += "'" + a + "' ";
    const Outcome second = Run("", command.substr(command.find("' ") + 2) + "--verbose");
    ASSERT_EQ(second.status, 0) << second.stderrText;
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(shots / "frame-000002.png"));
    const std::string swept = std::to_string(killed.size() + 1) + " temporary files left by killed runs removed from " +
                              fs::canonical(shots).string();
    EXPECT_NE(second.stderrText.find(swept + "\n"), std::string::npos) << second.stderrText;
}

// The colour of a screenshot's pixel, as red, green and blue (empty when
// unreadable or outside); by default the one at its centre.
std::vector<int> PixelOf(const fs::path& png, unsigned x = ~0u, unsigned y = ~0u)
{
    unsigned width = 0, height = 0;
    const std::vector<unsigned char> pixels = RgbOf(png, &width, &height);
    if (x == ~0u && y == ~0u)
        x = width / 2, y = height / 2;
    if (pixels.empty() || x >= width || y >= height)
        return {};
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

TEST_F(VyreExecutableTest, DemoContentRunsFromTheSplashesToTheFrontEnd)
{
    const fs::path content = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content";
    for (const char* archive : {"data.bar", "vyre_strings.bar"}) {
        ASSERT_TRUE(fs::exists(content / archive)) << "build the game_content target first";
        fs::copy_file(content / archive, home / archive);
    }
    const fs::path shots = home / "shots";
    fs::create_directories(shots);
    const Outcome outcome = Run("", "--headless --frames 460 --verbose --home '" + home.string() +
                                        "' --screenshot-every 10 '" + shots.string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    const std::string& log = outcome.stderrText;
    // Both archives mounted, every table whole: no warning of ours.
    for (const char* warning : {"not mounted", "holds", "missing", "could not be open"})
        EXPECT_EQ(log.find(warning), std::string::npos) << warning << "\n" << log;
    // The sound system's debug lines go to the log, which --verbose shows; standard
    // output stays the run command's own.
    for (const char* line : {"fopen file CMSWAV = ", "iPod music stopped playing!"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(outcome.stdoutText, "");
    size_t at = 0;
    for (const char* state : {"state GSSplash", "state GSVideo", "state GSMenuSWF"}) {
        at = log.find(state, at);
        EXPECT_NE(at, std::string::npos) << state << " in order\n" << log;
    }
    EXPECT_EQ(fs::file_size(home / "Settings"), 18u);

    // Every tenth frame: each splash image (known by its centre pixel, read from the
    // picture the content build drew) for 90 updates in turn, then the front end's.
    struct Image
    {
        const char* name;
        std::vector<int> centre;
    };
    std::vector<Image> images;
    for (const char* name : {"logo", "quenmar", "zazovozid", "geoeye", "logos", "VYRE_splash"}) {
        images.push_back({name, PixelOf(content / "images" / (std::string(name) + ".png"))});
        ASSERT_EQ(images.back().centre.size(), 3u) << name;
    }
    std::vector<std::string> shown;
    for (int frame = 10; frame <= 460; frame += 10) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        const std::vector<int> c = PixelOf(shots / name);
        std::string seen = "?";
        for (const Image& image : images)
            if (c.size() == 3 && std::abs(c[0] - image.centre[0]) <= 12 && std::abs(c[1] - image.centre[1]) <= 12 &&
                std::abs(c[2] - image.centre[2]) <= 12)
                seen = image.name;
        if (shown.empty() || shown.back().rfind(seen + " ", 0) != 0)
            shown.push_back(seen + " x1");
        else
            shown.back() = seen + " x" + std::to_string(std::stoi(shown.back().substr(seen.size() + 2)) + 1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"logo x9", "quenmar x9", "zazovozid x9", "geoeye x9", "logos x9",
                                               "VYRE_splash x1"}));
}

// Each of the lines found in the log after the one before, as a failure message
// naming the first missing line ("" when all are there).
std::string MissingInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        if (at == std::string::npos)
            return "not found in order: \"" + line + "\"\n" + log;
        at += line.size();
    }
    return "";
}

// What the build's HUD, loading and debriefing movies and a 3-second intro clip
// add to a home with the demo content.
void AddMoviesAndClip(const fs::path& home, bool clip)
{
    const fs::path movies = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "movies";
    for (const char* movie : {"VYREhud.swf", "VYREload.swf", "VYREDebriefingMenu.swf"})
        fs::copy_file(movies / movie, home / movie);
    if (clip) {
        fs::create_directories(home / "video");
        ASSERT_TRUE(osp::control::MakeTestClip((home / "video/intro.avi").string(), 3));
    }
}

// The whole game from a first run, with the touches of a script: the splash
// images, the intro clip, the front end, a profile named on its keyboard,
// options changed, the second mission, its briefing, the second aircraft, the
// weapon packs and the initial settings; the mission flown to its end,
// the debriefing, and the front end again. --verbose shows each game state and
// menu change in order; the profile and the settings are saved.
TEST_F(VyreExecutableTest, TheWholeGameIsPlayedFromTheSplashToTheDebriefingAndBack)
{
    CopyDemoContent(home);
    AddMoviesAndClip(home, true);
    const fs::path script = PlayedWhole(fs::path(VYRE_SOURCE_DIR) / "tests/game/scripts/whole_road.script");
    const Outcome outcome =
        Run("", "--headless --verbose --home '" + home.string() + "' --script '" + script.string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    const std::string menu = "menu VYREmenu.swf: ";
    EXPECT_EQ(MissingInOrder(
                  outcome.stderrText,
                  {"state GSSplash",
                   "state GSVideo",
                   "state GSMenuSWF",
                   menu + "push btnSplashMenu\n",
                   menu + "push ProfileMenu over btnSplashMenu",
                   menu + "push MainMenu over ProfileMenu",
                   menu + "push Option over MainMenu",
                   menu + "pop Option, back to MainMenu",
                   menu + "push levelSelection over MainMenu",
                   menu + "push levelBriefing over levelSelection",
                   menu + "push HangarMenu over levelBriefing",
                   menu + "push WeaponsPacksMenu over HangarMenu",
                   menu + "pop all 7 states",
                   menu + "push initialSettings\n",
                   "state GSLoadLevel",
                   "menu VYREhud.swf: push HUD_CALIBRATE over HUD_ACCEL",
                   "state GSLevel",
                   "menu VYREhud.swf: pop HUD_CALIBRATE, back to HUD_ACCEL",
                   "cinematic \"opening\" starts (2 actors)",
                   "dialogue 26: {^1:Viper, escort the bomber to Juarez. Their air defences sit on the edge of town.}",
                   "cinematic \"opening\" ends",
                   "objective 27: Destroy the air defences",
                   "cinematic \"trucks_leave\" starts (3 actors)",
                   "cinematic \"scramble\" starts (2 actors)",
                   "cinematic \"ending\" starts (2 actors)",
                   "mission complete (trigger \"home\")",
                   "state GSDebriefing",
                   "menu VYREDebriefingMenu.swf: push XPMenu",
                   "state GSUnloadLevel",
                   "state GSMenuSWF",
                   menu + "push MainMenu\n",
                   menu + "push levelSelection over MainMenu"}),
              "");

    // The profile, read by an independent reader: its typed name, the second
    // mission done (the third is next and open), the second aircraft flown.
    const std::string reader = std::string("/usr/bin/python3 '") + VYRE_SOURCE_DIR +
                               "/tests/game/read_profile.py' profile '" + (home / "Profile_0").string() + "'";
    const std::string profile = CommandOutput(reader);
    for (const char* field : {"name: \"ROADIE\"\n", "next_mission: 2\n", "initial_settings: 0\n",
                              "missions: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]\n"})
        EXPECT_NE(profile.find(field), std::string::npos) << field << "\n" << profile;
    const size_t times = profile.find("stats.aircraft_time: [");
    ASSERT_NE(times, std::string::npos) << profile;
    std::istringstream row(profile.substr(times + 22, profile.find(']', times) - times - 22));
    std::vector<long> flown;
    for (std::string cell; std::getline(row, cell, ',');)
        flown.push_back(std::stol(cell));
    ASSERT_EQ(flown.size(), 26u);
    // The carousel's second aircraft is aircraft 18, after aircraft 1.
    EXPECT_GT(flown[18], 0) << profile;
    EXPECT_EQ(flown[1], 0) << profile;

    // The settings: Invert Y switched on, the sensitivity dragged up from 2.
    std::ifstream in(home / "Settings", std::ios::binary);
    const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(settings.size(), 18u);
    EXPECT_EQ(settings[13], 0) << "Invert X as it was";
    EXPECT_EQ(settings[14], 1) << "Invert Y";
    float sensitivity = 0;
    std::memcpy(&sensitivity, settings.data() + 7, sizeof sensitivity);
    EXPECT_GT(sensitivity, 2.2f);
    EXPECT_LT(sensitivity, 5.0f);
}

// Every menu is whole in its first frame: a screen shows its pictures, texts and
// translations at once, not one or two of them a frame later. Played in Japanese
// (the movies' own texts are English) through the executable with --frame-content:
// the front end from a first run (title, profile, options, credits, level
// selection, briefing, hangar, weapon packs, initial settings), the loading screen,
// the pause menu and its options, the debriefing's screens and the level selection
// after them (menus_ja.script), then every other screen of the front end
// (front_end_tour.script); tools/late_parts.py compares each screen's first frame with
// its second and third, and fails on a content it cannot judge (empty, cut short,
// another run's, a screen whose first frame has no line of its own). Both runs are
// judged in one call: an allowance of its table that excuses no move of either fails.
TEST_F(VyreExecutableTest, EveryMenuScreenIsWholeInItsFirstFrame)
{
    std::string runs;
    for (const char* name : {"menus_ja.script", "front_end_tour.script"}) {
        SCOPED_TRACE(name);
        const fs::path runHome = home / name;
        fs::create_directories(runHome);
        CopyDemoContent(runHome);
        AddMoviesAndClip(runHome, true);
        const fs::path script = fs::path(VYRE_SOURCE_DIR) / "tests/game/scripts" / name;
        const fs::path content = home / (std::string(name) + ".content");
        const Outcome outcome =
            Run("", "--headless --verbose --home '" + runHome.string() + "' --script '" + PlayedWhole(script).string() +
                        "' --frame-content '" + content.string() + "'");
        ASSERT_EQ(outcome.status, 0) << outcome.stderrText.substr(0, 4000);
        // The log is the run's standard error, which Run keeps in the home.
        const fs::path log = home / (std::string(name) + ".log");
        fs::rename(home / "stderr.txt", log);
        runs += " --log '" + log.string() + "' --content '" + content.string() + "'";
    }
    const std::string report = CommandOutput("/usr/bin/python3 '" + std::string(VYRE_SOURCE_DIR) +
                                             "/tools/late_parts.py'" + runs + "; echo \"exit $?\"");
    EXPECT_NE(report.find("\nexit 0\n"), std::string::npos) << report;
    size_t judged = 0;
    for (size_t at = report.find(" 0 with a first frame that lacks or keeps a part\n"); at != std::string::npos;
         at = report.find(" 0 with a first frame that lacks or keeps a part\n", at + 1))
        ++judged;
    EXPECT_EQ(judged, 2u) << report;
    size_t whole = 0;
    for (size_t at = report.find(": first frame whole"); at != std::string::npos;
         at = report.find(": first frame whole", at + 1))
        ++whole;
    EXPECT_GE(whole, 24u) << "the screens judged\n" << report;
}

struct Box
{
    int x, y, w, h;
};

// How many pixels of the box differ between two screenshots by more than a
// rounding's worth in some channel; -1 when either cannot be read.
long ChangedIn(const fs::path& a, const fs::path& b, const Box& box)
{
    unsigned wa = 0, wb = 0;
    const std::vector<unsigned char> pa = RgbOf(a, &wa), pb = RgbOf(b, &wb);
    if (pa.empty() || pa.size() != pb.size() || wa != wb)
        return -1;
    long changed = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const size_t at = (size_t(y) * wa + size_t(x)) * 3;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(pa[at + c]) - int(pb[at + c])) > 8) {
                    ++changed;
                    break;
                }
        }
    return changed;
}

// The menus' buttons show a press: menus_en.script played through the executable,
// with a screenshot 10 ms before a tap and one 40 ms into it (the finger down), for
// the main menu's Play and Options, an options tab, the hangar's Next, the pause
// menu's Options and the debriefing's Next; most of each button's face changes
// while it is pressed. A press on the main menu's Options that slides off it shows
// the button as before while the finger is still down, and its release there opens
// nothing. The profile keyboard's Enter, disabled while the name is empty, shows
// nothing while pressed and sends nothing (the keyboard stays open).
TEST_F(VyreExecutableTest, AMenuButtonShowsItIsPressedWhileTheFingerIsDown)
{
    struct Tap
    {
        const char* wait;
        int x, y;
        const char* name;
        Box button;
    };
    // In the script's order; each the first such tap after the one before.
    const std::vector<Tap> taps = {
        {"wait menu MainMenu", 260, 256, "options", {150, 232, 220, 48}},
        {"wait menu Option", 120, 174, "controls-tab", {20, 150, 200, 48}},
        {"wait menu MainMenu", 260, 124, "play", {150, 100, 220, 48}},
        {"wait menu HangarMenu", 670, 434, "hangar-next", {560, 410, 220, 48}},
        {"wait menu HUD_ACCEL", 170, 162, "pause-options", {60, 138, 220, 48}},
        {"wait state GSDebriefing", 650, 402, "debriefing-next", {570, 380, 160, 44}},
    };
    const Box enter = {616, 405, 136, 56};
    const Box keyboard = {0, 250, 800, 230};
    const Box options = taps[0].button;

    // Only a part of the script is played here: CI plays it whole (played_whole.txt).
    std::ifstream in(fs::path(VYRE_SOURCE_DIR) / "tests/game/scripts/menus_en.script");
    std::ostringstream script;
    std::string section;
    size_t next = 0;
    bool typed = false, slid = false, paused = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("wait ", 0) == 0)
            section = line;
        long at = 0;
        int x = 0, y = 0;
        const bool down = std::sscanf(line.c_str(), "%ld touch down %d %d", &at, &x, &y) == 3;
        if (down && next < taps.size() && section == taps[next].wait && x == taps[next].x && y == taps[next].y) {
            script << at - 10 << " screenshot " << taps[next].name << "-before.png\n"
                   << line << "\n"
                   << at + 40 << " screenshot " << taps[next].name << "-down.png\n";
            // Once the debriefing's Next has been pressed, the run ends.
            if (++next == taps.size())
                script << at + 50 << " touch up " << x << " " << y << " 0\n" << at + 100 << " quit\n";
        } else if (next < taps.size()) {
            script << line << "\n";
        }
        if (next == taps.size())
            break;
        if (line == "wait menu ProfileMenu" && !typed) {
            // Enter while the name is empty (the script's typing starts at 300).
            script << "100 screenshot enter-before.png\n110 touch down 684 433 0\n150 screenshot enter-down.png\n"
                      "160 touch up 684 433 0\n280 screenshot enter-after.png\n";
            typed = true;
        } else if (line == "wait menu MainMenu" && !slid) {
            // Options pressed, the finger slid off to the left and lifted there (the
            // script's own tap on Options is at 400).
            script << "100 screenshot slide-before.png\n110 touch down 260 256 0\n150 screenshot slide-down.png\n"
                      "170 touch move 262 257 0\n210 touch move 60 256 0\n250 screenshot slide-off.png\n"
                      "260 touch up 60 256 0\n330 screenshot slide-after.png\n";
            slid = true;
        } else if (section == "wait menu HUD_ACCEL" && !paused && line.find(" screenshot ") != std::string::npos &&
                   line.find("pause") != std::string::npos) {
            // The pause screen: a tap where the cockpit switch, which sends nothing, was
            // drawn under Quit mission.
            const long t = std::atol(line.c_str());
            script << t + 50 << " screenshot cockpit-before.png\n"
                   << t + 60 << " touch down 170 278 0\n"
                   << t + 100 << " screenshot cockpit-down.png\n"
                   << t + 110 << " touch up 170 278 0\n"
                   << t + 180 << " screenshot cockpit-after.png\n";
            paused = true;
        }
    }
    ASSERT_EQ(next, taps.size()) << "every tap found in menus_en.script";
    const fs::path played = home / "pressed.script";
    std::ofstream(played) << script.str();

    CopyDemoContent(home);
    AddMoviesAndClip(home, false);
    const fs::path shots = home / "shots";
    const fs::path content = home / "content.txt";
    const Outcome outcome =
        Run("", "--headless --verbose --home '" + home.string() + "' --script '" + played.string() + "' --shots '" +
                    shots.string() + "' --frame-content '" + content.string() + "'");
    // First, as the run would not go on past a keyboard that Enter had closed.
    EXPECT_EQ(ChangedIn(shots / "enter-before.png", shots / "enter-down.png", enter), 0)
        << "a disabled key shows no press";
    EXPECT_EQ(ChangedIn(shots / "enter-before.png", shots / "enter-after.png", keyboard), 0)
        << "a disabled key sends nothing: the keyboard stays open, its keys as they were";
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText.substr(0, 4000);
    ASSERT_NE(outcome.stderrText.find("vyre: the script has run to its end"), std::string::npos)
        << outcome.stderrText.substr(0, 4000);

    for (const Tap& tap : taps) {
        const long area = long(tap.button.w) * tap.button.h;
        EXPECT_GT(ChangedIn(shots / (std::string(tap.name) + "-before.png"),
                            shots / (std::string(tap.name) + "-down.png"), tap.button),
                  area / 4)
            << tap.name << ": pixels of the button changed while the finger is down";
    }

    EXPECT_GT(ChangedIn(shots / "slide-before.png", shots / "slide-down.png", options), 0);
    EXPECT_EQ(ChangedIn(shots / "slide-before.png", shots / "slide-off.png", options), 0)
        << "the finger slid off: the button as before";
    EXPECT_EQ(ChangedIn(shots / "slide-before.png", shots / "slide-after.png", options), 0);
    const std::string menu = "menu VYREmenu.swf: ";
    const size_t first = outcome.stderrText.find(menu + "push Option over MainMenu");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(outcome.stderrText.find(menu + "push Option over MainMenu", first + 1), std::string::npos)
        << "only the script's own tap opened the options";

    // The pause screen shows no button that sends nothing: the cockpit switch is
    // not drawn, and a tap where it was lights nothing and opens nothing.
    ASSERT_TRUE(paused);
    const Box cockpit = {60, 254, 220, 48}, column = {60, 80, 220, 338};
    EXPECT_EQ(ChangedIn(shots / "cockpit-before.png", shots / "cockpit-down.png", cockpit), 0);
    EXPECT_EQ(ChangedIn(shots / "cockpit-before.png", shots / "cockpit-after.png", column), 0);
    const std::string shown = Slurp(content);
    EXPECT_NE(shown.find("IGMButtons.btnExit"), std::string::npos) << "the pause screen was described";
    EXPECT_EQ(shown.find("btnCockpit"), std::string::npos) << "the cockpit switch shown on the pause screen";
}

// The lit button is the one a lift would send: a finger that slides from one button
// onto another lights the one it arrives on (the focus follows it) and puts out the
// one it left; one that slides off a button and back lights it again. Played from a
// first run through the executable: a key of the profile keyboard slid onto the next
// (the lift types it), the main menu's Profile slid off into the gap between the
// columns and back (the lift opens it), and Play slid onto Options (the lift opens
// the options); a screenshot before each press, with the finger on the first button,
// off it, and on the last just before the lift.
TEST_F(VyreExecutableTest, TheLitButtonIsTheOneALiftSends)
{
    const fs::path script = home / "slides.script";
    std::ofstream(script) << "wait menu btnSplashMenu\n3000 touch down 400 240 0\n3050 touch up 400 240 0\n"
                             // I, slid onto J; the name is typed and entered.
                             "wait menu ProfileMenu\n280 screenshot key-before.png\n300 touch down 648 293 0\n"
                             "340 screenshot key-first.png\n360 touch move 660 293 0\n400 touch move 720 293 0\n"
                             "440 screenshot key-last.png\n450 touch up 720 293 0\n"
                             "800 touch down 684 433 0\n850 touch up 684 433 0\n"
                             "1200 touch down 670 434 0\n1250 touch up 670 434 0\n"
                             // Profile, off into the gap and back.
                             "wait menu MainMenu\n380 screenshot profile-before.png\n400 touch down 260 190 0\n"
                             "440 screenshot profile-first.png\n460 touch move 262 190 0\n"
                             "500 touch move 400 190 0\n540 screenshot profile-off.png\n"
                             "560 touch move 262 192 0\n600 screenshot profile-last.png\n610 touch up 262 192 0\n"
                             "wait menu ProfileMenu\n600 touch down 130 434 0\n650 touch up 130 434 0\n"
                             // Play, slid onto Options.
                             "wait menu MainMenu\n380 screenshot play-before.png\n400 touch down 260 124 0\n"
                             "440 screenshot play-first.png\n460 touch move 262 130 0\n"
                             "500 touch move 260 256 0\n540 screenshot play-last.png\n550 touch up 260 256 0\n"
                             "wait menu Option\n300 quit\n";
    CopyDemoContent(home);
    AddMoviesAndClip(home, false);
    const fs::path shots = home / "shots";
    const Outcome outcome = Run("", "--headless --verbose --home '" + home.string() + "' --script '" + script.string() +
                                        "' --shots '" + shots.string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText.substr(0, 4000);
    ASSERT_NE(outcome.stderrText.find("vyre: the script has run to its end"), std::string::npos)
        << outcome.stderrText.substr(0, 4000);
    const std::string menu = "menu VYREmenu.swf: ";
    EXPECT_EQ(MissingInOrder(outcome.stderrText, {menu + "push MainMenu", menu + "push ProfileMenu over MainMenu",
                                                  menu + "push Option over MainMenu"}),
              "")
        << "each lift sent the button it was on";

    struct Shot
    {
        const char* name;
        Box button;
        bool lit;
    };
    const Box keyI = {616, 265, 64, 56}, keyJ = {688, 265, 64, 56};
    const Box play = {150, 100, 220, 48}, profile = {150, 166, 220, 48}, options = {150, 232, 220, 48};
    const std::vector<std::pair<const char*, std::vector<Shot>>> slides = {
        {"key", {{"first", keyI, true}, {"last", keyI, false}, {"last", keyJ, true}}},
        {"profile", {{"first", profile, true}, {"off", profile, false}, {"last", profile, true}}},
        {"play", {{"first", play, true}, {"first", options, false}, {"last", play, false}, {"last", options, true}}},
    };
    for (const auto& [slide, checks] : slides)
        for (const Shot& shot : checks) {
            const long changed = ChangedIn(shots / (std::string(slide) + "-before.png"),
                                           shots / (std::string(slide) + "-" + shot.name + ".png"), shot.button);
            const long area = long(shot.button.w) * shot.button.h;
            if (shot.lit)
                EXPECT_GT(changed, area / 4)
                    << slide << " " << shot.name << ": lit at (" << shot.button.x << ", " << shot.button.y << ")";
            else
                EXPECT_EQ(changed, 0) << slide << " " << shot.name << ": unlit at (" << shot.button.x << ", "
                                      << shot.button.y << ")";
        }
}

// A mission paused by the HUD's pause button and left through the pause menu's
// exit question: the front end's main menu again.
TEST_F(VyreExecutableTest, APausedMissionIsLeftThroughTheExitQuestionForTheFrontEnd)
{
    CopyDemoContent(home);
    AddMoviesAndClip(home, false);
    const fs::path script = PlayedWhole(fs::path(VYRE_SOURCE_DIR) / "tests/game/scripts/pause_quit.script");
    const Outcome outcome =
        Run("", "--headless --verbose --home '" + home.string() + "' --script '" + script.string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    const std::string& log = outcome.stderrText;
    EXPECT_EQ(MissingInOrder(
                  log, {"state GSLoadLevel", "state GSLevel", "menu VYREhud.swf: pop HUD_CALIBRATE, back to HUD_ACCEL",
                        "cinematic \"opening\" ends", "menu VYREhud.swf: pop HUD_CINEMATIC, back to HUD_ACCEL",
                        "game paused", "menu VYREigm.swf: push QuestionMenu over IGMenu",
                        "menu VYREigm.swf: pop QuestionMenu, back to IGMenu", "game resumed", "state GSUnloadLevel",
                        "state GSMenuSWF", "menu VYREmenu.swf: push MainMenu\n"}),
              "");
    EXPECT_EQ(log.find("mission complete"), std::string::npos) << "left before its end";
    EXPECT_EQ(log.find("state GSDebriefing"), std::string::npos) << "no debriefing for a mission left";
}

// Two runs of the same script into the mission give the same frames, byte for
// byte (the last one compared whole, every one by its hash), and the flight's
// heading and height are logged with --verbose.
TEST_F(VyreExecutableTest, TheSameScriptFliesTheSameMissionTwice)
{
    // The splash, Play, and Next through the five screens before a mission load
    // the first mission; a tap starts it once it has loaded; then the tilt turns
    // the aircraft.
    const fs::path script = home / "fly.script";
    std::ofstream(script) << kIntoFirstMission << "15500 tilt 0.4 0.2 0.9\n";
    std::vector<std::string> shots, hashes;
    std::string firstLog;
    for (const char* run : {"a", "b"}) {
        const fs::path runHome = home / run;
        fs::create_directories(runHome);
        CopyDemoContent(runHome);
        WriteDemoProfile(runHome, 0);
        const fs::path shot = runHome / "shot.png";
        const fs::path hashList = runHome / "hashes.txt";
        const Outcome outcome = Run("", "--headless --frames 1700 --verbose --home '" + runHome.string() +
                                            "' --script '" + script.string() + "' --screenshot '" + shot.string() +
                                            "' --frame-hashes '" + hashList.string() + "'");
        ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
        for (auto [path, into] : {std::pair{shot, &shots}, std::pair{hashList, &hashes}}) {
            std::ifstream in(path, std::ios::binary);
            into->emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        if (firstLog.empty())
            firstLog = outcome.stderrText;
    }
    ASSERT_FALSE(shots[0].empty());
    EXPECT_TRUE(shots[0] == shots[1]) << "the two runs' last frames differ";
    // One line per presented frame, "<number> <hash>"; the frames differ from one
    // another (splashes, menu, flight), yet not between the runs.
    auto split = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    const std::vector<std::string> a = split(hashes[0]), b = split(hashes[1]);
    ASSERT_EQ(a.size(), 1700u);
    ASSERT_EQ(b.size(), a.size());
    EXPECT_EQ(a.front().rfind("1 ", 0), 0u) << a.front();
    EXPECT_EQ(a.back().rfind("1700 ", 0), 0u) << a.back();
    const auto firstDifference = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_TRUE(firstDifference.first == a.end())
        << "first differing frame: " << *firstDifference.first << " / " << *firstDifference.second;
    std::vector<std::string> distinct = a;
    std::sort(distinct.begin(), distinct.end(),
              [](const std::string& x, const std::string& y) { return x.substr(x.find(' ')) < y.substr(y.find(' ')); });
    distinct.erase(std::unique(distinct.begin(), distinct.end(),
                               [](const std::string& x, const std::string& y) {
                                   return x.substr(x.find(' ')) == y.substr(y.find(' '));
                               }),
                   distinct.end());
    EXPECT_GT(distinct.size(), 20u);
    EXPECT_NE(firstLog.find("state GSLevel"), std::string::npos) << firstLog;
    EXPECT_NE(firstLog.find("heading "), std::string::npos) << firstLog;
}

// The mean red, green and blue of a rectangle of a screenshot, and how much
// its brightness varies (standard deviation of r + g + b).
struct RegionColour
{
    double red = 0, green = 0, blue = 0, spread = 0;
    double Sum() const { return red + green + blue; }
};

bool RegionOf(const fs::path& png, int x0, int y0, int w, int h, RegionColour& out)
{
    unsigned width = 0, height = 0;
    const std::vector<unsigned char> pixels = RgbOf(png, &width, &height);
    if (pixels.empty() || x0 < 0 || y0 < 0 || x0 + w > int(width) || y0 + h > int(height))
        return false;
    double r = 0, g = 0, b = 0, sum2 = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned char* p = &pixels[(size_t(y) * width + size_t(x)) * 3];
            r += p[0];
            g += p[1];
            b += p[2];
            sum2 += double(p[0] + p[1] + p[2]) * double(p[0] + p[1] + p[2]);
        }
    const double n = double(w) * double(h);
    out.red = r / n;
    out.green = g / n;
    out.blue = b / n;
    out.spread = std::sqrt(std::max(0.0, sum2 / n - out.Sum() * out.Sum()));
    return true;
}

// The demo mission flown by the same script twice, with the content's effect
// textures and with transparent ones in their place (the frames then differ
// only by the effects): the sky dome, its cloud ring and the fog at the horizon
// show in both; the afterburner behind the aircraft, additive, brightens the
// frames that have it, and away from it the frames agree.
TEST_F(VyreExecutableTest, TheMissionShowsSkyCloudsFogAndItsAdditiveEffects)
{
    const fs::path plain = VYRE_PLAIN_EFFECTS_DIR;
    // The splash, Play, and Next through the screens before a mission (the
    // hangar's after its input block) load the first mission; a tap starts it.
    const fs::path script = home / "fly.script";
    std::ofstream(script) << kIntoFirstMission;
    for (const char* run : {"with", "without"}) {
        const fs::path runHome = home / run;
        fs::create_directories(runHome / "shots");
        CopyDemoContent(runHome);
        WriteDemoProfile(runHome, 0);
        if (std::string(run) == "without") {
            ASSERT_TRUE(fs::exists(plain / "data.bar")) << plain;
            fs::copy_file(plain / "data.bar", runHome / "data.bar", fs::copy_options::overwrite_existing);
        }
        const Outcome outcome =
            Run("", "--headless --frames 1800 --home '" + runHome.string() + "' --script '" + script.string() +
                        "' --screenshot-every 50 '" + (runHome / "shots").string() + "'");
        ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    }
    // Frames of the flight.
    for (const char* frame : {"frame-001700.png", "frame-001750.png", "frame-001800.png"}) {
        SCOPED_TRACE(frame);
        const fs::path with = home / "with/shots" / frame, without = home / "without/shots" / frame;
        RegionColour sky, clouds, fog, ground;
        for (const fs::path& shot : {with, without}) {
            ASSERT_TRUE(RegionOf(shot, 200, 20, 400, 40, sky));
            ASSERT_TRUE(RegionOf(shot, 0, 150, 800, 110, clouds));
            ASSERT_TRUE(RegionOf(shot, 0, 278, 800, 8, fog));
            ASSERT_TRUE(RegionOf(shot, 0, 330, 800, 40, ground));
            // A blue sky; a lighter, uneven band of cloud below it; a light band at
            // the horizon over the darker ground.
            EXPECT_GT(sky.blue, sky.red + 40);
            EXPECT_GT(clouds.Sum(), sky.Sum() + 40);
            EXPECT_GT(clouds.spread, 15);
            EXPECT_GT(fog.Sum(), sky.Sum());
            EXPECT_GT(fog.Sum(), ground.Sum() + 150);
        }
        // Behind the aircraft, at its two nozzles: the flames add light, yellow
        // above all (the glows fade out inside their sprites, so the box keeps to them).
        RegionColour flamesWith, flamesWithout;
        ASSERT_TRUE(RegionOf(with, 375, 392, 40, 40, flamesWith));
        ASSERT_TRUE(RegionOf(without, 375, 392, 40, 40, flamesWithout));
        EXPECT_GT(flamesWith.Sum(), flamesWithout.Sum() + 150);
        EXPECT_GT(flamesWith.red, flamesWithout.red + 60);
        EXPECT_GT(flamesWith.green, flamesWithout.green + 40);
        // Away from the effects the frames agree.
        RegionColour groundWith, groundWithout;
        ASSERT_TRUE(RegionOf(with, 0, 330, 300, 40, groundWith));
        ASSERT_TRUE(RegionOf(without, 0, 330, 300, 40, groundWithout));
        EXPECT_NEAR(groundWith.Sum(), groundWithout.Sum(), 1.0);
        RegionColour upperWith, upperWithout;
        ASSERT_TRUE(RegionOf(with, 0, 0, 800, 270, upperWith));
        ASSERT_TRUE(RegionOf(without, 0, 0, 800, 270, upperWithout));
        EXPECT_NEAR(upperWith.Sum(), upperWithout.Sum(), 1.0);
    }
}

// The samples of a 16-bit mono WAV file the host wrote.
std::vector<int16_t> WavSamples(const fs::path& wav)
{
    std::ifstream in(wav, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return out;
}

class IntroVideoExecutableTest : public VyreExecutableTest
{
protected:
    void SetUp() override
    {
        VyreExecutableTest::SetUp();
        fs::create_directories(home / "video");
        fs::create_directories(home / "shots");
        ASSERT_TRUE(osp::control::MakeTestClip((home / "video/intro.avi").string(), 3));
    }
    Outcome RunIntro(const std::string& more)
    {
        return Run("", "--headless --frames 520 --verbose --home '" + home.string() + "' --screenshot-every 5 '" +
                           (home / "shots").string() + "' --wav '" + (home / "out.wav").string() + "' " + more);
    }
    // Seconds of the capture in which the clip's tone (at the video's volume 20, then
    // the output stage's 18 dB) is heard.
    double ToneSeconds()
    {
        const std::vector<int16_t> samples = WavSamples(home / "out.wav");
        long first = -1, last = -1;
        int peak = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (std::abs(samples[i]) > 1000) {
                last = static_cast<long>(i);
                if (first < 0)
                    first = last;
            }
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
        EXPECT_NEAR(peak, 16384 / 5 * std::pow(10.0, 18.0 / 20.0), 800)
            << "the tone's half scale at volume 20, 18 dB up";
        return first < 0 ? 0.0 : (last - first) / 22050.0;
    }
    bool StatesInOrder(const std::string& log)
    {
        const size_t video = log.find("state GSVideo");
        return video != std::string::npos && log.find("state GSMenuSWF", video) != std::string::npos;
    }
};

TEST_F(IntroVideoExecutableTest, PlaysTheClipWithPicturesAndSoundThenTheFrontEnd)
{
    const Outcome outcome = RunIntro("");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    EXPECT_TRUE(StatesInOrder(outcome.stderrText)) << outcome.stderrText;
    // Its seconds are red, green and blue: all three are seen, in that order.
    std::vector<char> seen;
    for (int frame = 440; frame <= 500; frame += 5) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        const std::vector<int> c = PixelOf(home / "shots" / name);
        if (c.size() != 3)
            continue;
        const char colour = c[0] > 150 && c[1] < 80 && c[2] < 80   ? 'r'
                            : c[1] > 150 && c[0] < 80 && c[2] < 80 ? 'g'
                            : c[2] > 150 && c[0] < 80 && c[1] < 80 ? 'b'
                                                                   : '-';
        if (colour != '-' && (seen.empty() || seen.back() != colour))
            seen.push_back(colour);
    }
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "rgb");
    EXPECT_NEAR(ToneSeconds(), 3.0, 0.2);
}

TEST_F(IntroVideoExecutableTest, AScriptedTouchAndTheExitButtonEndItEarly)
{
    // The video starts after the splashes (about 4.5 s); the touch shows the
    // controls, the exit button ends it.
    std::ofstream(home / "exit.script") << "5000 touch down 400 200 0\n5010 touch up 400 200 0\n"
                                           "5300 touch down 750 445 0\n5310 touch up 750 445 0\n";
    const Outcome outcome = RunIntro("--script '" + (home / "exit.script").string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    EXPECT_TRUE(StatesInOrder(outcome.stderrText)) << outcome.stderrText;
    const double heard = ToneSeconds();
    EXPECT_GT(heard, 0.5);
    EXPECT_LT(heard, 1.2);
}

// While the splash screens show, the front end's warm-up draws under their pictures
// and the platform readies the intro's player (its drawing, the video libraries)
// after their frames: each picture's frames stay the same picture, and opening the
// clip loads no library.
TEST_F(IntroVideoExecutableTest, TheSplashScreensReadyTheClipUnseen)
{
    CopyDemoContent(home);
    const fs::path hashes = home / "hashes.txt";
    const Outcome outcome = Run("", "--headless --frames 460 --verbose --home '" + home.string() +
                                        "' --frame-hashes '" + hashes.string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    std::ifstream in(hashes);
    std::vector<std::string> frames;
    for (std::string frame, hash; in >> frame >> hash;)
        frames.push_back(hash);
    ASSERT_GE(frames.size(), 451u);
    // Frames 1 to 91 show the first picture, then 90 frames each of the other four.
    for (size_t first = 0, last = 90; last < 451; first = last + 1, last += 90) {
        EXPECT_NE(frames[first], frames[first == 0 ? 91 : first - 1])
            << "frame " << first + 1 << " shows a new picture";
        for (size_t k = first + 1; k <= last; ++k)
            ASSERT_EQ(frames[k], frames[first]) << "frame " << k + 1 << " differs from frame " << first + 1;
    }
    EXPECT_NE(outcome.stderrText.find("media: opening the first clip loaded 0 libraries"), std::string::npos)
        << outcome.stderrText.substr(0, 4000);
}

// A home for a flight through the executable: the demo content, a profile at that
// mission, the HUD and loading movies. The build's content folder.
fs::path FlightHome(const fs::path& home, int mission)
{
    CopyDemoContent(home);
    WriteDemoProfile(home, mission);
    const fs::path content = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content";
    for (const char* movie : {"VYREhud.swf", "VYREload.swf"})
        fs::copy_file(content / "movies" / movie, home / movie);
    return content;
}

// The time (ms) a verbose run's log says a wait of the script was met at: "<what> shown at <ms> ms".
long WaitMetAt(const std::string& log, const std::string& what)
{
    const size_t at = log.find(what + " shown at ");
    return at == std::string::npos ? -1 : std::atol(log.c_str() + at + what.size() + 10);
}

// Single samples off the line through their neighbours, pulled towards zero, in the
// samples [from, to): each one's distance from its neighbours' mean stands eight
// times over that distance's RMS around it (20 ms; the engine's own noise stays under
// seven) and is the largest of its three. Their sizes, in full scales.
std::vector<double> Ticks(const std::vector<int16_t>& x, size_t from, size_t to)
{
    const size_t w = 441;
    std::vector<double> d(x.size(), 0.0);
    for (size_t i = std::max<size_t>(from, 1); i + 1 < std::min(to, x.size()); ++i)
        d[i] = x[i] - 0.5 * (double(x[i - 1]) + double(x[i + 1]));
    std::vector<double> ticks;
    double power = 0.0;
    for (size_t i = from; i < to && i + w / 2 + 1 < x.size(); ++i) {
        if (i == from)
            for (size_t k = i - std::min(i, w / 2); k <= i + w / 2; ++k)
                power += d[k] * d[k];
        else
            power += d[i + w / 2] * d[i + w / 2] - (i > w / 2 ? d[i - w / 2 - 1] * d[i - w / 2 - 1] : 0.0);
        const double rms = std::sqrt(std::max(power, 0.0) / double(w));
        const double a = std::abs(d[i]);
        if (a > 8.0 * rms && a > 32.0 && a >= std::abs(d[i - 1]) && a >= std::abs(d[i + 1]) && (d[i] > 0) != (x[i] > 0))
            ticks.push_back(a / 32768.0);
    }
    return ticks;
}

// Cruise in the second mission through the executable, its sound captured (--wav)
// from a home whose only sound files are the engine's three loops, which play
// resampled (pitch 0.82 to 1) across stream buffers of about 0.2 s: nothing sounds
// while the mission loads (the loops, started as the loading set the view and cut
// by its next step before a sample of them was heard, left a 10 ms click), and the
// engine cruises without a single-sample tick (a buffer's last frame led towards
// silence pulled one sample towards zero at buffers' edges, 30 in 29 s).
TEST_F(VyreExecutableTest, NothingSoundsWhileAMissionLoadsAndTheEngineCruisesWithoutTicks)
{
    const fs::path content = FlightHome(home, 1);
    fs::create_directories(home / "sound");
    for (const char* loop : {"sfx_plane_normal_thrust", "sfx_plane_afterburner", "sfx_plane_brakes"})
        fs::copy_file(content / "sound" / "effects" / (std::string(loop) + ".msadpcm"),
                      home / "sound" / (std::string(loop) + ".msadpcm"));
    // The splash, Play, Next through the level selection, the briefing, the hangar
    // and the weapon packs; the loading screen's tap once loaded, the calibration's,
    // then 20 s of flight with the stick let go.
    const fs::path script = home / "cruise.script";
    std::ofstream(script) << "wait menu btnSplashMenu\n3000 touch down 400 240 0\n3050 touch up 400 240 0\n"
                             "3400 touch down 260 124 0\n3450 touch up 260 124 0\n"
                             "3800 touch down 670 434 0\n3850 touch up 670 434 0\n"
                             "4200 touch down 670 434 0\n4250 touch up 670 434 0\n"
                             "5000 touch down 670 434 0\n5050 touch up 670 434 0\n"
                             "5400 touch down 670 434 0\n5450 touch up 670 434 0\n"
                             "wait state GSLoadLevel\n3000 touch down 400 240 0\n3050 touch up 400 240 0\n"
                             "wait state GSLevel\n1000 touch down 400 240 0\n1050 touch up 400 240 0\n"
                             "wait menu HUD_ACCEL\n20000 quit\n";
    const Outcome outcome = Run("", "--headless --verbose --home '" + home.string() + "' --script '" + script.string() +
                                        "' --wav '" + (home / "out.wav").string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    const long loading = WaitMetAt(outcome.stderrText, "state GSLoadLevel");
    const long flight = WaitMetAt(outcome.stderrText, "menu HUD_ACCEL");
    ASSERT_GT(loading, 0) << outcome.stderrText;
    ASSERT_GT(flight, loading + 1000) << outcome.stderrText;
    const std::vector<int16_t> samples = WavSamples(home / "out.wav");
    const auto sample = [](long ms) { return size_t(ms) * 22050 / 1000; };
    ASSERT_GT(samples.size(), sample(flight + 19000));

    // From the loading's start to the flight's (the capture may run a buffer, 70 ms,
    // behind the frames).
    int loud = 0;
    for (size_t i = sample(loading); i < sample(flight - 100); ++i)
        loud = std::max(loud, std::abs(int(samples[i])));
    EXPECT_EQ(loud, 0) << "the loudest sample while the mission loads";

    const size_t from = sample(flight + 1000), to = samples.size() - 22050 / 2;
    double power = 0.0;
    for (size_t i = from; i < to; ++i)
        power += double(samples[i]) * double(samples[i]);
    EXPECT_GT(10.0 * std::log10(power / double(to - from) / (32768.0 * 32768.0)), -45.0) << "the engine sounds (dBFS)";
    const std::vector<double> ticks = Ticks(samples, from, to);
    EXPECT_TRUE(ticks.empty()) << ticks.size() << " single-sample ticks, the largest "
                               << (ticks.empty() ? 0.0 : *std::max_element(ticks.begin(), ticks.end()));
}

// The demo mission flown under the HUD movie: the calibration screen's tap
// starts it, the HUD's frame lines show over the 3D view in every screenshot
// of the flight, and taps on the weapon button launch missiles.
TEST_F(VyreExecutableTest, TheHudShowsOverTheMissionAndATapOnTheWeaponButtonFires)
{
    FlightHome(home, 0);
    // The splash, Play, and Next through the five screens before a mission; the
    // finished loading screen, the calibration screen, then two taps on the
    // weapon button a cooldown apart.
    const fs::path script = home / "hud.script";
    std::ofstream(script) << "7000 touch down 400 240 0\n7050 touch up 400 240 0\n"
                             "7400 touch down 260 124 0\n7450 touch up 260 124 0\n"
                             "7800 touch down 670 434 0\n7850 touch up 670 434 0\n"
                             "8200 touch down 670 434 0\n8250 touch up 670 434 0\n"
                             "8600 touch down 670 434 0\n8650 touch up 670 434 0\n"
                             "9000 touch down 670 434 0\n9050 touch up 670 434 0\n"
                             "9400 touch down 670 434 0\n9450 touch up 670 434 0\n"
                             "14500 touch down 400 240 0\n14550 touch up 400 240 0\n"
                             "15500 touch down 400 240 0\n15550 touch up 400 240 0\n"
                             "16500 touch down 690 410 0\n16550 touch up 690 410 0\n"
                             "23500 touch down 690 410 0\n23550 touch up 690 410 0\n";
    const fs::path shots = home / "shots";
    fs::create_directories(shots);
    const Outcome outcome = Run("", "--headless --frames 2400 --verbose --home '" + home.string() + "' --script '" +
                                        script.string() + "' --screenshot-every 300 '" + shots.string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    const std::string& log = outcome.stderrText;
    size_t at = 0;
    for (const char* line :
         {"state GSLevel", "dialogue 0: {^1:Tower to all flights", "missile fired (", "missile fired ("}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in order\n" << log;
        ++at;
    }
    // The last shot is in flight: the health panel's frame line over the 3D view,
    // whose sky is not black.
    const std::vector<int> frame = PixelOf(shots / "frame-002400.png", 10, 28);
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_NEAR(frame[0], 0x9f, 12);
    EXPECT_NEAR(frame[1], 0xe8, 12);
    EXPECT_NEAR(frame[2], 0xa0, 12);
    const std::vector<int> sky = PixelOf(shots / "frame-002400.png", 300, 300);
    ASSERT_EQ(sky.size(), 3u);
    EXPECT_GT(sky[0] + sky[1] + sky[2], 60) << "the 3D view under the HUD";
}

// The hangar and the loading screen as their first frames show them, on the road
// from the title to the first mission: the hangar's 3D area holds the hall (lit, not
// black), and the loading screen's label already reads its 0 %. A wait's next
// frame is the screen's first; the frame-content names each frame that changed.
TEST_F(VyreExecutableTest, TheHangarAndTheLoadingScreenShowTheirPartsInTheirFirstFrames)
{
    CopyDemoContent(home);
    AddMoviesAndClip(home, false);
    WriteDemoProfile(home, 0);
    const fs::path script = home / "road.script";
    std::ofstream(script) << "wait menu btnSplashMenu\n3000 touch down 400 240 0\n3050 touch up 400 240 0\n"
                             "wait menu MainMenu\n400 touch down 260 124 0\n450 touch up 260 124 0\n"
                             "wait menu levelSelection\n600 touch down 670 434 0\n650 touch up 670 434 0\n"
                             "wait menu levelBriefing\n600 touch down 670 434 0\n650 touch up 670 434 0\n"
                             "wait menu HangarMenu\n0 screenshot hangar.png\n"
                             "1000 touch down 670 434 0\n1050 touch up 670 434 0\n"
                             "wait menu WeaponsPacksMenu\n400 touch down 670 434 0\n450 touch up 670 434 0\n"
                             "wait state GSLoadLevel\n100 quit\n";
    const fs::path shots = home / "shots";
    const fs::path content = home / "content.txt";
    const Outcome outcome =
        Run("", "--headless --verbose --home '" + home.string() + "' --script '" + script.string() + "' --shots '" +
                    shots.string() + "' --frame-content '" + content.string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText.substr(0, 4000);

    // Left of the figures, between the aircraft's name and the carousel.
    RegionColour area;
    ASSERT_TRUE(RegionOf(shots / "hangar.png", 20, 110, 460, 190, area));
    EXPECT_GT(area.Sum(), 120.0) << "the hangar's first frame: a black 3D area";

    const std::string& log = outcome.stderrText;
    const std::string shown = ": state GSLoadLevel shown at ";
    const size_t at = log.find(shown);
    ASSERT_NE(at, std::string::npos) << log.substr(0, 4000);
    const size_t frameAt = log.find(", frame ", at);
    ASSERT_NE(frameAt, std::string::npos);
    const int first = std::atoi(log.c_str() + frameAt + 8) + 1;
    // What the first frame shows: the last frame listed up to it.
    std::ifstream in(content);
    std::string line, label = "(none)";
    int frame = 0;
    while (std::getline(in, line)) {
        if (line.rfind("frame ", 0) == 0) {
            frame = std::atoi(line.c_str() + 6);
            if (frame > first)
                break;
            label = "(none)";
        } else if (line.rfind("VYREload.swf text mcLoading.text = ", 0) == 0) {
            label = line.substr(35);
        }
    }
    EXPECT_GT(label.size(), 3u) << "the loading screen's first frame (" << first << "): \"" << label << "\"";
    const std::string zero = SWFLoadMenu::ProgressText(0);
    EXPECT_EQ(label.size() > zero.size() ? label.substr(label.size() - zero.size()) : label, zero)
        << "the loading screen's first frame (" << first << ")";
}

} // namespace
