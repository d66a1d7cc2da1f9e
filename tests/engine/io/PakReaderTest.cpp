/*
 * Mounts PAK archives built in memory and checks what the reader lists, finds and opens. makePak
 * lays out the bytes, some tests then patch single fields with put32, and pakOver puts a reader
 * over the result. Damage to the header or directory must leave an empty table, while damage to
 * one member's record must stop only that member from opening. Warnings can arise while the reader
 * is being built, so a log capture has to exist before pakOver is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArchiveTestSupport.h"
#include "IoTestSupport.h"
#include "PakTestWriter.h"
#include "io/CPakReader.h"
#include "io/IReadFile.h"

using namespace engine;
using namespace engine::io;
using iotest::put32;
using iotest::readMember;

namespace
{

CPakReader* pakOver(const std::string& bytes, bool foldCase = true, bool flattenPaths = true)
{
	return iotest::readerOver<CPakReader>(bytes, "test.pak", foldCase, flattenPaths);
}

// 5 + 47 + 4 characters fill the record's name field completely, which leaves no room for a
// terminating zero.
const std::string name56 = "maps/" + std::string(47, 'q') + ".BSP"; // exactly 56 characters

// The noise depends only on length and seed, so separate calls return equal lists and one can
// build the archive while another supplies the expected content.
std::vector<std::pair<std::string, std::string>> members()
{
	return {
	    {"Textures/Wall.TGA", iotest::noiseBytes(4000, 11)},
	    {"sounds/deep/Boom.WAV", iotest::noiseBytes(123, 12)},
	    {"Readme.txt", "pak readme\n"},
	    {"empty.bin", ""},
	    {name56, "fifty-six"},
	};
}

} // namespace

TEST(PakReader, MembersAreFoundByBareNameInAnyCaseAndReadBackIdentical)
{
	ASSERT_EQ(name56.size(), 56u);
	iotest::ScopedLogCapture log;
	CPakReader* reader = pakOver(iotest::makePak(members()));
	ASSERT_EQ(reader->getFileCount(), members().size());
	for (const auto& m : members()) {
		// Without a slash the name is taken from 0, so "Readme.txt" stays whole and
		// "sounds/deep/Boom.WAV" becomes "Boom.WAV".
		const std::string bare = m.first.substr(m.first.rfind('/') == std::string::npos ? 0 : m.first.rfind('/') + 1);
		std::string upper = bare;
		for (char& c : upper)
			c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
		// The third query names a folder that is not in the archive, with a backslash: flattening
		// must cut it from the query too.
		for (const std::string& query : {bare, upper, "elsewhere\\" + bare}) {
			SCOPED_TRACE(query);
			bool opened = false;
			EXPECT_TRUE(readMember(reader, query.c_str(), &opened) == m.second);
			// The expected content of empty.bin is empty, so only this flag tells a successful
			// open from a failed one.
			EXPECT_TRUE(opened);
		}
	}
	// A name filling all 56 bytes keeps all of them.
	const int index = reader->findFile(name56.c_str());
	ASSERT_GE(index, 0);
	EXPECT_EQ(std::string(reader->getEntry(static_cast<unsigned int>(index))->fullName.c_str()).size(), 56u);
	// A member opens as a window named by its key.
	IReadFile* f = reader->openFile("wall.tga");
	ASSERT_NE(f, nullptr);
	EXPECT_STREQ(f->getFileName(), "wall.tga");
	EXPECT_EQ(f->getSize(), 4000);
	f->drop();
	EXPECT_EQ(reader->openFile("missing"), nullptr);
	EXPECT_TRUE(log.warnings().empty());
	reader->drop();

	// With both flags off, only the stored path in its stored case matches.
	CPakReader* paths = pakOver(iotest::makePak(members()), false, false);
	EXPECT_GE(paths->findFile("Textures/Wall.TGA"), 0);
	EXPECT_EQ(paths->findFile("textures/wall.tga"), -1);
	EXPECT_EQ(paths->findFile("Wall.TGA"), -1);
	paths->drop();
}

TEST(PakReader, DirectoryLengthCountsWholeRecordsOnly)
{
	std::string pak = iotest::makePak({{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}});
	// Offset 8 holds the directory length. 130 / 64 gives 2 whole records, so the third, c.txt, is
	// left out although its bytes are still there.
	put32(pak, 8, 130); // two records and two stray bytes
	CPakReader* reader = pakOver(pak);
	EXPECT_EQ(reader->getFileCount(), 2u);
	EXPECT_EQ(readMember(reader, "b.txt"), "B");
	EXPECT_EQ(reader->findFile("c.txt"), -1);
	reader->drop();
}

TEST(PakReader, MembersOpenAtOnceEachReadTheirOwnBytes)
{
	CPakReader* reader = pakOver(iotest::makePak(members()));
	iotest::expectInterleavedReads([reader](const char* name) { return reader->openFile(name); }, members());
	reader->drop();
}

TEST(PakReader, UnsafeMemberNamesAreSkippedAtMountAndEmptyNamesOpenNothing)
{
	iotest::ScopedLogCapture log;
	// Flattening is off so that names keep their paths. The good member comes last, which shows
	// that mounting goes on after the skipped records, and those five must leave one warning
	// apiece.
	CPakReader* reader = pakOver(iotest::makePak({{"/abs.txt", "a"},
	                                              {"../up.txt", "u"},
	                                              {"x/../../y.txt", "y"},
	                                              {"c:\\win.txt", "w"},
	                                              {"", "empty"},
	                                              {"ok.txt", "ok"}}),
	                             true, false);
	EXPECT_EQ(reader->getFileCount(), 1u);
	EXPECT_EQ(log.warnings().size(), 5u);
	for (const char* name : {"/abs.txt", "../up.txt", "x/../../y.txt", "c:\\win.txt", ""})
		EXPECT_EQ(reader->openFile(name), nullptr) << name;
	EXPECT_EQ(readMember(reader, "ok.txt"), "ok");
	reader->drop();
}

TEST(PakReader, BadArchivesAndRecordsFailWithAWarning)
{
	const std::string good = iotest::makePak({{"a.txt", "alpha"}, {"b.txt", "bravo"}});
	// The header takes 12 bytes, "alpha" and "bravo" 5 each, so a.txt's record starts at 22, with
	// its offset field at 78 and its length field at 82. The record of b.txt starts at 86 and is
	// not patched.
	const size_t dir = 12 + 10; // directory after both members' data
	struct Case
	{
		const char* what;
		std::string bytes;
		unsigned int count; // members left in the table
		bool aOpens;
	};
	std::vector<Case> cases;
	cases.push_back({"empty file", "", 0, false});
	cases.push_back({"short header", "PA", 0, false});
	cases.push_back({"wrong tag", "XX" + good.substr(2), 0, false});
	// One 32-bit field of the good archive patched per case.
	struct Patch
	{
		const char* what;
		size_t at;
		uint32_t value;
		unsigned int count;
	};
	// Patches at 4 and 8 hit the header and leave no members. Those at dir + 56 and dir + 60 hit
	// a.txt's record: both members stay listed and the fault shows on opening. Values with the top
	// bit set are negative as signed 32-bit numbers, for example 0xFFFFFF00 is -256. The length
	// 0x10000 is 65536, far more than the 150 bytes of the whole archive.
	const Patch patches[] = {
	    {"directory past the end", 4, 0x7FFFFF00u, 0},        {"negative directory offset", 4, 0xFFFFFFF0u, 0},
	    {"negative directory length", 8, 0x80000000u, 0},     {"member offset past the end", dir + 56, 0x7FFFFFF0u, 2},
	    {"negative member offset", dir + 56, 0xFFFFFF00u, 2}, {"member length past the end", dir + 60, 0x10000u, 2},
	    {"negative member length", dir + 60, 0xFFFFFFFFu, 2},
	};
	for (const Patch& p : patches) {
		std::string b = good;
		put32(b, p.at, p.value);
		cases.push_back({p.what, b, p.count, false});
	}
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// A new capture per case keeps a warning from an earlier case from satisfying the check
		// below.
		iotest::ScopedLogCapture log;
		CPakReader* reader = pakOver(c.bytes);
		EXPECT_EQ(reader->getFileCount(), c.count);
		// Starts as the opposite of the expected result, so the check passes only if readMember
		// really clears it.
		bool opened = true;
		readMember(reader, "a.txt", &opened);
		EXPECT_EQ(opened, c.aOpens);
		EXPECT_FALSE(log.warnings().empty());
		// Where the directory survived, the damage to a.txt must not affect its neighbour.
		if (c.count == 2) {
			EXPECT_EQ(readMember(reader, "b.txt"), "bravo");
		}
		reader->drop();
	}
}
