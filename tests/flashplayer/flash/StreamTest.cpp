/*
 * Checks how flash::stream decodes SWF primitives: bit fields, little-endian numbers, fixed and
 * floating formats, variable-length integers, strings and tag headers. A test wraps literal bytes
 * in a StreamOver, which opens them as an in-memory file with a stream on top, then compares
 * successive reads. Those reads share one position, so their order is part of the expectation: a
 * changed width or an extra read shifts the values after it.
 */
#include "../support/MemoryFile.h"
#include "flash/stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// A stream over the given bytes.
struct StreamOver
{
	explicit StreamOver(std::vector<unsigned char> bytes)
	{
		source.bytes = std::move(bytes);
		file.reset(flashtest::openMemoryFile(&source));
		in.reset(new flash::stream(file.get()));
	}
	// Members are destroyed in reverse order, so the stream goes before the file it reads and the
	// file before its bytes; keep this order.
	flashtest::MemorySource source;
	std::unique_ptr<flash::fl_file> file;
	std::unique_ptr<flash::stream> in;
};

TEST(SwfStream, BitFieldsAreMostSignificantFirstAndCrossBytes)
{
	StreamOver s({0xA5, 0x0F, 0x12, 0x34, 0x56});
	EXPECT_EQ(5u, s.in->read_uint(3));    // 101
	EXPECT_EQ(0x0F, s.in->read_u8());     // the rest of 0xA5 is dropped
	EXPECT_EQ(0x12u, s.in->read_uint(8)); // aligned: the byte unchanged
	// Bit fields take the first byte as the highest, so 0x34 0x56 gives 0x3456, where read_u16
	// would give 0x5634.
	EXPECT_EQ(0x3456u, s.in->read_uint(16));
	EXPECT_EQ(0u, s.in->read_uint(0));
}

TEST(SwfStream, SignedFieldsAndBooleans)
{
	StreamOver s({0x83, 0xC0}); // 10000 011 11 000000
	// 10000 has its sign bit set: 16 - 32 = -16.
	EXPECT_EQ(-16, s.in->read_sint(5));
	EXPECT_EQ(3, s.in->read_sint(3) & 0x7);
	EXPECT_TRUE(s.in->read_bool());
	StreamOver t({0x78}); // 01111 ...
	EXPECT_EQ(15, t.in->read_sint(5));
	StreamOver full({0xFF, 0xFF, 0xFF, 0xFF});
	EXPECT_EQ(-1, full.in->read_sint(32));
}

TEST(SwfStream, PositionCountsWholeBytes)
{
	StreamOver s({0xFF, 0x01, 0x02});
	s.in->read_uint(3);
	EXPECT_EQ(1, s.in->get_position());
	s.in->set_position(2);
	EXPECT_EQ(2, s.in->read_u8());
}

TEST(SwfStream, LittleEndianNumbers)
{
	StreamOver s({0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x80});
	EXPECT_EQ(0x1234, s.in->read_u16());
	EXPECT_EQ(-2, s.in->read_s16());
	EXPECT_EQ(0x12345678u, s.in->read_u32());
	EXPECT_EQ(-128, s.in->read_s8());
}

TEST(SwfStream, FixedHalfAndFullFloats)
{
	struct Case
	{
		std::vector<unsigned char> bytes;
		float value;
	};
	// Signed 16.16, low byte first: 0xFFFF8000 is -32768, and -32768 / 65536 = -0.5.
	const Case fixed[] = {{{0x00, 0x00, 0x01, 0x00}, 1.0f}, {{0x00, 0x80, 0xFF, 0xFF}, -0.5f}};
	for (const Case& c : fixed)
		EXPECT_FLOAT_EQ(c.value, StreamOver(c.bytes).in->read_fixed());
	// The exponent bias is 16, not the 15 of IEEE half floats: 0x4000 has exponent 16, giving 1.0,
	// and 0x3C00 has 15, giving 0.5.
	const Case half[] = {
	    {{0x00, 0x40}, 1.0f}, {{0x00, 0x3C}, 0.5f}, {{0x00, 0xC0}, -1.0f}, {{0x00, 0x42}, 1.5f}, {{0x00, 0x00}, 0.0f}};
	for (const Case& c : half)
		EXPECT_FLOAT_EQ(c.value, StreamOver(c.bytes).in->read_float16());

	StreamOver f({0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F});
	EXPECT_FLOAT_EQ(1.5f, f.in->read_float());
	EXPECT_DOUBLE_EQ(1.5, f.in->read_double());

	// The number formats drop a partial byte: the bits are not aligned first but
	// the next whole byte is read.
	StreamOver g({0x80, 0x00, 0x00, 0x01, 0x00});
	EXPECT_TRUE(g.in->read_bool());
	EXPECT_FLOAT_EQ(1.0f, g.in->read_fixed());
}

TEST(SwfStream, VariableLengthIntegers)
{
	EXPECT_EQ(127u, StreamOver({0x7F}).in->read_vu32());
	EXPECT_EQ(128u, StreamOver({0x80, 0x01}).in->read_vu32());
	// Seven bits a byte, lowest group first: four bytes give 28 bits and 0x0F the top four.
	EXPECT_EQ(4294967295u, StreamOver({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).in->read_vu32());
	// 0xFF announces a 16-bit count, here 0x012C = 300; 254 is the largest that fits in the single
	// byte.
	EXPECT_EQ(300, StreamOver({0xFF, 0x2C, 0x01}).in->read_variable_count());
	EXPECT_EQ(254, StreamOver({0xFE}).in->read_variable_count());
}

TEST(SwfStream, Strings)
{
	StreamOver s({'a', 'b', 0, 3, 'x', 'y', 'z', 'p', 'q', 'r'});
	flash::fl_string str("old");
	s.in->read_string(&str);
	EXPECT_STREQ("ab", str.c_str());
	s.in->read_string_with_length(&str);
	EXPECT_STREQ("xyz", str.c_str());
	s.in->read_string_with_length(2, &str);
	EXPECT_STREQ("pq", str.c_str());

	std::vector<unsigned char> long_text(300, 'k');
	long_text.push_back(0);
	StreamOver l(long_text);
	l.in->read_string(&str);
	EXPECT_EQ(300, str.length());

	StreamOver truncated({'u', 'n'}); // no terminator before the end
	truncated.in->read_string(&str);
	EXPECT_STREQ("un", str.c_str());
}

TEST(SwfStream, TagHeadersShortAndLong)
{
	// A header is a 16-bit word, the code above six bits of length: 0x0306 is 12 * 64 + 6. In
	// 0x033F the length 63 means that a 32-bit length follows, here 2, so the body runs from 14 to
	// 16.
	StreamOver s({0x06, 0x03, 1, 2, 3, 4, 5, 6, 0x3F, 0x03, 0x02, 0x00, 0x00, 0x00, 9, 9, 0x00, 0x00});
	EXPECT_EQ(12, s.in->open_tag());
	EXPECT_EQ(8, s.in->get_tag_end_position());
	s.in->close_tag(); // nothing read: still lands on the next tag
	EXPECT_EQ(8, s.in->get_position());
	EXPECT_EQ(12, s.in->open_tag()); // long form for a short length
	EXPECT_EQ(16, s.in->get_tag_end_position());
	s.in->close_tag();
	EXPECT_EQ(0, s.in->open_tag());
}

TEST(SwfStream, CloseTagMovesBackAfterOverreadingAndNests)
{
	std::vector<unsigned char> bytes = {0x0A, 0x00}; // code 0, length 10
	for (int i = 0; i < 10; ++i)
		bytes.push_back(0x05);
	bytes.push_back(0x42);
	bytes.push_back(0x43);
	bytes.push_back(0x44);
	StreamOver s(bytes);
	s.in->open_tag();
	s.in->read_u32();
	s.in->read_u32();
	s.in->read_u32(); // 12 bytes: 2 past the end
	EXPECT_EQ(14, s.in->get_position());
	s.in->close_tag();
	EXPECT_EQ(12, s.in->get_position());
	EXPECT_EQ(0x42, s.in->read_u8());

	// A tag inside a tag: each close returns to its own end.
	StreamOver n({0xC6, 0x09, 0x02, 0x00, 0x77, 0x77, 0x01, 0x00, 0xAA, 0x55});
	EXPECT_EQ(39, n.in->open_tag()); // outer, 6 bytes
	EXPECT_EQ(0, n.in->open_tag());  // inner, 2 bytes
	// The inner tag ends at 2 + 2 + 2 = 6; the outer end, 2 + 6 = 8, has to survive this close.
	n.in->close_tag();
	EXPECT_EQ(6, n.in->get_position());
	n.in->close_tag();
	EXPECT_EQ(8, n.in->get_position());
}

} // namespace
