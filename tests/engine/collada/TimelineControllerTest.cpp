/*
 * Feeds absolute millisecond times to a timeline controller and checks the position it returns
 * inside a clip or an explicit range. The fixture builds a two-clip image in memory, hands it to
 * the controller with a counting callback, and passes lists of times through run(). The first
 * update, and the first one after a jump, only sets the reference time; later updates advance by
 * the difference. TearDown drops the controller before the image and counter members are
 * destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AnimationTestSupport.h"
#include "collada/CTimelineController.h"
#include "res/File.h"

using namespace engine;
using namespace engine::collada;

namespace
{

// A clip table in an image: "run" 0 .. 1000 ms and "Walk" 2000 .. 2500 ms.
struct ClipImage
{
	animtest::ImageBuilder b;
	res::File file;
	const SLibraryAnimationClips* clips = nullptr;

	ClipImage()
	{
		// The names go in first, because the table entries store the positions returned here.
		const uint32_t run = b.text("run");
		const uint32_t walk = b.text("Walk");
		const uint32_t table = b.here();
		b.u32(run), b.u32(0), b.u32(1000);
		b.u32(walk), b.u32(2000), b.u32(2500);
		const uint32_t library = b.here();
		b.u32(2), b.u32(table);
		b.root(library);
		// The bytes must be complete by now; b is declared before file, so it also outlives it.
		file = res::File(b.Bytes.data(), uint32_t(b.Bytes.size()));
		clips = file.root<SLibraryAnimationClips>();
	}
};

struct Counter
{
	int calls = 0;
	static void count(scene::ITimelineController*, void* data) { ++static_cast<Counter*>(data)->calls; }
};

struct Timeline : ::testing::Test
{
	ClipImage image;
	CTimelineController* c = new CTimelineController();
	Counter counter;

	void SetUp() override
	{
		ASSERT_TRUE(image.file.isLoaded());
		c->setAnimationClips(&image.file, image.clips);
		c->setCallback(&Counter::count, &counter);
	}
	void TearDown() override { c->drop(); }

	std::vector<int> run(std::initializer_list<int> times)
	{
		std::vector<int> out;
		for (int t : times)
			out.push_back(c->update(t));
		return out;
	}
};

} // namespace

TEST_F(Timeline, LoopingClipWrapsAndCallsBackOnEachWrap)
{
	c->setLoop(true);
	// 600 + 700 = 1300 passes the end at 1000 and wraps to 300, which is one callback.
	EXPECT_EQ((std::vector<int>{0, 600, 300}), run({0, 600, 1300}));
	EXPECT_EQ(1, counter.calls);
	// 300 + 500 = 800, then 800 + 300 = 1100 wraps to 100 with the second callback.
	EXPECT_EQ((std::vector<int>{800, 100}), run({1800, 2100}));
	EXPECT_EQ(2, counter.calls);
}

TEST_F(Timeline, ClipWithoutLoopStopsAtItsEndAndCallsBackOnce)
{
	// The position stays at 1000 once reached, and the further update at 1500 does not call back
	// again.
	EXPECT_EQ((std::vector<int>{0, 600, 1000, 1000}), run({0, 600, 1300, 1500}));
	EXPECT_EQ(1, counter.calls);
	c->jumpTo(0);
	// 2000 is only the new reference after the jump, so 2500 gives 500.
	EXPECT_EQ((std::vector<int>{0, 500}), run({2000, 2500}));
	EXPECT_EQ(1, counter.calls);
}

TEST_F(Timeline, ScaleSpeedsUpTime)
{
	c->setScale(2.0f);
	EXPECT_EQ((std::vector<int>{0, 500}), run({0, 250}));
}

TEST_F(Timeline, FirstUpdateAfterJumpKeepsTheTime)
{
	run({0, 100});
	c->jumpTo(400);
	EXPECT_EQ(400, c->update(9000));
	EXPECT_EQ(450, c->update(9050));
}

TEST_F(Timeline, ClipsAreFoundByNameInAnyCase)
{
	EXPECT_EQ(2, c->getClipCount());
	EXPECT_EQ(0, c->getClipIndex("RUN"));
	EXPECT_EQ(1, c->getClipIndex("walk"));
	EXPECT_EQ(-1, c->getClipIndex("walking"));
	// An unknown name returns -1 and leaves clip 0 current.
	EXPECT_EQ(-1, c->setClip("swim"));
	EXPECT_EQ(0, c->getCurrentClipIndex());
	EXPECT_EQ(1, c->setClip("WALK"));
	EXPECT_EQ(2000, c->getCurrentTime());
	EXPECT_EQ(500, c->getCurrentClipLength());
	EXPECT_STREQ("Walk", c->getClipName(1));
	// A clip table ignores explicit ranges but jumps to its range start.
	c->update(0);
	// Moves the time on to 2100, so that the return to 2000 below is visible.
	c->update(100);
	c->setRange(5, 10);
	EXPECT_EQ(2000, c->getRangeStart());
	EXPECT_EQ(2000, c->getCurrentTime());
}

TEST(TimelineRange, WithoutClipsTheRangeIsExplicit)
{
	CTimelineController* c = new CTimelineController();
	c->setAnimationClips(nullptr, nullptr);
	EXPECT_EQ(0, c->getRangeStart());
	EXPECT_EQ(1, c->getRangeEnd());
	c->setRange(200, 700);
	c->setLoop(true);
	// setRange placed the time at 200, and 10000 only becomes the reference.
	EXPECT_EQ(200, c->update(10000));
	EXPECT_EQ(600, c->update(10400));
	EXPECT_EQ(300, c->update(10600)); // 800 wraps to 200 + 100
	// The clip accessors answer the range when there is no table.
	EXPECT_EQ(0, c->getClipCount());
	EXPECT_EQ(200, c->getCurrentClipStart());
	EXPECT_EQ(700, c->getCurrentClipEnd());
	// A zero-length range has nothing to wrap into.
	c->setRange(300, 300);
	c->update(0);
	EXPECT_EQ(300, c->update(50));
	c->drop();
}
