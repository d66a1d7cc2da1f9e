/*
 * Builds reallocation and the hinted forms of new and delete on SwfAlloc and SwfFree. The new
 * operators are noexcept, so a null from SwfAlloc makes the new expression yield null without
 * running the constructor; callers must test for it.
 */
#include "base/swf_memory.h"

#include <cstring>

void* SwfRealloc(void* block, size_t newSize, size_t oldSize, swf::MemHint hint)
{
	// Allocating first leaves the old block intact, and still the caller's, when this fails.
	void* fresh = SwfAlloc(newSize, hint);
	if (!fresh)
		return nullptr;
	if (block) {
		// oldSize must not exceed the block's real size, since it bounds the bytes read.
		std::memcpy(fresh, block, newSize < oldSize ? newSize : oldSize);
		SwfFree(block);
	}
	return fresh;
}

void* SwfRealloc(void* block, size_t newSize, size_t oldSize, swf::MemHint hint, const char*, int)
{
	return SwfRealloc(block, newSize, oldSize, hint);
}

void* operator new(size_t size, swf::MemHint hint) noexcept { return SwfAlloc(size, hint); }

void* operator new[](size_t size, swf::MemHint hint) noexcept { return SwfAlloc(size, hint); }

void* operator new(size_t size, swf::MemHint hint, const char* file, int line) noexcept
{
	return SwfAlloc(size, hint, file, line);
}

void* operator new[](size_t size, swf::MemHint hint, const char* file, int line) noexcept
{
	return SwfAlloc(size, hint, file, line);
}

void operator delete(void* block, swf::MemHint) noexcept { SwfFree(block); }

void operator delete[](void* block, swf::MemHint) noexcept { SwfFree(block); }

void operator delete(void* block, swf::MemHint, const char*, int) noexcept { SwfFree(block); }

void operator delete[](void* block, swf::MemHint, const char*, int) noexcept { SwfFree(block); }
