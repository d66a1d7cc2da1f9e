// What the host was set up with: which host runs, its window, the home folder that
// "/Home/" stands for, and the script of timed input.
#pragma once

#include "osp/Host.h"

#include <string>
#include <vector>

namespace osp {
namespace detail {

// One line of a --script file (format in osp/HostControl.h).
struct ScriptEvent {
    long long time = 0;
    enum Kind { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Tilt, Background, Foreground, Quit } kind = Quit;
    int x = 0;
    int y = 0;
    unsigned long id = 0;
    int key = 0;
    float tilt[3] = {0, 0, 0};
};

class HostSetup {
public:
    // Headless, no window, home "./home", no script.
    void reset();

    host::Kind kind() const { return m_kind; }
    void setKind(host::Kind kind) { m_kind = kind; }
    // The SDL_Window* of the window host, else null.
    void* window() const { return m_window; }
    void setWindow(void* window) { m_window = window; }
    const std::string& home() const { return m_home; }
    void setHome(const std::string& folder) { m_home = folder; }

    void setScript(std::vector<ScriptEvent> events) { m_script = std::move(events); }
    // Puts the script's events on the schedule, their times counted from now.
    void scheduleScript() const;

private:
    host::Kind m_kind = host::Kind::Headless;
    void* m_window = nullptr;
    std::string m_home = "./home";
    std::vector<ScriptEvent> m_script;
};

HostSetup& hostSetup();

// Reads a script; false with "line N: why" in message.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& message);

}  // namespace detail
}  // namespace osp
