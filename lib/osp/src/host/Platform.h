// The platform's process-wide state: clock, event schedule, the running application,
// its frame, settings, tilt, audio capture and host options. Internal to the layer.
#pragma once

#include "osp/App.h"
#include "osp/Host.h"
#include "osp/HostControl.h"
#include "osp/Media.h"
#include "osp/Ui.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace osp {
namespace detail {

class WavWriter;

// The application frame the platform gives the application.
class AppFrameImpl : public Osp::App::IAppFrame {
public:
    Osp::Ui::Controls::Frame* GetFrame() override { return &frame; }
    Osp::Ui::Controls::Frame frame;
};

struct Setting {
    enum Kind { Bool, Int, Text } kind = Bool;
    bool b = false;
    int i = 0;
    std::string text;
};

struct ScriptEvent {
    long long time = 0;
    enum Kind { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Tilt, Background, Foreground, Quit } kind = Quit;
    int x = 0;
    int y = 0;
    unsigned long id = 0;
    int key = 0;
    float tilt[3] = {0, 0, 0};
};

class Platform {
public:
    static Platform& get();

    // Back to a fresh platform: virtual clock 0, no events, default settings.
    void reset();

    // ---- clock ----
    // Milliseconds: the virtual clock on the headless host, else wall time since start.
    long long now() const;
    // The time at which calls made now take effect: inside a timer callback on the
    // headless host, its end (start + frame cost).
    long long effectiveNow() const;
    bool virtualClock = true;
    long long virtualNow = 0;
    long long frameCost = 0;
    bool inTimerCallback = false;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();

    // ---- schedule ----
    // fire() answers whether it delivered a callback. Answers an id (never 0).
    std::uint64_t schedule(long long due, control::Event kind, std::function<bool()> fire);
    void cancel(std::uint64_t id);
    bool hasEvents() const { return !m_events.empty(); }
    long long nextDue() const;
    // Runs the earliest event due at or before `limit`; on the virtual clock the
    // clock moves to its due time first. Answers its kind when it delivered a
    // callback, None when it delivered nothing; `ran` tells whether any event ran.
    control::Event runOne(long long limit, bool& ran);

    // ---- the application ----
    Osp::App::Application* app = nullptr;
    Osp::App::AppRegistry registry;
    std::unique_ptr<AppFrameImpl> appFrame;
    Osp::Base::Collection::IList* arguments = nullptr;
    bool terminateRequested = false;
    bool quitRequested = false;
    bool executing = false;
    int callbackDepth = 0;

    // Runs one platform callback; nested calls are a fault of the caller and are
    // refused with a log line.
    template <class F>
    bool deliver(F&& f)
    {
        if (callbackDepth > 0) {
            nestedRefused();
            return false;
        }
        ++callbackDepth;
        f();
        --callbackDepth;
        return true;
    }
    void nestedRefused();

    // Deletes the application and gives the next one a fresh frame (no listeners of
    // the old one left behind).
    void releaseApp();

    void sendForeground();
    void sendBackground();

    // Input to the frame's listeners.
    void touch(Osp::Ui::TouchStatus status, int x, int y, unsigned long pointId);
    void key(bool down, Osp::Ui::KeyCode code);
    std::map<unsigned long, Osp::Graphics::Point> touchStarts;

    // ---- services ----
    std::map<std::string, Setting> settings;
    bool keepScreenOn = false;
    float tilt[3] = {1.0f, 0.0f, 0.0f};
    control::Faults faults;

    // ---- audio ----
    std::vector<std::weak_ptr<Osp::Media::AudioOut::Impl>> audioOuts;
    // The platform's interruption (true) or release (false) of every audio output.
    void audioInterruption(bool interrupted);
    std::vector<std::int16_t> captured;
    bool captureToMemory = true;
    int bufferEnds = 0;
    std::unique_ptr<WavWriter> wav;
    void capture(const std::int16_t* samples, std::size_t count, int channels, int rate);
    // Window host: moves SDL-queued audio forward and delivers buffer ends.
    void pollAudio();

    // ---- frames and log ----
    int frames = 0;
    long frameLimit = -1;
    long long timeLimit = -1;
    std::vector<std::string> logLines;
    bool captureLog = false;
    bool failed = false;
    std::string failure;

    // ---- host ----
    host::Kind kind = host::Kind::Headless;
    void* sdlWindow = nullptr;
    host::Options options;
    std::string home = "./home";
    std::vector<ScriptEvent> script;
    void scheduleScript();
    void runScriptEvent(const ScriptEvent& e);

    bool stopWanted() const;
    // Checks the GL part for a failure after a callback.
    void checkGl();

private:
    Platform() = default;
    struct Key {
        long long due;
        std::uint64_t id;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    struct Entry {
        control::Event kind;
        std::function<bool()> fire;
    };
    std::map<Key, Entry> m_events;
    std::map<std::uint64_t, long long> m_dueById;
    std::uint64_t m_nextId = 1;
};

// Runs the application created by factory on the current host; see Application::Execute.
result executeApplication(Osp::App::ApplicationInstanceFactory factory, Osp::Base::Collection::IList* args);
// The host loops, entered after a successful initialisation.
void runHeadless(Platform& p);
void runWindow(Platform& p);
// Window host set-up: opens SDL video and the window; false with a message when not possible.
bool openWindow(Platform& p, std::string& message);
void closeWindow(Platform& p);

bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& message);

// Writes a standard PCM WAV file; the header is completed on close.
class WavWriter {
public:
    WavWriter(std::string path) : m_path(std::move(path)) {}
    ~WavWriter();
    // Creates the file. The format is the one of the first samples written (22050 Hz
    // mono when none are).
    bool open();
    bool write(const std::int16_t* samples, std::size_t count, int channels, int rate);
    bool close();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::FILE* m_file = nullptr;
    int m_channels = 0;
    int m_rate = 0;
    std::uint64_t m_bytes = 0;
    bool m_failed = false;
};

// Shared by the UTF-8 <-> UTF-16 conversions of String and the host.
std::u16string utf8ToUtf16(const char* text, std::size_t length);
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace detail
}  // namespace osp
