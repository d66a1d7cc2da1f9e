#include "os/CProcessBufferHeap.h"

#include "engineMemory.h"
#include "os/Printer.h"

#include <cstdio>

namespace engine
{

CProcessBufferHeap::CProcessBufferHeap(int defaultSize)
	: Begin(nullptr), End(nullptr), Top(nullptr), DefaultSize(defaultSize)
{
}

CProcessBufferHeap::~CProcessBufferHeap()
{
	if (setSize(0) == 1) {
		os::Printer::log("Destroying process buffer heap with allocated blocks:", ELL_ERROR);
		dump(os::Printer::Logger, ELL_ERROR);
		freeStorage();
	}
}

void CProcessBufferHeap::freeStorage()
{
	if (Begin)
		engineFree(Begin - 1); // the sentinel word sits in front of Begin
	Begin = End = Top = nullptr;
}

int CProcessBufferHeap::setSize(int bytes)
{
	const unsigned words = (static_cast<unsigned>(bytes) + 3u) / 4u;
	if (Begin) {
		if (words == static_cast<size_t>(End - Begin))
			return 0;
		if (Top > Begin)
			return 1;
		freeStorage();
	}
	if (words == 0)
		return 0;
	int32_t* storage = static_cast<int32_t*>(engineAlloc((static_cast<size_t>(words) + 1) * sizeof(int32_t), EMH_DEFAULT));
	if (!storage)
		return 2;
	storage[0] = 0; // reads as a block in use below the first block, so nothing merges past Begin
	Begin = Top = storage + 1;
	End = Begin + words;
	return 0;
}

bool CProcessBufferHeap::owns(const void* p) const
{
	const uintptr_t a = reinterpret_cast<uintptr_t>(p);
	return Begin && a >= reinterpret_cast<uintptr_t>(Begin) && a < reinterpret_cast<uintptr_t>(End);
}

void* CProcessBufferHeap::alloc(size_t bytes)
{
	if (!Begin)
		setSize(DefaultSize);
	const size_t freeWords = Begin ? static_cast<size_t>(End - Top) : 0;
	// Compare before computing the block length so that a huge request cannot wrap.
	if (bytes > freeWords * sizeof(int32_t) || (bytes + 3) / 4 + 2 > freeWords)
		return engineAlloc(bytes, EMH_DEFAULT);
	const int32_t n = static_cast<int32_t>((bytes + 3) / 4 + 2);
	int32_t* header = Top;
	header[0] = n;
	Top += n;
	Top[-1] = n;
	return header + 1;
}

void CProcessBufferHeap::release(void* p)
{
	if (!owns(p)) {
		engineFree(p);
		return;
	}
	int32_t* header = static_cast<int32_t*>(p) - 1;
	const int32_t n = header[0];
	header[0] = -n;
	header[n - 1] = -n;

	if (Top[-1] < 0) {
		// The highest block: pop it, then the free block below it, if any
		// (free blocks are already merged, so there is at most one).
		Top -= n;
		if (Top[-1] < 0)
			Top += Top[-1];
		return;
	}

	// An inner block becomes a hole, merged with free neighbours.
	int32_t* start = header;
	int32_t length = -n;
	if (start[-1] < 0) {
		const int32_t below = start[-1];
		start += below;
		length += below;
		start[0] = length;
		start[-length - 1] = length;
	}
	int32_t* above = start - length;
	if (above[0] < 0) {
		length += above[0];
		start[0] = length;
		start[-length - 1] = length;
	}
}

int CProcessBufferHeap::dump(ILogger* logger, ELOG_LEVEL level) const
{
	int count = 0;
	for (const int32_t* block = Begin; block && block < Top;) {
		const int32_t n = block[0];
		if (n > 0) {
			++count;
			if (logger) {
				char line[1024];
				std::snprintf(line, sizeof(line), "0x%08llx: %8d",
							  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(block + 1)),
							  (n - 2) * 4);
				logger->log(line, level);
			}
			block += n;
		} else {
			block -= n;
		}
	}
	return count;
}

namespace
{
CProcessBufferHeap s_processBufferHeap(0);
} // namespace

int setProcessBufferHeapSize(int bytes)
{
	return s_processBufferHeap.setSize(bytes);
}

void* allocProcessBuffer(size_t bytes)
{
	return s_processBufferHeap.alloc(bytes);
}

void releaseProcessBuffer(void* p)
{
	s_processBufferHeap.release(p);
}

int dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL level)
{
	return s_processBufferHeap.dump(logger, level);
}

} // namespace engine
