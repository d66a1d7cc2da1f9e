/*
 * Checks how the engine's array grows, shrinks, copies, sorts and survives failed allocations, by
 * watching capacities, values and the number of live elements. Tracked counts its instances in a
 * static that the fixture zeroes before each test and expects to be zero afterwards, so a missed
 * or doubled destructor fails the test that caused it. The arrays are locals of the test bodies
 * and are gone by the time of that check. The allocation test also swaps the engine's global
 * allocation pair through ScopedCountingHeap, which puts the default pair back when its scope
 * ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CountingHeap.h"
#include "core/array.h"
#include "core/string.h"

using engine::core::array;

namespace
{

//! Element that counts live instances and remembers its value.
struct Tracked
{
	static int alive;
	int value;
	// The default argument makes the type default-constructible, so slots created by set_used hold
	// value 0.
	Tracked(int v = 0) : value(v) { ++alive; }
	Tracked(const Tracked& o) : value(o.value) { ++alive; }
	// Assignment replaces the value of an object that is already alive, so the count stays as it
	// is. An array that assigned into raw storage would end with a negative count.
	Tracked& operator=(const Tracked& o)
	{
		value = o.value;
		return *this;
	}
	~Tracked() { --alive; }
	bool operator<(const Tracked& o) const { return value < o.value; }
	bool operator==(const Tracked& o) const { return value == o.value; }
};
int Tracked::alive = 0;

//! Appends Tracked(0) .. Tracked(n - 1).
void pushTracked(array<Tracked>& a, int n)
{
	for (int i = 0; i < n; ++i)
		a.push_back(Tracked(i));
}

class ArrayTest : public ::testing::Test
{
protected:
	void SetUp() override { Tracked::alive = 0; }
	void TearDown() override { EXPECT_EQ(0, Tracked::alive); }
};

TEST_F(ArrayTest, CapacityGrowsToTwiceCountPlusOne)
{
	array<Tracked> a;
	std::vector<unsigned> capacities;
	for (int i = 0; i < 16; ++i) {
		a.push_back(Tracked(i));
		// Records a capacity only when it changes, so the vector lists the growth steps alone.
		if (capacities.empty() || capacities.back() != a.allocated_size())
			capacities.push_back(a.allocated_size());
	}
	// A full array of n elements grows to 2 * n + 1: 0 gives 1, 1 gives 3, 3 gives 7, and the 16th
	// append finds 15 full and gives 31.
	EXPECT_EQ((std::vector<unsigned>{1, 3, 7, 15, 31}), capacities);
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(i, a[i].value);
	// Growth must destroy the old copies after moving elements to a new block; otherwise more than
	// 16 would be alive.
	EXPECT_EQ(16, Tracked::alive);
}

TEST_F(ArrayTest, EightAppendsLeaveCapacityFifteen)
{
	array<int> a;
	for (int i = 0; i < 8; ++i)
		a.push_back(i);
	EXPECT_EQ(15u, a.allocated_size());
	EXPECT_EQ(8u, a.size());
}

TEST_F(ArrayTest, PushBackOfOwnElementOnFullArrayCopiesTheOldValue)
{
	array<engine::core::stringc> a;
	a.push_back("first element that lives on the heap");
	a.push_back("second");
	a.push_back("third");
	// Three elements fill capacity 3, so the next append has to reallocate while its argument
	// still refers to an element in the old block.
	ASSERT_EQ(a.size(), a.allocated_size());
	a.push_back(a[0]);
	ASSERT_EQ(4u, a.size());
	EXPECT_TRUE(a[3] == "first element that lives on the heap");
	EXPECT_TRUE(a[0] == "first element that lives on the heap");
}

TEST_F(ArrayTest, ReallocateShrinkDestroysTheRest)
{
	array<Tracked> a;
	pushTracked(a, 5);
	// Capacity was 7 with five elements. Shrinking below the count keeps elements 0 and 1 and
	// destroys the other three.
	a.reallocate(2);
	EXPECT_EQ(2u, a.size());
	EXPECT_EQ(2u, a.allocated_size());
	EXPECT_EQ(2, Tracked::alive);
	EXPECT_EQ(0, a[0].value);
	EXPECT_EQ(1, a[1].value);
}

TEST_F(ArrayTest, SetUsedOnlyGrows)
{
	array<int> a;
	a.set_used(10);
	EXPECT_EQ(10u, a.allocated_size());
	EXPECT_EQ(10u, a.size());
	a.set_used(3);
	EXPECT_EQ(10u, a.allocated_size());
	EXPECT_EQ(3u, a.size());
}

TEST_F(ArrayTest, SetUsedMakesNewSlotsLiveAndDestroysCutOnes)
{
	// Plain elements start at zero, also in storage that held other values.
	array<int> plain;
	for (int i = 1; i <= 6; ++i)
		plain.push_back(i);
	// Slots 2 to 5 still hold 3 to 6 in memory after this cut, so growing to 9 has to zero them
	// rather than just raise the count.
	plain.set_used(2);
	plain.set_used(9);
	const int expected[9] = {1, 2, 0, 0, 0, 0, 0, 0, 0};
	for (unsigned int i = 0; i < 9; ++i)
		EXPECT_EQ(expected[i], plain[i]) << i;

	// Objects: every slot below the count is alive, slots cut off are gone.
	array<Tracked> objects;
	pushTracked(objects, 3);
	// The four added slots are default-constructed, which takes the live count from 3 to 7.
	objects.set_used(7);
	EXPECT_EQ(7, Tracked::alive);
	EXPECT_EQ(2, objects[2].value);
	EXPECT_EQ(0, objects[6].value);
	objects.set_used(2);
	EXPECT_EQ(2, Tracked::alive);
	EXPECT_EQ(7u, objects.allocated_size());

	// Strings past the inline buffer in slots made by set_used can be assigned
	// and are released with the array (the sanitizer build's leak check).
	array<engine::core::stringc> texts;
	texts.set_used(3);
	for (unsigned int i = 0; i < 3; ++i) {
		// A new slot must be a constructed empty string, because the assignment below works on the
		// object already there.
		EXPECT_EQ(0u, texts[i].size());
		texts[i] = "a text well past the inline buffer";
	}
	texts.set_used(1);
	EXPECT_STREQ("a text well past the inline buffer", texts[0].c_str());
}

TEST_F(ArrayTest, PlainElementsGrowThroughEitherAllocatorAndSurviveAFailure)
{
	// Plain elements move as bytes: resized by the C library under the
	// default pair, copied into new blocks under the game's pair. Either way
	// the elements stay, growth allocates a logarithmic number of times, and
	// an allocation that fails leaves the array as it was.
	for (bool gamePair : {false, true}) {
		SCOPED_TRACE(gamePair ? "game's allocation pair" : "default pair");
		array<int> a;
		{
			// Resets the counters and installs the counting pair; the checks after this block run
			// with the default pair restored.
			ScopedCountingHeap heap;
			// Takes the guard's pair out again, so this round grows under the default one.
			if (!gamePair)
				engine::setAllocationFunctions(nullptr, nullptr);
			for (int i = 0; i < 70000; ++i)
				a.push_back(i * 3);
			if (gamePair) {
				// The nth capacity is 2^n - 1: the 16th, 65535, is too small for 70000 elements,
				// and the 17th is 131071.
				EXPECT_EQ(17, CountingHeap::allocs); // capacities 1, 3, 7 ... 131071
			}

			CountingHeap::fail = true;
			// Installed in both rounds, so that the requests below reach an allocator that fails.
			engine::setAllocationFunctions(CountingHeap::alloc, CountingHeap::release);
			a.reallocate(200000);
			EXPECT_EQ(131071u, a.allocated_size());
			// One more than the capacity, so set_used has to allocate. When that fails, the count
			// stays at 70000.
			a.set_used(131072);
			EXPECT_EQ(70000u, a.size());
			CountingHeap::fail = false;
		}
		for (int i = 0; i < 70000; ++i)
			ASSERT_EQ(i * 3, a[static_cast<unsigned int>(i)]);
		a.reallocate(10);
		EXPECT_EQ(10u, a.size());
		EXPECT_EQ(27, a[9]);
	}
}

TEST_F(ArrayTest, GranularityRoundsCapacityUp)
{
	array<int> a;
	a.setGranularity(4);
	a.reallocate(5);
	// 5 is rounded up to the next multiple of 4; the request for 8 below is already a multiple and
	// stays.
	EXPECT_EQ(8u, a.allocated_size());
	a.reallocate(8);
	EXPECT_EQ(8u, a.allocated_size());
	a.push_back(1); // fits: no growth
	EXPECT_EQ(8u, a.allocated_size());
	array<int> b;
	b.setGranularity(4);
	b.push_back(1);
	// The first growth asks for 0 * 2 + 1 = 1, which rounds up to 4.
	EXPECT_EQ(4u, b.allocated_size());
	for (int i = 0; i < 4; ++i)
		b.push_back(i); // growth to 4 * 2 + 1 = 9 rounds to 12
	EXPECT_EQ(12u, b.allocated_size());
}

TEST_F(ArrayTest, EraseShiftsDownAndKeepsCapacity)
{
	array<Tracked> a;
	pushTracked(a, 4);
	// Elements 2 and 3 move down one place and the slot left over at the end is destroyed, leaving
	// three alive.
	a.erase(1);
	ASSERT_EQ(3u, a.size());
	EXPECT_EQ(0, a[0].value);
	EXPECT_EQ(2, a[1].value);
	EXPECT_EQ(3, a.getLast().value);
	EXPECT_EQ(3, Tracked::alive);

	array<Tracked> one;
	one.push_back(Tracked(9));
	one.erase(0);
	EXPECT_TRUE(one.empty());
	EXPECT_EQ(1u, one.allocated_size());
}

TEST_F(ArrayTest, CopyAndAssignmentCarryCapacityFlagsAndElements)
{
	array<Tracked> a;
	a.setGranularity(2);
	for (int i = 3; i > 0; --i)
		a.push_back(Tracked(i));
	array<Tracked> b(a);
	// The third append took the capacity from 2 to 2 * 2 + 1 = 5, rounded to 6. The copy takes
	// over that capacity, not just the room for three elements.
	EXPECT_EQ(a.allocated_size(), b.allocated_size());
	EXPECT_EQ(3u, b.size());
	EXPECT_EQ(2, b.getGranularity());
	EXPECT_FALSE(b.isSorted());
	b[0].value = 42;
	EXPECT_EQ(3, a[0].value);

	array<Tracked> c;
	// Gives the target an element of its own, which the assignment has to destroy for the final
	// count to reach zero.
	c.push_back(Tracked(7));
	c = a;
	EXPECT_EQ(3u, c.size());
	const array<Tracked>& alias = c;
	c = alias; // self-assignment keeps the elements
	EXPECT_EQ(3u, c.size());
	EXPECT_EQ(1, c[2].value);
}

TEST_F(ArrayTest, ClearFreesAndMarksSorted)
{
	array<Tracked> a;
	a.push_back(Tracked(2));
	a.push_back(Tracked(1));
	EXPECT_FALSE(a.isSorted());
	a.clear();
	EXPECT_EQ(0u, a.size());
	EXPECT_EQ(0u, a.allocated_size());
	// The appends had lowered the flag; an array emptied by clear counts as sorted again.
	EXPECT_TRUE(a.isSorted());
}

TEST_F(ArrayTest, SortAndSearch)
{
	array<int> a;
	const int values[] = {9, 3, 7, 1, 8, 2, 2, 6};
	for (int v : values)
		a.push_back(v);
	EXPECT_EQ(2, a.linear_search(7));
	EXPECT_EQ(-1, a.linear_search(5));
	// Unlike linear_search, binary_search sorts the array first, even when the value turns out to
	// be absent.
	EXPECT_EQ(-1, a.binary_search(5));
	EXPECT_TRUE(a.isSorted());
	for (unsigned i = 1; i < a.size(); ++i)
		EXPECT_LE(a[i - 1], a[i]);
	const int found = a.binary_search(7);
	ASSERT_GE(found, 0);
	EXPECT_EQ(7, a[found]);
	const int two = a.binary_search(2);
	// The value 2 occurs twice and either index is a valid answer, so only the element found is
	// checked.
	ASSERT_GE(two, 0);
	EXPECT_EQ(2, a[two]);
	EXPECT_EQ(0, a.binary_search(1));
	EXPECT_EQ(7, a.binary_search(9));

	array<int> empty;
	EXPECT_EQ(-1, empty.binary_search(1));
}

TEST_F(ArrayTest, SortOfOneElementLeavesFlagAsItWas)
{
	array<int> a;
	a.push_back(1);
	a.sort();
	// push_back cleared the flag, and sort leaves it cleared when there is nothing to reorder.
	EXPECT_FALSE(a.isSorted());
}

TEST_F(ArrayTest, BinarySearchOfPointersSortsByAddress)
{
	int storage[6];
	array<int*> a;
	const int order[] = {4, 0, 5, 2, 1, 3};
	for (int i : order)
		a.push_back(&storage[i]);
	const int index = a.binary_search(&storage[2]);
	// Once sorted by address, an element's index equals its position in storage.
	EXPECT_EQ(2, index);
	for (unsigned i = 0; i < a.size(); ++i)
		EXPECT_EQ(&storage[i], a[i]);
}

TEST_F(ArrayTest, HeapSortMatchesStdSortOnManyInputs)
{
	unsigned seed = 12345;
	for (int round = 0; round < 50; ++round) {
		array<int> a;
		std::vector<int> expected;
		const int n = round % 17;
		for (int i = 0; i < n; ++i) {
			// A fixed seed makes each run use the same inputs. Values 0 to 9 bring in duplicates,
			// and the lengths run from 0 to 16, so empty and one-element arrays are covered too.
			seed = seed * 1103515245u + 12345u;
			const int v = static_cast<int>((seed >> 16) % 10);
			a.push_back(v);
			expected.push_back(v);
		}
		a.sort();
		std::sort(expected.begin(), expected.end());
		for (int i = 0; i < n; ++i)
			EXPECT_EQ(expected[i], a[i]);
	}
}

} // namespace
