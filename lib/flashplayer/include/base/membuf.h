#pragma once
// A growable byte buffer whose capacity is a multiple of 256 bytes (from
// SwfAlloc). resize() sets the capacity to the size rounded up; append() grows
// it by half at least, so filling a buffer piece by piece is linear. A read-only
// buffer borrows bytes it never frees or changes.
#include "base/fl_string.h"

namespace flash
{

class membuf
{
public:
	enum read_only_enum
	{
		READ_ONLY
	};

	membuf();
	membuf(const void* data, int size);
	membuf(const membuf& other);
	explicit membuf(const fl_string& text);
	membuf(read_only_enum, const void* data, int size);
	~membuf();

	membuf& operator=(const membuf& other);

	int size() const { return m_size; }
	int capacity() const { return m_capacity; }
	const void* data() const { return m_data; }
	// Null for a read-only buffer.
	void* data() { return m_read_only ? nullptr : m_data; }
	unsigned char& operator[](int i) { return static_cast<unsigned char*>(m_data)[i]; }
	const unsigned char& operator[](int i) const { return static_cast<const unsigned char*>(m_data)[i]; }

	// False (unchanged) for a read-only buffer or when memory ran out.
	bool resize(int n);
	// Capacity of n bytes at least (rounded up); the size stays.
	bool reserve(int n);
	bool append(const void* data, int n);
	bool append(unsigned char byte) { return append(&byte, 1); }
	bool append(const membuf& other) { return append(other.m_data, other.m_size); }
	// The text's bytes without its terminating zero.
	bool append(const fl_string& text) { return append(text.c_str(), text.length()); }
	// Capacity = size.
	void shrink();

	bool operator==(const membuf& other) const;
	bool operator!=(const membuf& other) const { return !(*this == other); }

private:
	int m_size;
	int m_capacity;
	void* m_data;
	bool m_read_only;
};

} // namespace flash
