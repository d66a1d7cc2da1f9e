// One-shot timers on the platform's schedule.
#include "osp/Timer.h"

#include "host/AppRun.h"
#include "host/Clock.h"
#include "host/Services.h"

namespace Osp {
namespace Base {
namespace Runtime {

// Runs one-shot timers as events on the host's clock. Start() schedules an event, which calls the
// listener through the application's deliver() when it falls due. The event holds Impl weakly, and
// the destructor cancels it, so a destroyed timer is not called. A non-zero event id means
// running: Start() refuses then, while Cancel() and expiry set it back to zero.
ITimerEventListener::~ITimerEventListener() = default;

struct Timer::Impl {
    Timer* owner = nullptr;
    ITimerEventListener* listener = nullptr;
    std::uint64_t event = 0;  // armed while non-zero
};

Timer::Timer() = default;

Timer::~Timer()
{
    if (m_impl && m_impl->event) osp::detail::clock().cancel(m_impl->event);
}

result Timer::Construct(ITimerEventListener& listener)
{
    if (m_impl) return E_INVALID_STATE;
    if (osp::detail::services().faults().refuseTimer) return E_SYSTEM;
    m_impl = std::make_shared<Impl>();
    m_impl->owner = this;
    // Not owned, so the listener must outlive the running timer.
    m_impl->listener = &listener;
    return E_SUCCESS;
}

result Timer::Start(int timeout)
{
    if (!m_impl || m_impl->event) return E_INVALID_STATE;
    if (timeout < 0) return E_INVALID_ARG;
    osp::detail::Clock& clock = osp::detail::clock();
    std::weak_ptr<Impl> weak = m_impl;
    m_impl->event = clock.schedule(clock.effectiveNow() + timeout, osp::control::Event::Timer, [weak]() {
        std::shared_ptr<Impl> impl = weak.lock();
        if (!impl) return false;
        // Cleared before the callback, so the listener may call Start() on this timer again from
        // OnTimerExpired.
        impl->event = 0;
        return osp::detail::appRun().deliver(
            [&] { osp::detail::clock().timed([&] { impl->listener->OnTimerExpired(*impl->owner); }); });
    });
    return E_SUCCESS;
}

result Timer::Cancel()
{
    if (!m_impl) return E_INVALID_STATE;
    if (m_impl->event) {
        osp::detail::clock().cancel(m_impl->event);
        m_impl->event = 0;
    }
    return E_SUCCESS;
}

}  // namespace Runtime
}  // namespace Base
}  // namespace Osp
