// Host options, host choice and the hooks of osp/Host.h.
#include "osp/Host.h"

#include "Platform.h"
#include "ScriptRun.h"
#include "../media/VideoPresenter.h"
#include "osp/sgl.h"

#include "osp/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace osp {
namespace host {

namespace fs = std::filesystem;

namespace {
// Scripts are a few lines a second of play; this is hours of them.
constexpr std::size_t kMaxScriptBytes = 1024 * 1024;
}  // namespace

Kind kind() { return detail::hostSetup().kind(); }
bool isHeadless() { return kind() == Kind::Headless; }
void* sdlWindow() { return detail::hostSetup().window(); }
void onFramePresented()
{
    detail::frames().presented();
    detail::prepareMedia();
}
int framesPresented() { return detail::frames().count(); }
bool failed() { return detail::hostLog().failed(); }
bool verbose() { return detail::hostLog().verbose(); }
const std::string& homeFolder() { return detail::hostSetup().home(); }
void fatal(const char* message) { detail::hostLog().fatal(message); }
void reportState(const char* name) { detail::scriptRun().showState(name ? name : ""); }
void reportMenu(const void* owner, const char* movie, const char* top)
{
    detail::scriptRun().showMenu(owner, movie ? movie : "", top ? top : "");
}
void reportStage(int stage) { detail::scriptRun().showStage(stage); }
void setPadHandler(PadHandler handler) { detail::scriptRun().setPadHandler(handler); }
PadHandler padHandler() { return detail::scriptRun().padHandler(); }
void setPilotHandler(PilotHandler handler) { detail::scriptRun().setPilotHandler(handler); }
PilotHandler pilotHandler() { return detail::scriptRun().pilotHandler(); }
namespace {
PilotHandler s_offeredPilot = nullptr;  // constant-initialised: offers come before main()
}  // namespace
void offerPilot(PilotHandler handler) { s_offeredPilot = handler; }
PilotHandler offeredPilot() { return s_offeredPilot; }
namespace {
FrameDescriber s_offeredDescriber = nullptr;  // constant-initialised, as the pilot's offer
}  // namespace
void offerFrameDescriber(FrameDescriber describer) { s_offeredDescriber = describer; }
FrameDescriber offeredFrameDescriber() { return s_offeredDescriber; }
bool describesFrames() { return detail::frames().describesFrames(); }

const char* usage()
{
    return "usage: vyre [options]\n"
           "  --home DIR               the application's home folder (default ./home; made when missing)\n"
           "  --headless               run without a window (the default when there is no display)\n"
           "  --frames N               end after N presented frames\n"
           "  --script FILE            timed input (touches, keys, pad, tilt, background, foreground,\n"
           "                           quit), the pad handed to the pilot and taken back (pilot\n"
           "                           on, off), screenshots, and waits for a state, a menu or a\n"
           "                           mission stage\n"
           "  --shots DIR              the folder of the script's screenshots (default: that of\n"
           "                           --screenshot, else the home folder)\n"
           "  --screenshot FILE        write the last frame as PNG\n"
           "  --screenshot-every N DIR write every N-th frame as DIR/frame-NNNNNN.png\n"
           "  --wav FILE               write the audio output as a WAV file\n"
           "  --frame-hashes FILE      write a hash of every presented frame, one line each\n"
           "  --frame-times FILE       write every presented frame's CPU time (ms, all threads),\n"
           "                           resident size (KiB), state and mission stage, one line each\n"
           "  --frame-content FILE     write what each frame showed (the menus' texts and pictures),\n"
           "                           under the frame's number, whenever it changed\n"
           "  --verbose                print host and application log lines\n"
           "  --help                   print this text\n"
           "Without --frames or a script's quit, the run lasts until the application ends\n"
           "(or the window is closed).\n";
}

namespace {

bool parseCount(const char* text, long& out)
{
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

// Two names of one file, also through links and "..", whether or not it exists yet.
bool sameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    std::error_code ec1, ec2;
    const fs::path pa = fs::weakly_canonical(fs::absolute(a), ec1);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b), ec2);
    if (ec1 || ec2) return fs::absolute(a).lexically_normal() == fs::absolute(b).lexically_normal();
    return pa == pb;
}

// Reads the whole script, refusing what is not a regular file or is larger than the cap.
bool readScript(const std::string& path, std::string& text, std::string& message)
{
    // Non-blocking, so that naming a pipe does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        message = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = true;
    if (::fstat(fd, &st) != 0) {
        message = "cannot read the script " + path + ": " + std::strerror(errno);
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        message = "the script " + path + " is not a regular file";
        ok = false;
    }
    text.clear();
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            message = "cannot read the script " + path + ": " + std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes) {
            message = "the script " + path + " is larger than 1 MiB";
            ok = false;
        } else {
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

// A run killed while it wrote into a folder leaves its temporaries there, and a later
// run goes past them unless it writes those very files again (a shorter run never
// does): each folder the run writes into is swept once as it starts, as the
// application sweeps its home. Folders named twice, through links or "..", once.
void sweepFolders(const std::vector<std::string>& folders, bool verbose)
{
    std::set<fs::path> swept;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        std::error_code ec;
        fs::path path = fs::absolute(folder, ec).lexically_normal();
        const fs::path real = fs::weakly_canonical(path, ec);
        if (!ec) path = real;
        if (!swept.insert(path).second) continue;
        const int removed = AtomicFile::removeAbandonedIn(path.string());
        if (removed && verbose)
            std::fprintf(stderr, "vyre: %d temporary file%s left by killed runs removed from %s\n", removed,
                         removed == 1 ? "" : "s", path.c_str());
    }
}

// The options that name a file or folder, in the order their checks run and the
// sweep goes: the parse, the check that a name is given, the folders made, the
// same-file and replaceability checks and the sweep all read this, so a new one is
// a row.
struct FileOption {
    const char* name;
    std::string Options::*path;
    bool folder;           // names a folder, else a file
    long Options::*count;  // a count given before the name (at least 1), or null
    const char* madeAs;    // the folder made when missing (a file's own folder), or null
    bool written;          // the run writes it: a file must be replaceable, its folder is swept
};

constexpr FileOption kFileOptions[] = {
    {"--script", &Options::script, false, nullptr, nullptr, false},
    {"--shots", &Options::shots, true, nullptr, nullptr, true},  // made when the script shoots
    {"--screenshot-every", &Options::screenshotDir, true, &Options::screenshotEvery, "screenshot folder", true},
    {"--screenshot", &Options::screenshot, false, nullptr, "screenshot folder", true},
    {"--wav", &Options::wav, false, nullptr, nullptr, true},
    {"--frame-hashes", &Options::frameHashes, false, nullptr, nullptr, true},
    {"--frame-times", &Options::frameTimes, false, nullptr, nullptr, true},
    {"--frame-content", &Options::frameContent, false, nullptr, nullptr, true},
};

// The folder of a file named, "." for a bare name.
std::string folderOf(const std::string& file)
{
    if (file.empty()) return {};
    const std::string parent = fs::path(file).parent_path().string();
    return parent.empty() ? "." : parent;
}

bool makeFolder(const std::string& dir, std::string& message, const char* what)
{
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        message = std::string("cannot create the ") + what + " " + dir + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    return true;
}

}  // namespace

int parseOptions(int argc, char** argv, Options& o, std::string& message)
{
    std::set<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i] ? argv[i] : "";
        // A second value would silently override the first.
        if (!seen.insert(a == "-h" ? "--help" : a).second) {
            message = "option " + a + " is given more than once";
            return 2;
        }
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                message = std::string("option ") + name + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        // A value that names a file or folder, so empty is refused too.
        auto nameValue = [&](const char* name, const char* what) -> const char* {
            const char* v = value(name);
            if (v && !*v) {
                message = std::string("option ") + name + " needs " + what;
                return nullptr;
            }
            return v;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--home") {
            const char* v = nameValue("--home", "a folder");
            if (!v) return 2;
            o.home = v;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return 2;
            if (!parseCount(v, o.frames)) {
                message = std::string("option --frames needs a count, not \"") + v + "\"";
                return 2;
            }
        } else if (const FileOption* f = std::find_if(std::begin(kFileOptions), std::end(kFileOptions),
                                                      [&](const FileOption& row) { return a == row.name; });
                   f != std::end(kFileOptions)) {
            if (f->count) {
                const char* n = value(f->name);
                if (!n) return 2;
                long count = 0;
                if (!parseCount(n, count) || count < 1) {
                    message = std::string("option ") + f->name + " needs a count of at least 1, not \"" + n + "\"";
                    return 2;
                }
                o.*f->count = count;
            }
            const char* v = nameValue(f->name, f->folder ? "a folder" : "a file name");
            if (!v) return 2;
            o.*f->path = v;
        } else {
            message = "unknown option \"" + a + "\"";
            return 2;
        }
    }
    if (o.help) return 0;
    if (o.frames == 0 && !o.screenshot.empty()) {
        message = "option --screenshot needs a frame, and --frames 0 presents none";
        return 2;
    }
    // The run writes its files whole at its end and reads --script at its start: no
    // two of them may be one file.
    for (const FileOption* f = std::begin(kFileOptions); f != std::end(kFileOptions); ++f)
        for (const FileOption* g = f + 1; g != std::end(kFileOptions); ++g)
            if (!f->folder && !g->folder && !(o.*f->path).empty() && sameFile(o.*f->path, o.*g->path)) {
                message = std::string("options ") + f->name + " and " + g->name + " name the same file " + o.*g->path;
                return 2;
            }
    return 0;
}

bool configure(const Options& o, std::string& message)
{
    detail::resetPlatform();
    detail::HostSetup& setup = detail::hostSetup();
    detail::hostLog().setVerbose(o.verbose);
    detail::frames().setLimits(o.frames, -1);
    detail::frames().setScreenshots(o.screenshot, o.screenshotEvery, o.screenshotDir);
    detail::frames().setFrameHashes(o.frameHashes);
    detail::frames().setFrameTimes(o.frameTimes);
    detail::frames().setFrameContent(o.frameContent, offeredFrameDescriber());

    if (!makeFolder(o.home, message, "home folder")) return false;
    std::error_code ec;
    const fs::path home = fs::absolute(o.home, ec);
    std::string folder = (ec ? fs::path(o.home) : home).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    setup.setHome(folder);
    // The executable plays, and captures, what the phone's speaker would.
    setup.setOutputStage(true);

    for (const FileOption& f : kFileOptions) {
        const std::string& path = o.*f.path;
        if (!f.madeAs || path.empty()) continue;
        const std::string dir = f.folder ? path : fs::path(path).parent_path().string();
        if (!dir.empty() && !makeFolder(dir, message, f.madeAs)) return false;
    }
    for (const FileOption& f : kFileOptions)
        if (f.written && !f.folder && !(o.*f.path).empty() && !AtomicFile::canReplace(o.*f.path, &message))
            return false;
    if (!o.frameContent.empty() && !offeredFrameDescriber()) {
        message = "option --frame-content needs a describer of frames, and this program offers none";
        return false;
    }

    std::vector<std::string> written;
    for (const FileOption& f : kFileOptions)
        if (f.written) written.push_back(f.folder ? o.*f.path : folderOf(o.*f.path));

    if (!o.script.empty()) {
        std::string text;
        if (!readScript(o.script, text, message)) return false;
        std::string why;
        std::vector<detail::ScriptEvent> events;
        if (!detail::parseScript(text, events, why)) {
            message = "script " + o.script + ": " + why;
            return false;
        }
        std::string shots = o.shots;
        if (shots.empty()) shots = fs::path(o.screenshot).parent_path().string();
        if (shots.empty()) shots = o.screenshot.empty() ? folder : ".";
        const bool shoots = std::any_of(events.begin(), events.end(), [](const detail::ScriptEvent& e) {
            return e.kind == detail::ScriptEvent::Screenshot;
        });
        if (shoots && !makeFolder(shots, message, "screenshot folder")) return false;
        if (shoots) written.push_back(shots);
        detail::scriptRun().load(std::move(events), shots);
    }

    sweepFolders(written, o.verbose);

    if (!o.wav.empty() && !detail::audioCapture().captureToWav(o.wav, message)) return false;

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasDisplay = (display && *display) || (wayland && *wayland);
    bool window = !o.headless && hasDisplay;
    if (window) {
        std::string why;
        if (!detail::openWindow(why)) {
            std::fprintf(stderr, "vyre: cannot open a window (%s); running headless\n", why.c_str());
            detail::closeWindow();
            osp::gl::clearFailure();
            window = false;
        }
    }
    if (window) {
        setup.setKind(Kind::Window);
        detail::clock().useWallClock();
    } else {
        setup.setKind(Kind::Headless);
        osp::gl::useSurfacelessEgl(kScreenWidth, kScreenHeight);
    }
    if (o.verbose)
        std::fprintf(stderr, "vyre: %s host, home folder %s\n", window ? "window" : "headless", folder.c_str());
    return true;
}

int finish(int ospMainResult)
{
    detail::closeWindow();
    return ospMainResult == 0 && !detail::hostLog().failed() ? 0 : 1;
}

}  // namespace host

namespace detail {

HostSetup& hostSetup()
{
    static HostSetup s;
    return s;
}

void HostSetup::reset()
{
    m_kind = host::Kind::Headless;
    m_window = nullptr;
    m_home = "./home";
    m_outputStage = false;
}

}  // namespace detail
}  // namespace osp
