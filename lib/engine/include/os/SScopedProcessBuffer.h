#pragma once
// Holders that give a scratch-heap block back when they let go of it.
#include "os/CProcessBufferHeap.h"

namespace engine
{

struct SScopedProcessBuffer
{
	SScopedProcessBuffer() : Buffer(nullptr) {}
	explicit SScopedProcessBuffer(void* p) : Buffer(p) {}
	~SScopedProcessBuffer() { reset(nullptr); }

	SScopedProcessBuffer(const SScopedProcessBuffer&) = delete;
	SScopedProcessBuffer& operator=(const SScopedProcessBuffer&) = delete;

	// Releases the block held, if any, then holds p.
	void reset(void* p)
	{
		if (Buffer)
			releaseProcessBuffer(Buffer);
		Buffer = p;
	}

	void* get() const { return Buffer; }

	void* Buffer;
};

template <typename T>
struct SScopedProcessArray : SScopedProcessBuffer
{
	SScopedProcessArray() {}
	explicit SScopedProcessArray(size_t count) : SScopedProcessBuffer(allocProcessBuffer(count * sizeof(T))) {}
	~SScopedProcessArray() { reset(nullptr); }

	T* get() const { return static_cast<T*>(Buffer); }
	T& operator[](size_t i) const { return get()[i]; }
};

} // namespace engine
