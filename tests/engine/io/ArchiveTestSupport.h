#pragma once
// Helpers of the archive reader tests: a reader over archive bytes held in
// memory, a member read back whole, and a patch of a little-endian field.

#include <cstdint>
#include <cstring>
#include <string>

#include "IoTestSupport.h"
#include "io/IReadFile.h"

namespace iotest
{

//! A reader over archive bytes held in memory (the reader keeps its own
//! reference to the memory file, which owns a copy of the bytes).
template <class Reader>
Reader* readerOver(const std::string& bytes, const char* name, bool foldCase, bool flattenPaths)
{
	char* copy = new char[bytes.size() + 1];
	if (!bytes.empty())
		std::memcpy(copy, bytes.data(), bytes.size());
	engine::io::IReadFile* file =
		engine::io::createMemoryReadFile(copy, static_cast<long>(bytes.size()), name, true);
	Reader* reader = new Reader(file, foldCase, flattenPaths);
	file->drop();
	return reader;
}

//! The member's bytes, or "<not opened>"; opened tells which.
template <class Reader>
std::string readMember(Reader* reader, const char* name, bool* opened = nullptr)
{
	engine::io::IReadFile* f = reader->openFile(name);
	if (opened)
		*opened = f != nullptr;
	if (!f)
		return "<not opened>";
	std::string out = readRest(f);
	f->drop();
	return out;
}

inline void put32(std::string& bytes, size_t at, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace iotest
