#ifndef ENGINE_CORE_HEAPSORT_H_INCLUDED
#define ENGINE_CORE_HEAPSORT_H_INCLUDED

#include <cstdint>

#include "core/engineMath.h"

namespace engine
{
namespace core
{

//! Ordering of the engine's sorts and searches: the element's operator<, except
//! that pointers order by address as unsigned numbers.
template <class T>
struct orderLess
{
	static bool less(const T& a, const T& b) { return a < b; }
};

template <class T>
struct orderLess<T*>
{
	static bool less(T* a, T* b) { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); }
};

//! Sinks element down the heap held one-based in base[0 .. max-2]
//! (v[k] is base[k - 1]; no pointer before the array is formed).
template <class T>
inline void heapsink(T* base, int element, int max)
{
	while ((element << 1) < max) {
		int j = element << 1;
		if (j + 1 < max && orderLess<T>::less(base[j - 1], base[j]))
			j = j + 1;
		if (orderLess<T>::less(base[element - 1], base[j - 1])) {
			swap(base[j - 1], base[element - 1]);
			element = j;
		} else
			return;
	}
}

//! Heap sort; not stable.
template <class T>
inline void heapsort(T* arrayToSort, int size)
{
	for (int i = (size - 1) / 2; i >= 0; --i)
		heapsink(arrayToSort, i + 1, size + 1);

	for (int i = size - 1; i >= 0; --i) {
		swap(arrayToSort[0], arrayToSort[i]);
		heapsink(arrayToSort, 1, i + 1);
	}
}

} // end namespace core
} // end namespace engine

#endif
