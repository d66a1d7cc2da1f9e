#pragma once
// The HTML subset of text fields: paragraphs, font (face, color, size), b, i, u
// and img. The reader walks a field's text, keeps a stack of formats and hands
// each run of plain text to the field's layout. Malformed markup is never an
// error: an unterminated tag ends the text, an unknown tag is skipped, and tag
// bodies are cut to 511 bytes. Colours keep their last 8 hex digits.
#include "base/array.h"
#include "base/fl_string.h"
#include "base/hash.h"
#include "text/edit_text.h"

namespace flash
{

class html_reader
{
public:
	// The longest tag body (and removeHTML result) kept, in bytes.
	static const int MAX_TAG = 511;

	// Lays the field's text out as HTML.
	void parse(edit_text_character* field);
	// Attribute names to values, with the tag's name under "name"; false when the
	// attributes stopped early (an unquoted or unclosed value).
	static bool parse_tag(stringi_hash<fl_string>& table, const fl_string& body);
	// "#RRGGBB" (hex, the last 8 digits) or a decimal number, opaque.
	static rgba parse_color(const char* text);
	// "n%", "+n", "-n" or "n" against the current size in twips; the size stays
	// when n is not above 0.
	static int parse_size(const char* text, int current);

private:
	array<edit_text_character::text_attributes> m_stack;
};

// Reduces a string to the text of its innermost element: what lies between the
// first "</" and the nearest ">" before it (at most 511 bytes, whole characters).
void removeHTML(fl_string& text);

} // namespace flash
