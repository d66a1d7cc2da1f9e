// The platform's clock and event schedule.
#include "Clock.h"

#include <climits>

namespace osp {
namespace detail {

Clock& clock()
{
    static Clock c;
    return c;
}

// m_nextId is left alone, so an id handed out before the reset cannot cancel an event scheduled
// after it.
void Clock::reset()
{
    m_events.clear();
    m_dueById.clear();
    m_virtual = true;
    m_virtualNow = 0;
    m_frameCost = 0;
    m_inTimer = false;
    m_wallStart = std::chrono::steady_clock::now();
}

void Clock::useWallClock()
{
    m_virtual = false;
    m_wallStart = std::chrono::steady_clock::now();
}

long long Clock::now() const
{
    if (m_virtual) return m_virtualNow;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_wallStart)
        .count();
}

// In a callback started at 100 with a frame cost of 16 this answers 116, while now() still answers
// 100.
long long Clock::effectiveNow() const { return now() + (m_virtual && m_inTimer ? m_frameCost : 0); }

void Clock::advanceTo(long long t)
{
    if (m_virtual && m_virtualNow < t) m_virtualNow = t;
}

void Clock::timed(const std::function<void()>& f)
{
    const long long start = now();
    m_inTimer = true;
    f();
    m_inTimer = false;
    // The cost counts from the start and is not added on top: a callback started at 100 with cost
    // 16 that itself moved the clock to 130 leaves it at 130.
    advanceTo(start + m_frameCost);
}

std::uint64_t Clock::schedule(long long due, control::Event kind, std::function<bool()> fire)
{
    const std::uint64_t id = m_nextId++;
    m_events.emplace(Key{due, id}, Entry{kind, std::move(fire)});
    m_dueById.emplace(id, due);
    return id;
}

void Clock::cancel(std::uint64_t id)
{
    auto it = m_dueById.find(id);
    if (it == m_dueById.end()) return;
    m_events.erase(Key{it->second, id});
    m_dueById.erase(it);
}

long long Clock::nextDue() const { return m_events.empty() ? LLONG_MAX : m_events.begin()->first.due; }

control::Event Clock::runOne(long long limit, bool& ran)
{
    ran = false;
    if (m_events.empty() || m_events.begin()->first.due > limit) return control::Event::None;
    auto it = m_events.begin();
    const Key key = it->first;
    // The event leaves both maps before it fires, so its callback may schedule again, and
    // cancelling its own id there does nothing.
    Entry entry = std::move(it->second);
    m_events.erase(it);
    m_dueById.erase(key.id);
    // An overdue event does not turn time back: one due at 50 and run at 80 fires at 80.
    advanceTo(key.due);
    ran = true;
    return entry.fire() ? entry.kind : control::Event::None;
}

}  // namespace detail
}  // namespace osp
