/*
 * Serves reads, writes and seeks from a byte vector through a set of captureless lambdas handed to
 * fl_file. They share one MemorySource, passed back as the data pointer, so a test can look at its
 * position, counters and closed flag while the file is in use. The source is not copied or freed
 * here, so it must outlive the returned file.
 */
#pragma once
// An fl_file over bytes in memory that counts what is asked of it, for tests of
// the files layered on top (read-ahead buffer, inflater, SWF stream).
#include "base/fl_file.h"

#include <cstring>
#include <vector>

namespace flashtest
{

struct MemorySource
{
	std::vector<unsigned char> bytes;
	int position = 0;
	int seeks = 0;
	int reads = 0;
	bool closed = false;
};

inline flash::fl_file* openMemoryFile(MemorySource* source)
{
	auto read = [](void* destination, int count, void* data) -> int {
		MemorySource* s = static_cast<MemorySource*>(data);
		++s->reads;
		const int left = int(s->bytes.size()) - s->position;
		// Clamps to the bytes left: with 10 bytes, position 8 and count 5, left is 2 and n is 2.
		// At the end n is 0, so the copy is skipped.
		const int n = count < left ? count : (left > 0 ? left : 0);
		if (n > 0)
			std::memcpy(destination, s->bytes.data() + s->position, size_t(n));
		s->position += n;
		return n;
	};
	auto write = [](const void* from, int count, void* data) -> int {
		MemorySource* s = static_cast<MemorySource*>(data);
		const unsigned char* p = static_cast<const unsigned char*>(from);
		for (int i = 0; i < count; ++i) {
			if (s->position < int(s->bytes.size()))
				s->bytes[size_t(s->position)] = p[i];
			else
				s->bytes.push_back(p[i]);
			++s->position;
		}
		return count;
	};
	auto seek = [](int position, void* data) -> int {
		MemorySource* s = static_cast<MemorySource*>(data);
		++s->seeks;
		// The position just past the last byte is accepted; anything outside returns nonzero and
		// leaves the position alone, though the seek is still counted.
		if (position < 0 || position > int(s->bytes.size()))
			return 4;
		s->position = position;
		return 0;
	};
	auto seek_to_end = [](void* data) -> int {
		MemorySource* s = static_cast<MemorySource*>(data);
		s->position = int(s->bytes.size());
		return 0;
	};
	auto tell = [](const void* data) -> int { return static_cast<const MemorySource*>(data)->position; };
	auto eof = [](void* data) -> bool {
		MemorySource* s = static_cast<MemorySource*>(data);
		return s->position >= int(s->bytes.size());
	};
	auto close = [](void* data) -> int {
		static_cast<MemorySource*>(data)->closed = true;
		return 0;
	};
	return new flash::fl_file(source, read, write, seek, seek_to_end, tell, eof, close);
}

} // namespace flashtest
