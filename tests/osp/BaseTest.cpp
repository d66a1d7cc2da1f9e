// Strings, byte buffers, lists and dates of the platform.
#include "osp/Base.h"
#include "osp/Collection.h"

#include <gtest/gtest.h>

using namespace Osp::Base;

namespace {

TEST(OspString, DecodesUtf8IntoUtf16AndBack)
{
    // A row of cases a line: "\xff" "b" ends a hex escape with a new literal, and the formatter
    // would give each piece a line of its own.
    // clang-format off
    const struct {
        const char* utf8;
        std::u16string utf16;
        const char* back;  // null: same as utf8
    } cases[] = {
        {"RiviDeru11", u"RiviDeru11", nullptr},
        {"caf\xc3\xa9", u"caf\u00e9", nullptr},
        {"\xe2\x82\xac", u"\u20ac", nullptr},
        {"\xf0\x9f\x98\x80", u"\U0001F600", nullptr},        // a surrogate pair
        {"a\xff" "b", u"a\uFFFD" "b", "a\xef\xbf\xbd" "b"},  // not UTF-8
        {"\xc0\xaf", u"\uFFFD", "\xef\xbf\xbd"},             // overlong
        {"\xed\xa0\x80", u"\uFFFD", "\xef\xbf\xbd"},         // a surrogate's code
        {"\xe2\x82", u"\uFFFD", "\xef\xbf\xbd"},             // cut short
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each malformed sequence in the table becomes one U+FFFD, however many bytes it has: the
        // three bytes of the surrogate's code give one, not three.
        const String s(c.utf8);
        EXPECT_EQ(s.str(), c.utf16) << c.utf8;
        // Malformed input does not survive the round trip; it comes back as EF BF BD, the UTF-8
        // form of U+FFFD.
        EXPECT_EQ(s.ToUtf8(), c.back ? c.back : c.utf8) << c.utf8;
    }
    // The hex escape ends at "x", which is no hex digit, so the string is the unit D800 followed
    // by the letter x.
    EXPECT_EQ(String(u"\xD800x").ToUtf8(), "\xef\xbf\xbdx") << "a lone surrogate";
}

TEST(OspString, EditsAndSearchesRefuseOutOfRangeIndexes)
{
    String s("Hello");
    s.Append(u' ');
    // An int is appended as its decimal digits, not as the character with that code, which would
    // be "*".
    s.Append(42);
    EXPECT_EQ(s, String("Hello 42"));
    int at = 0;
    EXPECT_EQ(s.IndexOf(String("42"), 0, at), E_SUCCESS);
    EXPECT_EQ(at, 6);
    EXPECT_EQ(s.IndexOf(String("x"), 0, at), E_OBJ_NOT_FOUND);
    // A failed search overwrites the output with -1, unlike SubString below, which leaves its
    // output alone when it refuses.
    EXPECT_EQ(at, -1);
    String sub;
    EXPECT_EQ(s.SubString(6, 2, sub), E_SUCCESS);
    EXPECT_EQ(sub, String("42"));
    // 7 + 2 = 9 goes past the length of 8. The range is refused, not shortened to what is there.
    EXPECT_EQ(s.SubString(7, 2, sub), E_OUT_OF_RANGE);
    EXPECT_EQ(sub, String("42"));
    EXPECT_EQ(s.Remove(5, 9), E_OUT_OF_RANGE);
    // Takes out indexes 5 to 7, the space and "42".
    EXPECT_EQ(s.Remove(5, 3), E_SUCCESS);
    EXPECT_EQ(s, String("Hello"));
    char16_t ch = 0;
    // The index equal to the length is already out of range.
    EXPECT_EQ(s.GetCharAt(5, ch), E_OUT_OF_RANGE);
    // The second argument turns case sensitivity on.
    EXPECT_TRUE(s.Equals(String("hELLO"), false));
    EXPECT_FALSE(s.Equals(String("hELLO"), true));
    // The cast selects the overload for Object, which also has to compare the text and not the
    // addresses.
    EXPECT_TRUE(s.Equals(static_cast<const Object&>(String("Hello"))));
    EXPECT_EQ(s.GetHashCode(), String("Hello").GetHashCode());
}

TEST(OspByteBuffer, PositionAndLimitBoundEveryTransfer)
{
    ByteBuffer b;
    EXPECT_EQ(b.SetByte(1), E_INVALID_STATE);
    ASSERT_EQ(b.Construct(4), E_SUCCESS);
    EXPECT_EQ(b.Construct(4), E_INVALID_STATE);
    EXPECT_EQ(b.GetLimit(), 4);
    EXPECT_EQ(b.GetPointer()[3], 0) << "zero-filled";
    const byte data[] = {1, 2, 3, 4, 5};
    // Five bytes don't fit in four, and none is written: the position stays at 0.
    EXPECT_EQ(b.SetArray(data, 0, 5), E_OVERFLOW);
    EXPECT_EQ(b.GetPosition(), 0);
    // Copies three bytes starting at index 1 of data, that is 2, 3 and 4, and moves the position
    // to 3.
    EXPECT_EQ(b.SetArray(data, 1, 3), E_SUCCESS);
    EXPECT_EQ(b.GetRemaining(), 1);
    // The limit moves to the old position, 3, and the position back to 0, so reading covers just
    // what was written.
    b.Flip();
    EXPECT_EQ(b.GetLimit(), 3);
    byte out[3] = {};
    // Refused as a whole too; the read below still starts at the first byte.
    EXPECT_EQ(b.GetArray(out, 0, 4), E_UNDERFLOW);
    EXPECT_EQ(b.GetArray(out, 0, 3), E_SUCCESS);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[2], 4);
    byte v = 0;
    // An absolute index is held against the limit, 3, and not the capacity, 4.
    EXPECT_EQ(b.GetByte(3, v), E_OUT_OF_RANGE) << "beyond the limit";
    EXPECT_EQ(b.SetLimit(5), E_OUT_OF_RANGE);
    // The position stood at 3 after the read and is pulled down to 1, so it never exceeds the
    // limit.
    EXPECT_EQ(b.SetLimit(1), E_SUCCESS);
    EXPECT_EQ(b.GetPosition(), 1) << "the position follows a lower limit";
    b.Clear();
    EXPECT_EQ(b.GetPosition(), 0);
    EXPECT_EQ(b.GetLimit(), 4);
    EXPECT_EQ(b.GetPointer()[0], 2) << "Clear keeps the bytes";
}

TEST(OspArrayList, NeedsConstructAndDeletesOnlyWhenAsked)
{
    Collection::ArrayList list;
    String s("x");
    EXPECT_EQ(list.Add(s), E_INVALID_STATE);
    ASSERT_EQ(list.Construct(10), E_SUCCESS);
    EXPECT_EQ(list.Construct(10), E_INVALID_STATE);
    EXPECT_EQ(list.Add(*new String("a")), E_SUCCESS);
    EXPECT_EQ(list.Add(*new String("b")), E_SUCCESS);
    // The order is now a, s, b. The list holds the object itself, so GetAt gives back the address
    // of s.
    EXPECT_EQ(list.InsertAt(s, 1), E_SUCCESS);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(1), &s);
    EXPECT_EQ(list.GetAt(3), nullptr);
    // A null pointer alone doesn't say why, so the reason is left in the last result.
    EXPECT_EQ(GetLastResult(), E_OUT_OF_RANGE);
    int at = -1;
    EXPECT_EQ(list.IndexOf(String("b"), at), E_SUCCESS) << "found by Equals";
    EXPECT_EQ(at, 2);
    // s lives on the stack and has to leave the list before RemoveAll(true), which deletes what is
    // still in it.
    EXPECT_EQ(list.RemoveAt(1), E_SUCCESS) << "s is not ours to delete";
    EXPECT_EQ(list.RemoveAt(5), E_OUT_OF_RANGE);
    list.RemoveAll(true);  // the leak checker sees the two strings go
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(OspDateTime, CalendarArithmeticAcrossMonthsYearsAndLeapDays)
{
    // Start, milliseconds to add, expected end. 2100 divides by 100 but not by 400 and has no 29
    // February, while 2000 has one. The negative row borrows through every field, and the last one
    // counts from 1970.
    const struct {
        int y, m, d, h, mi, s;
        long long add;
        int ey, em, ed, eh, emi, es;
    } cases[] = {
        {2011, 6, 1, 12, 0, 0, 0, 2011, 6, 1, 12, 0, 0},
        {2011, 12, 31, 23, 59, 59, 1000, 2012, 1, 1, 0, 0, 0},
        {2012, 2, 28, 12, 0, 0, 86400000LL, 2012, 2, 29, 12, 0, 0},
        {2100, 2, 28, 0, 0, 0, 86400000LL, 2100, 3, 1, 0, 0, 0},
        {2000, 2, 28, 0, 0, 0, 86400000LL, 2000, 2, 29, 0, 0, 0},
        {2011, 3, 1, 0, 0, 0, -1000, 2011, 2, 28, 23, 59, 59},
        {1970, 1, 1, 0, 0, 0, 1300000000000LL, 2011, 3, 13, 7, 6, 40},
    };
    for (const auto& c : cases) {
        DateTime t;
        ASSERT_EQ(t.SetValue(c.y, c.m, c.d, c.h, c.mi, c.s), E_SUCCESS);
        ASSERT_EQ(t.AddMilliseconds(c.add), E_SUCCESS);
        EXPECT_EQ(t.GetYear(), c.ey) << c.y << "-" << c.m << "-" << c.d << " + " << c.add;
        EXPECT_EQ(t.GetMonth(), c.em) << c.add;
        EXPECT_EQ(t.GetDay(), c.ed) << c.add;
        EXPECT_EQ(t.GetHour(), c.eh) << c.add;
        EXPECT_EQ(t.GetMinute(), c.emi) << c.add;
        EXPECT_EQ(t.GetSecond(), c.es) << c.add;
    }
    DateTime t;
    EXPECT_EQ(t.SetValue(2011, 2, 29), E_INVALID_ARG);
    EXPECT_EQ(t.SetValue(2011, 13, 1), E_INVALID_ARG);
    EXPECT_EQ(t.SetValue(2011, 1, 1, 24), E_INVALID_ARG);
    // The three refused SetValue calls left t at its initial value, so one millisecond less is
    // already too early.
    EXPECT_EQ(t.AddMilliseconds(-1), E_OUT_OF_RANGE) << "before year 1";
    const TimeSpan span(1, 2, 3, 4, 5);
    // 86400000 + 7200000 + 180000 + 4000 + 5. The getters below give the parts and not totals: 2
    // hours, not 26.
    EXPECT_EQ(span.GetTicks(), 93784005);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetMilliseconds(), 5);
}

TEST(OspResult, ErrorsStayNonZeroWhenNarrowedTo16Bits)
{
    // The results as a list, several a line (the formatter would give each a line).
    // clang-format off
    const result all[] = {E_FAILURE, E_INVALID_ARG, E_OUT_OF_MEMORY, E_OUT_OF_RANGE, E_OBJ_ALREADY_EXIST,
                          E_UNSUPPORTED_OPERATION, E_UNSUPPORTED_FORMAT, E_UNSUPPORTED_TYPE, E_DEVICE_UNAVAILABLE,
                          E_DEVICE_BUSY, E_OVERFLOW, E_UNDERFLOW, E_INIT_FAILED, E_FILE_NOT_FOUND,
                          E_ILLEGAL_ACCESS, E_END_OF_FILE, E_IO, E_INVALID_STATE, E_OBJ_NOT_FOUND,
                          E_PRIVILEGE_DENIED, E_SYSTEM};
    // clang-format on
    for (result r : all) {
        // An error whose low 16 bits were all zero, such as 0x10000, would look like success to
        // code that keeps results in 16 bits.
        EXPECT_NE(static_cast<std::uint16_t>(r), 0) << GetErrorMessage(r);
        EXPECT_TRUE(IsFailed(r));
        // "unknown result" is the text for a code without its own message, so a result added
        // without one fails here once it is listed.
        EXPECT_STRNE(GetErrorMessage(r), "unknown result");
    }
    EXPECT_FALSE(IsFailed(E_SUCCESS));
}

}  // namespace
