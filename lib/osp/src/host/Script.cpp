// The --script file: one timed event a line (format in osp/HostControl.h).
#include "HostSetup.h"

#include "AppRun.h"
#include "Clock.h"
#include "Input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace osp {
namespace detail {

namespace {

bool toLong(const std::string& s, long long& out)
{
    if (s.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    out = v;
    return true;
}

bool toFloat(const std::string& s, float& out)
{
    if (s.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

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
    if (!toLong(s, v) || v < 0 || v >= 12)
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& message)
{
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    long long last = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty())
            continue;
        auto fail = [&](const std::string& why) {
            message = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        ScriptEvent e;
        if (!toLong(w[0], e.time) || e.time < 0)
            return fail("a line starts with its time in milliseconds");
        if (e.time < last)
            return fail("times must not go back");
        last = e.time;
        if (w.size() < 2)
            return fail("an event is missing");
        const std::string& what = w[1];
        if (what == "touch") {
            long long x = 0, y = 0, id = 0;
            if (w.size() != 6 || !toLong(w[3], x) || !toLong(w[4], y) || !toLong(w[5], id) || id < 0 ||
                x < -100000 || x > 100000 || y < -100000 || y > 100000)
                return fail("touch needs: down|move|up X Y ID");
            if (w[2] == "down")
                e.kind = ScriptEvent::TouchDown;
            else if (w[2] == "move")
                e.kind = ScriptEvent::TouchMove;
            else if (w[2] == "up")
                e.kind = ScriptEvent::TouchUp;
            else
                return fail("touch needs: down|move|up X Y ID");
            e.x = static_cast<int>(x);
            e.y = static_cast<int>(y);
            e.id = static_cast<unsigned long>(id);
        } else if (what == "key") {
            if (w.size() != 4 || (w[2] != "down" && w[2] != "up") || !keyCode(w[3], e.key))
                return fail("key needs: down|up side_up|side_down|CODE");
            e.kind = w[2] == "down" ? ScriptEvent::KeyDown : ScriptEvent::KeyUp;
        } else if (what == "tilt") {
            if (w.size() != 5 || !toFloat(w[2], e.tilt[0]) || !toFloat(w[3], e.tilt[1]) || !toFloat(w[4], e.tilt[2]))
                return fail("tilt needs: X Y Z (in g)");
            e.kind = ScriptEvent::Tilt;
        } else if (what == "background" || what == "foreground" || what == "quit") {
            if (w.size() != 2)
                return fail(what + " takes nothing more");
            e.kind = what == "background" ? ScriptEvent::Background
                     : what == "foreground" ? ScriptEvent::Foreground
                                            : ScriptEvent::Quit;
        } else {
            return fail("unknown event \"" + what + "\"");
        }
        out.push_back(e);
    }
    return true;
}

namespace {

void runScriptEvent(const ScriptEvent& e)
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
    }
}

}  // namespace

void HostSetup::scheduleScript() const
{
    const long long base = clock().now();
    for (const ScriptEvent& e : m_script)
        clock().schedule(base + e.time, control::Event::Script, [e]() {
            runScriptEvent(e);
            return true;
        });
}

}  // namespace detail
}  // namespace osp
