#pragma once
// An allocation pair for the engine that counts its calls and can be told to
// fail, for tests of allocation behaviour. Install it with
// engine::setAllocationFunctions(CountingHeap::alloc, CountingHeap::release).

#include <cstdlib>
#include <vector>

#include "engineMemory.h"

struct CountingHeap
{
	static inline int allocs = 0;
	static inline int frees = 0;
	static inline std::vector<engine::MemHint> hints;
	static inline bool fail = false;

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

//! Installs the counting pair (reset) for the life of the object.
struct ScopedCountingHeap
{
	ScopedCountingHeap()
	{
		CountingHeap::reset();
		engine::setAllocationFunctions(CountingHeap::alloc, CountingHeap::release);
	}
	~ScopedCountingHeap() { engine::setAllocationFunctions(nullptr, nullptr); }
};
