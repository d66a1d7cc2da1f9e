/*
 * Tests the file layers on top of each other: number and string access on a plain file, a read
 * buffer over it, and an inflater over it, then the byte buffer and the reallocation call. The
 * files run over a MemorySource, whose counts of reads and seeks and whose closed flag show what
 * reached the bottom layer. Each source is declared before the files that use it, so it is
 * destroyed after them.
 */
#include "../support/MemoryFile.h"
#include "base/fl_file.h"
#include "base/membuf.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <vector>

namespace
{

using flashtest::MemorySource;

std::vector<unsigned char> counting_bytes(int n)
{
	std::vector<unsigned char> bytes(size_t(n), 0);
	// Multiplying by 7 alone would repeat every 256 bytes. Adding i / 256 shifts each block by
	// one, so byte 0 is 0 and byte 256 is 1, and data taken from the wrong block is noticed.
	for (int i = 0; i < n; ++i)
		bytes[size_t(i)] = static_cast<unsigned char>(i * 7 + i / 256);
	return bytes;
}

std::vector<unsigned char> deflate_bytes(const std::vector<unsigned char>& plain)
{
	// compressBound gives the worst case; compress then overwrites size with the length really
	// used, and the vector is cut to it.
	uLongf size = compressBound(uLong(plain.size()));
	std::vector<unsigned char> packed(size);
	EXPECT_EQ(Z_OK, compress(packed.data(), &size, plain.data(), uLong(plain.size())));
	packed.resize(size);
	return packed;
}

TEST(FlFile, NumberReadersAreLittleEndianAndZeroFillShortReads)
{
	MemorySource source;
	source.bytes = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAB};
	std::unique_ptr<flash::fl_file> file(flashtest::openMemoryFile(&source));
	EXPECT_EQ(0x1234, file->read_le16());
	EXPECT_EQ(0x12345678u, file->read_le32());
	EXPECT_EQ(0xABu, file->read_le32()); // three bytes missing
	EXPECT_TRUE(file->get_eof());
	file.reset();
	EXPECT_TRUE(source.closed);
}

TEST(FlFile, ReadStringStopsAtTheTerminatorOrTheLimit)
{
	MemorySource source;
	const char text[] = "key=value\nrest";
	// Leaves out the literal's closing zero, so the source ends with the t of rest.
	source.bytes.assign(text, text + sizeof(text) - 1);
	std::unique_ptr<flash::fl_file> file(flashtest::openMemoryFile(&source));
	char buffer[32];
	// The terminator is consumed but not stored: the next read starts at the r of rest.
	EXPECT_EQ(9, file->read_string(buffer, 32, '\n'));
	EXPECT_STREQ("key=value", buffer);
	// A limit of 3 leaves room for two characters and the closing zero; -1 tells that the limit
	// came before the terminator.
	EXPECT_EQ(-1, file->read_string(buffer, 3, '\n'));
	EXPECT_STREQ("re", buffer);
}

TEST(FlFile, CopiesAndWrites)
{
	MemorySource from, to;
	from.bytes = counting_bytes(10000);
	std::unique_ptr<flash::fl_file> in(flashtest::openMemoryFile(&from));
	std::unique_ptr<flash::fl_file> out(flashtest::openMemoryFile(&to));
	// Leaves the input at 9000, so copy_to below gets the remaining 1000 bytes.
	EXPECT_EQ(9000, out->copy_bytes(in.get(), 9000));
	flash::membuf rest;
	EXPECT_EQ(1000, in->copy_to(&rest));
	EXPECT_EQ(1000, rest.size());
	EXPECT_EQ(from.bytes[9000], rest[0]);
	// The closing zero is written as well: 9000 + 3 + 4 bytes of float make 9007.
	out->write_string("ab");
	out->write_float32(1.0f);
	ASSERT_EQ(9007u, to.bytes.size());
	EXPECT_EQ('b', to.bytes[9001]);
	EXPECT_EQ(0, to.bytes[9002]);
	// 1.0f is 0x3F800000, stored low byte first from 9003, so its top byte lands at 9006.
	EXPECT_EQ(0x3F, to.bytes[9006]);
}

TEST(BufferedFile, SeeksWithinTheHeldBytesCostNoSourceSeek)
{
	MemorySource source;
	source.bytes = counting_bytes(10000);
	std::unique_ptr<flash::fl_file> base(flashtest::openMemoryFile(&source));
	std::unique_ptr<flash::fl_file> file(flash::get_buffered_file(base.get()));
	unsigned char b[10];
	// Ten bytes are asked for, but the one source read fetches more, which is why position 100 is
	// already held below.
	ASSERT_EQ(10, file->read_bytes(b, 10));
	EXPECT_EQ(1, source.reads);
	file->set_position(100);
	EXPECT_EQ(0, source.seeks);
	EXPECT_EQ(100, file->get_position());
	EXPECT_EQ(source.bytes[100], file->read8());

	file->set_position(5000); // outside: the source seeks, the next read refills
	EXPECT_EQ(1, source.seeks);
	EXPECT_EQ(source.bytes[5000], file->read8());
	EXPECT_EQ(2, source.reads);

	file->set_position(9990);
	// Ten bytes are left after 9990, so a request for 20 returns 10 and sets the end flag.
	EXPECT_EQ(10, file->read_bytes(b, 20));
	EXPECT_TRUE(file->get_eof());
	// The buffered file takes no writes and reports 0 bytes written.
	EXPECT_EQ(0, file->write_byte(1));
	file.reset();
	EXPECT_FALSE(source.closed); // the buffer does not own its source
}

TEST(Inflater, DeliversTheContentAndSeeksBackByReinflating)
{
	const std::vector<unsigned char> plain = counting_bytes(20000);
	MemorySource source;
	source.bytes = {0xEE, 0xEE}; // the stream starts after a header
	const std::vector<unsigned char> packed = deflate_bytes(plain);
	source.bytes.insert(source.bytes.end(), packed.begin(), packed.end());
	source.bytes.push_back(0x77); // bytes after the stream
	std::unique_ptr<flash::fl_file> base(flashtest::openMemoryFile(&source));
	// Must come before make_inflater: the stream is taken to begin where the source stands, and
	// seeking back returns to that place.
	base->set_position(2);
	std::unique_ptr<flash::fl_file> file(flash::zlib_adapter::make_inflater(base.get()));

	std::vector<unsigned char> got(5000);
	ASSERT_EQ(5000, file->read_bytes(got.data(), 5000));
	EXPECT_TRUE(std::equal(got.begin(), got.end(), plain.begin()));
	EXPECT_EQ(5000, file->get_position());

	// The inflater returns the position it reached, so success here is 10 and not 0.
	EXPECT_EQ(10, file->set_position(10)); // back: from the start again
	EXPECT_EQ(plain[10], file->read8());
	EXPECT_EQ(15000, file->set_position(15000));
	EXPECT_EQ(plain[15000], file->read8());

	file->go_to_end();
	EXPECT_TRUE(file->get_eof());
	EXPECT_EQ(20000, file->get_position());
	// The inflater has to go before the source is read directly, because it may have read ahead
	// past the stream's end.
	file.reset();
	// The source stands right after the compressed bytes.
	EXPECT_EQ(0x77, base->read8());
}

TEST(Inflater, ShortSeeksBackAreServedFromTheLastBytes)
{
	const std::vector<unsigned char> plain = counting_bytes(50000);
	MemorySource source;
	source.bytes = deflate_bytes(plain);
	std::unique_ptr<flash::fl_file> base(flashtest::openMemoryFile(&source));
	std::unique_ptr<flash::fl_file> file(flash::zlib_adapter::make_inflater(base.get()));
	std::vector<unsigned char> got(30000);
	ASSERT_EQ(30000, file->read_bytes(got.data(), 30000));
	const int reads = source.reads;
	const int seeks = source.seeks;
	// A tag loader that read 12 bytes past its tag's end moves back by 12.
	EXPECT_EQ(29988, file->set_position(29988));
	// An unchanged seek count shows that the inflater did not go back to the start of the stream.
	EXPECT_EQ(seeks, source.seeks);
	ASSERT_EQ(20, file->read_bytes(got.data(), 20)); // 12 replayed, 8 new
	EXPECT_TRUE(std::equal(got.begin(), got.begin() + 20, plain.begin() + 29988));
	EXPECT_EQ(30008, file->get_position());
	EXPECT_EQ(seeks, source.seeks);
	// The 12 replayed bytes need no input; the 8 new ones may need one more block from the source.
	EXPECT_LE(source.reads, reads + 1);
}

TEST(Inflater, DamagedStreamStopsDeliveringForGood)
{
	std::vector<unsigned char> packed = deflate_bytes(counting_bytes(5000));
	// Starts at 2 to keep the two-byte zlib header whole, so the stream is accepted and the
	// failure comes from the data.
	for (size_t i = 2; i < packed.size(); i += 3)
		packed[i] ^= 0x5A;
	MemorySource source;
	source.bytes = packed;
	std::unique_ptr<flash::fl_file> base(flashtest::openMemoryFile(&source));
	std::unique_ptr<flash::fl_file> file(flash::zlib_adapter::make_inflater(base.get()));
	std::vector<unsigned char> got(5000);
	const int first = file->read_bytes(got.data(), 5000);
	EXPECT_LT(first, 5000);
	EXPECT_EQ(0, file->read_bytes(got.data(), 10));
	const int position = file->get_position();
	// After an error even a seek to the start is refused: the call returns the position where
	// delivery ended.
	EXPECT_EQ(position, file->set_position(0));
}

TEST(Membuf, CapacityInStepsOf256)
{
	flash::membuf m;
	// Sizes are rounded up to a multiple of 256 with 256 as the least: 1 gives 256, 257 gives 512,
	// and 0 gives 256 again.
	ASSERT_TRUE(m.resize(1));
	EXPECT_EQ(256, m.capacity());
	ASSERT_TRUE(m.resize(257));
	EXPECT_EQ(512, m.capacity());
	ASSERT_TRUE(m.resize(0));
	EXPECT_EQ(256, m.capacity());

	flash::membuf text(flash::fl_string("abc"));
	text.append(text); // from its own bytes
	text.append(static_cast<unsigned char>('!'));
	EXPECT_EQ(7, text.size());
	EXPECT_TRUE(text == flash::membuf("abcabc!", 7));
	text.shrink();
	EXPECT_EQ(7, text.capacity());

	const char borrowed[] = "xyz";
	// The view refers to the caller's array. It hands out no writable pointer, and a refused
	// resize leaves its size as it was.
	flash::membuf view(flash::membuf::READ_ONLY, borrowed, 3);
	EXPECT_EQ(nullptr, view.data());
	EXPECT_FALSE(view.resize(10));
	EXPECT_EQ(3, view.size());
}

TEST(Membuf, AppendingGrowsByHalfSoFillingByteByByteIsLinear)
{
	// A block of actions is gathered a byte at a time: growing 256 bytes per step
	// would copy the whole buffer 4,096 times for 1 MiB.
	flash::membuf m;
	int grown = 0;
	int capacity = m.capacity();
	for (int i = 0; i < (1 << 20); ++i) {
		ASSERT_TRUE(m.append(static_cast<unsigned char>(i * 7)));
		if (m.capacity() != capacity) {
			++grown;
			capacity = m.capacity();
			EXPECT_EQ(0, capacity % 256);
		}
	}
	// From 256 bytes, growing by half passes 1 MiB after 21 steps, as 1.5 to the 21st is about
	// 4,987 and 4,096 is needed. The limit of 30 leaves some room.
	EXPECT_LE(grown, 30);
	EXPECT_EQ(1 << 20, m.size());
	EXPECT_EQ(static_cast<unsigned char>(12345 * 7), m[12345]);
	EXPECT_EQ(static_cast<unsigned char>(((1 << 20) - 1) * 7), m[(1 << 20) - 1]);
	// resize keeps its exact rounding.
	ASSERT_TRUE(m.resize(300));
	EXPECT_EQ(512, m.capacity());
	// reserve raises the capacity to the next multiple of 256 and leaves the size at 300.
	ASSERT_TRUE(m.reserve(1000));
	EXPECT_EQ(1024, m.capacity());
	EXPECT_EQ(300, m.size());

	const char borrowed[] = "xyz";
	flash::membuf view(flash::membuf::READ_ONLY, borrowed, 3);
	EXPECT_FALSE(view.append("a", 1));
	EXPECT_FALSE(view.reserve(10));
	EXPECT_EQ(3, view.size());
}

TEST(SwfRealloc, CopiesTheSmallerSize)
{
	char* block = static_cast<char*>(SwfAlloc(100, swf::MEMHINT_DEFAULT));
	for (int i = 0; i < 100; ++i)
		block[i] = char(i);
	// The new size comes first, then the old one, which bounds the copy. The old block is given up
	// in this call, so only the result is freed.
	char* smaller = static_cast<char*>(SwfRealloc(block, 40, 100, swf::MEMHINT_DEFAULT));
	for (int i = 0; i < 40; ++i)
		EXPECT_EQ(char(i), smaller[i]);
	SwfFree(smaller);
}

} // namespace
