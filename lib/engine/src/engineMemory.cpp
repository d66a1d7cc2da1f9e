#include "engineMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace engine
{
namespace
{

void* defaultAlloc(size_t size, MemHint) { return std::malloc(size); }

void defaultFree(void* ptr) { std::free(ptr); }

constexpr size_t kReallocInPlaceBytes = 1024;

AllocFunction s_alloc = defaultAlloc;
FreeFunction s_free = defaultFree;

// Each block starts with the release function of the allocator that made it, so a
// block still pairs with its allocator after the game swaps the functions.
// The header keeps the payload at malloc's alignment.
union BlockHeader
{
	FreeFunction release;
	std::max_align_t align;
};

} // end anonymous namespace

void setAllocationFunctions(AllocFunction alloc, FreeFunction release)
{
	if (alloc && release) {
		s_alloc = alloc;
		s_free = release;
	} else {
		s_alloc = defaultAlloc;
		s_free = defaultFree;
	}
}

AllocFunction getAllocFunction() { return s_alloc; }

FreeFunction getFreeFunction() { return s_free; }

void* engineAlloc(size_t size, MemHint hint)
{
	if (size > static_cast<size_t>(-1) - sizeof(BlockHeader))
		return nullptr;
	void* block = s_alloc(size + sizeof(BlockHeader), hint);
	if (!block)
		return nullptr;
	BlockHeader* header = static_cast<BlockHeader*>(block);
	header->release = s_free;
	return header + 1;
}

void engineFree(void* ptr)
{
	if (!ptr)
		return;
	BlockHeader* header = static_cast<BlockHeader*>(ptr) - 1;
	header->release(header);
}

void* engineRealloc(void* ptr, size_t oldSize, size_t size, MemHint hint)
{
	if (!ptr)
		return engineAlloc(size, hint);
	if (size > static_cast<size_t>(-1) - sizeof(BlockHeader))
		return nullptr;
	BlockHeader* header = static_cast<BlockHeader*>(ptr) - 1;
	// Large blocks can often grow in place; small ones are cheaper to move, since
	// the C library serves small allocations and frees from per-thread caches
	// that its realloc does not use.
	if (size >= kReallocInPlaceBytes && header->release == defaultFree && s_alloc == defaultAlloc) {
		BlockHeader* moved = static_cast<BlockHeader*>(std::realloc(header, size + sizeof(BlockHeader)));
		return moved ? moved + 1 : nullptr;
	}
	void* fresh = engineAlloc(size, hint);
	if (!fresh)
		return nullptr;
	std::memcpy(fresh, ptr, oldSize < size ? oldSize : size);
	engineFree(ptr);
	return fresh;
}

} // end namespace engine

void* operator new(size_t size, engine::MemHint hint) noexcept { return engine::engineAlloc(size, hint); }

void* operator new[](size_t size, engine::MemHint hint) noexcept { return engine::engineAlloc(size, hint); }

void operator delete(void* ptr, engine::MemHint) noexcept { engine::engineFree(ptr); }

void operator delete[](void* ptr, engine::MemHint) noexcept { engine::engineFree(ptr); }
