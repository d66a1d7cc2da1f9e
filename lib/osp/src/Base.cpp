// Root object, strings, byte buffers, time spans and dates.
#include "osp/Base.h"

#include <cstring>
#include <string>

namespace {
// Each thread has its own value, starting as E_SUCCESS, so a failure on one thread is not seen by
// another. Functions that return a value instead of a result, such as ArrayList::GetAt and
// File::Read, report through it and also store E_SUCCESS when they succeed, so an old error does
// not linger after them.
thread_local result t_lastResult = E_SUCCESS;
}

result GetLastResult() { return t_lastResult; }
void SetLastResult(result r) { t_lastResult = r; }

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
// Codes without a case here give "unknown result" rather than null.
const char* GetErrorMessage(result r)
{
    switch (r) {
    case E_SUCCESS: return "E_SUCCESS";
    case E_FAILURE: return "E_FAILURE";
    case E_INVALID_ARG: return "E_INVALID_ARG";
    case E_OUT_OF_MEMORY: return "E_OUT_OF_MEMORY";
    case E_OUT_OF_RANGE: return "E_OUT_OF_RANGE";
    case E_OBJ_ALREADY_EXIST: return "E_OBJ_ALREADY_EXIST";
    case E_UNSUPPORTED_OPERATION: return "E_UNSUPPORTED_OPERATION";
    case E_UNSUPPORTED_FORMAT: return "E_UNSUPPORTED_FORMAT";
    case E_UNSUPPORTED_TYPE: return "E_UNSUPPORTED_TYPE";
    case E_DEVICE_UNAVAILABLE: return "E_DEVICE_UNAVAILABLE";
    case E_DEVICE_BUSY: return "E_DEVICE_BUSY";
    case E_OVERFLOW: return "E_OVERFLOW";
    case E_UNDERFLOW: return "E_UNDERFLOW";
    case E_INIT_FAILED: return "E_INIT_FAILED";
    case E_FILE_NOT_FOUND: return "E_FILE_NOT_FOUND";
    case E_ILLEGAL_ACCESS: return "E_ILLEGAL_ACCESS";
    case E_END_OF_FILE: return "E_END_OF_FILE";
    case E_IO: return "E_IO";
    case E_INVALID_STATE: return "E_INVALID_STATE";
    case E_OBJ_NOT_FOUND: return "E_OBJ_NOT_FOUND";
    case E_PRIVILEGE_DENIED: return "E_PRIVILEGE_DENIED";
    case E_SYSTEM: return "E_SYSTEM";
    default: return "unknown result";
    }
}

namespace {

// Decodes length bytes and replaces malformed input with U+FFFD instead of failing. The lead byte
// gives the payload bits, the number of continuation bytes and the smallest code point that length
// may encode. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
std::u16string utf8ToUtf16(const char* text, std::size_t length)
{
    std::u16string out;
    // Enough for the whole result: one to three bytes give one unit, and four bytes give two.
    out.reserve(length);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        std::uint32_t cp = 0xFFFD;
        std::size_t need = 0;
        std::uint32_t min = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            need = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            need = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            need = 3;
            min = 0x10000;
        }
        ++i;
        // A stray continuation byte, or a lead byte of F8 and above, uses up one byte and yields
        // one replacement character.
        if (c >= 0x80 && need == 0) {
            out.push_back(u'\xFFFD');
            continue;
        }
        std::size_t got = 0;
        // Stops at the first byte that is not a continuation and leaves it unread, so a cut
        // sequence does not swallow its neighbour: E2 41 gives U+FFFD followed by "A".
        while (got < need && i < length && (s[i] & 0xC0) == 0x80) {
            cp = (cp << 6) | (s[i] & 0x3F);
            ++i;
            ++got;
        }
        // Besides cut sequences this refuses overlong forms (C0 80 decodes to 0, below the minimum
        // 0x80), values past the Unicode range, and surrogates, which would otherwise form false
        // pairs in the UTF-16 output.
        if (got < need || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\xFFFD');
            continue;
        }
        if (cp >= 0x10000) {
            // Surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D and
            // lower ten bits DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Counterpart of utf8ToUtf16. Well-formed text survives the round trip, but a lone surrogate comes
// back as U+FFFD. U+00E9 takes the two-byte branch and becomes C3 A9.
std::string utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        // The bound on i + 1 comes before the read of the next unit, so a high surrogate at the
        // very end falls through to the lone surrogate case.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace

namespace Osp {
namespace Base {

Object::~Object() = default;

// Identity is the default meaning of equality; String replaces it with a comparison of content.
bool Object::Equals(const Object& obj) const { return this == &obj; }

// Hashes the address, in keeping with Equals: an object has the same hash for as long as it lives,
// and the upper half of the address is folded into the lower.
int Object::GetHashCode() const
{
    const auto v = reinterpret_cast<std::uintptr_t>(this);
    return static_cast<int>(static_cast<unsigned>(v ^ (v >> 32)));
}

// ---- String ----

String::String(const char16_t* text)
{
    // Null leaves the string empty, as it does in the UTF-8 constructor and both assignments.
    if (text) m_text = text;
}

String::String(const char* utf8)
{
    if (utf8) m_text = utf8ToUtf16(utf8, std::strlen(utf8));
}

String::String(const std::u16string& text) : m_text(text) {}

String::~String() = default;

String& String::operator=(const char16_t* text)
{
    m_text = text ? text : u"";
    return *this;
}

String& String::operator=(const char* utf8)
{
    m_text = utf8 ? utf8ToUtf16(utf8, std::strlen(utf8)) : std::u16string();
    return *this;
}

// Positions and lengths in this class count UTF-16 units, so a character outside the basic plane
// takes two indexes. On failure ch is left as it was.
result String::GetCharAt(int index, char16_t& ch) const
{
    if (index < 0 || index >= GetLength()) return E_OUT_OF_RANGE;
    ch = m_text[static_cast<std::size_t>(index)];
    return E_SUCCESS;
}

// Out of range yields 0, because GetCharAt leaves ch untouched. Call GetCharAt directly to tell
// that from a stored zero unit.
char16_t String::operator[](int index) const
{
    char16_t ch = 0;
    GetCharAt(index, ch);
    return ch;
}

result String::Append(const String& text)
{
    m_text += text.m_text;
    return E_SUCCESS;
}

// Unlike the constructor, this reports null as an error and leaves the text unchanged.
result String::Append(const char16_t* text)
{
    if (!text) return E_INVALID_ARG;
    m_text += text;
    return E_SUCCESS;
}

result String::Append(char16_t ch)
{
    m_text.push_back(ch);
    return E_SUCCESS;
}

// Appends the decimal form, with a minus sign if negative: -42 adds three units. The digits are
// ASCII, so each char widens directly.
result String::Append(int value)
{
    const std::string digits = std::to_string(value);
    for (char c : digits) m_text.push_back(static_cast<char16_t>(c));
    return E_SUCCESS;
}

String& String::operator+=(const String& text)
{
    m_text += text.m_text;
    return *this;
}

// A startIndex equal to the length gives an empty string. One beyond it makes the computed length
// negative, which the other overload refuses.
result String::SubString(int startIndex, String& out) const
{
    return SubString(startIndex, GetLength() - startIndex, out);
}

result String::SubString(int startIndex, int length, String& out) const
{
    // The last test subtracts instead of adding startIndex and length, since that sum could
    // overflow int. It relies on the tests before it having bounded startIndex.
    if (startIndex < 0 || length < 0 || startIndex > GetLength() || length > GetLength() - startIndex)
        return E_OUT_OF_RANGE;
    // The piece is built before it is assigned, so out may be this same string.
    out.m_text = m_text.substr(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(length));
    return E_SUCCESS;
}

// Sets index to -1 on each failure. The search may start at the very end, and an empty text is
// found at startIndex itself.
result String::IndexOf(const String& text, int startIndex, int& index) const
{
    index = -1;
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    const auto p = m_text.find(text.m_text, static_cast<std::size_t>(startIndex));
    if (p == std::u16string::npos) return E_OBJ_NOT_FOUND;
    index = static_cast<int>(p);
    return E_SUCCESS;
}

result String::IndexOf(char16_t ch, int startIndex, int& index) const
{
    return IndexOf(String(std::u16string(1, ch)), startIndex, index);
}

bool String::Contains(const String& text) const { return m_text.find(text.m_text) != std::u16string::npos; }

bool String::StartsWith(const String& text, int startIndex) const
{
    if (startIndex < 0 || startIndex > GetLength()) return false;
    // The compared range is cut at the end of the string, so a remainder shorter than text
    // compares unequal rather than failing.
    return m_text.compare(static_cast<std::size_t>(startIndex), text.m_text.size(), text.m_text) == 0;
}

bool String::EndsWith(const String& text) const
{
    // The size test must come first: the unsigned subtraction below would wrap round if text were
    // the longer one.
    return m_text.size() >= text.m_text.size() &&
           m_text.compare(m_text.size() - text.m_text.size(), text.m_text.size(), text.m_text) == 0;
}

// Uses the same range rule as SubString: count may be 0 and startIndex may equal the length, but a
// count reaching past the end is refused, not shortened.
result String::Remove(int startIndex, int count)
{
    if (startIndex < 0 || count < 0 || startIndex > GetLength() || count > GetLength() - startIndex)
        return E_OUT_OF_RANGE;
    m_text.erase(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(count));
    return E_SUCCESS;
}

result String::Insert(const String& text, int index)
{
    if (index < 0 || index > GetLength()) return E_OUT_OF_RANGE;
    m_text.insert(static_cast<std::size_t>(index), text.m_text);
    return E_SUCCESS;
}

namespace {
// t with the ASCII letters from..from+25 moved by delta; other characters keep their case.
std::u16string shiftAsciiLetters(std::u16string t, char16_t from, int delta)
{
    for (auto& c : t)
        if (c >= from && c <= from + 25) c = static_cast<char16_t>(c + delta);
    return t;
}
}  // namespace

// The helper works on its own copy, so out may be this string. Only A to Z change: "A" (0x41) plus
// 32 is "a" (0x61).
result String::ToLowerCase(String& out) const
{
    out.m_text = shiftAsciiLetters(m_text, u'A', 32);
    return E_SUCCESS;
}

result String::ToUpperCase(String& out) const
{
    out.m_text = shiftAsciiLetters(m_text, u'a', -32);
    return E_SUCCESS;
}

// Ignoring case covers ASCII letters only, as both sides go through ToLowerCase; accented letters
// that differ in case stay different.
bool String::Equals(const String& other, bool caseSensitive) const
{
    if (caseSensitive) return m_text == other.m_text;
    String a, b;
    ToLowerCase(a);
    other.ToLowerCase(b);
    return a.m_text == b.m_text;
}

// Case-sensitive, and false for an object that is not a String. GetHashCode must agree with this
// overload: texts equal here have equal hashes, while texts equal only when case is ignored may
// not.
bool String::Equals(const Object& obj) const
{
    const auto* s = dynamic_cast<const String*>(&obj);
    return s && s->m_text == m_text;
}

// Unsigned arithmetic lets the sum wrap without undefined behaviour. For "ab" it is 97 * 31 + 98 =
// 3105.
int String::GetHashCode() const
{
    std::uint32_t h = 0;
    for (char16_t c : m_text) h = h * 31u + c;
    return static_cast<int>(h);
}

std::string String::ToUtf8() const { return utf16ToUtf8(m_text); }

String operator+(const String& a, const String& b)
{
    String r(a);
    r += b;
    return r;
}

// ---- ByteBuffer ----

ByteBuffer::~ByteBuffer() { delete[] m_data; }

// Can succeed once per buffer. Afterwards the methods keep 0 <= position <= limit <= capacity.
result ByteBuffer::Construct(int capacity)
{
    if (m_data || m_capacity > 0) return E_INVALID_STATE;
    if (capacity < 0) return E_INVALID_ARG;
    // The zero-filled block is one byte longer than the capacity, and the one is added after
    // widening, so the largest int does not overflow. Even capacity 0 gives a non-null m_data,
    // which the accessors take as the sign of a constructed buffer.
    m_data = new byte[static_cast<std::size_t>(capacity) + 1]();
    m_capacity = capacity;
    m_limit = capacity;
    m_position = 0;
    return E_SUCCESS;
}

result ByteBuffer::SetLimit(int limit)
{
    if (limit < 0 || limit > m_capacity) return E_OUT_OF_RANGE;
    m_limit = limit;
    // Pulls the position back so that it never lies beyond the new limit.
    if (m_position > limit) m_position = limit;
    return E_SUCCESS;
}

result ByteBuffer::SetPosition(int position)
{
    if (position < 0 || position > m_limit) return E_OUT_OF_RANGE;
    m_position = position;
    return E_SUCCESS;
}

// Makes the whole capacity available again but leaves the stored bytes in place.
void ByteBuffer::Clear()
{
    m_position = 0;
    m_limit = m_capacity;
}

// Switches from filling to reading: after 10 bytes written from the start, the limit is 10 and the
// position 0. A second call without moving the position would set the limit to 0 and leave nothing
// to read.
void ByteBuffer::Flip()
{
    m_limit = m_position;
    m_position = 0;
}

void ByteBuffer::Rewind() { m_position = 0; }

namespace {
// The checks of a bulk copy, in the order the errors take precedence;
// shortfall is the error when fewer than length bytes remain.
result checkBulkCopy(const byte* data, const byte* array, int index, int length, int remaining, result shortfall)
{
    if (!data) return E_INVALID_STATE;
    if (!array || index < 0 || length < 0) return E_INVALID_ARG;
    if (length > remaining) return shortfall;
    return E_SUCCESS;
}
}  // namespace

// Here index is an offset into the caller's array, not into the buffer; the caller must make sure
// that index + length elements exist. The copy is all or nothing: on an error neither bytes nor
// position change.
result ByteBuffer::SetArray(const byte* array, int index, int length)
{
    const result r = checkBulkCopy(m_data, array, index, length, GetRemaining(), E_OVERFLOW);
    if (r != E_SUCCESS) return r;
    std::memcpy(m_data + m_position, array + index, static_cast<std::size_t>(length));
    m_position += length;
    return E_SUCCESS;
}

// Mirror of SetArray: reads from the current position, advances by length, and reports E_UNDERFLOW
// instead of handing out a partial block.
result ByteBuffer::GetArray(byte* array, int index, int length)
{
    const result r = checkBulkCopy(m_data, array, index, length, GetRemaining(), E_UNDERFLOW);
    if (r != E_SUCCESS) return r;
    std::memcpy(array + index, m_data + m_position, static_cast<std::size_t>(length));
    m_position += length;
    return E_SUCCESS;
}

result ByteBuffer::SetByte(byte value)
{
    if (!m_data) return E_INVALID_STATE;
    if (GetRemaining() < 1) return E_OVERFLOW;
    m_data[m_position++] = value;
    return E_SUCCESS;
}

result ByteBuffer::GetByte(byte& value)
{
    if (!m_data) return E_INVALID_STATE;
    if (GetRemaining() < 1) return E_UNDERFLOW;
    value = m_data[m_position++];
    return E_SUCCESS;
}

// Indexed access leaves the position alone and is bounded by the limit, not the capacity, so after
// Flip bytes beyond the filled part are out of reach.
result ByteBuffer::SetByte(int index, byte value)
{
    if (!m_data) return E_INVALID_STATE;
    if (index < 0 || index >= m_limit) return E_OUT_OF_RANGE;
    m_data[index] = value;
    return E_SUCCESS;
}

result ByteBuffer::GetByte(int index, byte& value) const
{
    if (!m_data) return E_INVALID_STATE;
    if (index < 0 || index >= m_limit) return E_OUT_OF_RANGE;
    value = m_data[index];
    return E_SUCCESS;
}

// ---- TimeSpan and DateTime ----

namespace {
constexpr long long kMsPerDay = 86400000LL;

// Century years are leap only if divisible by 400: 2000 is, 1900 is not.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Expects m from 1 to 12, since it indexes the table directly. SetValue therefore tests the month
// before calling it.
int daysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days since 1 January 1 of the proleptic Gregorian calendar, and back.
long long toDays(int y, int m, int d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the end.
    const long long yy = y - (m <= 2 ? 1 : 0);
    const long long era = (yy >= 0 ? yy : yy - 399) / 400;
    const long long yoe = yy - era * 400;
    const long long mp = (m + 9) % 12;
    // The fraction gives the days before month mp, with March as 0: 31 for mp 1, 61 for mp 2.
    const long long doy = (153 * mp + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years always hold 146097 days. For 1 January 1, yy is 0, mp is 10 and doe is 306, so the
    // result is 0.
    return era * 146097 + doe - 306;  // day 0 = 1 January 1
}

void fromDays(long long z, int& y, int& m, int& d)
{
    z += 306;
    // Rounds the division down for negative values too, so that doe stays within 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters on the final day of an
    // era: 146096 - 100 + 4 - 1 gives year 399, where without it the result would be 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}
}  // namespace

// The total is kept in milliseconds and computed in 64 bits. Parts may exceed their usual range
// and carry over: 90 minutes reads back as 1 hour and 30 minutes.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : m_ticks(((static_cast<long long>(days) * 24 + hours) * 60 + minutes) * 60000LL + seconds * 1000LL + milliseconds)
{}

// The total number of whole days; the getters below give the remainder within the next larger
// unit. Division truncates toward zero, so a negative span has negative parts: -90 minutes is -1
// hour and -30 minutes.
int TimeSpan::GetDays() const { return static_cast<int>(m_ticks / kMsPerDay); }
int TimeSpan::GetHours() const { return static_cast<int>((m_ticks / 3600000LL) % 24); }
int TimeSpan::GetMinutes() const { return static_cast<int>((m_ticks / 60000LL) % 60); }
int TimeSpan::GetSeconds() const { return static_cast<int>((m_ticks / 1000LL) % 60); }
int TimeSpan::GetMilliseconds() const { return static_cast<int>(m_ticks % 1000LL); }

DateTime::DateTime() = default;

// Checks everything before storing, so a refused date leaves the old value. Success also resets
// the milliseconds to 0. Second 60 is not accepted.
result DateTime::SetValue(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return E_INVALID_ARG;
    m_year = year;
    m_month = month;
    m_day = day;
    m_timeOfDayMs = ((hour * 60LL + minute) * 60LL + second) * 1000LL;
    return E_SUCCESS;
}

int DateTime::GetHour() const { return static_cast<int>(m_timeOfDayMs / 3600000LL); }
int DateTime::GetMinute() const { return static_cast<int>((m_timeOfDayMs / 60000LL) % 60); }
int DateTime::GetSecond() const { return static_cast<int>((m_timeOfDayMs / 1000LL) % 60); }

// Turns the date into milliseconds since 1 January 1, adds, and converts back, so ms may be
// negative and carries cross months and years. 31 December 23:00 plus two hours is 90000000 ms
// into that day: one day over and 3600000 left, so 01:00 on 1 January.
result DateTime::AddMilliseconds(long long ms)
{
    long long total = toDays(m_year, m_month, m_day) * kMsPerDay + m_timeOfDayMs + ms;
    // Must come before the division, because a negative total would give a negative time of day.
    if (total < 0) return E_OUT_OF_RANGE;
    int y, m, d;
    fromDays(total / kMsPerDay, y, m, d);
    if (y > 9999) return E_OUT_OF_RANGE;
    // Stored only after both range checks, so a failed call leaves the date unchanged.
    m_year = y;
    m_month = m;
    m_day = d;
    m_timeOfDayMs = total % kMsPerDay;
    return E_SUCCESS;
}

// Compares down to the millisecond, so two values with the same hour, minute and second can still
// differ after AddMilliseconds.
bool DateTime::operator==(const DateTime& o) const
{
    return m_year == o.m_year && m_month == o.m_month && m_day == o.m_day && m_timeOfDayMs == o.m_timeOfDayMs;
}

}  // namespace Base
}  // namespace Osp
