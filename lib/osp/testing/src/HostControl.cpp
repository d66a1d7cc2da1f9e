// Test control of the headless host.
#include "osp/HostControl.h"

#include "host/Platform.h"
#include "osp/sgl.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace osp {
namespace control {

namespace {
// Registered by the constructor as the GL layer's swap hook, with a null argument that goes unused
// here.
void swapHook(void*) { host::onFramePresented(); }

detail::Setting makeSetting(detail::Setting::Kind kind, bool b, const std::string& text)
{
    detail::Setting s;
    s.kind = kind;
    s.b = b;
    s.text = text;
    return s;
}
}  // namespace

HeadlessRun::HeadlessRun(const std::string& homeFolder)
{
    // The reset comes before the set-up below, so that the log, the capture, the hook and the home
    // folder are put on top of it.
    detail::resetPlatform();
    detail::hostLog().setKeepLines(true);
    detail::audioCapture().keepInMemory();
    osp::gl::clearFailure();
    osp::gl::useSurfacelessEgl(host::kScreenWidth, host::kScreenHeight);
    osp::gl::setSwapHook(&swapHook, nullptr);
    if (homeFolder.empty()) {
        // The process id keeps test processes running side by side apart, the counter the runs
        // within one: process 4321 names osp-home-4321-0, then osp-home-4321-1.
        static std::atomic<int> counter{0};
        const auto dir = std::filesystem::temp_directory_path() /
                         ("osp-home-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        m_home = dir.string();
        // Only a folder named here is the run's to delete; one the caller chose stays after the
        // destructor.
        m_ownsHome = true;
    } else {
        m_home = homeFolder;
    }
    std::error_code ec;
    std::filesystem::create_directories(m_home, ec);
    detail::hostSetup().setHome(m_home);
}

HeadlessRun::~HeadlessRun()
{
    // The application ends first, while the hook, the platform and the home folder are still there
    // for its OnAppTerminating. One that is still executing is not terminated here.
    if (detail::appRun().app() && !detail::appRun().executing()) Terminate();
    osp::gl::setSwapHook(nullptr, nullptr);
    detail::resetPlatform();
    if (m_ownsHome) {
        // With an error code, remove_all reports a file system error instead of throwing it, which
        // in a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
}

Faults& HeadlessRun::faults() { return detail::services().faults(); }
const std::string& HeadlessRun::home() const { return m_home; }

bool HeadlessRun::Initialize(Osp::App::ApplicationInstanceFactory factory)
{
    return detail::appRun().initialize(factory) == E_SUCCESS;
}

Osp::App::Application* HeadlessRun::app() const { return detail::appRun().app(); }
void HeadlessRun::Foreground() { detail::appRun().foreground(); }
void HeadlessRun::Background() { detail::appRun().background(); }
bool HeadlessRun::Terminate(bool urgent) { return detail::appRun().terminate(urgent); }
bool HeadlessRun::terminateRequested() const { return detail::appRun().terminateRequested(); }

long long HeadlessRun::Now() const { return detail::clock().now(); }

// Runs the due events one by one up to a fixed target, then closes the gap after the last: at no
// frame cost, AdvanceBy(50) from 100 delivers an event due at 130 and leaves the clock at 150. A
// negative step does nothing, nor does a call from inside a callback, which would nest events.
void HeadlessRun::AdvanceBy(long long ms)
{
    detail::Clock& clock = detail::clock();
    if (ms < 0 || detail::appRun().inCallback()) return;
    const long long target = clock.now() + ms;
    for (;;) {
        // The loop ends on ran, not on the returned event, because a step can run and still answer
        // Event::None.
        bool ran = false;
        clock.runOne(target, ran);
        if (!ran) break;
    }
    clock.advanceTo(target);
}

Event HeadlessRun::RunToNextEvent()
{
    if (detail::appRun().inCallback()) return Event::None;
    for (;;) {
        bool ran = false;
        const Event e = detail::clock().runOne(LLONG_MAX, ran);
        // A step that ran but answered Event::None delivered nothing, so the search goes on; when
        // none ran, nothing is left to wait for.
        if (!ran || e != Event::None) return e;
    }
}

void HeadlessRun::SetFrameCost(long long ms) { detail::clock().setFrameCost(ms); }

void HeadlessRun::SetSetting(const std::string& key, bool value)
{
    detail::services().setSetting(key, makeSetting(detail::Setting::Bool, value, std::string()));
}

void HeadlessRun::SetSetting(const std::string& key, const std::string& value)
{
    detail::services().setSetting(key, makeSetting(detail::Setting::Text, false, value));
}

void HeadlessRun::RemoveSetting(const std::string& key) { detail::services().removeSetting(key); }

void HeadlessRun::TouchPressed(int x, int y, unsigned long pointId)
{
    detail::input().touch(Osp::Ui::TOUCH_PRESSED, x, y, pointId);
}

void HeadlessRun::TouchMoved(int x, int y, unsigned long pointId)
{
    detail::input().touch(Osp::Ui::TOUCH_MOVED, x, y, pointId);
}

void HeadlessRun::TouchReleased(int x, int y, unsigned long pointId)
{
    detail::input().touch(Osp::Ui::TOUCH_RELEASED, x, y, pointId);
}

void HeadlessRun::KeyPressed(Osp::Ui::KeyCode key) { detail::input().key(true, key); }
void HeadlessRun::KeyReleased(Osp::Ui::KeyCode key) { detail::input().key(false, key); }
void HeadlessRun::SetTilt(float x, float y, float z) { detail::input().setTilt(x, y, z); }
void HeadlessRun::AudioInterrupt() { detail::interruptAudioOutputs(true); }
void HeadlessRun::AudioRelease() { detail::interruptAudioOutputs(false); }

const std::vector<std::int16_t>& HeadlessRun::capturedAudio() const { return detail::audioCapture().captured(); }
int HeadlessRun::bufferEndEvents() const { return detail::audioCapture().bufferEnds(); }
int HeadlessRun::framesPresented() const { return detail::frames().count(); }
bool HeadlessRun::keepScreenOn() const { return detail::services().keepScreenOn(); }
const std::vector<std::string>& HeadlessRun::logLines() const { return detail::hostLog().lines(); }

bool HeadlessRun::PlayScript(const std::string& text, std::string* message)
{
    std::vector<detail::ScriptEvent> lines;
    std::string why;
    // The text doubles as the flag: once set here it skips the parse and the load, so a script
    // already playing keeps its lines. The caller's message is written only on failure.
    if (detail::scriptRun().started()) why = "a script is already playing";
    if (!why.empty() || !detail::parseScript(text, lines, why)) {
        if (message) *message = why;
        return false;
    }
    detail::scriptRun().load(std::move(lines), m_home);
    detail::scriptRun().start();
    return true;
}

bool HeadlessRun::scriptEnded() const { return detail::scriptRun().ended(); }

std::string HeadlessRun::failure() const
{
    return detail::hostLog().failed() ? detail::hostLog().failure() : std::string();
}

void HeadlessRun::SetOutputStage(bool on) { detail::hostSetup().setOutputStage(on); }

void HeadlessRun::SetExecuteLimits(long frames, long long ms)
{
    // The time limit is handed on as a moment, not a length: at 2000, a limit of 500 ms becomes
    // 2500. Any negative ms becomes -1, no limit.
    detail::frames().setLimits(frames, ms < 0 ? -1 : detail::clock().now() + ms);
}

bool MakeTestClip(const std::string& file, int seconds)
{
    const char* tools = std::getenv("VYRE_TOOLS_DIR");
    if (!tools) return false;
    const std::string command =
        "'" + std::string(tools) + "/make_intro_clip' '" + file + "' " + std::to_string(seconds) + " > /dev/null";
    // Only exit status 0 counts as a clip made; the tool's standard output is dropped, its error
    // output still shows.
    return std::system(command.c_str()) == 0;
}

}  // namespace control
}  // namespace osp
