/*
 * Checks the engine's memory layer against a counting allocator: blocks come from the function
 * pair installed at that moment and go back to the pair that made them, even after a swap. The
 * counts in CountingHeap and EngineObject::alive are shared static state, and the installed pair
 * is global too. The fixture therefore clears the heap's counts before a test and puts the default
 * pair back after it. Tests that count install the CountingHeap pair first, then allocate, release
 * and compare the totals.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "CountingHeap.h"
#include "engineMemory.h"

namespace
{

// The constructor and destructor move alive up and down, so a test can tell whether an object was
// really built and destroyed, apart from whether its memory was taken and released.
struct EngineObject
{
	ENGINE_ALLOCATION_OPERATORS
	explicit EngineObject(int v) : value(v) { ++alive; }
	virtual ~EngineObject() { --alive; }
	int value;
	static int alive;
};
int EngineObject::alive = 0;

struct DerivedObject : EngineObject
{
	DerivedObject() : EngineObject(7) {}
	double extra[4] = {};
};

class EngineMemoryTest : public ::testing::Test
{
protected:
	void SetUp() override { CountingHeap::reset(); }
	// Null functions bring back the default pair; without this, the counting pair would stay
	// installed for whichever test runs next.
	void TearDown() override { engine::setAllocationFunctions(nullptr, nullptr); }
};

TEST_F(EngineMemoryTest, HintedNewGoesThroughInstalledFunctionAndPairsWithDelete)
{
	engine::setAllocationFunctions(CountingHeap::alloc, CountingHeap::release);
	EngineObject* plain = new EngineObject(1);
	EngineObject* hinted = new (engine::EMH_DEFAULT) EngineObject(2);
	EngineObject* derived = new (engine::EMH_DEFAULT) DerivedObject;
	EXPECT_EQ(3, CountingHeap::allocs);
	EXPECT_EQ(3, EngineObject::alive);
	delete plain;
	delete hinted;
	delete derived; // through the base pointer and virtual destructor
	EXPECT_EQ(3, CountingHeap::frees);
	EXPECT_EQ(0, EngineObject::alive);
	for (engine::MemHint h : CountingHeap::hints)
		EXPECT_EQ(engine::EMH_DEFAULT, h);
}

TEST_F(EngineMemoryTest, BlocksPairWithTheAllocatorThatMadeThemAfterASwap)
{
	// made by the default allocator, released after the game installs its own
	void* early = engine::engineAlloc(32, engine::EMH_DEFAULT);
	ASSERT_NE(nullptr, early);
	engine::setAllocationFunctions(CountingHeap::alloc, CountingHeap::release);
	void* late = engine::engineAlloc(32, engine::EMH_DEFAULT);
	// The counting pair is current here, so a release picked by the current pair instead of by the
	// block's origin would raise frees to 1.
	engine::engineFree(early);
	EXPECT_EQ(0, CountingHeap::frees);
	// and the other way round
	engine::setAllocationFunctions(nullptr, nullptr);
	engine::engineFree(late);
	EXPECT_EQ(1, CountingHeap::frees);
}

TEST_F(EngineMemoryTest, ExhaustedMemoryGivesNullAndConstructsNothing)
{
	engine::setAllocationFunctions(CountingHeap::alloc, CountingHeap::release);
	CountingHeap::fail = true;
	EXPECT_EQ(nullptr, engine::engineAlloc(16, engine::EMH_DEFAULT));
	// A new expression skips the constructor only when its operator new is declared non-throwing
	// and returns null, so alive staying at 0 checks that declaration as well.
	EngineObject* object = new (engine::EMH_DEFAULT) EngineObject(3);
	EXPECT_EQ(nullptr, object);
	EXPECT_EQ(0, EngineObject::alive);
	engine::engineFree(nullptr);
	EXPECT_EQ(0, CountingHeap::frees);
}

TEST_F(EngineMemoryTest, BlocksKeepMallocAlignment)
{
	for (size_t size : {1u, 3u, 16u, 100u}) {
		void* p = engine::engineAlloc(size, engine::EMH_DEFAULT);
		EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t));
		engine::engineFree(p);
	}
}

TEST_F(EngineMemoryTest, ReallocationKeepsTheBytesAndPairsWithTheRightRelease)
{
	// The byte at i is i * 7 modulo 256, so byte 37 holds 259 - 256 = 3. Shifted or partly copied
	// contents show up as a mismatch.
	const auto fill = [](void* p, size_t n) {
		for (size_t i = 0; i < n; ++i)
			static_cast<unsigned char*>(p)[i] = static_cast<unsigned char>(i * 7);
	};
	const auto holds = [](const void* p, size_t n) {
		for (size_t i = 0; i < n; ++i)
			if (static_cast<const unsigned char*>(p)[i] != static_cast<unsigned char>(i * 7))
				return false;
		return true;
	};

	// The default pair: grown and shrunk by the C library.
	void* p = engine::engineRealloc(nullptr, 0, 100, engine::EMH_DEFAULT);
	ASSERT_NE(nullptr, p);
	fill(p, 100);
	p = engine::engineRealloc(p, 100, 100000, engine::EMH_DEFAULT);
	ASSERT_NE(nullptr, p);
	EXPECT_TRUE(holds(p, 100));
	p = engine::engineRealloc(p, 100000, 10, engine::EMH_DEFAULT);
	EXPECT_TRUE(holds(p, 10));

	// The game's pair installed: the default block moves into a block of the
	// game's allocator and the old one goes back to the C library.
	engine::setAllocationFunctions(CountingHeap::alloc, CountingHeap::release);
	p = engine::engineRealloc(p, 10, 50, engine::EMH_DEFAULT);
	EXPECT_EQ(1, CountingHeap::allocs);
	EXPECT_EQ(0, CountingHeap::frees);
	EXPECT_TRUE(holds(p, 10));
	fill(p, 50);
	// Exhausted: null, and the block stays as it was.
	CountingHeap::fail = true;
	EXPECT_EQ(nullptr, engine::engineRealloc(p, 50, 5000, engine::EMH_DEFAULT));
	EXPECT_TRUE(holds(p, 50));
	CountingHeap::fail = false;
	// Shrinking under the installed pair also takes a new block and releases the old one. That
	// makes two allocations, one for the move to 50 bytes and one here; the failed request for
	// 5000 isn't counted.
	p = engine::engineRealloc(p, 50, 20, engine::EMH_DEFAULT);
	EXPECT_EQ(2, CountingHeap::allocs);
	EXPECT_EQ(1, CountingHeap::frees);
	EXPECT_TRUE(holds(p, 20));
	engine::engineFree(p);
	EXPECT_EQ(2, CountingHeap::frees);
}

TEST_F(EngineMemoryTest, GlobalHintedArrayFormReleasesThroughEngineFree)
{
	engine::setAllocationFunctions(CountingHeap::alloc, CountingHeap::release);
	// int has no class operators, so this reaches the global hinted form. It has no destructor
	// either, so the pointer is the start of the block and can go straight to engineFree.
	int* numbers = new (engine::EMH_DEFAULT) int[10];
	ASSERT_NE(nullptr, numbers);
	numbers[9] = 5;
	engine::engineFree(numbers);
	EXPECT_EQ(1, CountingHeap::allocs);
	EXPECT_EQ(1, CountingHeap::frees);
}

} // namespace
