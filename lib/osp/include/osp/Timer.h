// One-shot timers. Start(ms) arms the timer for one expiry ms after the call; the
// expiry arrives as OnTimerExpired on the application thread, never inside another
// callback. A timer started inside its own callback fires once, Start(ms) after that
// call (on the headless host: after the callback's frame cost, see HostControl.h).
#pragma once

#include "osp/Base.h"

#include <memory>

namespace Osp {
namespace Base {
namespace Runtime {

class Timer;

class ITimerEventListener {
public:
    virtual ~ITimerEventListener();
    virtual void OnTimerExpired(Timer& timer) = 0;
};

class Timer : public Object {
public:
    Timer();
    ~Timer() override;  // cancels
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // E_INVALID_STATE when already constructed.
    result Construct(ITimerEventListener& listener);
    // E_INVALID_STATE before Construct or while the timer is armed; E_INVALID_ARG for
    // a negative timeout.
    result Start(int timeout);
    // Disarms; answers E_SUCCESS also when the timer was not armed. E_INVALID_STATE
    // before Construct.
    result Cancel();

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}  // namespace Runtime
}  // namespace Base
}  // namespace Osp
