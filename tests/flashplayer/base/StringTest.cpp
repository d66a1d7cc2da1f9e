/*
 * Covers the player's string class: its two storage forms, the cached hash, UTF-8 access and
 * comparison. Texts of up to 14 bytes live inside the object and longer ones on the heap, so many
 * cases sit on either side of that limit or cross it. fl_stringi wraps the same text for
 * comparison without regard to case.
 */
#include "base/fl_string.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace
{

using flash::fl_string;
using flash::fl_stringi;

TEST(FlString, InlineUpToFourteenBytesThenHeapInStepsOfSixteen)
{
	struct Case
	{
		int length;
		bool heap;
	};
	const Case cases[] = {{0, false}, {14, false}, {15, true}, {16, true}, {40, true}};
	for (const Case& c : cases) {
		const std::string text(size_t(c.length), 'x');
		fl_string s(text.c_str());
		EXPECT_EQ(c.heap, s.using_heap()) << c.length;
		EXPECT_EQ(c.length, s.length());
		EXPECT_STREQ(text.c_str(), s.c_str());
	}
}

TEST(FlString, GrowsAndShrinksBetweenForms)
{
	fl_string s("abcdefghijklmn"); // 14 bytes
	// The fifteenth byte no longer fits inline, so the text moves to the heap.
	s += 'o';
	ASSERT_TRUE(s.using_heap());
	EXPECT_STREQ("abcdefghijklmno", s.c_str());

	// 40 -> 20 bytes reallocates 48 -> 32 and keeps the text.
	s = "0123456789012345678901234567890123456789";
	s.resize(20);
	EXPECT_TRUE(s.using_heap());
	EXPECT_STREQ("01234567890123456789", s.c_str());

	// Back at 14 bytes the text returns to the inline form, and its bytes must be copied out
	// before the heap block goes.
	s.resize(14);
	EXPECT_FALSE(s.using_heap());
	EXPECT_STREQ("01234567890123", s.c_str());

	// Takes a start and a count: from 01234567890123 the five bytes 23456 go.
	s.erase(2, 5);
	EXPECT_STREQ("017890123", s.c_str());
}

TEST(FlString, HashIsCaseInsensitiveCachedAndTravelsWithCopies)
{
	fl_string upper("ABC"), lower("abc");
	EXPECT_EQ(upper.get_hashi(), lower.get_hashi());
	EXPECT_NE(upper, lower);
	EXPECT_TRUE(fl_stringi(upper) == fl_stringi(lower));

	// Bernstein from the last byte: h = ((5381*33 ^ 'c')*33 ^ 'b')*33 ^ 'a'.
	uint32_t h = 5381;
	h = (h * 33) ^ 'c';
	h = (h * 33) ^ 'b';
	h = (h * 33) ^ 'a';
	EXPECT_EQ(int(h), lower.get_hashi());

	fl_string source("never hashed");
	fl_string copy(source);
	// Both now hold the computed hash; a change forgets it.
	EXPECT_EQ(source.get_hashi(), copy.get_hashi());
	// Changing the copy must drop its hash but leave the source's alone.
	copy += "!";
	EXPECT_NE(source.get_hashi(), copy.get_hashi());
}

TEST(FlString, ResizeToSameLengthAndNullInputsChangeNothing)
{
	fl_string s("text");
	const int hash = s.get_hashi();
	// A resize to the present length must leave the text as it is, and so the hash too.
	s.resize(4);
	EXPECT_EQ(hash, s.get_hashi());

	// The cast selects the const char* assignment; a null pointer leaves the old text in place.
	s = static_cast<const char*>(nullptr);
	EXPECT_STREQ("text", s.c_str());
	// Appending a zero character adds nothing, so the length still matches what c_str shows.
	s += '\0';
	EXPECT_EQ(4, s.length());
}

TEST(FlString, AppendsWideCharactersAsUtf8)
{
	fl_string s("a");
	s.append_wide_char(uint32_t(0x20AC));
	s.append_wide_char(uint16_t(0xE9));
	EXPECT_STREQ("a\xE2\x82\xAC\xC3\xA9", s.c_str());

	fl_string wide;
	const char16_t text[] = {u'h', 0xE9, 0x20AC, 0};
	fl_string::encode_utf8_from_wchar(&wide, text);
	EXPECT_STREQ("h\xC3\xA9\xE2\x82\xAC", wide.c_str());
	// The length counts bytes: 1 for h, 2 for U+00E9 and 3 for U+20AC.
	EXPECT_EQ(6, wide.length());
}

TEST(FlString, Utf8Operations)
{
	// The literal is split because b is a hex digit and would otherwise be taken into the escape
	// before it.
	const fl_string s("a\xC3\xA9"
	                  "b\xE2\x82\xAC"); // a, é, b, €
	EXPECT_EQ(4, s.utf8_length());
	EXPECT_EQ(0xE9u, s.utf8_char_at(1));
	EXPECT_EQ(0x20ACu, s.utf8_char_at(3));
	// Index 4 is just past the last character and reads as 0.
	EXPECT_EQ(0u, s.utf8_char_at(4));
	EXPECT_STREQ("", s.utf8_substring(3, 3).c_str());
	EXPECT_STREQ("\xC3\xA9"
	             "b\xE2\x82\xAC",
	             s.utf8_substring(1, 99).c_str());
	// Start and end count characters, and the end is excluded: 1 to 3 gives two characters in
	// three bytes. An end past the text, such as 99 above, is cut to its length.
	EXPECT_STREQ("\xC3\xA9"
	             "b",
	             s.utf8_substring(1, 3).c_str());
	// Case mapping changes the ASCII letters here and leaves the bytes of é and € alone.
	EXPECT_STREQ("A\xC3\xA9"
	             "B\xE2\x82\xAC",
	             s.utf8_to_upper().c_str());
	EXPECT_STREQ("abc", fl_string("ABC").utf8_to_lower().c_str());
	// Code points that start within the first 2 bytes: a and é.
	EXPECT_EQ(2, fl_string::utf8_char_count(s.c_str(), 2));
}

// Equality at every length on both sides of the inline limit, one byte changed
// at each place, against strings whose bytes past the text hold leftovers (a
// shorter text written over a longer one, a heap text shrunk inline).
TEST(FlString, EqualityLooksAtEveryByteOfTheTextAndNothingPastIt)
{
	for (int length = 0; length <= 20; ++length) {
		const std::string text = std::string("0123456789abcdefghijklmnop").substr(0, size_t(length));
		fl_string fresh(text.c_str());
		// Starts on the heap with 26 bytes, so shrinking it leaves old capitals behind the text,
		// inline up to length 14 and on the heap above that.
		fl_string reused("ZYXWVUTSRQPONMLKJIHGFEDCBA");
		reused.resize(length);
		for (int i = 0; i < length; ++i)
			reused[i] = text[size_t(i)];
		// Fourteen bytes fill the inline form, so a shorter text leaves z's behind its closing
		// zero.
		fl_string overwritten("zzzzzzzzzzzzzz");
		overwritten = text.c_str();
		EXPECT_TRUE(fresh == reused) << length;
		EXPECT_TRUE(fresh == overwritten) << length;
		EXPECT_TRUE(fl_stringi(reused) == fl_stringi(fresh)) << length;
		for (int i = 0; i < length; ++i) {
			std::string changed = text;
			// The character # does not occur in the text, so the strings differ at exactly this
			// place.
			changed[size_t(i)] = '#';
			EXPECT_FALSE(fresh == fl_string(changed.c_str())) << length << " at " << i;
			EXPECT_FALSE(fl_stringi(reused) == fl_stringi(changed.c_str())) << length << " at " << i;
			// Case alone differs: equal without regard to it.
			std::string upper = text;
			// The first ten characters are digits, which toupper leaves alone; from index 10 on
			// the case really differs.
			upper[size_t(i)] = char(std::toupper(static_cast<unsigned char>(upper[size_t(i)])));
			EXPECT_TRUE(fl_stringi(fresh) == fl_stringi(upper.c_str())) << length << " at " << i;
		}
		const std::string longer = text + "!";
		EXPECT_FALSE(fresh == fl_string(longer.c_str())) << length;
		EXPECT_FALSE(fl_stringi(fresh) == fl_stringi(longer.c_str())) << length;
	}
}

TEST(FlString, StricmpAndOrdering)
{
	EXPECT_EQ(0, fl_string::stricmp("Node", "nODE"));
	// The result is the difference of the first unequal characters after lowering both, here 1.
	// The end of a string counts as 0, so an empty one gives -97 against a.
	EXPECT_EQ('b' - 'a', fl_string::stricmp("B", "a"));
	EXPECT_EQ(-int('a'), fl_string::stricmp("", "a"));
	EXPECT_TRUE(fl_string("abc") < fl_string("abd"));
	EXPECT_TRUE(fl_string("b") > fl_string("abc"));
}

TEST(FlString, PrintfKeepsAtMost499Characters)
{
	const std::string long_text(600, 'y');
	// A longer result is cut, not refused.
	EXPECT_EQ(499, flash::string_printf("%s", long_text.c_str()).length());
	EXPECT_STREQ("7-x", flash::string_printf("%d-%s", 7, "x").c_str());
}

} // namespace
