#ifndef ENGINE_MEMORY_H_INCLUDED
#define ENGINE_MEMORY_H_INCLUDED
// Every engine allocation goes through one installable pair of functions (the
// game's allocation hook), and each block remembers the release function that
// goes with it, so blocks pair with their allocator even after a swap. Blocks
// are aligned as malloc aligns. Nothing here throws: exhausted memory gives
// null, and callers must check it.

#include <cstddef>

namespace engine
{

//! Hint passed with every engine allocation. The engine always passes 0; the
//! game's allocation function may use it, ours ignores it.
enum MemHint
{
	EMH_DEFAULT = 0
};

//! The game's allocation and release functions. An allocation function returns
//! null when memory is exhausted.
typedef void* (*AllocFunction)(size_t size, MemHint hint);
typedef void (*FreeFunction)(void* ptr);

//! Installs the allocation pair used from now on; null for either restores the
//! defaults (malloc and free). Blocks handed out earlier are still released
//! through the function that goes with the allocator that made them.
void setAllocationFunctions(AllocFunction alloc, FreeFunction release);
AllocFunction getAllocFunction();
FreeFunction getFreeFunction();

//! Allocates size bytes through the installed allocation function; null on failure.
void* engineAlloc(size_t size, MemHint hint);
//! Releases a block from engineAlloc (null is accepted).
void engineFree(void* ptr);

//! Moves a block from engineAlloc (or null) to one of size bytes, keeping its
//! first min(oldSize, size) bytes, and answers it; on failure answers null and
//! the old block stays as it was. While the default pair is installed, a block
//! it made is resized by the C library, often in place without a copy.
void* engineRealloc(void* ptr, size_t oldSize, size_t size, MemHint hint);

} // end namespace engine

//! The engine's allocation operators. Release their blocks with engine::engineFree,
//! or give the class ENGINE_ALLOCATION_OPERATORS so that a plain delete pairs with them.
void* operator new(size_t size, engine::MemHint hint) noexcept;
void* operator new[](size_t size, engine::MemHint hint) noexcept;
void operator delete(void* ptr, engine::MemHint hint) noexcept;
void operator delete[](void* ptr, engine::MemHint hint) noexcept;

//! Class-level operators: every new of the class (with or without a hint) goes
//! through the game's allocation function and every delete through the matching
//! release, so allocation and release always pair.
#define ENGINE_ALLOCATION_OPERATORS                                                                                    \
	static void* operator new(size_t size, ::engine::MemHint hint) noexcept                                            \
	{                                                                                                                  \
		return ::engine::engineAlloc(size, hint);                                                                      \
	}                                                                                                                  \
	static void* operator new[](size_t size, ::engine::MemHint hint) noexcept                                          \
	{                                                                                                                  \
		return ::engine::engineAlloc(size, hint);                                                                      \
	}                                                                                                                  \
	static void* operator new(size_t size) noexcept { return ::engine::engineAlloc(size, ::engine::EMH_DEFAULT); }     \
	static void* operator new[](size_t size) noexcept { return ::engine::engineAlloc(size, ::engine::EMH_DEFAULT); }   \
	static void* operator new(size_t, void* where) noexcept { return where; }                                          \
	static void operator delete(void* ptr) noexcept { ::engine::engineFree(ptr); }                                     \
	static void operator delete[](void* ptr) noexcept { ::engine::engineFree(ptr); }                                   \
	static void operator delete(void* ptr, ::engine::MemHint) noexcept { ::engine::engineFree(ptr); }                  \
	static void operator delete[](void* ptr, ::engine::MemHint) noexcept { ::engine::engineFree(ptr); }                \
	static void operator delete(void*, void*) noexcept {}

#endif
