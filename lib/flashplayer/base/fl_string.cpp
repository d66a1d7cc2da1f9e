/*
 * A UTF-8 string that keeps short texts inside the object and longer ones in a heap block. Every
 * change of length goes through resize, which moves the text between the two forms; the editing
 * methods then fill in the bytes and set the cached hash to -1. Lengths and erase positions count
 * bytes, while the utf8 methods walk the text and count characters.
 */
#include "base/fl_string.h"

#include "base/swf_memory.h"
#include "base/utf8.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace flash
{

namespace
{
// Room for n characters and the 0, rounded up to a multiple of 16: 15 gives 16, 16 gives 32.
uint32_t heap_capacity(int n) { return uint32_t(n + 16) & ~uint32_t(15); }

// Folds A to Z to lower case, so "Abc" and "abc" hash alike. The bytes are taken from last to
// first.
int hash_text_i(const char* text, int length)
{
	uint32_t h = 5381;
	for (int i = length - 1; i >= 0; --i) {
		uint32_t b = uint8_t(text[i]);
		if (b >= 0x41 && b <= 0x5A)
			b += 0x20;
		h = (h * 33) ^ b;
	}
	return int(h);
}
} // namespace

fl_string::fl_string(const char* text) : fl_string()
{
	if (text)
		assign(text, int(std::strlen(text)));
}

fl_string::fl_string(const char* buffer, int count) : fl_string()
{
	if (buffer && count > 0)
		assign(buffer, count);
}

void fl_string::copy_heap(const fl_string& other)
{
	// The form byte is the length plus 1, so 1 is an empty inline string. assign needs this valid
	// state to start from. No old block is freed here, so the object must not own one.
	m_local.form = 1;
	m_local.text[0] = 0;
	assign(other.c_str(), other.length());
	// Comes after assign, which resets the hash.
	m_hash = other.m_hash;
}

void fl_string::free_heap() { SwfFree(m_heap.buffer); }

// Null leaves the current text as it is.
fl_string& fl_string::operator=(const char* text)
{
	if (text) {
		assign(text, int(std::strlen(text)));
		m_hash = -1;
	}
	return *this;
}

void fl_string::assign(const char* text, int count)
{
	if (!resize(count))
		return;
	std::memmove(writable(), text, size_t(count));
	m_hash = -1;
}

// Keeps the text up to the shorter of the two lengths and puts a 0 at n. Bytes gained by growing
// are for the caller to fill. When memory runs out it returns false and the string is unchanged.
bool fl_string::resize(int n)
{
	if (n < 0)
		n = 0;
	const int current = length();
	if (n == current)
		return true;

	if (!using_heap()) {
		if (n < inline_bytes) {
			m_local.form = uint8_t(n + 1);
			m_local.text[n] = 0;
			return true;
		}
		const uint32_t capacity = heap_capacity(n);
		char* block = static_cast<char*>(SwfAlloc(capacity, swf::MEMHINT_DEFAULT));
		if (!block)
			return false;
		std::memset(block, 0, capacity);
		// The text is copied out before the heap fields are set, because they share storage with
		// the inline text.
		std::memcpy(block, m_local.text, size_t(current) + 1);
		m_heap.form = heap_form;
		m_heap.size = uint32_t(n + 1);
		m_heap.buffer = block;
		return true;
	}

	if (n < inline_bytes) {
		// The pointer is saved first, since copying into the inline text overwrites it.
		char* block = m_heap.buffer;
		std::memcpy(m_local.text, block, inline_bytes);
		m_local.form = uint8_t(n + 1);
		m_local.text[n] = 0;
		SwfFree(block);
		return true;
	}
	// Capacity is not stored but worked out again from the length. Lengths 16 to 31 all give 32,
	// so growing from 20 to 30 needs no new block.
	const uint32_t capacity = heap_capacity(n);
	const uint32_t old_capacity = heap_capacity(current);
	if (capacity != old_capacity) {
		char* block = static_cast<char*>(SwfRealloc(m_heap.buffer, capacity, old_capacity, swf::MEMHINT_DEFAULT));
		if (!block)
			return false;
		m_heap.buffer = block;
	}
	m_heap.size = uint32_t(n + 1);
	m_heap.buffer[n] = 0;
	return true;
}

fl_string& fl_string::operator+=(const char* text)
{
	if (!text)
		return *this;
	const int old = length();
	const int add = int(std::strlen(text));
	if (resize(old + add))
		std::memcpy(writable() + old, text, size_t(add));
	m_hash = -1;
	return *this;
}

fl_string& fl_string::operator+=(const fl_string& other)
{
	const int old = length();
	const int add = other.length();
	// Appending a string to itself: after the resize its first bytes still hold
	// the text.
	if (resize(old + add))
		std::memmove(writable() + old, other.c_str(), size_t(add));
	m_hash = -1;
	return *this;
}

fl_string& fl_string::operator+=(char c)
{
	// A 0 would end the text early for strcmp and the other C functions.
	if (c == 0)
		return *this;
	const int old = length();
	if (resize(old + 1))
		writable()[old] = c;
	m_hash = -1;
	return *this;
}

void fl_string::erase(int position, int count)
{
	const int n = length();
	if (position < 0 || count <= 0 || position >= n)
		return;
	// A count past the end is cut to fit: erasing 10 bytes at 4 from "abcdef" leaves "abcd".
	if (count > n - position)
		count = n - position;
	char* text = writable();
	// The tail moves down before the resize, which may carry the text to inline storage and make
	// this pointer stale.
	std::memmove(text + position, text + position + count, size_t(n - position - count));
	resize(n - count);
	m_hash = -1;
}

template <class wide>
void fl_string::append_wide(wide c)
{
	char buffer[8];
	int index = 0;
	// One character may add several bytes: U+00E9 is appended as C3 A9.
	encode_unicode_character(buffer, &index, uint32_t(c));
	buffer[index] = 0;
	*this += buffer;
	m_hash = -1;
}

void fl_string::append_wide_char(uint16_t c) { append_wide(c); }

void fl_string::append_wide_char(uint32_t c) { append_wide(c); }

// Texts hold no NUL, so equal lengths and bytes are strcmp's equality.
bool fl_string::operator==(const char* text) const { return text && std::strcmp(c_str(), text) == 0; }

bool fl_string::operator<(const fl_string& other) const { return std::strcmp(c_str(), other.c_str()) < 0; }

bool fl_string::operator>(const fl_string& other) const { return std::strcmp(c_str(), other.c_str()) > 0; }

int fl_string::compute_hashi() const
{
	m_hash = hash_text_i(c_str(), length());
	return m_hash;
}

// Stops after n bytes or at a 0, whichever comes first.
int fl_string::utf8_char_count(const char* text, int n)
{
	const char* cursor = text;
	int count = 0;
	while (cursor < text + n) {
		if (decode_next_unicode_character(&cursor) == 0)
			break;
		++count;
	}
	return count;
}

int fl_string::utf8_length() const { return utf8_char_count(c_str(), length()); }

// Walks from the start on each call, so the cost grows with i. An index that is negative or past
// the end gives 0.
uint32_t fl_string::utf8_char_at(int i) const
{
	const char* cursor = c_str();
	uint32_t c = decode_next_unicode_character(&cursor);
	for (int k = 0; k < i && c != 0; ++k)
		c = decode_next_unicode_character(&cursor);
	return i < 0 ? 0 : c;
}

fl_string fl_string::map_code_points(int (*map)(int)) const
{
	fl_string result;
	const char* cursor = c_str();
	// The C library's case functions take byte values only.
	while (uint32_t c = decode_next_unicode_character(&cursor))
		result.append_wide_char(c < 256 ? uint32_t(map(int(c))) : c);
	return result;
}

fl_string fl_string::utf8_to_upper() const { return map_code_points(std::toupper); }

fl_string fl_string::utf8_to_lower() const { return map_code_points(std::tolower); }

// Both indices count characters and end is exclusive: characters 1 to 3 of "aébc" are "éb", three
// bytes. A start that is negative or beyond the text gives an empty string.
fl_string fl_string::utf8_substring(int start, int end) const
{
	const char* cursor = c_str();
	const char* first = nullptr;
	int index = 0;
	while (true) {
		if (index == start)
			first = cursor;
		if (index == end)
			break;
		if (decode_next_unicode_character(&cursor) == 0)
			break;
		++index;
	}
	if (!first || end <= start)
		return fl_string();
	return fl_string(first, int(cursor - first));
}

template <class wide>
void fl_string::encode_wide(fl_string* result, const wide* text)
{
	if (!result)
		return;
	if (!text) {
		result->resize(0);
		result->m_hash = -1;
		return;
	}
	char scratch[8];
	// The first pass only measures, so that the result is sized once. The total includes the
	// terminating 0, which resize does not count, hence the - 1.
	int total = 0;
	for (const wide* p = text;; ++p) {
		int index = 0;
		encode_unicode_character(scratch, &index, uint32_t(*p));
		total += index;
		if (*p == 0)
			break;
	}
	if (!result->resize(total - 1))
		return;
	result->m_hash = -1;
	// Every byte is written, the terminating 0 included; units that encode to
	// nothing (bit 31 set) leave the count as measured.
	char* out = result->writable();
	int index = 0;
	for (const wide* p = text;; ++p) {
		encode_unicode_character(out, &index, uint32_t(*p));
		if (*p == 0)
			break;
	}
}

void fl_string::encode_utf8_from_wchar(fl_string* result, const char16_t* text) { encode_wide(result, text); }

void fl_string::encode_utf8_from_wchar(fl_string* result, const char32_t* text) { encode_wide(result, text); }

// Folds ASCII letters only: the C library's tolower in the "C" locale, and the
// same folding as the hash, so texts equal without case always hash alike.
int fl_string::stricmp(const char* a, const char* b)
{
	const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
	const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
	while (true) {
		const int x = *p >= 'A' && *p <= 'Z' ? *p + 0x20 : *p;
		const int y = *q >= 'A' && *q <= 'Z' ? *q + 0x20 : *q;
		// The shorter text meets its 0 first and sorts lower: "ab" against "ABC" gives 0 - 99.
		if (x != y || x == 0)
			return int(uint8_t(x)) - int(uint8_t(y));
		++p;
		++q;
	}
}

fl_string string_printf(const char* format, ...)
{
	char buffer[500];
	va_list args;
	va_start(args, format);
	// Longer output is cut at 499 characters.
	std::vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	return fl_string(buffer);
}

} // namespace flash
