#pragma once
// The per-frame scratch heap: one pre-allocated block served by a bump allocator.
// Blocks are normally released in reverse order; an inner block released early
// stays a hole until everything above it is gone. Requests that do not fit go to
// the general allocator and are recognised by their address on release. Every
// block is aligned for any type (alignof(std::max_align_t)). Application thread
// only; a block must be released through the heap that handed it out.
#include "ILogger.h"

#include <cstddef>
#include <cstdint>

namespace engine
{

class CProcessBufferHeap
{
public:
	explicit CProcessBufferHeap(int defaultSize = 0);
	~CProcessBufferHeap();

	CProcessBufferHeap(const CProcessBufferHeap&) = delete;
	CProcessBufferHeap& operator=(const CProcessBufferHeap&) = delete;

	// 0 done, 1 refused because blocks are in use, 2 storage could not be allocated.
	// A size of 0 or below leaves the heap without storage.
	int setSize(int bytes);

	// At least bytes bytes, aligned to alignof(std::max_align_t).
	void* alloc(size_t bytes);
	void release(void* p);

	// One line per block in use; answers the number of such blocks.
	int dump(ILogger* logger, ELOG_LEVEL level) const;

private:
	bool owns(const void* p) const;
	void freeStorage();

	void* Storage; // the allocation that holds the sentinel word and Begin..End
	int32_t* Begin;
	int32_t* End;
	int32_t* Top;
	int DefaultSize;
};

// The process's heap.
int setProcessBufferHeapSize(int bytes);
void* allocProcessBuffer(size_t bytes);
void releaseProcessBuffer(void* p);
int dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL level);

} // namespace engine
