/*
 * Collects written bytes in an array in memory. Each write starts at Pos, overwriting or extending
 * what is there, and moves Pos past itself.
 */
#include "io/CMemoryWriteFile.h"

#include <cstring>

namespace engine
{
namespace io
{

int CMemoryWriteFile::write(const void* buffer, unsigned int count)
{
	if (!buffer || count == 0)
		return 0;
	const unsigned int end = Pos + count;
	// A wrapped sum is smaller than Pos, so such a write stores nothing.
	if (end < Pos)
		return 0;
	if (end > Data.size()) {
		if (end > Data.allocated_size()) {
			// Doubling keeps appends linear.
			unsigned int capacity = Data.allocated_size() ? Data.allocated_size() : 256;
			// From 256, a write ending at 1000 tries 512, then 1024. If doubling wraps, the
			// capacity becomes end itself.
			while (capacity < end)
				capacity = capacity * 2 > capacity ? capacity * 2 : end;
			Data.reallocate(capacity);
			if (Data.allocated_size() < end)
				return 0;
		}
		Data.set_used(end);
	}
	std::memcpy(Data.pointer() + Pos, buffer, count);
	Pos = end;
	return static_cast<int>(count);
}

bool CMemoryWriteFile::seek(long position, bool relative)
{
	const long target = relative ? static_cast<long>(Pos) + position : position;
	// Moving exactly to the end is allowed, but not beyond, so a write never leaves a gap.
	if (target < 0 || target > static_cast<long>(Data.size()))
		return false;
	Pos = static_cast<unsigned int>(target);
	return true;
}

} // end namespace io
} // end namespace engine
