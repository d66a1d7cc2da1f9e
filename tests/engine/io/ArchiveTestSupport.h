#pragma once
// Helpers of the archive reader tests: a reader over archive bytes held in
// memory, a member read back whole, interleaved reads of open members, and a
// patch of a little-endian field.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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
	engine::io::IReadFile* file = engine::io::createMemoryReadFile(copy, static_cast<long>(bytes.size()), name, true);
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

//! Opens every member at once (open(name) answers a new reference), then
//! reads them turn by turn in chunks of changing sizes, opening the first
//! member a second time after a few turns; every file must give exactly its
//! own member's bytes.
template <class Open>
void expectInterleavedReads(Open open, const std::vector<std::pair<std::string, std::string>>& members)
{
	struct Reading
	{
		engine::io::IReadFile* file;
		const std::pair<std::string, std::string>* member;
		std::string got;
	};
	std::vector<Reading> readings;
	for (const auto& m : members) {
		engine::io::IReadFile* f = open(m.first.c_str());
		ASSERT_NE(f, nullptr) << m.first;
		readings.push_back({f, &m, std::string()});
	}
	bool progress = true;
	for (unsigned turn = 0; progress; ++turn) {
		progress = false;
		if (turn == 3 && !members.empty()) {
			engine::io::IReadFile* again = open(members[0].first.c_str());
			ASSERT_NE(again, nullptr);
			readings.push_back({again, &members[0], std::string()});
			progress = true;
		}
		for (size_t i = 0; i < readings.size(); ++i) {
			char buffer[613];
			const unsigned n = 1u + (turn * 7u + static_cast<unsigned>(i) * 131u) % sizeof(buffer);
			const int got = readings[i].file->read(buffer, n);
			if (got > 0) {
				readings[i].got.append(buffer, static_cast<size_t>(got));
				progress = true;
			}
		}
	}
	for (Reading& r : readings) {
		EXPECT_EQ(r.got.size(), r.member->second.size()) << r.member->first;
		EXPECT_TRUE(r.got == r.member->second) << r.member->first << " read other bytes";
		r.file->drop();
	}
}

inline void put32(std::string& bytes, size_t at, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace iotest
