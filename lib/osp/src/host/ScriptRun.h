// A --script being played: its lines are put on the clock's schedule a stretch at a
// time, each stretch ending at a wait line; the wait ends when the application
// reports the named state or menu (osp/Host.h) and the next stretch is timed from
// then. A wait that outlasts its frame limit ends the run as a failure.
#pragma once

#include "HostSetup.h"

#include "osp/Host.h"

#include <map>
#include <string>
#include <vector>

namespace osp {
namespace detail {

class ScriptRun {
public:
    // No script, nothing shown, no pad handler.
    void reset();

    // The lines to play once start() is called; screenshot lines write into folder.
    void load(std::vector<ScriptEvent> lines, const std::string& shotFolder);
    bool loaded() const { return !m_lines.empty(); }
    // Puts the first stretch on the schedule, its times counted from now.
    void start();
    // Every line has run.
    bool ended() const { return m_started && m_done >= m_lines.size(); }
    bool started() const { return m_started; }

    // What the application reports it shows.
    void showState(const std::string& name);
    void showMenu(const void* owner, const std::string& movie, const std::string& top);
    void showStage(int stage);
    // The last state the application reported (empty before the first).
    const std::string& shownState() const { return m_state; }
    int shownStage() const { return m_stage; }
    void setPadHandler(host::PadHandler handler) { m_pad = handler; }
    host::PadHandler padHandler() const { return m_pad; }
    void setPilotHandler(host::PilotHandler handler) { m_pilot = handler; }
    host::PilotHandler pilotHandler() const { return m_pilot; }

    // At each presented frame: a wait past its limit fails the run.
    void framePresented(int frame);

private:
    void scheduleStretch(long long base);
    void beginWait(std::size_t index);
    void checkWait();
    bool shows(const ScriptEvent& wait) const;
    std::string describeShown() const;
    void run(const ScriptEvent& e);
    void lineDone();
    // Presses and releases the keys by which mask differs from those held.
    void holdPilotKeys(unsigned mask);

    std::vector<ScriptEvent> m_lines;
    std::string m_shotFolder;
    std::size_t m_next = 0;  // the first line not yet on the schedule
    std::size_t m_done = 0;  // lines that have run (waits ended)
    bool m_started = false;
    bool m_waiting = false;
    std::size_t m_wait = 0;  // the wait line being waited on
    int m_waitFrame = 0;     // the frame count when it began
    long long m_waitBegan = 0;

    std::string m_state;
    int m_stage = -1;
    struct Menu {
        std::string movie;
        std::string top;
    };
    // By the reporting object, which is only looked up, never ordered or listed by.
    std::map<const void*, Menu> m_menus;
    host::PadHandler m_pad = nullptr;
    host::PilotHandler m_pilot = nullptr;
    bool m_piloting = false;
    bool m_pilotStepDue = false;
    unsigned m_pilotKeys = 0;  // the keys the pilot holds
};

ScriptRun& scriptRun();

}  // namespace detail
}  // namespace osp
