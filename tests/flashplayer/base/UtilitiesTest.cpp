/*
 * Tests four small helpers: UTF-8 decoding, encoding and text formatting, the random generator,
 * the clock and the log callback. The UTF-8 tests run tables of input and expected result, and the
 * generator is checked against a value worked out in the test itself. The log test collects its
 * output in two globals, because the callback is a plain function.
 */
#include "base/fl_random.h"
#include "base/fl_timer.h"
#include "base/log.h"
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Utf8, DecodesAndReplacesMalformedSequences)
{
	struct Case
	{
		const char* bytes;
		uint32_t code;
		int advance;
	};
	const Case cases[] = {
	    {"A", 0x41, 1},
	    {"\xC3\xA9", 0xE9, 2},
	    {"\xC3\x41", 0xFFFD, 1}, // bad continuation: not consumed
	    {"\xC0\x80", 0xFFFD, 2}, // overlong 0
	    {"\xE2\x82\xAC", 0x20AC, 3},
	    {"\xED\xA0\x80", 0xFFFD, 3}, // surrogate
	    {"\xEF\xBF\xBE", 0xFFFD, 3}, // U+FFFE
	    {"\xF8\x88\x80\x80\x80", 0x200000, 5},
	    {"\x80", 0xFFFD, 1}, // continuation as lead
	    {"\xC3", 0, 1},      // 0 interrupts: the cursor stays on it
	    {"", 0, 0},
	};
	for (const Case& c : cases) {
		// The decoder moves this cursor, so the distance from the start shows how many bytes a
		// sequence consumed.
		const char* cursor = c.bytes;
		EXPECT_EQ(c.code, flash::decode_next_unicode_character(&cursor)) << c.bytes;
		EXPECT_EQ(c.advance, int(cursor - c.bytes)) << c.bytes;
	}
}

TEST(Utf8, EncodesOneToSixBytes)
{
	const struct
	{
		uint32_t code;
		const char* bytes;
	} cases[] = {
	    {0x41, "A"},
	    {0xE9, "\xC3\xA9"},
	    {0x20AC, "\xE2\x82\xAC"},
	    {0x10348, "\xF0\x90\x8D\x88"},
	    {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
	    {0x80000000u, ""},
	};
	for (const auto& c : cases) {
		// Eight bytes hold the longest form, six bytes, and the closing zero that the test adds
		// itself at index.
		char buffer[8] = {0};
		int index = 0;
		flash::encode_unicode_character(buffer, &index, c.code);
		buffer[index] = 0;
		EXPECT_STREQ(c.bytes, buffer) << std::hex << c.code;
	}
}

TEST(Utf8, FormatUtfTextMarksSpacesBeforePunctuationAndTheMarker)
{
	char out[32];
	// The space before the exclamation mark becomes the two-byte U+00A0, so five characters give
	// six bytes.
	EXPECT_EQ(6, flash::format_utf_text("Oui !", out, sizeof(out), '|'));
	EXPECT_STREQ("Oui\xC2\xA0!", out);
	flash::format_utf_text("a|b", out, sizeof(out), '|');
	EXPECT_STREQ("a\x11"
	             "b",
	             out);

	// In place, growing.
	char text[32] = "Quoi ? Non ; oui : fin";
	// Source and destination are the same buffer, and three spaces each grow by a byte, so unread
	// text must not be overwritten. Spaces after the punctuation stay plain.
	flash::format_utf_text(text, text, sizeof(text), '|');
	EXPECT_STREQ("Quoi\xC2\xA0? Non\xC2\xA0; oui\xC2\xA0: fin", text);

	// Too small a destination keeps whole characters and terminates.
	char small[4];
	// ab, the two-byte space and the closing zero would need five bytes, so the text stops before
	// the space.
	flash::format_utf_text("ab !cd", small, sizeof(small), '|');
	EXPECT_STREQ("ab", small);
}

TEST(FlRandom, SeedsAndUnitFloats)
{
	flash::fl_random::generator zero(0), twelve(12345);
	// Seeds 0 and 12345 must give the same sequence.
	for (int i = 0; i < 10; ++i)
		EXPECT_EQ(twelve.next_random(), zero.next_random());

	// The first value from the seed 987654321, computed by hand from the
	// xorshift seeding and one multiply-with-carry step.
	uint32_t s = 987654321, q[8];
	for (int k = 0; k < 8; ++k) {
		// The state runs on from one word to the next, so all eight words depend on the one seed.
		s ^= s << 13;
		s ^= s >> 17;
		s ^= s << 5;
		q[k] = s;
	}
	const uint64_t t = uint64_t(q[0]) * 716514398u + 362436u;
	uint32_t c = uint32_t(t >> 32);
	uint32_t x = uint32_t(t) + c;
	// A sum smaller than the carry has wrapped past 32 bits, and the lost carry is added back.
	if (x < c)
		++x;
	flash::fl_random::generator g;
	EXPECT_EQ(0xFFFFFFFEu - x, g.next_random());

	// (0xFFFFFFFF >> 8) / 16777215 is exactly 1.
	EXPECT_FLOAT_EQ(1.0f, float(0xFFFFFFFFu >> 8) / 16777215.0f);
	for (int i = 0; i < 10000; ++i) {
		const float f = g.get_unit_float();
		ASSERT_GE(f, 0.0f);
		ASSERT_LE(f, 1.0f);
	}
}

TEST(FlTimer, FollowsThePlatformClock)
{
	EXPECT_FLOAT_EQ(1.5f, flash::fl_timer::ticks_to_seconds(1500));
	const int month = flash::fl_timer::get_month();
	EXPECT_GE(month, 1);
	EXPECT_LE(month, 12);
	// get_year counts from 1900, so 2024 reads as 124.
	EXPECT_EQ(flash::fl_timer::get_fullyear() - 1900, flash::fl_timer::get_year());
	EXPECT_EQ(0, flash::fl_timer::get_day());
	EXPECT_LT(flash::fl_timer::get_systime(), 60);
}

std::string g_lines;
bool g_error = false;

void capture(bool is_error, const char* text)
{
	// Lines are gathered, while the error flag keeps just the latest call's value.
	g_lines += text;
	g_error = is_error;
}

TEST(FlLog, MessagesReachTheCallbackErrorsDoNot)
{
	g_lines.clear();
	// No callback is registered yet, so this message must not appear in g_lines.
	flash::log_msg("dropped %d\n", 1);
	flash::register_log_callback(capture);
	flash::log_msg("kept %d\n", 2);
	EXPECT_FALSE(g_error);
	flash::log_error("never %d\n", 3);
	flash::log_warning("warned %d\n", 4);
	// A warning arrives with the error flag set, while log_error above does not reach the
	// callback.
	EXPECT_TRUE(g_error);
	const std::string long_text(700, 'z');
	flash::log_msg("%s", long_text.c_str());
	// Unregistered before the check, so later log output does not reach capture.
	flash::register_log_callback(nullptr);
	EXPECT_EQ("kept 2\nwarned 4\n" + std::string(499, 'z'), g_lines);
}

} // namespace
