// What the host was set up with: which host runs, its window, the home folder that
// "/Home/" stands for and whether the audio plays through the output stage; and the
// lines of a --script file.
#pragma once

#include "osp/Host.h"

#include <string>
#include <vector>

namespace osp {
namespace detail {

// One line of a --script file (format in osp/HostControl.h).
struct ScriptEvent {
    // Milliseconds after the start of the run or the end of the last wait before it.
    long long time = 0;
    enum Kind {
        TouchDown,
        TouchMove,
        TouchUp,
        KeyDown,
        KeyUp,
        Tilt,
        Background,
        Foreground,
        Quit,
        PadDown,
        PadUp,
        Screenshot,
        WaitState,
        WaitMenu,
        WaitStage,
        PilotOn,
        PilotOff
    } kind = Quit;
    int line = 0;  // in the file, for messages
    int x = 0;
    int y = 0;
    unsigned long id = 0;
    int key = 0;
    unsigned mask = 0;  // pad keys
    float tilt[3] = {0, 0, 0};
    std::string name;  // the screenshot's file, or the state, menu or stage waited for
    int stage = 0;     // a stage wait's stage
    long frames = 0;   // a wait's limit in presented frames
};

class HostSetup {
public:
    // Headless, no window, home "./home".
    void reset();

    host::Kind kind() const { return m_kind; }
    void setKind(host::Kind kind) { m_kind = kind; }
    // The SDL_Window* of the window host, else null.
    void* window() const { return m_window; }
    void setWindow(void* window) { m_window = window; }
    const std::string& home() const { return m_home; }
    void setHome(const std::string& folder) { m_home = folder; }
    // Whether the audio outputs play through the output stage (OutputStage.h): the
    // executable's runs do; a test's run does when it asks.
    bool outputStage() const { return m_outputStage; }
    void setOutputStage(bool on) { m_outputStage = on; }

private:
    host::Kind m_kind = host::Kind::Headless;
    void* m_window = nullptr;
    std::string m_home = "./home";
    bool m_outputStage = false;
};

HostSetup& hostSetup();

// A wait line without a frame limit gives up after this many frames.
constexpr long kDefaultWaitFrames = 3000;

// Reads a script; false with "line N: why" in message.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& message);

}  // namespace detail
}  // namespace osp
