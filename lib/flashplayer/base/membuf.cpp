/*
 * A growable byte buffer that either owns its block or borrows read-only memory. Growth goes
 * through resize, which sets the size, or reserve, which only secures room; both round capacity up
 * to a multiple of 256, while shrink trims it to the exact size. When an allocation fails, size,
 * data and capacity stay as they were.
 */
#include "base/membuf.h"

#include "base/log.h"
#include "base/swf_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace flash
{

membuf::membuf() : m_size(0), m_capacity(0), m_data(nullptr), m_read_only(false) {}

membuf::membuf(const void* data, int size) : membuf() { append(data, size); }

membuf::membuf(const membuf& other) : membuf() { append(other.m_data, other.m_size); }

membuf::membuf(const fl_string& text) : membuf() { append(text); }

// Borrows the caller's memory, which must outlive this object; m_read_only keeps the destructor
// from freeing it and resize, append and shrink from touching it.
membuf::membuf(read_only_enum, const void* data, int size)
    : m_size(data && size > 0 ? size : 0), m_capacity(0), m_data(const_cast<void*>(data)), m_read_only(true)
{
}

membuf::~membuf()
{
	if (!m_read_only && m_capacity > 0)
		SwfFree(m_data);
}

membuf& membuf::operator=(const membuf& other)
{
	if (this == &other || m_read_only)
		return *this;
	// A failed resize skips the copy and leaves the old contents whole.
	if (resize(other.m_size) && other.m_size > 0)
		std::memcpy(m_data, other.m_data, size_t(other.m_size));
	return *this;
}

bool membuf::resize(int n)
{
	if (m_read_only) {
		log_warning("membuf: resize of a read-only buffer refused\n");
		return false;
	}
	if (n < 0)
		return false;
	if (n == m_size)
		return true;
	// Rounds up to whole blocks: 300 bytes take 512, 256 take 256. Going down to 0 keeps a
	// 256-byte block, and a much smaller n gives memory back.
	int capacity = n == 0 ? 256 : ((n + 255) / 256) * 256;
	if (n > 0x7FFFFF00)
		return false;
	if (!m_data) {
		m_data = SwfAlloc(size_t(capacity), swf::MEMHINT_DEFAULT);
		if (!m_data)
			return false;
		m_capacity = capacity;
	} else if (capacity != m_capacity) {
		void* block = SwfRealloc(m_data, size_t(capacity), size_t(m_capacity), swf::MEMHINT_DEFAULT);
		if (!block)
			return false;
		m_data = block;
		m_capacity = capacity;
	}
	m_size = n;
	return true;
}

bool membuf::reserve(int n)
{
	if (m_read_only || n < 0 || n > 0x7FFFFF00)
		return false;
	if (n <= m_capacity)
		return true;
	const int capacity = ((n + 255) / 256) * 256;
	void* block = m_data ? SwfRealloc(m_data, size_t(capacity), size_t(m_capacity), swf::MEMHINT_DEFAULT)
	                     : SwfAlloc(size_t(capacity), swf::MEMHINT_DEFAULT);
	if (!block)
		return false;
	m_data = block;
	m_capacity = capacity;
	return true;
}

bool membuf::append(const void* data, int n)
{
	if (n <= 0 || !data)
		return n == 0;
	if (m_read_only) {
		log_warning("membuf: append to a read-only buffer refused\n");
		return false;
	}
	// Written as a subtraction so that old + n below cannot overflow an int.
	if (n > 0x7FFFFF00 - m_size)
		return false;
	const int old = m_size;
	// Bytes of this very buffer move when it is reallocated.
	const char* source = static_cast<const char*>(data);
	const char* mine = static_cast<const char*>(m_data);
	// Worked out before reserve, which may free the block source points into; the offset then
	// finds the same bytes in the new block.
	const bool own = mine && source >= mine && source < mine + m_size;
	const ptrdiff_t offset = own ? source - mine : 0;
	// Appending grows the capacity by half at least, so a buffer filled a byte
	// at a time costs linear time, not a copy of everything per 256 bytes.
	if (old + n > m_capacity) {
		// At capacity 1024, one more byte asks for 1536; if that much is refused, the exact need
		// is tried.
		const int64_t wanted = std::max<int64_t>(int64_t(old) + n, int64_t(m_capacity) + m_capacity / 2);
		if (!reserve(int(std::min<int64_t>(wanted, 0x7FFFFF00))) && !reserve(old + n))
			return false;
	}
	m_size = old + n;
	if (own)
		source = static_cast<const char*>(m_data) + offset;
	std::memmove(static_cast<char*>(m_data) + old, source, size_t(n));
	return true;
}

void membuf::shrink()
{
	if (m_read_only || !m_data || m_capacity == m_size)
		return;
	if (m_size == 0) {
		SwfFree(m_data);
		m_data = nullptr;
		m_capacity = 0;
		return;
	}
	void* block = SwfRealloc(m_data, size_t(m_size), size_t(m_capacity), swf::MEMHINT_DEFAULT);
	if (!block)
		return;
	m_data = block;
	m_capacity = m_size;
}

bool membuf::operator==(const membuf& other) const
{
	return m_size == other.m_size && (m_size == 0 || std::memcmp(m_data, other.m_data, size_t(m_size)) == 0);
}

} // namespace flash
