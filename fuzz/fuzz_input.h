#ifndef VYRE_FUZZ_INPUT_H_INCLUDED
#define VYRE_FUZZ_INPUT_H_INCLUDED
// One fuzz input as an engine read file over its own copy of the bytes (the
// file releases the copy when it is dropped).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/IReadFile.h"

namespace fuzzinput
{

inline engine::io::IReadFile* file(const uint8_t* data, size_t size, const char* name)
{
	char* copy = new char[size + 1];
	if (size)
		std::memcpy(copy, data, size);
	return engine::io::createMemoryReadFile(copy, static_cast<long>(size), name, true);
}

} // namespace fuzzinput

#endif
