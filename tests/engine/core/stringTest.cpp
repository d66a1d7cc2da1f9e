/*
 * Pins the behaviour of the engine's string for narrow and 16-bit elements: where the text is
 * stored, how it is converted, and what each operation answers at its limits. Short texts live in
 * a buffer inside the object and longer ones on the heap, so many cases cross that border in one
 * direction or the other. Assigning or appending a string's own characters is tested as well,
 * since the source then lies in storage that may be moved or released during the call. Null text
 * is treated as empty when constructing, assigning and appending, but it never matches in the
 * searches and comparisons made here.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "CountingHeap.h"
#include "core/string.h"

using engine::core::stringc;
using engine::core::stringw;

namespace
{

// Copies by size() and not up to the terminator, so a wrong stored length shows up as a mismatch.
std::string str(const stringc& s) { return std::string(s.c_str(), s.size()); }

TEST(String, InlineBufferServesUpToFifteenElements)
{
	// The fifteen elements include the terminator: 14 characters plus the null fit inline, and a
	// 15th character needs a sixteenth element and moves the text to the heap.
	const stringc fourteen("abcdefghijklmn");
	EXPECT_EQ(14u, fourteen.size());
	EXPECT_TRUE(fourteen.isInline());
	const stringc fifteen("abcdefghijklmno");
	EXPECT_FALSE(fifteen.isInline());
	EXPECT_EQ("abcdefghijklmno", str(fifteen));

	// Reaches the same border by growing: 13 characters, then 14 still inline, then 15 on the heap
	// with the earlier text carried over.
	stringc grown("abcdefghijklm");
	EXPECT_TRUE(grown.isInline());
	grown.append("n");
	EXPECT_TRUE(grown.isInline());
	grown.append("o");
	EXPECT_FALSE(grown.isInline());
	EXPECT_EQ("abcdefghijklmno", str(grown));

	// The limit counts elements, not bytes, so 14 characters of 16 bits are inline too.
	const stringw wide(u"abcdefghijklmn");
	EXPECT_TRUE(wide.isInline());
}

TEST(String, DefaultIsEmpty)
{
	const stringc s;
	EXPECT_EQ(0u, s.size());
	EXPECT_EQ('\0', s.c_str()[0]);
	EXPECT_TRUE(s == "");
}

TEST(String, ConversionBetweenElementTypes)
{
	// Widening keeps the sign of a signed char: 0xE9 is -23, which in 16 bits is 0xFFE9 and not
	// 0x00E9. Text above ASCII therefore does not become the matching wide character.
	const char high[] = {static_cast<char>(0xE9), 0};
	const stringw w(high);
	ASSERT_EQ(1u, w.size());
	EXPECT_EQ(0xFFE9, w[0]);

	// Narrowing keeps just the low byte, so 0x0141 turns into 0x41, an ordinary 'A'.
	const char16_t wideText[] = {0x0141, 0x00E9, 0};
	const stringc c(wideText);
	ASSERT_EQ(2u, c.size());
	EXPECT_EQ(0x41, static_cast<unsigned char>(c[0]));
	EXPECT_EQ(0xE9, static_cast<unsigned char>(c[1]));

	const stringc fromNull(static_cast<const char16_t*>(nullptr));
	EXPECT_EQ(0u, fromNull.size());
}

TEST(String, Numbers)
{
	struct Case
	{
		int n;
		const char* text;
	};
	// INT_MIN has no positive counterpart in int, so a conversion that simply negates the number
	// would overflow on it.
	const Case cases[] = {
	    {-45, "-45"}, {0, "0"}, {2147483647, "2147483647"}, {INT_MIN, "-2147483648"}, {7, "7"},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.text, str(stringc(c.n)));
		const stringw w(c.n);
		EXPECT_EQ(std::string(c.text).size(), w.size());
	}
	// This value needs the unsigned conversion; read as a signed int it would print as -1.
	EXPECT_EQ("4294967295", str(stringc(4294967295u)));
	// Floating-point numbers get six decimals, with trailing zeros kept.
	EXPECT_EQ("1.500000", str(stringc(1.5)));
	EXPECT_EQ("-0.000001", str(stringc(-0.000001)));
	EXPECT_TRUE(stringw(1.5) == u"1.500000");

	stringc s("n=");
	// An int is appended as its decimal digits, while a char below is appended as itself: '/' must
	// not become "47".
	s += -12;
	EXPECT_EQ("n=-12", str(s));
	s += '/';
	EXPECT_EQ("n=-12/", str(s));
}

TEST(String, TextWithLength)
{
	EXPECT_EQ("abc", str(stringc("abcdef", 3)));
	// A null pointer gives an empty text even when the length passed with it is not zero.
	EXPECT_EQ("", str(stringc(static_cast<const char*>(nullptr), 3)));
}

TEST(String, AssignmentFromOwnTail)
{
	// The source lies inside the string's own inline buffer, so the copy has to cope with
	// overlapping ranges.
	stringc inlineText("hello world");
	inlineText = inlineText.c_str() + 6;
	EXPECT_EQ("world", str(inlineText));

	stringc heapText("a long text kept on the heap");
	heapText = heapText.c_str() + 2;
	EXPECT_EQ("long text kept on the heap", str(heapText));
	// Skipping 20 of the 26 characters leaves "e heap", short enough for the inline buffer. The
	// heap block is still the source here, so it must be read before it is released.
	heapText = heapText.c_str() + 20;
	EXPECT_EQ("e heap", str(heapText));
	EXPECT_TRUE(heapText.isInline());

	stringc same("same");
	same = same.c_str();
	EXPECT_EQ("same", str(same));

	stringc cleared("text");
	cleared = static_cast<const char*>(nullptr);
	EXPECT_EQ(0u, cleared.size());
}

TEST(String, CopyAndSelfAssignment)
{
	stringc a("a text longer than fifteen");
	// The copy has storage of its own: changing the first letter of a afterwards must not show in
	// b.
	stringc b(a);
	a[0] = 'A';
	EXPECT_EQ("a text longer than fifteen", str(b));
	const stringc& alias = b;
	b = alias; // self-assignment
	EXPECT_EQ("a text longer than fifteen", str(b));
	stringc small("tiny");
	// Assigning a short text to a string on the heap brings it back to inline storage.
	b = small;
	EXPECT_TRUE(b.isInline());
	EXPECT_EQ("tiny", str(b));
}

TEST(String, Append)
{
	stringc s("abc");
	s.append(static_cast<const char*>(nullptr));
	EXPECT_EQ("abc", str(s));
	s.append(stringc("def"));
	EXPECT_EQ("abcdef", str(s));
	// The second argument caps how many characters are taken, here "gh".
	s.append(stringc("ghijkl"), 2);
	EXPECT_EQ("abcdefgh", str(s));
	s.append(stringc("xy"), 10); // longer than the text: all of it
	EXPECT_EQ("abcdefghxy", str(s));
	// Doubling 10 characters to 20 passes the inline limit, so the source text moves in the middle
	// of the call and must still be copied whole.
	s.append(s); // itself, growing to the heap
	EXPECT_EQ("abcdefghxyabcdefghxy", str(s));
	// Position 15 of the 20 characters is the second 'f', so "fghxy" is added, taken from the
	// storage being replaced.
	s.append(s.c_str() + 15); // own tail while growing
	EXPECT_EQ("abcdefghxyabcdefghxyfghxy", str(s));
	s.append('!');
	EXPECT_EQ("abcdefghxyabcdefghxyfghxy!", str(s));

	const stringc joined = stringc("left") + "-" + stringc("right");
	EXPECT_EQ("left-right", str(joined));
	stringw w(u"ab");
	w.append(u"cd");
	EXPECT_TRUE(w == u"abcd");
}

TEST(String, AppendsGrowTheStorageGeometrically)
{
	// A long run of appends (as entity replacement or text building makes)
	// allocates a number of times that grows with the logarithm of the
	// length, never once per append; the text stays exact.
	ScopedCountingHeap heap;
	stringw s;
	std::u16string expected;
	// Every third step appends two characters and the others one, which makes 133334 characters
	// from 100000 appends and covers both the character and the text overload.
	for (int i = 0; i < 100000; ++i) {
		const char16_t c = static_cast<char16_t>(u'a' + i % 26);
		if (i % 3) {
			s.append(c);
			expected += c;
		} else {
			const char16_t two[3] = {c, u'-', 0};
			s.append(two);
			expected += two;
		}
	}
	// Doubling from the inline size would need about 14 allocations and growth by half about 23,
	// so 40 leaves room for either policy but not for growth by a fixed small amount.
	EXPECT_LT(CountingHeap::allocs, 40);
	EXPECT_EQ(expected.size(), s.size());
	EXPECT_TRUE(expected == std::u16string(s.c_str()));
}

TEST(String, ReserveAndReallocate)
{
	stringc s("abc");
	s.reserve(40);
	EXPECT_EQ(40u, s.capacity());
	EXPECT_EQ("abc", str(s));
	// reserve() only grows: asking for less than the present capacity changes nothing.
	s.reserve(10);
	EXPECT_EQ(40u, s.capacity());
	// The size given counts the terminator, so 3 elements keep two characters, "ab".
	s.reallocate(3); // shrinking keeps a terminated text
	EXPECT_EQ("ab", str(s));
}

TEST(String, CaseChangesTouchAsciiLettersOnly)
{
	// The byte 0xC9 is a letter in some code pages but must stay as it is. The 'z' after it is not
	// a hex digit and so ends the escape.
	stringc s("Data.BAR \xC9z");
	s.make_lower();
	EXPECT_EQ("data.bar \xC9z", str(s));
	s.make_upper();
	EXPECT_EQ("DATA.BAR \xC9Z", str(s));
	EXPECT_EQ('a', stringc::ansi_lower('A'));
	// '[' comes directly after 'Z' in ASCII, so this catches a range check that is one too wide.
	EXPECT_EQ('[', stringc::ansi_lower('['));
}

TEST(String, Trim)
{
	struct Case
	{
		const char* in;
		const char* out;
	};
	// Spaces, tabs, carriage returns and newlines go from both ends, while the space between a and
	// b stays. A text of nothing else ends up empty.
	const Case cases[] = {
	    {" \t\r\n", ""}, {"  a b  ", "a b"}, {"x", "x"}, {"", ""}, {"\tlead", "lead"}, {"trail\n", "trail"},
	};
	for (const Case& c : cases) {
		stringc s(c.in);
		s.trim();
		EXPECT_EQ(c.out, str(s)) << "'" << c.in << "'";
	}
}

TEST(String, SubString)
{
	const stringc s("abcdef");
	// A length past the end is cut to what is left. A start at the very end, a zero length and a
	// negative length all give an empty string.
	EXPECT_EQ("cdef", str(s.subString(2, 100)));
	EXPECT_EQ("", str(s.subString(6, 1)));
	EXPECT_EQ("", str(s.subString(1, 0)));
	EXPECT_EQ("", str(s.subString(1, -3)));
	EXPECT_EQ("bc", str(s.subString(1, 2)));
	EXPECT_TRUE(stringw(u"abcdef").subString(2, 2) == u"cd");
}

TEST(String, Find)
{
	const stringc s("abcdef");
	// An empty search text is reported as not found, unlike std::string, which would answer 0.
	EXPECT_EQ(-1, s.find(""));
	EXPECT_EQ(-1, s.find(static_cast<const char*>(nullptr)));
	EXPECT_EQ(5, s.find("f"));
	EXPECT_EQ(-1, s.find("fg"));
	EXPECT_EQ(2, s.find("cd"));
	EXPECT_EQ(-1, s.find("abcdefg"));
	EXPECT_EQ(6, s.findNext('\0', 0)); // the terminator counts
	EXPECT_EQ(-1, s.findNext('a', 1));
	EXPECT_EQ(3, s.findNext('d', 3));

	const stringc t("abca");
	EXPECT_EQ(3, t.findLast('a'));
	// The second argument is where the backward search starts: from index 2 the 'a' at 3 is out of
	// reach, so the one at 0 is found. A start beyond the end, such as 100, is pulled back to the
	// end.
	EXPECT_EQ(0, t.findLast('a', 2));
	EXPECT_EQ(3, t.findLast('a', 100));
	EXPECT_EQ(4, t.findLast('\0'));
	EXPECT_EQ(-1, t.findLast('z'));
}

TEST(String, Ordering)
{
	EXPECT_TRUE(stringc("abc") < stringc("abd"));
	EXPECT_FALSE(stringc("abd") < stringc("abc"));
	// When one text is a prefix of the other, the shorter one sorts first; equal texts are not
	// less than each other, as sorted containers require.
	EXPECT_TRUE(stringc("ab") < stringc("abc"));
	EXPECT_FALSE(stringc("abc") < stringc("ab"));
	EXPECT_FALSE(stringc("abc") < stringc("abc"));
	EXPECT_TRUE(stringc("\xE9") < stringc("a")); // bytes compare as signed
	// The 16-bit elements compare as unsigned, so 0x61 comes before 0xE9, the reverse of the
	// narrow result above.
	EXPECT_TRUE(stringw(u"a") < stringw(u"\u00E9"));
}

TEST(String, Equality)
{
	EXPECT_TRUE(stringc("abc") == stringc("abc"));
	EXPECT_FALSE(stringc("abc") == stringc("abd"));
	EXPECT_FALSE(stringc("ab") == stringc("abc"));
	EXPECT_TRUE(stringc("abc") == "abc");
	// A matching prefix is not equality; the lengths have to agree as well.
	EXPECT_FALSE(stringc("abc") == "ab");
	EXPECT_FALSE(stringc("abc") == static_cast<const char*>(nullptr));
	EXPECT_TRUE(stringc("abc") != "abd");
	EXPECT_TRUE(stringc("Data.BAR").equals_ignore_case(stringc("data.bar")));
	EXPECT_FALSE(stringc("Data.BAR").equals_ignore_case(stringc("data.ba")));
}

} // namespace
