#ifndef ENGINE_CORE_SORTEDARRAY_H_INCLUDED
#define ENGINE_CORE_SORTEDARRAY_H_INCLUDED
// Fixed-capacity render list kept in order: storage is made once by
// initialize, nothing is allocated afterwards, and entries past the capacity
// are dropped rather than growing the list. The list owns its slots.

#include "core/engineAllocator.h"
#include "core/engineMath.h"

namespace engine
{
namespace core
{

//! Fixed-capacity list kept in order through a chain of slot indexes; entries
//! are never moved on insertion and nothing is allocated after initialize.
//! Entries beyond the capacity are dropped.
template <class T>
class sortedarray
{
public:
	sortedarray()
		: Data(0), Count(0), Capacity(0), Head(-1), Tail(-1), Links(0), CursorPos(-1), CursorSlot(-1)
	{
	}

	~sortedarray()
	{
		destroy();
	}

	sortedarray(const sortedarray&) = delete;
	sortedarray& operator=(const sortedarray&) = delete;

	//! Set-up with n default-constructed slots (replaces an earlier set-up).
	void initialize(int n)
	{
		destroy();
		if (n <= 0)
			return;
		Links = static_cast<int*>(::engine::engineAlloc(sizeof(int) * static_cast<size_t>(n), ::engine::EMH_DEFAULT));
		if (!Links)
			return;
		Data = allocateSlots<T>(n);
		if (!Data)
		{
			::engine::engineFree(Links);
			Links = 0;
			return;
		}
		for (int i = 0; i < n; ++i)
			Links[i] = -1;
		Capacity = n;
		reset();
	}

	//! Sorted insertion: after every entry less than e, before every entry equal to it.
	void push_back(const T& e)
	{
		if (Count >= Capacity)
			return;
		Tail = -1;
		CursorPos = -1;
		const int s = Count;
		Data[s] = e;
		if (Head == -1)
		{
			Head = s;
			Tail = s;
			Links[s] = -1;
		}
		else
		{
			int prev = -1;
			int c = Head;
			while (c != -1 && Data[c] < e)
			{
				prev = c;
				c = Links[c];
			}
			if (prev == -1)
				Head = s;
			else
				Links[prev] = s;
			Links[s] = c;
		}
		++Count;
	}

	//! Appends e after the last entry in order, without comparing.
	void push_back_unsorted(const T& e)
	{
		if (Count >= Capacity)
			return;
		const int s = Count;
		Data[s] = e;
		Links[s] = -1;
		if (Head == -1)
		{
			Head = s;
			Tail = s;
		}
		else
		{
			int last = Head;
			while (Links[last] != -1)
				last = Links[last];
			Links[last] = s;
			Tail = s;
		}
		CursorPos = -1;
		++Count;
	}

	//! Entry at position n in order (n at or past Count reads the last entry).
	//! Reading positions 0, 1, 2 ... in turn costs one link step each.
	T& operator[](int n)
	{
		if (Count == 0)
			return Data[0];
		if (static_cast<unsigned int>(n) >= static_cast<unsigned int>(Count))
			n = Count - 1;
		if (n == CursorPos)
			return Data[CursorSlot];
		if (static_cast<unsigned int>(CursorPos) < static_cast<unsigned int>(n))
		{
			for (int i = CursorPos; i < n; ++i)
				CursorSlot = Links[CursorSlot];
		}
		else
		{
			CursorSlot = Head;
			for (int i = 0; i < n; ++i)
				CursorSlot = Links[CursorSlot];
		}
		CursorPos = n;
		return Data[CursorSlot];
	}

	//! Keeps the first n entries in order. Kept entries are moved into slots
	//! 0 .. n-1 so that later insertions (which write slot Count) never
	//! overwrite one of them. n above Count adds nothing.
	void set_used(int n)
	{
		CursorPos = -1;
		if (n <= 0)
		{
			Head = Tail = -1;
			Count = 0;
			return;
		}
		if (n > Capacity || n > Count)
			return;
		if (n == Count)
		{
			// nothing is cut: the chain stays, Tail names its last slot
			int last = Head;
			while (Links[last] != -1)
				last = Links[last];
			Tail = last;
			return;
		}
		compact(n);
		Links[n - 1] = -1;
		Tail = n - 1;
		Count = n;
	}

	//! Empties the list; slots are reused from 0 on.
	void reset()
	{
		Count = 0;
		Head = Tail = -1;
		CursorPos = -1;
	}

	int size() const { return Count; }
	int allocated_size() const { return Capacity; }
	int getHead() const { return Head; }
	int getTail() const { return Tail; }

private:
	void destroy()
	{
		freeSlots(Data, Capacity);
		::engine::engineFree(Links);
		Data = 0;
		Links = 0;
		Capacity = 0;
		reset();
	}

	//! Moves the entries at positions 0 .. n-1 into slots 0 .. n-1, in order.
	void compact(int n)
	{
		int prevSlot = -1;
		int cur = Head;
		for (int k = 0; k < n; ++k)
		{
			// slots 0 .. k-1 hold positions 0 .. k-1; cur holds position k (cur >= k)
			if (cur != k)
			{
				// predecessor of slot k in the chain after position k, if slot k is in it
				int pred = cur;
				while (Links[pred] != -1 && Links[pred] != k)
					pred = Links[pred];
				const bool kInChain = Links[pred] == k;
				const int nextOfCur = Links[cur];
				const int nextOfK = Links[k];

				swap(Data[k], Data[cur]);
				if (kInChain && pred == cur)
				{
					Links[k] = cur;
					Links[cur] = nextOfK;
				}
				else
				{
					Links[k] = nextOfCur;
					Links[cur] = nextOfK;
					if (kInChain)
						Links[pred] = cur;
				}
				if (prevSlot == -1)
					Head = k;
				else
					Links[prevSlot] = k;
			}
			prevSlot = k;
			cur = Links[k];
		}
	}

	T* Data;
	int Count;
	int Capacity;
	int Head;
	int Tail;
	int* Links;
	int CursorPos;
	int CursorSlot;
};

} // end namespace core
} // end namespace engine

#endif
