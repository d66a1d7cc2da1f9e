// Test control of the headless host.
#include "osp/HostControl.h"

#include "Platform.h"
#include "osp/sgl.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace osp {
namespace control {

namespace {
// Runs an application without a window, step by step, for a test. A HeadlessRun holds little
// itself: nearly all it sets and reads lives in the one detail::Platform, so runs must follow one
// another, not overlap. The constructor resets that platform and sets up drawing, Initialize
// starts the application, input calls and the two time-stepping methods drive it, and Terminate or
// the destructor ends it. Each buffer swap passes through this hook to host::onFramePresented,
// which counts the frame and prepares the media.
void swapHook(void*) { host::onFramePresented(); }
}  // namespace

HeadlessRun::HeadlessRun(const std::string& homeFolder)
{
    auto& p = detail::Platform::get();
    p.reset();
    p.captureLog = true;
    osp::gl::clearFailure();
    osp::gl::useSurfacelessEgl(host::kScreenWidth, host::kScreenHeight);
    osp::gl::setSwapHook(&swapHook, nullptr);
    // Without a folder name the run makes its own, unique by process and by counter: in process
    // 1234 the first is osp-home-1234-0, the next osp-home-1234-1. It is marked as owned so that
    // the destructor deletes it.
    if (homeFolder.empty()) {
        static std::atomic<int> counter{0};
        const auto dir = std::filesystem::temp_directory_path() /
                         ("osp-home-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        m_home = dir.string();
        m_ownsHome = true;
    } else {
        m_home = homeFolder;
    }
    // With an error code a failure does not throw, and a folder that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(m_home, ec);
    p.home = m_home;
    p.appFrame = std::make_unique<detail::AppFrameImpl>();
}

HeadlessRun::~HeadlessRun()
{
    auto& p = detail::Platform::get();
    // The application ends first, while the swap hook and the platform's state still stand for its
    // OnAppTerminating.
    if (p.app && !p.executing)
        Terminate();
    osp::gl::setSwapHook(nullptr, nullptr);
    p.reset();
    if (m_ownsHome) {
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
}

Faults& HeadlessRun::faults() { return detail::Platform::get().faults; }
const std::string& HeadlessRun::home() const { return m_home; }

// Refuses a null factory, a second application while one is held, and a call from inside a
// callback.
bool HeadlessRun::Initialize(Osp::App::ApplicationInstanceFactory factory)
{
    auto& p = detail::Platform::get();
    if (!factory || p.app || p.callbackDepth > 0)
        return false;
    Osp::App::Application* app = factory();
    if (!app)
        return false;
    // Set before the callback, so that app() already answers while the application initialises.
    p.app = app;
    // Cleared before the callback, so that a request to end made during it is still seen
    // afterwards.
    p.terminateRequested = false;
    bool ok = false;
    // An application that refuses to initialise is released without an OnAppTerminating.
    p.deliver([&] { ok = app->OnAppInitializing(p.registry); });
    if (!ok)
        p.releaseApp();
    return ok;
}

Osp::App::Application* HeadlessRun::app() const { return detail::Platform::get().app; }

void HeadlessRun::Foreground() { detail::Platform::get().sendForeground(); }
void HeadlessRun::Background() { detail::Platform::get().sendBackground(); }

// The application is released whatever it answers. False means either that it returned false or
// that nothing was done, for want of an application or because a callback is running.
bool HeadlessRun::Terminate(bool urgent)
{
    auto& p = detail::Platform::get();
    Osp::App::Application* app = p.app;
    if (!app || p.callbackDepth > 0)
        return false;
    bool ok = false;
    p.deliver([&] { ok = app->OnAppTerminating(p.registry, urgent); });
    p.releaseApp();
    return ok;
}

bool HeadlessRun::terminateRequested() const { return detail::Platform::get().terminateRequested; }

long long HeadlessRun::Now() const { return detail::Platform::get().virtualNow; }

// Calls runOne up to a fixed target until it reports that nothing ran, then moves the clock over
// the idle rest. From 1000, AdvanceBy(50) aims at 1050; if the last step left the clock at 1030,
// it is set to 1050. A clock already past the target is not turned back.
void HeadlessRun::AdvanceBy(long long ms)
{
    auto& p = detail::Platform::get();
    if (ms < 0 || p.callbackDepth > 0)
        return;
    const long long target = p.virtualNow + ms;
    for (;;) {
        bool ran = false;
        p.runOne(target, ran);
        if (!ran)
            break;
    }
    if (p.virtualNow < target)
        p.virtualNow = target;
}

Event HeadlessRun::RunToNextEvent()
{
    auto& p = detail::Platform::get();
    if (p.callbackDepth > 0)
        return Event::None;
    // LLONG_MAX sets no practical time limit. Steps that ran but yielded Event::None are passed
    // over; None is returned when nothing was left to run.
    for (;;) {
        bool ran = false;
        const Event e = p.runOne(LLONG_MAX, ran);
        if (!ran || e != Event::None)
            return e;
    }
}

void HeadlessRun::SetFrameCost(long long ms) { detail::Platform::get().frameCost = ms < 0 ? 0 : ms; }

void HeadlessRun::SetSetting(const std::string& key, bool value)
{
    // The whole entry is replaced, so a key that held a text becomes a Bool.
    detail::Setting s;
    s.kind = detail::Setting::Bool;
    s.b = value;
    detail::Platform::get().settings[key] = s;
}

void HeadlessRun::SetSetting(const std::string& key, const std::string& value)
{
    detail::Setting s;
    s.kind = detail::Setting::Text;
    s.text = value;
    detail::Platform::get().settings[key] = s;
}

void HeadlessRun::RemoveSetting(const std::string& key) { detail::Platform::get().settings.erase(key); }

void HeadlessRun::TouchPressed(int x, int y, unsigned long pointId)
{
    detail::Platform::get().touch(Osp::Ui::TOUCH_PRESSED, x, y, pointId);
}

void HeadlessRun::TouchMoved(int x, int y, unsigned long pointId)
{
    detail::Platform::get().touch(Osp::Ui::TOUCH_MOVED, x, y, pointId);
}

void HeadlessRun::TouchReleased(int x, int y, unsigned long pointId)
{
    detail::Platform::get().touch(Osp::Ui::TOUCH_RELEASED, x, y, pointId);
}

void HeadlessRun::KeyPressed(Osp::Ui::KeyCode key) { detail::Platform::get().key(true, key); }
void HeadlessRun::KeyReleased(Osp::Ui::KeyCode key) { detail::Platform::get().key(false, key); }

// Only stores the values; no listener is called from here.
void HeadlessRun::SetTilt(float x, float y, float z)
{
    auto& p = detail::Platform::get();
    p.tilt[0] = x;
    p.tilt[1] = y;
    p.tilt[2] = z;
}

void HeadlessRun::AudioInterrupt() { detail::Platform::get().audioInterruption(true); }
void HeadlessRun::AudioRelease() { detail::Platform::get().audioInterruption(false); }

const std::vector<std::int16_t>& HeadlessRun::capturedAudio() const { return detail::Platform::get().captured; }
int HeadlessRun::bufferEndEvents() const { return detail::Platform::get().bufferEnds; }
int HeadlessRun::framesPresented() const { return detail::Platform::get().frames; }
bool HeadlessRun::keepScreenOn() const { return detail::Platform::get().keepScreenOn; }
const std::vector<std::string>& HeadlessRun::logLines() const { return detail::Platform::get().logLines; }

void HeadlessRun::SetExecuteLimits(long frames, long long ms)
{
    auto& p = detail::Platform::get();
    p.frameLimit = frames;
    // The limit is given as a duration but kept as a point in virtual time: 500 ms set at 2000 is
    // stored as 2500. A negative duration is stored as -1.
    p.timeLimit = ms < 0 ? -1 : p.virtualNow + ms;
}

}  // namespace control
}  // namespace osp
