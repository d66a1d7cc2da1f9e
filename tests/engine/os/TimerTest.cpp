#include "CTimer.h"
#include "os/Timer.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

namespace
{

using engine::os::Timer;

// The host's virtual clock starts at 0 and moves only when the test moves it.
// Each test leaves the clock's speed at 1 and its stops balanced.
class EngineTimerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Timer::setGameStartTime(0);
		Timer::setSpeed(1.0f);
		Timer::setTime(0);
	}

	void TearDown() override { Timer::setSpeed(1.0f); }

	osp::control::HeadlessRun Host;
};

TEST_F(EngineTimerTest, RealTimeCountsFromTheGameStart)
{
	Host.AdvanceBy(1500);
	Timer::setGameStartTime(200);
	EXPECT_EQ(1300u, Timer::getRealTime());
	// A start time ahead of the ticks wraps in 32 bits.
	Timer::setGameStartTime(1501);
	EXPECT_EQ(0xFFFFFFFFu, Timer::getRealTime());
	// Only the low 32 bits of a long run are kept.
	Timer::setGameStartTime(1500 - 0x100000005LL);
	EXPECT_EQ(5u, Timer::getRealTime());
}

TEST_F(EngineTimerTest, VirtualTimeMovesOnlyAtTicks)
{
	Host.AdvanceBy(50);
	EXPECT_EQ(0u, Timer::getTime());
	Timer::tick();
	EXPECT_EQ(50u, Timer::getTime());
	Host.AdvanceBy(7);
	EXPECT_EQ(50u, Timer::getTime());
	Timer::tick();
	EXPECT_EQ(57u, Timer::getTime());
}

TEST_F(EngineTimerTest, InitTimerRestartsTheCountAtTheCurrentTime)
{
	Timer::setTime(100);
	Host.AdvanceBy(20);
	Timer::initTimer();
	EXPECT_EQ(100u, Timer::getTime()); // the last set virtual time
	Host.AdvanceBy(20);
	Timer::tick();
	EXPECT_EQ(120u, Timer::getTime());
}

TEST_F(EngineTimerTest, SpeedScalesTheTimeFromWhereItWas)
{
	Host.AdvanceBy(100);
	Timer::tick();
	ASSERT_EQ(100u, Timer::getTime());
	Timer::setSpeed(2.0f);
	EXPECT_EQ(100u, Timer::getTime()); // the time reached is kept
	Host.AdvanceBy(40);
	Timer::tick();
	EXPECT_EQ(180u, Timer::getTime());

	Timer::setSpeed(0.5f);
	Host.AdvanceBy(41);
	Timer::tick();
	EXPECT_EQ(200u, Timer::getTime()); // 20.5 truncated
	EXPECT_EQ(0.5f, Timer::getSpeed());
}

TEST_F(EngineTimerTest, NegativeSpeedIsStoredAsZero)
{
	Timer::setSpeed(-1.0f);
	EXPECT_EQ(0.0f, Timer::getSpeed());
	const unsigned before = Timer::getTime();
	Host.AdvanceBy(500);
	Timer::tick();
	EXPECT_EQ(before, Timer::getTime());
}

TEST_F(EngineTimerTest, StopsNestAndStoppedTimeIsLost)
{
	Host.AdvanceBy(10);
	Timer::tick();
	Timer::stopTimer();
	Timer::stopTimer();
	EXPECT_TRUE(Timer::isStopped());
	Host.AdvanceBy(100);
	Timer::tick();
	EXPECT_EQ(10u, Timer::getTime());

	Timer::startTimer();
	EXPECT_TRUE(Timer::isStopped()); // one stop still open
	Host.AdvanceBy(100);
	Timer::tick();
	EXPECT_EQ(10u, Timer::getTime());

	Timer::startTimer();
	EXPECT_FALSE(Timer::isStopped());
	EXPECT_EQ(10u, Timer::getTime()); // resumes from the frozen value
	Host.AdvanceBy(5);
	Timer::tick();
	EXPECT_EQ(15u, Timer::getTime());
}

TEST_F(EngineTimerTest, StartWithoutStopCountsAsStopped)
{
	Timer::startTimer();
	EXPECT_TRUE(Timer::isStopped());
	Timer::stopTimer();
	EXPECT_FALSE(Timer::isStopped());
}

TEST_F(EngineTimerTest, TimerObjectSharesTheEngineClock)
{
	engine::CTimer* timer = new engine::CTimer();
	timer->setTime(500);
	Host.AdvanceBy(25);
	timer->tick();
	EXPECT_EQ(525u, Timer::getTime());
	EXPECT_EQ(525u, timer->getTime());
	EXPECT_EQ(Timer::getRealTime(), timer->getRealTime());
	timer->stop();
	EXPECT_TRUE(timer->isStopped());
	timer->start();
	timer->setSpeed(3.0f);
	EXPECT_EQ(3.0f, Timer::getSpeed());
	timer->drop();
}

} // namespace
