// The platform's time and its one queue of due events (timer expiries, sensor
// samples, audio buffer ends, script lines). Headless, time is virtual: it stands
// still inside a callback unless a frame cost is set, and moves only when the host
// runs the next due event or a test advances it. The window host reads the wall clock.
#pragma once

#include "osp/HostEvents.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

namespace osp {
namespace detail {

class Clock {
public:
    // Virtual time at 0, no frame cost, no events.
    void reset();
    // From now on wall time, counted from this call.
    void useWallClock();
    bool isVirtual() const { return m_virtual; }

    // Milliseconds since the start of the run.
    long long now() const;
    // The time at which calls made now take effect: inside a timer callback on the
    // virtual clock, its end (start + frame cost).
    long long effectiveNow() const;
    // Moves the virtual clock forward to t (never back; the wall clock ignores it).
    void advanceTo(long long t);

    // Every timer callback consumes this much virtual time (0: none).
    void setFrameCost(long long ms) { m_frameCost = ms < 0 ? 0 : ms; }
    // Runs f as a timer callback: the clock answers its start inside; afterwards
    // the virtual clock stands at least at start + frame cost.
    void timed(const std::function<void()>& f);

    // fire() answers whether it delivered a callback. Answers an id (never 0).
    std::uint64_t schedule(long long due, control::Event kind, std::function<bool()> fire);
    // Unknown and already-run ids are ignored.
    void cancel(std::uint64_t id);
    // The earliest due time, or LLONG_MAX when nothing is scheduled.
    long long nextDue() const;
    // Runs the earliest event due at or before limit; the virtual clock moves to
    // its due time first. Answers its kind when it delivered a callback, None when
    // it delivered nothing; ran tells whether any event ran. Events due at the same
    // time run in the order they were scheduled.
    control::Event runOne(long long limit, bool& ran);

private:
    struct Key {
        long long due;
        std::uint64_t id;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    struct Entry {
        control::Event kind;
        std::function<bool()> fire;
    };
    bool m_virtual = true;
    long long m_virtualNow = 0;
    long long m_frameCost = 0;
    bool m_inTimer = false;
    std::chrono::steady_clock::time_point m_wallStart = std::chrono::steady_clock::now();
    std::map<Key, Entry> m_events;
    std::map<std::uint64_t, long long> m_dueById;
    std::uint64_t m_nextId = 1;
};

Clock& clock();

}  // namespace detail
}  // namespace osp
