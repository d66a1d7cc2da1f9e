#ifndef ENGINE_CORE_ARRAY_H_INCLUDED
#define ENGINE_CORE_ARRAY_H_INCLUDED
// The engine's growable array, used by every layer. Elements below size() are
// live objects; storage beyond them is raw. A full array grows to twice its
// count plus one (rounded up to the granularity), so appends cost amortised
// constant time; plain element types move as bytes. Storage comes from the
// game's allocation function; a failed allocation leaves the array as it was
// and is not reported. Indexes are not checked: a wrong one is the caller's
// fault. binary_search sorts the array in place first.

#include <cstring>
#include <new>
#include <type_traits>

#include "core/engineAllocator.h"
#include "core/heapsort.h"

namespace engine
{
namespace core
{

//! Growable array. A full array grows to twice its count plus one, rounded up
//! to the granularity; sort and binary_search keep a sorted flag.
template <class T, typename TAlloc = engineAllocator<T>>
class array
{
public:
	array() : Data(0), Capacity(0), Count(0), IsSorted(true), Granularity(1) {}

	explicit array(unsigned int startCount) : Data(0), Capacity(0), Count(0), IsSorted(true), Granularity(1)
	{
		reallocate(startCount);
	}

	array(const array<T, TAlloc>& other) : Data(0), Capacity(0), Count(0), IsSorted(true), Granularity(1)
	{
		*this = other;
	}

	~array() { freeAll(); }

	//! Copies elements, capacity, granularity and the sorted flag.
	//! Self-assignment is a no-op.
	array<T, TAlloc>& operator=(const array<T, TAlloc>& other)
	{
		if (this == &other)
			return *this;

		if (Data)
			freeAll();

		Data = other.Capacity ? Alloc.allocate(other.Capacity) : 0;
		Count = Data ? other.Count : 0;
		Capacity = Data ? other.Capacity : 0;
		IsSorted = other.IsSorted;
		Granularity = other.Granularity;

		for (unsigned int i = 0; i < Count; ++i)
			Alloc.construct(&Data[i], other.Data[i]);

		return *this;
	}

	//! Changes the capacity to n (rounded up to the granularity). Elements beyond
	//! n are destroyed. When the allocation fails the array stays as it was.
	void reallocate(unsigned int n)
	{
		if (Granularity > 1 && (n % static_cast<unsigned int>(Granularity)) != 0)
			n = static_cast<unsigned int>(Granularity) * (n / static_cast<unsigned int>(Granularity) + 1);

		if (n == Capacity)
			return;

		if constexpr (bitwiseCopyable()) {
			if (n) {
				// Plain elements move as bytes; the C library can often grow
				// the block in place, which keeps long growth near
				// std::vector's speed.
				const unsigned int keep = Count < n ? Count : n;
				T* moved = Alloc.reallocateBytes(Data, keep, n);
				if (!moved)
					return;
				Data = moved;
				Capacity = n;
				Count = keep;
				return;
			}
		}

		T* newData = n ? Alloc.allocate(n) : 0;
		if (n && !newData)
			return;

		T* old = Data;
		Data = newData;
		Capacity = n;

		const unsigned int keep = Count < n ? Count : n;
		for (unsigned int i = 0; i < keep; ++i)
			Alloc.construct(&Data[i], old[i]);
		for (unsigned int i = 0; i < Count; ++i)
			Alloc.destruct(&old[i]);

		if (Capacity < Count)
			Count = Capacity;

		Alloc.deallocate(old);
	}

	//! Appends a copy of e; e may be an element of this array.
	void push_back(const T& e)
	{
		if (Count + 1 > Capacity) {
			const T copy(e);
			reallocate(Count * 2 + 1);
			if (Count + 1 > Capacity)
				return; // out of memory: the element is dropped
			Alloc.construct(&Data[Count], copy);
		} else {
			Alloc.construct(&Data[Count], e);
		}
		++Count;
		IsSorted = false;
	}

	//! Sets the count. New slots are value-initialised (zero for plain types)
	//! and slots cut off are destroyed, so every slot below the count is a
	//! live element. Capacity only grows.
	void set_used(unsigned int usedNow)
	{
		if (Capacity < usedNow) {
			reallocate(usedNow);
			if (Capacity < usedNow)
				return; // out of memory: the array stays as it was
		}
		for (unsigned int i = usedNow; i < Count; ++i)
			Alloc.destruct(&Data[i]);
		for (unsigned int i = Count; i < usedNow; ++i)
			new (static_cast<void*>(&Data[i])) T();
		Count = usedNow;
	}

	void clear()
	{
		freeAll();
		Data = 0;
		Capacity = 0;
		Count = 0;
		IsSorted = true;
	}

	//! Removes the element at index; later elements move down by one.
	void erase(unsigned int index)
	{
		for (unsigned int i = index + 1; i < Count; ++i) {
			Alloc.destruct(&Data[i - 1]);
			Alloc.construct(&Data[i - 1], Data[i]);
		}
		Alloc.destruct(&Data[Count - 1]);
		--Count;
	}

	T& operator[](unsigned int index) { return Data[index]; }
	const T& operator[](unsigned int index) const { return Data[index]; }

	T& getLast() { return Data[Count - 1]; }
	const T& getLast() const { return Data[Count - 1]; }

	T* pointer() { return Data; }
	const T* const_pointer() const { return Data; }

	unsigned int size() const { return Count; }
	unsigned int allocated_size() const { return Capacity; }
	bool empty() const { return Count == 0; }

	bool isSorted() const { return IsSorted; }
	int getGranularity() const { return Granularity; }
	void setGranularity(int granularity) { Granularity = granularity; }

	//! Index of the first element equal to e, or -1.
	int linear_search(const T& e) const
	{
		for (unsigned int i = 0; i < Count; ++i)
			if (Data[i] == e)
				return static_cast<int>(i);
		return -1;
	}

	//! Heap sort, only when the array is not known to be sorted and has two or
	//! more elements.
	void sort()
	{
		if (!IsSorted && Count > 1) {
			heapsort(Data, static_cast<int>(Count));
			IsSorted = true;
		}
	}

	//! Sorts the array first; index of an element equal to e, or -1.
	int binary_search(const T& e)
	{
		sort();
		if (Count == 0)
			return -1;

		int left = 0;
		int right = static_cast<int>(Count) - 1;
		int m;
		do {
			m = (left + right) >> 1;
			if (orderLess<T>::less(e, Data[m]))
				right = m - 1;
			else
				left = m + 1;
		} while ((orderLess<T>::less(e, Data[m]) || orderLess<T>::less(Data[m], e)) && left <= right);

		if (!orderLess<T>::less(e, Data[m]) && !orderLess<T>::less(Data[m], e))
			return m;
		return -1;
	}

private:
	//! Plain element types through the engine allocator move as bytes: the same
	//! result as copy-constructing and destroying one by one, much faster.
	//! Such types have trivial destructors, so nothing is left to destroy.
	static constexpr bool bitwiseCopyable()
	{
		return std::is_trivially_copyable<T>::value && std::is_same<TAlloc, engineAllocator<T>>::value;
	}

	void freeAll()
	{
		for (unsigned int i = 0; i < Count; ++i)
			Alloc.destruct(&Data[i]);
		Alloc.deallocate(Data);
	}

	T* Data;
	unsigned int Capacity;
	unsigned int Count;
	bool IsSorted;
	int Granularity;
	TAlloc Alloc;
};

} // end namespace core
} // end namespace engine

#endif
