/*
 * Keeps a virtual clock on top of the real one. tick() samples the real time into StaticTime, and
 * getTime() works from that sample, so virtual time stands still between ticks. The result is
 * LastVirtualTime plus the real time since StartRealTime, scaled by the speed.
 */
#include "os/Timer.h"

#include <osp/System.h>

#include <cstdint>

namespace engine
{
namespace os
{

namespace
{
long long platformTicks()
{
	long long ticks = 0;
	Osp::System::SystemTime::GetTicks(ticks);
	return ticks;
}
} // namespace

long long Timer::GameStartTime = 0;
unsigned Timer::StaticTime = 0;
unsigned Timer::StartRealTime = 0;
unsigned Timer::LastVirtualTime = 0;
float Timer::VirtualTimerSpeed = 1.0f;
int Timer::VirtualTimerStopCounter = 0;

unsigned Timer::getRealTime()
{
	const unsigned long long t =
	    static_cast<unsigned long long>(platformTicks()) - static_cast<unsigned long long>(GameStartTime);
	return static_cast<unsigned>(t & 0xFFFFFFFFu);
}

void Timer::setGameStartTime(long long ticks) { GameStartTime = ticks; }

long long Timer::getGameStartTime() { return GameStartTime; }

void Timer::initTimer() { initVirtualTimer(); }

void Timer::initVirtualTimer()
{
	StaticTime = getRealTime();
	StartRealTime = StaticTime;
}

void Timer::tick() { StaticTime = getRealTime(); }

unsigned Timer::getTime()
{
	if (VirtualTimerStopCounter != 0)
		return LastVirtualTime;
	// The unsigned difference stays right when the real time wraps between the two samples.
	const float passed = static_cast<float>(StaticTime - StartRealTime) * VirtualTimerSpeed;
	// Truncate, keeping the low 32 bits; beyond 64 bits (or NaN) nothing
	// meaningful remains, so count that as 0.
	const uint64_t wide = passed < 18446744073709551616.0f ? static_cast<uint64_t>(passed) : 0;
	return LastVirtualTime + static_cast<unsigned>(wide & 0xFFFFFFFFu);
}

void Timer::setTime(unsigned time)
{
	StaticTime = getRealTime();
	StartRealTime = StaticTime;
	LastVirtualTime = time;
}

void Timer::stopTimer()
{
	// Only the first of several nested stops freezes the time; two stops need two starts before it
	// runs again.
	if (VirtualTimerStopCounter == 0)
		LastVirtualTime = getTime();
	--VirtualTimerStopCounter;
}

void Timer::startTimer()
{
	++VirtualTimerStopCounter;
	// Rebasing on the present real time leaves the stopped interval out.
	if (VirtualTimerStopCounter == 0)
		setTime(LastVirtualTime);
}

bool Timer::isStopped() { return VirtualTimerStopCounter != 0; }

void Timer::setSpeed(float speed)
{
	// Rebase first, so that time already passed keeps its old rate: 1000 at speed 1, then 500 at
	// speed 2, makes 2000.
	setTime(getTime());
	VirtualTimerSpeed = speed < 0.0f ? 0.0f : speed;
}

float Timer::getSpeed() { return VirtualTimerSpeed; }

} // namespace os
} // namespace engine
