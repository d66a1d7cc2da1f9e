/*
 * Holds the native methods of script strings. this_text turns the call's this value into text, and
 * the methods work on that copy and answer a new value. indexOf and lastIndexOf search the UTF-8
 * bytes and convert the match into a character index, while slice, substring and substr count in
 * characters throughout. Some loops report their work to script_state, and those that build text
 * stop once it refuses.
 */
#include "flash/flash_as_classes/as_string.h"

#include "base/utf8.h"
#include "flash/as_array.h"
#include "flash/as_function.h"
#include "../script_state.h"

#include <cstdio>
#include <cstring>

namespace flash
{

namespace
{
fl_string this_text(const fn_call& fn) { return fn.this_value ? fn.this_value->to_tu_string() : fl_string(); }

int clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// The integer conversion of argument i, or fallback when the call lacks it.
int int_arg(const fn_call& fn, int i, int fallback) { return i < fn.nargs ? fn.arg(i).to_int() : fallback; }

// A byte offset from argument 1 of indexOf and lastIndexOf, kept within the
// text.
int byte_start(const fn_call& fn, const fl_string& text) { return clamp(int_arg(fn, 1, 0), 0, text.length()); }

void set_result(const fn_call& fn, const fl_string& text)
{
	if (fn.result)
		fn.result->set_tu_string(text);
}

void set_number(const fn_call& fn, double v)
{
	if (fn.result)
		fn.result->set_double(v);
}

fl_string one_character(uint32_t code)
{
	fl_string s;
	s.append_wide_char(code);
	return s;
}
} // namespace

void string_to_string(const fn_call& fn) { set_result(fn, this_text(fn)); }

void string_from_char_code(const fn_call& fn)
{
	fl_string text;
	for (int i = 0; i < fn.nargs; ++i) {
		// When script_state refuses, the text gathered so far is still the answer.
		if (!script_state::afford(1))
			break;
		text.append_wide_char(uint32_t(fn.arg(i).to_int()));
	}
	set_result(fn, text);
}

void string_char_code_at(const fn_call& fn)
{
	const fl_string text = this_text(fn);
	const int index = fn.arg(0).to_int();
	// The index counts characters, not bytes. Outside the text the answer is NaN, whereas charAt
	// leaves its result untouched there.
	if (index >= 0 && index < text.utf8_length())
		set_number(fn, double(text.utf8_char_at(index)));
	else if (fn.result)
		fn.result->set_nan();
}

void string_concat(const fn_call& fn)
{
	fl_string text = this_text(fn);
	for (int i = 0; i < fn.nargs; ++i) {
		const fl_string part = fn.arg(i).to_tu_string();
		// The cost is the part's length in bytes and is asked for before the append, so a refused
		// part is not added.
		if (!script_state::afford(part.length()))
			break;
		text += part;
	}
	set_result(fn, text);
}

void string_index_of(const fn_call& fn)
{
	int result = -1;
	if (fn.nargs >= 1) {
		const fl_string text = this_text(fn);
		const fl_string wanted = fn.arg(0).to_tu_string();
		const char* match = std::strstr(text.c_str() + byte_start(fn, text), wanted.c_str());
		// In "éb" the b is found at byte 2; those two bytes hold one character, so the answer is
		// 1.
		if (match)
			result = fl_string::utf8_char_count(text.c_str(), int(match - text.c_str()));
	}
	set_number(fn, result);
}

// Searches forward from the start offset and keeps the latest hit. In "abcabc" a search for "bc"
// hits bytes 1 and 4, and the search from byte 5 finds nothing, so the answer is 4. Moving on by
// one byte also catches matches that overlap.
void string_last_index_of(const fn_call& fn)
{
	int result = -1;
	if (fn.nargs >= 1) {
		const fl_string text = this_text(fn);
		const fl_string wanted = fn.arg(0).to_tu_string();
		const char* begin = text.c_str();
		const char* end = begin + text.length();
		const char* last = nullptr;
		// Each search starts one byte past the last match, so the loop ends at the
		// end of the text, also for an empty search text (which matches there).
		for (const char* p = begin + byte_start(fn, text); p <= end;) {
			const char* match = std::strstr(p, wanted.c_str());
			if (!match)
				break;
			// Charges the bytes this step moved over, so the total follows the length of text
			// searched, not the number of matches.
			script_state::charge(int(match - p) + 1);
			last = match;
			p = match + 1;
		}
		if (last)
			result = fl_string::utf8_char_count(begin, int(last - begin));
	}
	set_number(fn, result);
}

// Negative positions count from the end: on "abcdef", slice(-3, -1) becomes 3 to 5 and answers
// "de". The end is clamped to the start or later, so a reversed range gives an empty text instead
// of being swapped as in substring.
void string_slice(const fn_call& fn)
{
	const fl_string text = this_text(fn);
	const int length = text.utf8_length();
	int start = int_arg(fn, 0, 0);
	int end = int_arg(fn, 1, length);
	if (start < 0)
		start += length;
	if (end < 0)
		end += length;
	start = clamp(start, 0, length);
	end = clamp(end, start, length);
	set_result(fn, text.utf8_substring(start, end));
}

void string_split(const fn_call& fn)
{
	const fl_string text = this_text(fn);
	const fl_string delimiter = fn.nargs >= 1 ? fn.arg(0).to_tu_string() : fl_string();
	const int limit = fn.nargs >= 2 ? fn.arg(1).to_int() : text.utf8_length();
	as_array* pieces = new as_array(fn.get_player());
	const as_value result(pieces);

	const char* cursor = text.c_str();
	const char* piece = cursor;
	const int delimiter_length = delimiter.length();
	char index_name[16];
	// i counts stored pieces, since the continue below skips the increment while scanning.
	// Splitting "a,b" at "," stores "a" at the comma, moves piece to the "b", then stores "b" at
	// the end of the text and leaves the loop.
	for (int i = 0; i < limit;) {
		std::snprintf(index_name, sizeof(index_name), "%d", i);
		if (delimiter_length > 0) {
			const bool found = *cursor && std::strncmp(cursor, delimiter.c_str(), delimiter_length) == 0;
			if (*cursor && !found) {
				decode_next_unicode_character(&cursor);
				continue;
			}
			// Reached at a delimiter or at the end of the text. Two delimiters in a row store an
			// empty piece.
			pieces->set_member(index_name, as_value(fl_string(piece, int(cursor - piece))));
			if (found) {
				cursor += delimiter_length;
				piece = cursor;
			}
			if (!*cursor)
				break;
		} else {
			if (!*cursor)
				break;
			// With an empty delimiter each piece is one whole character, which may take several
			// bytes.
			const char* next = cursor;
			decode_next_unicode_character(&next);
			pieces->set_member(index_name, as_value(fl_string(cursor, int(next - cursor))));
			cursor = next;
		}
		++i;
	}
	if (fn.result)
		*fn.result = result;
}

void string_substring(const fn_call& fn)
{
	const fl_string text = this_text(fn);
	const int length = text.utf8_length();
	int start = clamp(int_arg(fn, 0, 0), 0, length);
	int end = clamp(int_arg(fn, 1, length), 0, length);
	// Positions in reverse order are exchanged, so substring(4, 1) equals substring(1, 4).
	if (end < start) {
		const int t = start;
		start = end;
		end = t;
	}
	set_result(fn, text.utf8_substring(start, end));
}

void string_substr(const fn_call& fn)
{
	if (fn.nargs < 1)
		return;
	const fl_string text = this_text(fn);
	const int length = text.utf8_length();
	const int start = clamp(fn.arg(0).to_int(), 0, length);
	const int count = fn.nargs >= 2 ? clamp(fn.arg(1).to_int(), 0, length) : length;
	// On "abcdef" a start of 4 and a count of 5 would reach 9, so the end is held at 6 and the
	// answer is "ef". An empty range leaves the result untouched.
	const int end = start + count < length ? start + count : length;
	if (start >= end)
		return;
	set_result(fn, text.utf8_substring(start, end));
}

void string_to_lowercase(const fn_call& fn) { set_result(fn, this_text(fn).utf8_to_lower()); }

void string_to_uppercase(const fn_call& fn) { set_result(fn, this_text(fn).utf8_to_upper()); }

void string_char_at(const fn_call& fn)
{
	const fl_string text = this_text(fn);
	const int index = fn.arg(0).to_int();
	if (index >= 0 && index < text.utf8_length())
		set_result(fn, one_character(text.utf8_char_at(index)));
}

void string_length(const fn_call& fn) { set_number(fn, this_text(fn).length()); }

} // namespace flash
