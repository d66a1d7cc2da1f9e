#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engineMemory.h"

namespace
{

struct CountingHeap
{
	static int allocs;
	static int frees;
	static std::vector<engine::MemHint> hints;
	static bool fail;

	static void* alloc(size_t size, engine::MemHint hint)
	{
		hints.push_back(hint);
		if (fail)
			return nullptr;
		++allocs;
		return std::malloc(size);
	}

	static void release(void* p)
	{
		++frees;
		std::free(p);
	}

	static void reset()
	{
		allocs = frees = 0;
		hints.clear();
		fail = false;
	}
};
int CountingHeap::allocs = 0;
int CountingHeap::frees = 0;
std::vector<engine::MemHint> CountingHeap::hints;
bool CountingHeap::fail = false;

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
	EngineObject* object = new (engine::EMH_DEFAULT) EngineObject(3);
	EXPECT_EQ(nullptr, object);
	EXPECT_EQ(0, EngineObject::alive);
	engine::engineFree(nullptr);
	EXPECT_EQ(0, CountingHeap::frees);
}

TEST_F(EngineMemoryTest, BlocksKeepMallocAlignment)
{
	for (size_t size : {1u, 3u, 16u, 100u})
	{
		void* p = engine::engineAlloc(size, engine::EMH_DEFAULT);
		EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t));
		engine::engineFree(p);
	}
}

TEST_F(EngineMemoryTest, GlobalHintedArrayFormReleasesThroughEngineFree)
{
	engine::setAllocationFunctions(CountingHeap::alloc, CountingHeap::release);
	int* numbers = new (engine::EMH_DEFAULT) int[10];
	ASSERT_NE(nullptr, numbers);
	numbers[9] = 5;
	engine::engineFree(numbers);
	EXPECT_EQ(1, CountingHeap::allocs);
	EXPECT_EQ(1, CountingHeap::frees);
}

} // namespace
