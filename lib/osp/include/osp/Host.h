// The host under the platform layer: which host runs, the hooks the GL part calls,
// and the host options that the executable's main() hands over.
#pragma once

#include <string>

namespace osp {
namespace host {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 480;

enum class Kind { Headless, Window };

// Headless unless the window host is running.
Kind kind();
bool isHeadless();
// The SDL_Window* while the window host runs, else null.
void* sdlWindow();

// Runs at each sglSwapBuffers just before the frame is presented (the host installs
// it as the GL part's swap hook), with the back buffer still holding the frame.
// Counts presented frames, writes the screenshots the options ask for, and ends the
// run after --frames N (the run stops once the current callback returns).
void onFramePresented();
int framesPresented();

// A failure the run cannot go on from: prints "vyre: <message>" on stderr once, ends
// the run after the current callback, and makes the executable exit with status 1.
// The host also ends the run this way when the GL part reports an EGL or GL ES
// failure (osp::gl::failed()).
void fatal(const char* message);
bool failed();

// True when --verbose was given: host and log lines go to stderr.
bool verbose();

struct Options {
    std::string home = "./home";
    bool headless = false;
    long frames = -1;  // -1: no limit
    std::string script;
    std::string shots;         // folder of the script's screenshot lines
    std::string screenshot;    // written at the last frame of the run
    long screenshotEvery = 0;  // with screenshotDir: every N-th frame
    std::string screenshotDir;
    std::string wav;
    std::string frameHashes;   // one line per presented frame: its number and pixel hash
    std::string frameTimes;    // one line per presented frame: its CPU time, resident size, state
    std::string frameContent;  // what each frame showed, in the offered describer's words
    bool verbose = false;
    bool help = false;
};

const char* usage();

// Answers 0 to run, 2 for an unknown option, a bad value (an empty file or folder
// name too), an option given twice, or options that cannot go together: --screenshot
// with --frames 0, two of the options that name a file (FILE in the usage) naming one
// file (message says which). --help sets options.help.
int parseOptions(int argc, char** argv, Options& options, std::string& message);

// Prepares the run: creates the home folder when missing, chooses the host (headless
// when asked or when there is no display; falls back to headless, with a note, when
// the display cannot be opened), reads the script (a regular file of at most 1 MiB;
// its screenshot lines write into --shots, else the --screenshot file's folder, else
// the home folder, made when missing),
// and refuses a file to write (every FILE option but --script) that is not a regular
// file or a new name, before it sweeps anything. Answers false with a one-line
// message when the run cannot start. A run that starts first sweeps each folder it writes
// into (--shots, --screenshot-every's folder, the folder of each file it writes, and
// the script's screenshot folder when it has screenshot lines) of the temporaries
// that killed writers left there (osp/AtomicFile.h), with one line each under
// --verbose. --frame-content without an offered describer (below) is refused.
bool configure(const Options& options, std::string& message);

// Closes the host (window, audio device) after OspMain has returned and answers the
// executable's exit status: 0 only when OspMain answered 0 and no fatal failure
// happened, else 1.
int finish(int ospMainResult);

// The host folder that "/Home/" stands for (no trailing separator).
const std::string& homeFolder();

// What the application shows, for a script's wait lines (osp/HostControl.h): it
// reports its state on every change, and each menu movie reports its top menu on
// every push and pop (an empty top when none is left or the movie is unloaded).
// owner tells the movies apart; it is only compared.
void reportState(const char* name);
void reportMenu(const void* owner, const char* movie, const char* top);
// The running mission's stage on every change (-1 when no mission runs), for a
// script's "wait stage" lines.
void reportStage(int stage);

// A script's pad lines go to the handler the application installs (null: none; the
// lines are then dropped). mask holds the pad's key bits as the application defines them.
using PadHandler = void (*)(bool pressed, unsigned mask);
void setPadHandler(PadHandler handler);
PadHandler padHandler();

// A script's "pilot on" hands the pad to the application's pilot until "pilot off":
// after each presented frame the host asks it for the keys to hold and presses and
// releases, through the pad handler, the keys that changed. The pilot only chooses
// keys; it must not change the application's state itself.
using PilotHandler = unsigned (*)();
void setPilotHandler(PilotHandler handler);
PilotHandler pilotHandler();
// The pilot that "pilot on" installs when none is: test support linked into the
// executable offers it before the run, so the application itself carries none.
// Kept across runs; null takes the offer back.
void offerPilot(PilotHandler handler);
PilotHandler offeredPilot();

// What a frame showed, in words, for --frame-content: test support linked into the
// executable offers a describer before the run (null takes the offer back); with
// --frame-content the host asks it once after each presented frame for that frame's
// lines ("\n" after each), and writes them only when they differ from the frame's
// before, under "frame N"; the file ends with the run's frame count ("frames N"), by
// which a reader tells it whole. The describer only reads what the application drew;
// it changes nothing.
using FrameDescriber = std::string (*)();
void offerFrameDescriber(FrameDescriber describer);
FrameDescriber offeredFrameDescriber();
// Whether this run writes --frame-content: a describer gathers its lines only then.
bool describesFrames();

}  // namespace host
}  // namespace osp
