#include "os/CProcessBufferHeap.h"

#include "engineMemory.h"
#include "os/Printer.h"

#include <cstdio>

namespace engine
{

namespace
{

// Blocks are measured in 32-bit words and start on multiples of kUnit words,
// so that every payload is aligned for any type. A block is a header unit
// (its length in words, then the bytes asked for), the payload, and a footer
// word (the length again) in its last word. Free blocks hold negated lengths.
const size_t kAlign = alignof(std::max_align_t);
const int32_t kUnit = static_cast<int32_t>(kAlign / sizeof(int32_t));
static_assert(kUnit >= 2, "the header unit holds the length and the size asked for");

// Words of a block for a payload of payloadWords, rounded up to whole units.
size_t blockWords(size_t payloadWords)
{
	const size_t words = static_cast<size_t>(kUnit) + payloadWords + 1;
	return (words + kUnit - 1) / kUnit * kUnit;
}

} // namespace

CProcessBufferHeap::CProcessBufferHeap(int defaultSize)
    : Storage(nullptr), Begin(nullptr), End(nullptr), Top(nullptr), DefaultSize(defaultSize)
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
	engineFree(Storage);
	Storage = nullptr;
	Begin = End = Top = nullptr;
}

int CProcessBufferHeap::setSize(int bytes)
{
	// A negative size means no storage, never a huge one.
	const size_t words = bytes > 0 ? (static_cast<size_t>(bytes) + 3u) / 4u : 0;
	if (Begin) {
		if (words == static_cast<size_t>(End - Begin))
			return 0;
		if (Top > Begin)
			return 1;
		freeStorage();
	}
	if (words == 0)
		return 0;
	// Room for the sentinel word in front of an aligned Begin.
	Storage = engineAlloc((words + 2 * static_cast<size_t>(kUnit)) * sizeof(int32_t), EMH_DEFAULT);
	if (!Storage)
		return 2;
	const uintptr_t first = reinterpret_cast<uintptr_t>(Storage) + sizeof(int32_t);
	Begin = Top = reinterpret_cast<int32_t*>((first + kAlign - 1) / kAlign * kAlign);
	End = Begin + words;
	Begin[-1] = 0; // reads as a block in use below the first block, so nothing merges past Begin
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
	if (bytes > freeWords * sizeof(int32_t) || blockWords((bytes + 3) / 4) > freeWords)
		return engineAlloc(bytes, EMH_DEFAULT);
	const int32_t n = static_cast<int32_t>(blockWords((bytes + 3) / 4));
	int32_t* header = Top;
	header[0] = n;
	header[1] = static_cast<int32_t>(bytes);
	Top += n;
	Top[-1] = n;
	return header + kUnit;
}

void CProcessBufferHeap::release(void* p)
{
	if (!owns(p)) {
		engineFree(p);
		return;
	}
	int32_t* header = static_cast<int32_t*>(p) - kUnit;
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
				              static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(block + kUnit)), block[1]);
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

int setProcessBufferHeapSize(int bytes) { return s_processBufferHeap.setSize(bytes); }

void* allocProcessBuffer(size_t bytes) { return s_processBufferHeap.alloc(bytes); }

void releaseProcessBuffer(void* p) { s_processBufferHeap.release(p); }

int dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL level) { return s_processBufferHeap.dump(logger, level); }

} // namespace engine
