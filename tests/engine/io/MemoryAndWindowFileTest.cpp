/*
 * Checks two kinds of read file: one over a caller's buffer and one over a bounded window of a
 * parent file. The memory file serves as the parent in the window tests, so the expected bytes can
 * be taken straight from the source string. Positions are checked after refused seeks as well as
 * accepted ones, because a refused seek must leave the position alone. The files are reference
 * counted and end with drop().
 */
#include <gtest/gtest.h>

#include <cstring>

#include "IoTestSupport.h"
#include "io/IReadFile.h"

using namespace engine;
using namespace engine::io;

TEST(MemoryReadFile, ReadsAreClippedToTheEndAndSeeksToTheEndAreAllowed)
{
	char data[10];
	// The digit at offset i is i itself, so a read from offset 8 must give "89".
	for (int i = 0; i < 10; ++i)
		data[i] = static_cast<char>('0' + i);
	IReadFile* f = createMemoryReadFile(data, 10, "mem.bin", false);
	ASSERT_NE(f, nullptr);
	EXPECT_TRUE(f->isAllInMemory());
	EXPECT_STREQ(f->getFileName(), "mem.bin");

	ASSERT_TRUE(f->seek(8));
	char out[5] = {0};
	EXPECT_EQ(f->read(out, 5), 2);
	EXPECT_EQ(std::memcmp(out, "89", 2), 0);
	EXPECT_EQ(f->read(out, 5), 0);

	EXPECT_TRUE(f->seek(10));
	EXPECT_FALSE(f->seek(11));
	EXPECT_EQ(f->getPos(), 10);
	EXPECT_FALSE(f->seek(-1));
	// From position 10 this would land on -1, so it is refused, while -3 below lands on 7.
	EXPECT_FALSE(f->seek(-11, true));
	EXPECT_EQ(f->getPos(), 10);
	EXPECT_TRUE(f->seek(-3, true));
	EXPECT_EQ(f->getPos(), 7);

	long size = 0;
	// Getting the same pointer back shows that the file works on the caller's array without a
	// copy, so the array has to outlive it.
	EXPECT_EQ(f->getBuffer(&size), data);
	EXPECT_EQ(size, 10);
	f->drop();
}

TEST(MemoryReadFile, NullBufferGivesNoFileAndOwnedBufferIsReleased)
{
	EXPECT_EQ(createMemoryReadFile(nullptr, 10, "x", false), nullptr);
	// An owned buffer is freed with the file; the sanitizer build checks the pairing.
	char* owned = new char[4]{'a', 'b', 'c', 'd'};
	IReadFile* f = createMemoryReadFile(owned, 4, "owned", true);
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(iotest::readRest(f), "abcd");
	f->drop();
}

TEST(LimitReadFile, WindowIsBoundedAndPositionedRelativeToItsStart)
{
	std::string parentBytes = iotest::noiseBytes(2000, 7);
	IReadFile* parent = createMemoryReadFile(&parentBytes[0], 2000, "parent", false);
	// The window begins where its parent stands at creation, so this seek must come first: window
	// offsets 0 to 99 are parent offsets 1000 to 1099.
	ASSERT_TRUE(parent->seek(1000));
	IReadFile* w = createLimitReadFile("win", parent, 100);
	ASSERT_NE(w, nullptr);
	EXPECT_EQ(w->getPos(), 0);
	EXPECT_EQ(w->getSize(), 100);
	EXPECT_STREQ(w->getFileName(), "win");

	EXPECT_TRUE(w->seek(100));
	EXPECT_EQ(w->getPos(), 100);
	EXPECT_FALSE(w->seek(101));
	EXPECT_EQ(w->getPos(), 100);
	// A window never steps back before its start.
	EXPECT_FALSE(w->seek(-1));
	EXPECT_FALSE(w->seek(-101, true));
	EXPECT_EQ(w->getPos(), 100);

	ASSERT_TRUE(w->seek(0));
	char buffer[200];
	EXPECT_EQ(w->read(buffer, 200), 100);
	EXPECT_EQ(std::string(buffer, 100), parentBytes.substr(1000, 100));
	EXPECT_EQ(w->read(buffer, 200), 0);

	// Relative seeks past the end stop at the end.
	ASSERT_TRUE(w->seek(50));
	// 50 + 500 is clamped to 100 and succeeds, whereas the absolute seek to 101 above was refused.
	EXPECT_TRUE(w->seek(500, true));
	EXPECT_EQ(w->getPos(), 100);
	EXPECT_FALSE(w->seek(-101, true));

	// The window keeps its parent alive.
	parent->drop();
	ASSERT_TRUE(w->seek(10));
	EXPECT_EQ(w->read(buffer, 5), 5);
	EXPECT_EQ(std::string(buffer, 5), parentBytes.substr(1010, 5));
	w->drop();
}

TEST(LimitReadFile, WindowsOverOneParentKeepTheirOwnPositions)
{
	std::string bytes = iotest::noiseBytes(300, 3);
	IReadFile* parent = createMemoryReadFile(&bytes[0], 300, "parent", false);
	ASSERT_TRUE(parent->seek(10));
	IReadFile* first = createLimitReadFile("a", parent, 50);
	ASSERT_TRUE(parent->seek(200));
	IReadFile* second = createLimitReadFile("b", parent, 50);
	ASSERT_TRUE(parent->seek(60));
	IReadFile* empty = createLimitReadFile("c", parent, 0);

	// Reads alternate between the windows and the parent moves under them;
	// each window goes on from where it stopped, inside its own range.
	std::string a;
	std::string b;
	char buffer[7];
	// Ten rounds ask for 70 bytes of a 50-byte window: seven full reads give 49, the eighth gives
	// 1 and the last two give 0.
	for (int i = 0; i < 10; ++i) {
		ASSERT_TRUE(parent->seek(i * 29 % 300));
		const int gotA = first->read(buffer, 7);
		a.append(buffer, static_cast<size_t>(gotA));
		const int gotB = second->read(buffer, 7);
		b.append(buffer, static_cast<size_t>(gotB));
		EXPECT_EQ(0, empty->read(buffer, 7));
	}
	EXPECT_EQ(bytes.substr(10, 50), a);
	EXPECT_EQ(bytes.substr(200, 50), b);
	EXPECT_EQ(50, first->getPos());
	EXPECT_EQ(50, second->getPos());

	ASSERT_TRUE(first->seek(20));
	// From 50 this goes to 45, parent offset 245, so the read of 7 below gets only the 5 bytes
	// left.
	ASSERT_TRUE(second->seek(-5, true));
	ASSERT_EQ(4, first->read(buffer, 4));
	EXPECT_EQ(bytes.substr(30, 4), std::string(buffer, 4));
	ASSERT_EQ(5, second->read(buffer, 7));
	EXPECT_EQ(bytes.substr(245, 5), std::string(buffer, 5));

	first->drop();
	second->drop();
	empty->drop();
	parent->drop();
}
