#ifndef ENGINE_CORE_UNSORTEDARRAY_H_INCLUDED
#define ENGINE_CORE_UNSORTEDARRAY_H_INCLUDED

#include <new>

#include "engineMemory.h"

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
		Data = static_cast<T*>(::engine::engineAlloc(sizeof(T) * static_cast<size_t>(n), ::engine::EMH_DEFAULT));
		if (!Data)
			return;
		for (int i = 0; i < n; ++i)
			new (static_cast<void*>(&Data[i])) T();
		Capacity = n;
	}

	void push_back(const T& e)
	{
		if (Count < Capacity)
		{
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
		if (Data)
		{
			for (int i = 0; i < Capacity; ++i)
				Data[i].~T();
			::engine::engineFree(Data);
		}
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
