#ifndef ENGINE_CORE_SORTEDARRAY_H_INCLUDED
#define ENGINE_CORE_SORTEDARRAY_H_INCLUDED
// Fixed-capacity render list kept in order: storage is made once by
// initialize, nothing is allocated afterwards, and entries past the capacity
// are dropped rather than growing the list. The list owns its slots.
// Sorted insertions are gathered and put in order in one sort when the list is
// next read, so a frame's worth of insertions costs n log n comparisons, not
// n squared; the order is the one entry-by-entry insertion gives as long as
// the entries' operator< is a strict weak order.

#include <algorithm>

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
	    : Data(0),
	      Count(0),
	      Capacity(0),
	      Head(-1),
	      Tail(-1),
	      Links(0),
	      CursorPos(-1),
	      CursorSlot(-1),
	      Scratch(0),
	      Pending(0),
	      Ordered(true)
	{
	}

	~sortedarray() { destroy(); }

	sortedarray(const sortedarray&) = delete;
	sortedarray& operator=(const sortedarray&) = delete;

	//! Set-up with n default-constructed slots (replaces an earlier set-up).
	void initialize(int n)
	{
		destroy();
		if (n <= 0)
			return;
		Links = static_cast<int*>(::engine::engineAlloc(sizeof(int) * static_cast<size_t>(n), ::engine::EMH_DEFAULT));
		// two index arrays for the deferred sort and merge
		Scratch =
		    static_cast<int*>(::engine::engineAlloc(sizeof(int) * 2 * static_cast<size_t>(n), ::engine::EMH_DEFAULT));
		Data = Links && Scratch ? allocateSlots<T>(n) : 0;
		if (!Data) {
			::engine::engineFree(Links);
			::engine::engineFree(Scratch);
			Links = 0;
			Scratch = 0;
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
		++Count;
		if (Ordered) {
			// placed by the next read
			++Pending;
			return;
		}
		// After an unordered append the chain is not sorted: walk it as one
		// insertion at a time would.
		int prev = -1;
		int c = Head;
		while (c != -1 && Data[c] < e) {
			prev = c;
			c = Links[c];
		}
		if (prev == -1)
			Head = s;
		else
			Links[prev] = s;
		Links[s] = c;
	}

	//! Appends e after the last entry in order, without comparing.
	void push_back_unsorted(const T& e)
	{
		if (Count >= Capacity)
			return;
		place();
		const int s = Count;
		Data[s] = e;
		Links[s] = -1;
		if (Head == -1) {
			Head = s;
			Tail = s;
		} else {
			int last = Head;
			while (Links[last] != -1)
				last = Links[last];
			Links[last] = s;
			Tail = s;
			// not compared (an end marker may not be comparable): later
			// insertions walk the chain
			Ordered = false;
		}
		CursorPos = -1;
		++Count;
	}

	//! Entry at position n in order (n at or past Count reads the last entry).
	//! Reading positions 0, 1, 2 ... in turn costs one link step each.
	T& operator[](int n)
	{
		place();
		if (Count == 0)
			return Data[0];
		if (static_cast<unsigned int>(n) >= static_cast<unsigned int>(Count))
			n = Count - 1;
		if (n == CursorPos)
			return Data[CursorSlot];
		if (static_cast<unsigned int>(CursorPos) < static_cast<unsigned int>(n)) {
			for (int i = CursorPos; i < n; ++i)
				CursorSlot = Links[CursorSlot];
		} else {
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
		if (n <= 0) {
			reset();
			return;
		}
		place();
		if (n > Capacity || n > Count)
			return;
		if (n == Count) {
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
		Pending = 0;
		Ordered = true;
	}

	int size() const { return Count; }
	int allocated_size() const { return Capacity; }
	int getHead()
	{
		place();
		return Head;
	}
	int getTail() const { return Tail; }

private:
	void destroy()
	{
		freeSlots(Data, Capacity);
		::engine::engineFree(Links);
		::engine::engineFree(Scratch);
		Data = 0;
		Links = 0;
		Scratch = 0;
		Capacity = 0;
		reset();
	}

	//! Puts the pending entries (the last Pending slots) into the chain. Equal
	//! entries end up latest first and before equal entries already there,
	//! as inserting them one at a time would place them.
	void place()
	{
		if (Pending == 0)
			return;
		int* const sorted = Scratch;
		int* const merged = Scratch + Capacity;
		int old = 0;
		for (int c = Head; c != -1; c = Links[c])
			sorted[old++] = c;
		int* const fresh = sorted + old;
		for (int i = 0; i < Pending; ++i)
			fresh[i] = Count - 1 - i;
		const T* data = Data;
		std::sort(fresh, fresh + Pending, [data](int a, int b) {
			if (data[a] < data[b])
				return true;
			return !(data[b] < data[a]) && a > b;
		});
		// the chain's entries go first only when less than the fresh one
		std::merge(fresh, fresh + Pending, sorted, sorted + old, merged,
		           [data](int a, int b) { return data[a] < data[b]; });
		const int total = old + Pending;
		Head = merged[0];
		for (int i = 0; i + 1 < total; ++i)
			Links[merged[i]] = merged[i + 1];
		Links[merged[total - 1]] = -1;
		Pending = 0;
	}

	//! Moves the entries at positions 0 .. n-1 into slots 0 .. n-1, in order.
	void compact(int n)
	{
		int prevSlot = -1;
		int cur = Head;
		for (int k = 0; k < n; ++k) {
			// slots 0 .. k-1 hold positions 0 .. k-1; cur holds position k (cur >= k)
			if (cur != k) {
				// predecessor of slot k in the chain after position k, if slot k is in it
				int pred = cur;
				while (Links[pred] != -1 && Links[pred] != k)
					pred = Links[pred];
				const bool kInChain = Links[pred] == k;
				const int nextOfCur = Links[cur];
				const int nextOfK = Links[k];

				swap(Data[k], Data[cur]);
				if (kInChain && pred == cur) {
					Links[k] = cur;
					Links[cur] = nextOfK;
				} else {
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
	int* Scratch;
	int Pending;
	//! Whether the chain is in order, so that pending entries can be sorted in.
	bool Ordered;
};

} // end namespace core
} // end namespace engine

#endif
