// The platform's state, its schedule, and the headless host's run.
#include "Platform.h"

#include "osp/Log.h"
#include "osp/gles.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace osp {
namespace detail {

Platform& Platform::get()
{
    static Platform p;
    return p;
}

void Platform::reset()
{
    m_events.clear();
    m_dueById.clear();
    virtualClock = true;
    virtualNow = 0;
    frameCost = 0;
    inTimerCallback = false;
    wallStart = std::chrono::steady_clock::now();
    app = nullptr;
    appFrame.reset();
    arguments = nullptr;
    terminateRequested = false;
    quitRequested = false;
    executing = false;
    callbackDepth = 0;
    touchStarts.clear();
    settings.clear();
    Setting silent;
    silent.kind = Setting::Bool;
    silent.b = false;
    settings["SilentMode"] = silent;
    Setting language;
    language.kind = Setting::Text;
    language.text = "eng";
    settings["Language"] = language;
    keepScreenOn = false;
    tilt[0] = 1.0f;
    tilt[1] = 0.0f;
    tilt[2] = 0.0f;
    faults = control::Faults();
    captured.clear();
    captureToMemory = true;
    bufferEnds = 0;
    wav.reset();
    frames = 0;
    frameLimit = -1;
    timeLimit = -1;
    logLines.clear();
    captureLog = false;
    failed = false;
    failure.clear();
    kind = host::Kind::Headless;
    sdlWindow = nullptr;
    options = host::Options();
    home = "./home";
    script.clear();
}

long long Platform::now() const
{
    if (virtualClock)
        return virtualNow;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallStart)
        .count();
}

long long Platform::effectiveNow() const
{
    return now() + (virtualClock && inTimerCallback ? frameCost : 0);
}

std::uint64_t Platform::schedule(long long due, control::Event eventKind, std::function<bool()> fire)
{
    const std::uint64_t id = m_nextId++;
    m_events.emplace(Key{due, id}, Entry{eventKind, std::move(fire)});
    m_dueById.emplace(id, due);
    return id;
}

void Platform::cancel(std::uint64_t id)
{
    auto it = m_dueById.find(id);
    if (it == m_dueById.end())
        return;
    m_events.erase(Key{it->second, id});
    m_dueById.erase(it);
}

long long Platform::nextDue() const
{
    return m_events.empty() ? LLONG_MAX : m_events.begin()->first.due;
}

control::Event Platform::runOne(long long limit, bool& ran)
{
    ran = false;
    if (m_events.empty() || m_events.begin()->first.due > limit)
        return control::Event::None;
    auto it = m_events.begin();
    const Key key = it->first;
    Entry entry = std::move(it->second);
    m_events.erase(it);
    m_dueById.erase(key.id);
    if (virtualClock && virtualNow < key.due)
        virtualNow = key.due;
    ran = true;
    return entry.fire() ? entry.kind : control::Event::None;
}

void Platform::nestedRefused()
{
    std::fprintf(stderr, "vyre: a platform event was sent from inside a callback and was refused\n");
}

void Platform::releaseApp()
{
    delete app;
    app = nullptr;
    touchStarts.clear();
    appFrame = std::make_unique<AppFrameImpl>();
}

void Platform::sendForeground()
{
    if (app)
        deliver([&] { app->OnForeground(); });
}

void Platform::sendBackground()
{
    if (app)
        deliver([&] { app->OnBackground(); });
}

void Platform::touch(Osp::Ui::TouchStatus status, int x, int y, unsigned long pointId)
{
    if (!appFrame)
        return;
    Osp::Ui::Controls::Frame& frame = appFrame->frame;
    if (pointId != 0 && !frame.multipointEnabled())
        return;
    const Osp::Graphics::Point pos(x, y);
    if (status == Osp::Ui::TOUCH_PRESSED)
        touchStarts[pointId] = pos;
    const auto start = touchStarts.count(pointId) ? touchStarts[pointId] : pos;
    if (status == Osp::Ui::TOUCH_RELEASED)
        touchStarts.erase(pointId);
    const Osp::Ui::TouchEventInfo info(pointId, status, start, pos);
    const std::vector<Osp::Ui::ITouchEventListener*> listeners = frame.touchListeners();
    for (Osp::Ui::ITouchEventListener* l : listeners) {
        deliver([&] {
            switch (status) {
            case Osp::Ui::TOUCH_PRESSED: l->OnTouchPressed(frame, pos, info); break;
            case Osp::Ui::TOUCH_MOVED: l->OnTouchMoved(frame, pos, info); break;
            case Osp::Ui::TOUCH_RELEASED: l->OnTouchReleased(frame, pos, info); break;
            case Osp::Ui::TOUCH_LONG_PRESSED: l->OnTouchLongPressed(frame, pos, info); break;
            case Osp::Ui::TOUCH_DOUBLE_PRESSED: l->OnTouchDoublePressed(frame, pos, info); break;
            case Osp::Ui::TOUCH_FOCUS_IN: l->OnTouchFocusIn(frame, pos, info); break;
            case Osp::Ui::TOUCH_FOCUS_OUT: l->OnTouchFocusOut(frame, pos, info); break;
            case Osp::Ui::TOUCH_CANCELED: break;
            }
        });
    }
}

void Platform::key(bool down, Osp::Ui::KeyCode code)
{
    if (!appFrame)
        return;
    Osp::Ui::Controls::Frame& frame = appFrame->frame;
    const std::vector<Osp::Ui::IKeyEventListener*> listeners = frame.keyListeners();
    for (Osp::Ui::IKeyEventListener* l : listeners) {
        deliver([&] {
            if (down)
                l->OnKeyPressed(frame, code);
            else
                l->OnKeyReleased(frame, code);
        });
    }
}

void Platform::capture(const std::int16_t* samples, std::size_t count, int channels, int rate)
{
    if (count == 0)
        return;
    if (captureToMemory)
        captured.insert(captured.end(), samples, samples + count);
    if (wav && !wav->write(samples, count, channels, rate) && !failed)
        host::fatal(("cannot write the audio capture " + wav->path()).c_str());
}

void Platform::scheduleScript()
{
    const long long base = now();
    for (const ScriptEvent& e : script) {
        const ScriptEvent copy = e;
        schedule(base + e.time, control::Event::Script, [this, copy]() {
            runScriptEvent(copy);
            return true;
        });
    }
}

void Platform::runScriptEvent(const ScriptEvent& e)
{
    using namespace Osp::Ui;
    switch (e.kind) {
    case ScriptEvent::TouchDown: touch(TOUCH_PRESSED, e.x, e.y, e.id); break;
    case ScriptEvent::TouchMove: touch(TOUCH_MOVED, e.x, e.y, e.id); break;
    case ScriptEvent::TouchUp: touch(TOUCH_RELEASED, e.x, e.y, e.id); break;
    case ScriptEvent::KeyDown: key(true, static_cast<KeyCode>(e.key)); break;
    case ScriptEvent::KeyUp: key(false, static_cast<KeyCode>(e.key)); break;
    case ScriptEvent::Tilt:
        tilt[0] = e.tilt[0];
        tilt[1] = e.tilt[1];
        tilt[2] = e.tilt[2];
        break;
    case ScriptEvent::Background: sendBackground(); break;
    case ScriptEvent::Foreground: sendForeground(); break;
    case ScriptEvent::Quit: quitRequested = true; break;
    }
}

bool Platform::stopWanted() const
{
    return terminateRequested || quitRequested || failed || (frameLimit >= 0 && frames >= frameLimit) ||
           (timeLimit >= 0 && now() >= timeLimit);
}

void Platform::checkGl()
{
    if (!failed && osp::gl::failed())
        host::fatal(osp::gl::failure().c_str());
}

namespace {

void swapHook(void*) { host::onFramePresented(); }

bool writeShot(const std::string& path)
{
    if (osp::gl::writeFramePng(path))
        return true;
    std::string line = "cannot write the screenshot " + path;
    if (osp::gl::failed())
        line += " (" + osp::gl::failure() + ")";
    host::fatal(line.c_str());
    return false;
}

}  // namespace

void runHeadless(Platform& p)
{
    p.sendForeground();
    p.checkGl();
    while (!p.stopWanted()) {
        bool ran = false;
        p.runOne(p.timeLimit >= 0 ? p.timeLimit : LLONG_MAX, ran);
        if (!ran) {
            if (p.timeLimit >= 0 && p.virtualNow < p.timeLimit)
                p.virtualNow = p.timeLimit;
            break;
        }
        p.checkGl();
    }
}

result executeApplication(Osp::App::ApplicationInstanceFactory factory, Osp::Base::Collection::IList* args)
{
    Platform& p = Platform::get();
    if (!factory)
        return E_INVALID_ARG;
    if (p.app || p.executing || p.callbackDepth > 0)
        return E_INVALID_STATE;
    p.executing = true;
    p.terminateRequested = false;
    p.quitRequested = false;
    if (!p.appFrame)
        p.appFrame = std::make_unique<AppFrameImpl>();
    osp::gl::setSwapHook(&swapHook, nullptr);
    Osp::App::Application* app = factory();
    if (!app) {
        p.executing = false;
        return E_INVALID_ARG;
    }
    p.app = app;
    p.arguments = args;
    p.scheduleScript();

    bool ok = false;
    p.deliver([&] { ok = app->OnAppInitializing(p.registry); });
    p.checkGl();
    result r = E_SUCCESS;
    if (!ok) {
        if (!p.failed)
            std::fprintf(stderr, "vyre: the application did not start\n");
        p.releaseApp();
        r = E_INIT_FAILED;
    } else {
        // After a failure nothing runs; the application still terminates.
        if (!p.failed) {
            if (p.kind == host::Kind::Window)
                runWindow(p);
            else
                runHeadless(p);
        }
        if (!p.options.screenshot.empty() && !p.failed && p.frames > 0 &&
            !(p.frameLimit >= 0 && p.frames >= p.frameLimit))
            writeShot(p.options.screenshot);
        p.deliver([&] { app->OnAppTerminating(p.registry, false); });
        p.releaseApp();
        if (p.failed)
            r = E_FAILURE;
        if (host::verbose())
            std::fprintf(stderr, "vyre: %d frames in %lld ms of %s time, %d audio buffers played\n", p.frames,
                         p.now(), p.virtualClock ? "virtual" : "wall", p.bufferEnds);
    }
    if (p.wav && !p.wav->close() && !p.failed) {
        host::fatal(("cannot write the audio capture " + p.wav->path()).c_str());
        r = E_FAILURE;
    }
    p.arguments = nullptr;
    p.executing = false;
    return r;
}

}  // namespace detail

namespace host {

void onFramePresented()
{
    detail::Platform& p = detail::Platform::get();
    ++p.frames;
    const Options& o = p.options;
    if (o.screenshotEvery > 0 && !o.screenshotDir.empty() && p.frames % o.screenshotEvery == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", p.frames);
        detail::writeShot(o.screenshotDir + name);
    }
    if (p.frameLimit >= 0 && p.frames == p.frameLimit && !o.screenshot.empty())
        detail::writeShot(o.screenshot);
}

}  // namespace host
}  // namespace osp
