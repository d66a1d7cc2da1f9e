// Control of the headless host from tests.
//
// A HeadlessRun drives the platform from the test's own thread, which is the
// application thread: the test starts the application from a factory, sends the
// life-cycle calls, and moves the virtual clock. Moving the clock delivers every due
// event (timer expiries, sensor samples, audio buffer ends) in time order, one at a
// time, never nested; events due at the same time come in the order they were
// scheduled. Input injected by the test is delivered at once, at the current virtual
// time. Only one HeadlessRun may exist at a time.
//
// Frame cost: every timer callback consumes the set cost of virtual time. Reads of
// the clock inside the callback answer its start time; a timer started inside it is
// due `cost + timeout` after that start; after the callback the clock stands at
// start + cost, and events that fell due meanwhile follow, late, in order.
//
// Script files (--script FILE, or HeadlessRun::PlayScript) hold one line each; `#`
// starts a comment. A line starts with its time in virtual milliseconds (the window
// host reads them on its wall clock), counted from the start of the run or, after a
// wait line, from the moment that wait ended; times must not go back between waits:
//   <ms> touch down <x> <y> <id>
//   <ms> touch move <x> <y> <id>
//   <ms> touch up <x> <y> <id>
//   <ms> key down <code>        code: side_up, side_down, or a KeyCode number
//   <ms> key up <code>
//   <ms> pad down <mask>        keys of the application's virtual pad, as the bits of
//   <ms> pad up <mask>          its handler (osp/Host.h setPadHandler); dropped without one
//   <ms> tilt <x> <y> <z>       acceleration in g
//   <ms> background
//   <ms> foreground
//   <ms> screenshot <name>      the next presented frame as a PNG file <name> (no folder)
//                               in the executable's --shots folder (else the folder of
//                               --screenshot, else the home folder; a test run's home)
//   <ms> quit                   ends the run
//   <ms> pilot on|off           hands the pad to the application's pilot, or takes it
//                               back (osp/Host.h setPilotHandler); its keys are released
//   [<ms>] wait state <name> [<frames>]
//   [<ms>] wait menu <name> [<frames>]
// A wait begins at its time, or without one when the line before it has run; it ends
// at once if the application already shows what it names, else as soon as it reports
// it (osp/Host.h): `state` is the application's state, `menu` the top menu of one of
// its menu movies, or a movie (its file name) that shows any menu. Nothing after a
// wait is delivered before it ends. When <frames> frames (default 3000) are presented
// first, the run fails, naming the line and what was shown instead, and the executable
// exits with status 1. With --verbose the host prints each wait's end and the end of
// the script. For example:
//   wait menu btnSplashMenu
//   1000 touch down 400 240 0     # a second after the title shows
//   1050 touch up 400 240 0
//   wait state GSLevel 6000
//   3000 screenshot flight.png
#pragma once

#include "osp/App.h"
#include "osp/HostEvents.h"
#include "osp/Ui.h"

#include <cstdint>
#include <string>
#include <vector>

namespace osp {
namespace control {

class HeadlessRun {
public:
    // Resets the platform: virtual clock at 0, frame cost 0, settings "SilentMode"
    // false and "Language" "eng", tilt (1, 0, 0), no faults. "/Home/" maps to
    // homeFolder, which is created when missing; an empty name makes a fresh
    // temporary folder, removed again by the destructor.
    explicit HeadlessRun(const std::string& homeFolder = std::string());
    // Terminates and deletes an application that is still there.
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    Faults& faults();
    const std::string& home() const;

    // Creates the application and runs OnAppInitializing; answers its answer (false
    // also for a null factory or object). A refused application is deleted.
    bool Initialize(Osp::App::ApplicationInstanceFactory factory);
    Osp::App::Application* app() const;
    void Foreground();
    void Background();
    // OnAppTerminating, then deletes the application; answers OnAppTerminating's answer.
    bool Terminate(bool urgent = false);
    // The application asked to end (Application::Terminate).
    bool terminateRequested() const;

    long long Now() const;
    // Moves the clock by ms, delivering what falls due on the way.
    void AdvanceBy(long long ms);
    // Moves the clock to the next event that delivers a callback and delivers it
    // (sensor ticks that deliver nothing are passed over). None when nothing is
    // scheduled; the clock then stays.
    Event RunToNextEvent();
    void SetFrameCost(long long ms);

    void SetSetting(const std::string& key, bool value);
    void SetSetting(const std::string& key, const std::string& value);
    void RemoveSetting(const std::string& key);

    void TouchPressed(int x, int y, unsigned long pointId = 0);
    void TouchMoved(int x, int y, unsigned long pointId = 0);
    void TouchReleased(int x, int y, unsigned long pointId = 0);
    void KeyPressed(Osp::Ui::KeyCode key);
    void KeyReleased(Osp::Ui::KeyCode key);
    void SetTilt(float x, float y, float z);
    // The platform's audio interruption and its release, to every audio output.
    void AudioInterrupt();
    void AudioRelease();

    // Everything the audio outputs played, as 16-bit samples (interleaved when
    // stereo), and the number of buffer-end events delivered. A host run started
    // by host::configure() keeps no samples.
    const std::vector<std::int16_t>& capturedAudio() const;
    // Whether the outputs play through the phone's output stage, its gain and limiter
    // (off for a test's run until it asks; the executable's runs always do).
    void SetOutputStage(bool on);
    int bufferEndEvents() const;
    int framesPresented() const;
    bool keepScreenOn() const;
    // Lines of __App_info, formatted "TAG line: message".
    const std::vector<std::string>& logLines() const;

    // Plays a script (the format above) from now on: its lines are delivered as
    // Event::Script while the clock moves, its screenshots written into the home
    // folder. False, with "line N: why" in message, for a script that does not read.
    bool PlayScript(const std::string& text, std::string* message = nullptr);
    // Every line of the script has run (its waits ended).
    bool scriptEnded() const;
    // The failure that ended the run (a script's wait past its limit, a GL failure),
    // or empty.
    std::string failure() const;

    // Limits for Application::Execute called during this run (OspMain in a test):
    // it returns after that many presented frames or that much virtual time,
    // whichever comes first (-1: no limit), or when nothing is scheduled.
    void SetExecuteLimits(long frames, long long ms);

private:
    std::string m_home;
    bool m_ownsHome = false;
};

// Writes a test clip of that many seconds (coloured seconds and a tone) to the host
// path file with the build's make_intro_clip tool, found through VYRE_TOOLS_DIR; false
// when the tool is missing or fails.
bool MakeTestClip(const std::string& file, int seconds);

}  // namespace control
}  // namespace osp
