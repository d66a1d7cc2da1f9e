#pragma once
// The engine clock: a real time in milliseconds since the game started and a
// virtual time that can be stopped, set and sped up. All state is static.

namespace engine
{
namespace os
{

class Timer
{
public:
	// Platform ticks minus the game start time, low 32 bits.
	static unsigned getRealTime();

	// The application stores the platform tick count taken at start-up here, so
	// that real time counts from the application's start.
	static void setGameStartTime(long long ticks);
	static long long getGameStartTime();

	static void initTimer();
	static void initVirtualTimer();

	// Samples the real time; the virtual time moves only at ticks.
	static void tick();

	static unsigned getTime();
	static void setTime(unsigned time);

	// Stops nest: the virtual time runs only after as many starts as stops.
	static void stopTimer();
	static void startTimer();
	static bool isStopped();

	// A negative speed is stored as 0.
	static void setSpeed(float speed);
	static float getSpeed();

private:
	static long long GameStartTime;
	static unsigned StaticTime;
	static unsigned StartRealTime;
	static unsigned LastVirtualTime;
	static float VirtualTimerSpeed;
	static int VirtualTimerStopCounter;
};

} // namespace os
} // namespace engine
