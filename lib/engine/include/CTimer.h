#pragma once
// The device's timer object: every operation forwards to the static engine clock,
// so all timers share one time. The device starts the clock when it makes its timer.
#include "ITimer.h"
#include "os/Timer.h"

namespace engine
{

class CTimer : public ITimer
{
public:
	unsigned getRealTime() const override { return os::Timer::getRealTime(); }
	unsigned getTime() const override { return os::Timer::getTime(); }
	void setTime(unsigned time) override { os::Timer::setTime(time); }
	void stop() override { os::Timer::stopTimer(); }
	void start() override { os::Timer::startTimer(); }
	void setSpeed(float speed = 1.0f) override { os::Timer::setSpeed(speed); }
	float getSpeed() const override { return os::Timer::getSpeed(); }
	bool isStopped() const override { return os::Timer::isStopped(); }
	void tick() override { os::Timer::tick(); }
};

} // namespace engine
