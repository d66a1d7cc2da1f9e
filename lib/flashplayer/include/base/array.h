#pragma once
// The player's one sequence container. Elements move by their bytes when the
// buffer is reallocated or when insert and remove shift them, so an element type
// must tolerate a bytewise move (strings, script values, counted and weak
// pointers and plain records all do). The buffer comes from SwfAlloc. An array
// laid over a fixed buffer (set_static_buffer) never reallocates: its user keeps
// it within its capacity.
#include "base/swf_memory.h"

#include <cstring>
#include <new>

namespace flash
{

template <class T>
class array
{
public:
	array() : m_buffer(nullptr), m_size(0), m_capacity(0), m_static(false) {}
	array(const array& other) : array() { operator=(other); }
	~array() { release_buffer(); }

	array& operator=(const array& other)
	{
		if (this == &other)
			return *this;
		resize(other.m_size);
		const int n = m_size < other.m_size ? m_size : other.m_size;
		for (int i = 0; i < n; ++i)
			m_buffer[i] = other.m_buffer[i];
		return *this;
	}

	// Lays the array over storage it does not own; reserve then does nothing.
	void set_static_buffer(T* storage, int capacity)
	{
		release_buffer();
		m_buffer = storage;
		m_capacity = capacity;
		m_size = 0;
		m_static = true;
	}

	int size() const { return m_size; }
	int capacity() const { return m_capacity; }
	T& operator[](int i) { return m_buffer[i]; }
	const T& operator[](int i) const { return m_buffer[i]; }
	T& back() { return m_buffer[m_size - 1]; }
	const T& back() const { return m_buffer[m_size - 1]; }

	void clear() { resize(0); }
	void release_buffer()
	{
		resize(0);
		reserve(0);
	}

	// Grows to n + n/2 when the capacity is short; never shrinks the capacity.
	// When memory runs out the array keeps its old size.
	void resize(int n)
	{
		if (n < 0)
			n = 0;
		for (int i = n; i < m_size; ++i)
			m_buffer[i].~T();
		if (n != 0 && m_capacity < n) {
			reserve(n + (n >> 1));
			if (m_capacity < n) {
				if (n < m_size)
					m_size = n;
				return;
			}
		}
		for (int i = m_size; i < n; ++i)
			new (static_cast<void*>(m_buffer + i)) T();
		m_size = n;
	}

	// Sets the capacity (callers never pass less than the size); 0 frees the
	// buffer. Nothing for an array over a fixed buffer, or when memory runs out.
	void reserve(int n)
	{
		if (m_static)
			return;
		if (n <= 0) {
			SwfFree(m_buffer);
			m_buffer = nullptr;
			m_capacity = 0;
			return;
		}
		void* block = SwfRealloc(m_buffer, size_t(n) * sizeof(T), size_t(m_capacity) * sizeof(T), swf::MEMHINT_DEFAULT);
		if (!block)
			return;
		m_buffer = static_cast<T*>(block);
		m_capacity = n;
	}

	void push_back(const T& v)
	{
		if (m_size < m_capacity) {
			new (static_cast<void*>(m_buffer + m_size)) T(v);
			++m_size;
			return;
		}
		// v may be one of the elements, which growing moves: copy it first.
		const T copy(v);
		const int n = m_size;
		resize(n + 1);
		if (m_size == n + 1)
			m_buffer[n] = copy;
	}

	// Appends T(args...) built in place when there is room; otherwise (args may
	// name elements, which growing moves) through a copy.
	template <class... A>
	void emplace_back(const A&... args)
	{
		if (m_size < m_capacity) {
			new (static_cast<void*>(m_buffer + m_size)) T(args...);
			++m_size;
			return;
		}
		push_back(T(args...));
	}

	// Appends a default-made element and answers it; null when memory ran out.
	T* push_default()
	{
		if (m_size < m_capacity) {
			T* slot = new (static_cast<void*>(m_buffer + m_size)) T();
			++m_size;
			return slot;
		}
		const int n = m_size;
		resize(n + 1);
		return m_size == n + 1 ? m_buffer + n : nullptr;
	}

	void append(const T* p, int n)
	{
		if (n < 1)
			return;
		const int old = m_size;
		resize(old + n);
		if (m_size != old + n)
			return;
		for (int i = 0; i < n; ++i)
			m_buffer[old + i] = p[i];
	}

	// Keeps the first n elements (all when there are fewer); never reallocates.
	void truncate(int n)
	{
		if (n < 0)
			n = 0;
		while (m_size > n)
			m_buffer[--m_size].~T();
	}

	// Forgets the last element without destroying it: its bytes were moved away.
	void forget_back()
	{
		if (m_size > 0)
			--m_size;
	}
	// Keeps the first n elements, destroying none: the caller has destroyed or
	// moved away those beyond.
	void forget_from(int n)
	{
		if (n >= 0 && n < m_size)
			m_size = n;
	}
	// n more elements at the end, unmade, when there is room (else null, nothing
	// changed): the caller makes each of them before anything else uses the array.
	T* append_unmade(int n)
	{
		if (m_capacity - m_size < n)
			return nullptr;
		T* first = m_buffer + m_size;
		m_size += n;
		return first;
	}

	void pop_back()
	{
		if (m_size > 0)
			m_buffer[--m_size].~T();
	}

	void insert(int position, const T& v)
	{
		const int old = m_size;
		resize(old + 1);
		if (m_size != old + 1)
			return;
		if (position < 0)
			position = 0;
		if (position > old)
			position = old;
		m_buffer[old].~T();
		if (position < old)
			std::memmove(static_cast<void*>(m_buffer + position + 1), static_cast<const void*>(m_buffer + position),
			             size_t(old - position) * sizeof(T));
		new (static_cast<void*>(m_buffer + position)) T(v);
	}

	void remove(int i)
	{
		if (i < 0 || i >= m_size)
			return;
		if (m_size == 1) {
			resize(0);
			return;
		}
		m_buffer[i].~T();
		std::memmove(static_cast<void*>(m_buffer + i), static_cast<const void*>(m_buffer + i + 1),
		             size_t(m_size - i - 1) * sizeof(T));
		--m_size;
	}

private:
	T* m_buffer;
	int m_size;
	int m_capacity;
	bool m_static;
};

// Numeric helpers of the player.
inline float fmax(float a, float b) { return a < b ? b : a; }
inline float fmin(float a, float b) { return a < b ? a : b; }
inline float fclamp(float v, float lo, float hi)
{
	float r = v;
	if (!(r < hi))
		r = hi;
	if (!(lo < r))
		r = lo;
	return r;
}
inline int iclamp(int v, int lo, int hi)
{
	const int r = v < hi ? v : hi;
	return lo > r ? lo : r;
}
// Truncation toward zero; values beyond the int range saturate and NaN gives 0.
int truncate_to_int(double x);
inline int fchop(float x) { return truncate_to_int(x); }
inline int frnd(float x) { return fchop(x + 0.5f); }
inline float flerp(float a, float b, float t) { return a + (b - a) * t; }
float log2(float x);
inline void swap(float& a, float& b)
{
	const float t = a;
	a = b;
	b = t;
}
inline void swap(int& a, int& b)
{
	const int t = a;
	a = b;
	b = t;
}
inline void swap(short& a, short& b)
{
	const short t = a;
	a = b;
	b = t;
}
// count * size zero-filled bytes from the player's allocator; release with SwfFree.
void* my_calloc(int count, int size);

} // namespace flash
