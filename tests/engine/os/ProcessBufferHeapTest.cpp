#include "os/CProcessBufferHeap.h"
#include "os/SScopedProcessBuffer.h"

#include "CapturingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <vector>

using engine::CProcessBufferHeap;

namespace
{

char* bytes(void* p) { return static_cast<char*>(p); }

// Bytes a block of the heap spans for a request: a header of one alignment
// unit, the payload in whole words and a footer word, rounded up to units.
size_t span(size_t request)
{
	const size_t unit = alignof(std::max_align_t);
	return (unit + (request + 3) / 4 * 4 + 4 + unit - 1) / unit * unit;
}

// A fresh 64 KB heap; the first block of an empty heap always starts at base().
class ProcessBufferHeapTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(0, Heap.setSize(65536));
		void* p = Heap.alloc(4);
		Base = bytes(p);
		Heap.release(p);
	}

	char* base() const { return Base; }
	int inUse() const { return Heap.dump(nullptr, engine::ELL_ERROR); }

	CProcessBufferHeap Heap;
	char* Base = nullptr;
};

TEST_F(ProcessBufferHeapTest, InnerBlockReleasedFirstIsAHoleUntilTheBlockAboveGoes)
{
	void* a = Heap.alloc(100);
	void* b = Heap.alloc(100);
	ASSERT_EQ(base(), bytes(a));
	ASSERT_EQ(bytes(a) + span(100), bytes(b));

	Heap.release(a);
	EXPECT_EQ(1, inUse());
	// The hole is not reused: the next block goes above b.
	void* c = Heap.alloc(8);
	EXPECT_EQ(bytes(b) + span(100), bytes(c));
	Heap.release(c);

	Heap.release(b); // pops b, then the free a below it
	EXPECT_EQ(0, inUse());
	EXPECT_EQ(base(), bytes(Heap.alloc(100)));
}

TEST_F(ProcessBufferHeapTest, EveryReleaseOrderOfFourBlocksEmptiesTheHeap)
{
	int order[4] = {0, 1, 2, 3};
	do {
		void* blocks[4];
		for (int i = 0; i < 4; ++i) {
			blocks[i] = Heap.alloc(static_cast<size_t>(4 * (i + 1)));
			std::memset(blocks[i], 0xA5, static_cast<size_t>(4 * (i + 1)));
		}
		for (int k = 0; k < 4; ++k) {
			Heap.release(blocks[order[k]]);
			EXPECT_EQ(3 - k, inUse()) << "order " << order[0] << order[1] << order[2] << order[3];
		}
		EXPECT_EQ(base(), bytes(Heap.alloc(0))) << "order " << order[0] << order[1] << order[2] << order[3];
		Heap.release(base());
	} while (std::next_permutation(order, order + 4));
}

TEST_F(ProcessBufferHeapTest, HolesMergeWithBothNeighbours)
{
	// Free lower and upper neighbours first, then the middle one: the three
	// become one hole, which the release of the top block pops in one go.
	void* a = Heap.alloc(40);
	void* b = Heap.alloc(40);
	void* c = Heap.alloc(40);
	void* d = Heap.alloc(40);
	void* top = Heap.alloc(40);
	Heap.release(a);
	Heap.release(c);
	Heap.release(b);
	Heap.release(d);
	EXPECT_EQ(1, inUse());
	Heap.release(top);
	EXPECT_EQ(0, inUse());
	EXPECT_EQ(base(), bytes(Heap.alloc(4)));
}

TEST_F(ProcessBufferHeapTest, ZeroBytesTakeAHeaderAndAFooter)
{
	void* p = Heap.alloc(0);
	void* q = Heap.alloc(0);
	ASSERT_NE(nullptr, p);
	EXPECT_EQ(bytes(p) + 2 * alignof(std::max_align_t), bytes(q));
	EXPECT_EQ(2, inUse());
}

TEST_F(ProcessBufferHeapTest, EveryBlockIsAlignedForAnyType)
{
	// Blocks of every small size one after the other, each holding a double
	// and a pointer at its start; the sanitizer build checks the accesses.
	std::vector<void*> blocks;
	for (size_t size = 0; size <= 40; ++size) {
		void* p = Heap.alloc(size < 16 ? 16 : size);
		EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t)) << size;
		*static_cast<double*>(p) = 1.5;
		*reinterpret_cast<void**>(bytes(p) + 8) = p;
		blocks.push_back(p);
	}
	EXPECT_EQ(41, inUse());
	for (void* p : blocks) {
		EXPECT_EQ(1.5, *static_cast<double*>(p));
		EXPECT_EQ(p, *reinterpret_cast<void**>(bytes(p) + 8));
	}
	for (size_t i = blocks.size(); i-- > 0;)
		Heap.release(blocks[i]);
	EXPECT_EQ(0, inUse());
}

TEST(ProcessBufferHeap, NegativeSizeLeavesTheHeapWithoutStorage)
{
	CProcessBufferHeap heap(0);
	EXPECT_EQ(0, heap.setSize(-1));
	EXPECT_EQ(0, heap.setSize(-2147483647 - 1));
	void* p = heap.alloc(8); // served by the fall-back: no storage was made
	ASSERT_NE(nullptr, p);
	EXPECT_EQ(0, heap.dump(nullptr, engine::ELL_ERROR));
	heap.release(p);

	ASSERT_EQ(0, heap.setSize(1024));
	EXPECT_EQ(0, heap.setSize(-5)); // empty heap: the storage goes
	p = heap.alloc(8);
	EXPECT_EQ(0, heap.dump(nullptr, engine::ELL_ERROR));
	heap.release(p);
}

TEST_F(ProcessBufferHeapTest, RequestsThatDoNotFitGoToTheGeneralAllocator)
{
	// 65536 bytes need a header and a footer more than the heap has.
	void* big = Heap.alloc(65536);
	ASSERT_NE(nullptr, big);
	std::memset(big, 0, 65536);
	EXPECT_EQ(0, inUse());
	EXPECT_EQ(base(), bytes(Heap.alloc(4))); // the heap itself is untouched
	Heap.release(base());
	Heap.release(big); // recognised by its address

	// The largest request whose block fills the heap exactly; then nothing fits.
	const size_t largest = 65536 - alignof(std::max_align_t) - 4;
	ASSERT_EQ(65536u, span(largest));
	void* full = Heap.alloc(largest);
	EXPECT_EQ(base(), bytes(full));
	void* more = Heap.alloc(0);
	EXPECT_NE(base(), bytes(more));
	EXPECT_EQ(1, inUse());
	Heap.release(more);
	Heap.release(full);
	EXPECT_EQ(0, inUse());
}

TEST(ProcessBufferHeap, WithoutStorageEveryRequestIsServedByTheFallBack)
{
	CProcessBufferHeap heap(0);
	void* p = heap.alloc(16);
	ASSERT_NE(nullptr, p);
	std::memset(p, 1, 16);
	EXPECT_EQ(0, heap.dump(nullptr, engine::ELL_ERROR));
	heap.release(p);
}

TEST(ProcessBufferHeap, DefaultSizeCreatesStorageOnFirstRequest)
{
	CProcessBufferHeap heap(64);
	void* p = heap.alloc(8);
	EXPECT_EQ(1, heap.dump(nullptr, engine::ELL_ERROR));
	heap.release(p);
}

TEST_F(ProcessBufferHeapTest, ResizingWithBlocksInUse)
{
	void* p = Heap.alloc(10);
	EXPECT_EQ(0, Heap.setSize(65536)); // same size: nothing to do
	EXPECT_EQ(1, Heap.setSize(1024));
	EXPECT_EQ(1, Heap.setSize(0));
	EXPECT_EQ(1, inUse()); // kept intact
	Heap.release(p);
	EXPECT_EQ(0, Heap.setSize(1024));
	void* q = Heap.alloc(2000); // no longer fits
	EXPECT_EQ(0, inUse());
	Heap.release(q);
	EXPECT_EQ(0, Heap.setSize(0));
}

TEST_F(ProcessBufferHeapTest, DumpWritesOneLinePerBlockInUse)
{
	void* a = Heap.alloc(100);
	void* b = Heap.alloc(6);
	void* c = Heap.alloc(3);
	Heap.release(b);

	enginetest::CapturingLogger logger;
	EXPECT_EQ(2, Heap.dump(&logger, engine::ELL_ERROR));
	ASSERT_EQ(2u, logger.Lines.size());
	char expected[64];
	std::snprintf(expected, sizeof(expected), "0x%08llx:      100",
	              static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a)));
	EXPECT_EQ(expected, logger.Lines[0].first);
	std::snprintf(expected, sizeof(expected), "0x%08llx:        3",
	              static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(c)));
	EXPECT_EQ(expected, logger.Lines[1].first);
	EXPECT_EQ(engine::ELL_ERROR, logger.Lines[1].second);
	Heap.release(c);
	Heap.release(a);
}

TEST(ProcessBufferHeap, ScopedArrayReleasesItsBlock)
{
	ASSERT_EQ(0, engine::setProcessBufferHeapSize(65536));
	{
		engine::SScopedProcessArray<float> floats(10);
		floats[9] = 1.5f;
		EXPECT_EQ(1, engine::dumpProcessBufferAllocations(nullptr, engine::ELL_ERROR));
		floats.reset(engine::allocProcessBuffer(4)); // gives back the first, holds the second
		EXPECT_EQ(1, engine::dumpProcessBufferAllocations(nullptr, engine::ELL_ERROR));
	}
	EXPECT_EQ(0, engine::dumpProcessBufferAllocations(nullptr, engine::ELL_ERROR));
	EXPECT_EQ(0, engine::setProcessBufferHeapSize(0));
}

} // namespace
