#ifndef VYRE_FUZZ_SWF_FILE_H_INCLUDED
#define VYRE_FUZZ_SWF_FILE_H_INCLUDED
// One fuzz input as a player file over the input's bytes (not copied: the file
// must go before the input does). Deleting the file frees its reading state.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/fl_file.h"

namespace fuzzswf
{

struct source
{
	const uint8_t* data;
	int size;
	int position;
};

inline flash::fl_file* open(const uint8_t* data, int size)
{
	auto read = [](void* destination, int bytes, void* appdata) -> int {
		source* s = static_cast<source*>(appdata);
		const int left = s->size - s->position;
		const int n = bytes < left ? bytes : left;
		if (n <= 0)
			return 0;
		std::memcpy(destination, s->data + s->position, size_t(n));
		s->position += n;
		return n;
	};
	auto write = [](const void*, int, void*) -> int { return 0; };
	auto seek = [](int position, void* appdata) -> int {
		source* s = static_cast<source*>(appdata);
		if (position < 0 || position > s->size)
			return 4;
		s->position = position;
		return 0;
	};
	auto seek_to_end = [](void* appdata) -> int {
		source* s = static_cast<source*>(appdata);
		s->position = s->size;
		return 0;
	};
	auto tell = [](const void* appdata) -> int { return static_cast<const source*>(appdata)->position; };
	auto eof = [](void* appdata) -> bool {
		const source* s = static_cast<const source*>(appdata);
		return s->position >= s->size;
	};
	auto close = [](void* appdata) -> int {
		delete static_cast<source*>(appdata);
		return 0;
	};
	return new flash::fl_file(new source{data, size, 0}, read, write, seek, seek_to_end, tell, eof, close);
}

} // namespace fuzzswf

#endif
