#ifndef ENGINE_CORE_UNSORTEDARRAY_H_INCLUDED
#define ENGINE_CORE_UNSORTEDARRAY_H_INCLUDED
// Fixed-capacity append-only render list: storage is made once by initialize,
// nothing is allocated afterwards, and entries past the capacity are dropped.
// The list owns its slots.

#include "core/engineAllocator.h"

namespace engine
{
namespace core
{

//! Fixed-capacity append-only list; entries beyond the capacity are dropped.
template <class T>
class unsortedarray
{
public:
	unsortedarray() : Data(0), Count(0), Capacity(0) {}
	~unsortedarray() { destroy(); }

	unsortedarray(const unsortedarray&) = delete;
	unsortedarray& operator=(const unsortedarray&) = delete;

	//! n default-constructed slots, empty (replaces an earlier set-up).
	void initialize(int n)
	{
		destroy();
		if (n <= 0)
			return;
		Data = allocateSlots<T>(n);
		if (Data)
			Capacity = n;
	}

	void push_back(const T& e)
	{
		if (Count < Capacity) {
			Data[Count] = e;
			++Count;
		}
	}

	//! Entry in slot i; i at or past the capacity (not the count) reads the last slot.
	T& operator[](int i)
	{
		if (static_cast<unsigned int>(i) >= static_cast<unsigned int>(Capacity))
			i = Capacity - 1;
		return Data[i];
	}

	int size() const { return Count; }
	int allocated_size() const { return Capacity; }
	//! Empties the list.
	void reset() { Count = 0; }

private:
	void destroy()
	{
		freeSlots(Data, Capacity);
		Data = 0;
		Count = 0;
		Capacity = 0;
	}

	T* Data;
	int Count;
	int Capacity;
};

} // end namespace core
} // end namespace engine

#endif
