#pragma once
// The Flash player's memory entry points. Every block the player takes comes from
// the game's SwfAlloc and goes back through SwfFree (see menufx/player_hooks.h);
// a block from one pair must never be released through the other (or through the
// C heap directly). The player always passes hint 0.
#include <cstddef>

namespace swf
{
enum MemHint
{
	MEMHINT_DEFAULT = 0
};
} // namespace swf

// The game's hooks (defined by the menu layer). SwfAlloc answers null when memory
// is exhausted; SwfFree ignores null.
void* SwfAlloc(size_t size, swf::MemHint hint);
void* SwfAlloc(size_t size, swf::MemHint hint, const char* file, int line);
void SwfFree(void* block);

// A new block of newSize bytes holding the first min(newSize, oldSize) bytes of
// block, which is freed; never grows in place. Null block: a plain SwfAlloc. On
// failure answers null and leaves block untouched.
void* SwfRealloc(void* block, size_t newSize, size_t oldSize, swf::MemHint hint);
void* SwfRealloc(void* block, size_t newSize, size_t oldSize, swf::MemHint hint, const char* file, int line);

void* operator new(size_t size, swf::MemHint hint) noexcept;
void* operator new[](size_t size, swf::MemHint hint) noexcept;
void* operator new(size_t size, swf::MemHint hint, const char* file, int line) noexcept;
void* operator new[](size_t size, swf::MemHint hint, const char* file, int line) noexcept;
void operator delete(void* block, swf::MemHint hint) noexcept;
void operator delete[](void* block, swf::MemHint hint) noexcept;
void operator delete(void* block, swf::MemHint hint, const char* file, int line) noexcept;
void operator delete[](void* block, swf::MemHint hint, const char* file, int line) noexcept;

// Class-level operators: every new of the class goes through SwfAlloc and every
// delete through SwfFree, so the pair always matches.
#define SWF_ALLOCATION_OPERATORS                                                                                       \
	static void* operator new(size_t size) noexcept { return ::SwfAlloc(size, ::swf::MEMHINT_DEFAULT); }               \
	static void* operator new[](size_t size) noexcept { return ::SwfAlloc(size, ::swf::MEMHINT_DEFAULT); }             \
	static void* operator new(size_t size, ::swf::MemHint hint) noexcept { return ::SwfAlloc(size, hint); }            \
	static void* operator new(size_t, void* where) noexcept { return where; }                                          \
	static void operator delete(void* block) noexcept { ::SwfFree(block); }                                            \
	static void operator delete[](void* block) noexcept { ::SwfFree(block); }                                          \
	static void operator delete(void* block, ::swf::MemHint) noexcept { ::SwfFree(block); }                            \
	static void operator delete(void*, void*) noexcept {}
