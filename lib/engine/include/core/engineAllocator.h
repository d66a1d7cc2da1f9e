#ifndef ENGINE_CORE_ENGINE_ALLOCATOR_H_INCLUDED
#define ENGINE_CORE_ENGINE_ALLOCATOR_H_INCLUDED

#include <new>

#include "engineMemory.h"

namespace engine
{
namespace core
{

//! Stateless allocator of the engine's containers: raw storage from the game's
//! allocation function (hint 0), released through the matching release function.
template <typename T>
class engineAllocator
{
public:
	T* allocate(unsigned int count)
	{
		return static_cast<T*>(::engine::engineAlloc(static_cast<size_t>(count) * sizeof(T), ::engine::EMH_DEFAULT));
	}

	void deallocate(T* ptr) { ::engine::engineFree(ptr); }

	//! Storage for count elements keeping the first keep elements as bytes
	//! (only for trivially copyable T); null on failure, ptr then untouched.
	T* reallocateBytes(T* ptr, unsigned int keep, unsigned int count)
	{
		return static_cast<T*>(::engine::engineRealloc(ptr, static_cast<size_t>(keep) * sizeof(T),
		                                               static_cast<size_t>(count) * sizeof(T), ::engine::EMH_DEFAULT));
	}

	void construct(T* ptr, const T& e)
	{
		if (ptr)
			new (static_cast<void*>(ptr)) T(e);
	}

	void destruct(T* ptr) { ptr->~T(); }
};

//! n default-constructed slots from the game's allocation function; null when
//! the allocation fails.
template <typename T>
T* allocateSlots(int n)
{
	T* data = static_cast<T*>(::engine::engineAlloc(sizeof(T) * static_cast<size_t>(n), ::engine::EMH_DEFAULT));
	if (data) {
		for (int i = 0; i < n; ++i)
			new (static_cast<void*>(&data[i])) T();
	}
	return data;
}

//! Destroys and releases n slots from allocateSlots (null is accepted).
template <typename T>
void freeSlots(T* data, int n)
{
	if (!data)
		return;
	for (int i = 0; i < n; ++i)
		data[i].~T();
	::engine::engineFree(data);
}

} // end namespace core
} // end namespace engine

#endif
