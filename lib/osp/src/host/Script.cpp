// The --script file: its lines (format in osp/HostControl.h) and their play.
#include "HostSetup.h"

#include "AppRun.h"
#include "Clock.h"
#include "Frames.h"
#include "HostLog.h"
#include "Input.h"
#include "ScriptRun.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace osp {
namespace detail {

namespace {

// Accepts a word only when all of it is a decimal number. strtoll stops at the first character it
// cannot use, so "12x" leaves end at the x and is refused. A value out of range is seen only
// through errno, which therefore has to be cleared first. On failure out keeps its value.
bool toLong(const std::string& s, long long& out)
{
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// As toLong, for a float. strtof also reads "inf" and "nan", which isfinite turns away.
bool toFloat(const std::string& s, float& out)
{
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The two named keys are other spellings of codes 1 and 2, so "side_up" and "1" give the same key.
// Numbers run from 0 to 11.
bool keyCode(const std::string& s, int& out)
{
    if (s == "side_up") {
        out = 1;
        return true;
    }
    if (s == "side_down") {
        out = 2;
        return true;
    }
    long long v = 0;
    if (!toLong(s, v) || v < 0 || v >= 12) return false;
    out = static_cast<int>(v);
    return true;
}

bool IsWait(const ScriptEvent& e)
{
    return e.kind == ScriptEvent::WaitState || e.kind == ScriptEvent::WaitMenu || e.kind == ScriptEvent::WaitStage;
}

// Expects a wait: each kind other than WaitState and WaitMenu comes out as "stage".
std::string WaitWord(const ScriptEvent& e)
{
    return e.kind == ScriptEvent::WaitState ? "state" : e.kind == ScriptEvent::WaitMenu ? "menu" : "stage";
}

}  // namespace

// Stops at the first bad line with its number in message. On failure out still holds the lines
// parsed before it, so the result must be checked before out is used.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& message)
{
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    long long last = 0;
    while (std::getline(in, line)) {
        ++number;
        // A # cuts the line wherever it stands, even inside a name. Lines left empty are skipped
        // but counted, so the numbers in messages match the text.
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            message = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        ScriptEvent e;
        e.line = number;
        // A wait may go without a time: it begins when the line before it has run.
        if (w[0] == "wait") {
            e.time = last;
        } else {
            if (!toLong(w[0], e.time) || e.time < 0)
                return fail("a line starts with its time in milliseconds (or is a wait)");
            if (e.time < last) return fail("times must not go back (after a wait they count from its end)");
            w.erase(w.begin());
        }
        // Times are kept relative to the last wait. With "500 key down 1", "wait menu A", "200 key
        // up 1" the wait gets time 500, last returns to 0, and the 200 is accepted and counts from
        // the end of the wait.
        last = e.time;
        if (w.empty()) return fail("an event is missing");
        const std::string& what = w[0];
        if (what == "touch") {
            long long x = 0, y = 0, id = 0;
            // The size test comes first because the later operands index w. The coordinate bounds
            // keep the casts to int exact, and negative coordinates are allowed.
            if (w.size() != 5 || !toLong(w[2], x) || !toLong(w[3], y) || !toLong(w[4], id) || id < 0 || x < -100000 ||
                x > 100000 || y < -100000 || y > 100000)
                return fail("touch needs: down|move|up X Y ID");
            if (w[1] == "down")
                e.kind = ScriptEvent::TouchDown;
            else if (w[1] == "move")
                e.kind = ScriptEvent::TouchMove;
            else if (w[1] == "up")
                e.kind = ScriptEvent::TouchUp;
            else
                return fail("touch needs: down|move|up X Y ID");
            e.x = static_cast<int>(x);
            e.y = static_cast<int>(y);
            e.id = static_cast<unsigned long>(id);
        } else if (what == "key") {
            if (w.size() != 3 || (w[1] != "down" && w[1] != "up") || !keyCode(w[2], e.key))
                return fail("key needs: down|up side_up|side_down|CODE");
            e.kind = w[1] == "down" ? ScriptEvent::KeyDown : ScriptEvent::KeyUp;
        } else if (what == "pad") {
            long long mask = 0;
            // The upper bound is the largest 32-bit value, so the cast to unsigned below loses no
            // bits.
            if (w.size() != 3 || (w[1] != "down" && w[1] != "up") || !toLong(w[2], mask) || mask < 1 ||
                mask > 0xffffffffLL)
                return fail("pad needs: down|up MASK (the pad's key bits, 1 to 4294967295)");
            e.kind = w[1] == "down" ? ScriptEvent::PadDown : ScriptEvent::PadUp;
            e.mask = static_cast<unsigned>(mask);
        } else if (what == "tilt") {
            if (w.size() != 4 || !toFloat(w[1], e.tilt[0]) || !toFloat(w[2], e.tilt[1]) || !toFloat(w[3], e.tilt[2]))
                return fail("tilt needs: X Y Z (in g)");
            e.kind = ScriptEvent::Tilt;
        } else if (what == "background" || what == "foreground" || what == "quit") {
            if (w.size() != 1) return fail(what + " takes nothing more");
            e.kind = what == "background"   ? ScriptEvent::Background
                     : what == "foreground" ? ScriptEvent::Foreground
                                            : ScriptEvent::Quit;
        } else if (what == "screenshot") {
            // The name is later joined to the screenshot folder with a slash, so one that has its
            // own slash or names a folder is refused.
            if (w.size() != 2 || w[1] == "." || w[1] == ".." || w[1].find('/') != std::string::npos)
                return fail("screenshot needs a file name (no folder)");
            e.kind = ScriptEvent::Screenshot;
            e.name = w[1];
        } else if (what == "pilot") {
            if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return fail("pilot needs: on|off");
            e.kind = w[1] == "on" ? ScriptEvent::PilotOn : ScriptEvent::PilotOff;
        } else if (what == "wait") {
            long long frames = kDefaultWaitFrames;
            long long stage = 0;
            // The word count is tested before w[2] and w[3] are read. Without a fourth word,
            // frames keeps its default.
            if ((w.size() != 3 && w.size() != 4) || (w[1] != "state" && w[1] != "menu" && w[1] != "stage") ||
                (w[1] == "stage" && (!toLong(w[2], stage) || stage < 0 || stage > 1000)) ||
                (w.size() == 4 && (!toLong(w[3], frames) || frames < 1 || frames > 100000000)))
                return fail("wait needs: state|menu NAME [FRAMES], or stage N [FRAMES]");
            e.kind = w[1] == "state"  ? ScriptEvent::WaitState
                     : w[1] == "menu" ? ScriptEvent::WaitMenu
                                      : ScriptEvent::WaitStage;
            // A stage wait keeps its number as text too, for the messages: "wait stage 3 600"
            // gives name "3", stage 3 and frames 600.
            e.name = w[2];
            e.stage = static_cast<int>(stage);
            e.frames = static_cast<long>(frames);
            // Later times count from the end of the wait.
            last = 0;
        } else {
            return fail("unknown event \"" + what + "\"");
        }
        out.push_back(e);
    }
    return true;
}

ScriptRun& scriptRun()
{
    static ScriptRun s;
    return s;
}

// Scheduled events hold this object and a line index, so the clock's queue must be emptied along
// with m_lines, as resetPlatform does.
void ScriptRun::reset()
{
    m_lines.clear();
    m_shotFolder.clear();
    m_next = 0;
    m_done = 0;
    m_started = false;
    m_waiting = false;
    m_wait = 0;
    m_waitFrame = 0;
    m_waitBegan = 0;
    m_state.clear();
    m_stage = -1;
    m_menus.clear();
    m_pad = nullptr;
    m_pilot = nullptr;
    m_piloting = false;
    m_pilotStepDue = false;
    m_pilotKeys = 0;
}

// Replaces the lines and the progress only. The handlers and what the application has reported
// stay, unlike after reset.
void ScriptRun::load(std::vector<ScriptEvent> lines, const std::string& shotFolder)
{
    m_lines = std::move(lines);
    m_shotFolder = shotFolder;
    m_next = 0;
    m_done = 0;
    m_started = false;
    m_waiting = false;
}

// A second call does nothing. An empty script never counts as started, so ended() stays false for
// it.
void ScriptRun::start()
{
    if (m_started || m_lines.empty()) return;
    m_started = true;
    scheduleStretch(clock().effectiveNow());
}

// Queues the lines up to and including the next wait, and leaves m_next just after it. With times
// 0, 500 (a wait) and 200 and a base of 1000, events are set for 1000 and 1500. If the wait ends
// at 4000, checkWait calls again with that base and the last line is set for 4200.
void ScriptRun::scheduleStretch(long long base)
{
    while (m_next < m_lines.size()) {
        const std::size_t index = m_next++;
        const ScriptEvent& e = m_lines[index];
        const bool wait = IsWait(e);
        clock().schedule(base + e.time, control::Event::Script, [this, index, wait]() {
            if (wait) {
                beginWait(index);
                return false;
            }
            run(m_lines[index]);
            return true;
        });
        // The lines after a wait are timed from its end.
        if (wait) return;
    }
}

// Reached from run() for an ordinary line and from checkWait() for a wait that was met, so a
// script that ends in a wait has not ended until that wait is met.
void ScriptRun::lineDone()
{
    ++m_done;
    if (m_done == m_lines.size() && hostLog().verbose())
        std::fprintf(stderr, "vyre: the script has run to its end (line %d)\n", m_lines.back().line);
}

void ScriptRun::run(const ScriptEvent& e)
{
    using namespace Osp::Ui;
    switch (e.kind) {
    case ScriptEvent::TouchDown: input().touch(TOUCH_PRESSED, e.x, e.y, e.id); break;
    case ScriptEvent::TouchMove: input().touch(TOUCH_MOVED, e.x, e.y, e.id); break;
    case ScriptEvent::TouchUp: input().touch(TOUCH_RELEASED, e.x, e.y, e.id); break;
    case ScriptEvent::KeyDown: input().key(true, static_cast<KeyCode>(e.key)); break;
    case ScriptEvent::KeyUp: input().key(false, static_cast<KeyCode>(e.key)); break;
    case ScriptEvent::Tilt: input().setTilt(e.tilt[0], e.tilt[1], e.tilt[2]); break;
    case ScriptEvent::Background: appRun().background(); break;
    case ScriptEvent::Foreground: appRun().foreground(); break;
    case ScriptEvent::Quit: appRun().requestQuit(); break;
    case ScriptEvent::PadDown:
    case ScriptEvent::PadUp:
        if (m_pad) {
            // The copy keeps the call on the handler tested above, even if the application sets
            // another during the callback.
            const host::PadHandler pad = m_pad;
            const bool down = e.kind == ScriptEvent::PadDown;
            appRun().deliver([&] { pad(down, e.mask); });
        } else if (hostLog().verbose()) {
            std::fprintf(stderr, "vyre: script line %d: no pad to press (the application has none now)\n", e.line);
        }
        break;
    case ScriptEvent::Screenshot:
        // With no folder set, a name "a.png" becomes "./a.png", in the current directory.
        frames().shootNextFrame((m_shotFolder.empty() ? std::string(".") : m_shotFolder) + "/" + e.name);
        break;
    case ScriptEvent::PilotOn:
        // A handler already set goes before the offered one. Piloting is switched on even when
        // there is none, so a handler set later starts flying at the next presented frame, given a
        // pad.
        if (!m_pilot) m_pilot = host::offeredPilot();
        if (!m_pilot && hostLog().verbose())
            std::fprintf(stderr, "vyre: script line %d: no pilot to fly (none installed or offered)\n", e.line);
        m_piloting = true;
        break;
    case ScriptEvent::PilotOff:
        m_piloting = false;
        // Lets go of what the pilot still holds; otherwise the application would see those keys as
        // pressed for good. With m_piloting already false, a step still queued returns without
        // calling the pilot.
        holdPilotKeys(0);
        break;
    // scheduleStretch sends waits to beginWait, so they do not arrive here.
    case ScriptEvent::WaitState:
    case ScriptEvent::WaitMenu:
    case ScriptEvent::WaitStage: break;
    }
    lineDone();
}

// Only differences are sent. With 6 held and a new mask of 3, pressed is 1 and released is 4,
// while key bit 2 stays down without a call.
void ScriptRun::holdPilotKeys(unsigned mask)
{
    const unsigned pressed = mask & ~m_pilotKeys;
    const unsigned released = m_pilotKeys & ~mask;
    m_pilotKeys = mask;
    if (!m_pad) return;
    const host::PadHandler pad = m_pad;
    // Releases go before presses, and both use the handler copied above, even if the first
    // callback changes m_pad.
    if (released) appRun().deliver([&] { pad(false, released); });
    if (pressed) appRun().deliver([&] { pad(true, pressed); });
}

// Checks at once, because what is waited for may already be showing and the application might not
// report it again.
void ScriptRun::beginWait(std::size_t index)
{
    m_waiting = true;
    m_wait = index;
    m_waitFrame = frames().count();
    m_waitBegan = clock().now();
    checkWait();
}

// A state must match exactly, but a stage is met by any later one too: waiting for 3 is met by 5.
// Before the first report m_stage is -1, which meets no parsed stage. A menu may be named by its
// top or its movie, under any owner.
bool ScriptRun::shows(const ScriptEvent& wait) const
{
    if (wait.kind == ScriptEvent::WaitState) return m_state == wait.name;
    if (wait.kind == ScriptEvent::WaitStage) return m_stage >= wait.stage;
    for (const auto& entry : m_menus)
        if (entry.second.top == wait.name || entry.second.movie == wait.name) return true;
    return false;
}

std::string ScriptRun::describeShown() const
{
    std::vector<std::string> menus;
    for (const auto& entry : m_menus) menus.push_back(entry.second.movie + " " + entry.second.top);
    // The map is ordered by the owners' addresses, which can differ between runs; sorting keeps
    // the failure text the same.
    std::sort(menus.begin(), menus.end());
    std::string text = "state " + (m_state.empty() ? std::string("(none)") : m_state) +
                       (m_stage >= 0 ? ", stage " + std::to_string(m_stage) : std::string()) + ", menus: ";
    if (menus.empty()) text += "(none)";
    for (std::size_t i = 0; i < menus.size(); ++i) text += (i ? ", " : "") + menus[i];
    return text;
}

// Called when a wait begins and after each report. Reports that arrive with no wait open are only
// remembered.
void ScriptRun::checkWait()
{
    if (!m_waiting || !shows(m_lines[m_wait])) return;
    m_waiting = false;
    const ScriptEvent& e = m_lines[m_wait];
    if (hostLog().verbose())
        std::fprintf(stderr, "vyre: script line %d: %s %s shown at %lld ms, frame %d (waited %lld ms, %d frames)\n",
                     e.line, WaitWord(e).c_str(), e.name.c_str(), clock().now(), frames().count(),
                     clock().now() - m_waitBegan, frames().count() - m_waitFrame);
    lineDone();
    // The wait was the last line queued, so m_next already points at the line after it.
    scheduleStretch(clock().effectiveNow());
}

void ScriptRun::showState(const std::string& name)
{
    m_state = name;
    checkWait();
}

void ScriptRun::showStage(int stage)
{
    m_stage = stage;
    checkWait();
}

// Each owner has one entry, which a new report replaces and an empty top removes.
void ScriptRun::showMenu(const void* owner, const std::string& movie, const std::string& top)
{
    // Told with the frame it shows on, so that a run's frames can be matched to its screens.
    const auto was = m_menus.find(owner);
    const std::string before = was == m_menus.end() ? std::string() : was->second.top;
    if (before != top && hostLog().verbose()) {
        // A closing report may come without a movie, so the remembered one is printed. The
        // reference can point into the map entry, so the line must be printed before the entry is
        // erased or replaced below.
        const std::string& of = !movie.empty() || was == m_menus.end() ? movie : was->second.movie;
        std::fprintf(stderr, "vyre: menu \"%s\" of %s shown at frame %d\n", top.c_str(), of.empty() ? "-" : of.c_str(),
                     frames().count());
    }
    if (top.empty())
        m_menus.erase(owner);
    else
        m_menus[owner] = Menu{movie, top};
    checkWait();
}

void ScriptRun::framePresented(int frame)
{
    // The pilot reads the frame just drawn; its keys reach the application as input
    // does, between frames, so the step waits for the present's callback to end.
    if (m_piloting && m_pilot && m_pad && !m_pilotStepDue) {
        // At most one step is queued at a time, even if more frames are presented before it runs.
        m_pilotStepDue = true;
        clock().schedule(clock().effectiveNow(), control::Event::Script, [this]() {
            m_pilotStepDue = false;
            // Piloting may have been switched off, or the handler removed, since the step was
            // queued.
            if (!m_piloting || !m_pilot) return false;
            unsigned mask = 0;
            const host::PilotHandler pilot = m_pilot;
            appRun().deliver([&] { mask = pilot(); });
            holdPilotKeys(mask);
            return true;
        });
    }
    if (!m_waiting) return;
    const ScriptEvent& e = m_lines[m_wait];
    // The limit counts presented frames from the start of the wait: begun at frame 100 with 600
    // frames, it fails at frame 700.
    if (frame - m_waitFrame < e.frames) return;
    // Closed before the failure is recorded, so a later frame cannot report it again and a late
    // report cannot start the next stretch.
    m_waiting = false;
    hostLog().fatal(("script line " + std::to_string(e.line) + ": wait " + WaitWord(e) + " " + e.name +
                     ": not shown within " + std::to_string(e.frames) + " frames (" + describeShown() + ")")
                        .c_str());
}

}  // namespace detail
}  // namespace osp
