/*
 * Turns simple HTML into runs of styled text and images on an edit_text_character. parse walks the
 * field's text once with a stack of attributes whose top styles the next run: font, b, i and u
 * tags push a changed copy, and closing tags pop. parse_tag splits a tag body into a table, from
 * which parse_color and parse_size make the new values. removeHTML stands apart and reduces a
 * string to one run of its text.
 */
#include "text/html_reader.h"

#include <cstdlib>
#include <cstring>

namespace flash
{

namespace
{
// The first n bytes of text, shortened so that no UTF-8 sequence is cut.
fl_string whole_prefix(const char* text, int n)
{
	int len = int(std::strlen(text));
	if (len <= n)
		return fl_string(text, len);
	// text[n] is the first byte left out; if it continues a sequence, the cut moves back to that
	// sequence's lead byte. With a two-byte character at bytes 1 and 2, n = 2 becomes 1.
	while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
		--n;
	return fl_string(text, n);
}

long parse_long(const char* text)
{
	const long v = std::strtol(text, nullptr, 10);
	// Sizes beyond a million pixels mean nothing; they would only overflow.
	return v > 1000000 ? 1000000 : (v < -1000000 ? -1000000 : v);
}
} // namespace

// Reads hex digits after '#', or else a decimal number, as red, green and blue bytes from high to
// low, with full alpha: "#FF8000" gives 255, 128, 0.
rgba html_reader::parse_color(const char* text)
{
	uint32_t value = 0;
	if (text[0] == '#') {
		const int len = int(std::strlen(text));
		// Digits are read from the last backwards; only 8 of them fit 32 bits.
		for (int i = len - 1, shift = 0; i >= 1 && shift < 32; --i, shift += 4) {
			const char c = text[i];
			int d = -1;
			if (c >= '0' && c <= '9')
				d = c - '0';
			else if (c >= 'a' && c <= 'f')
				d = c - 'a' + 10;
			else if (c >= 'A' && c <= 'F')
				d = c - 'A' + 10;
			if (d >= 0)
				value |= uint32_t(d) << shift;
		}
	} else
		value = uint32_t(std::strtoull(text, nullptr, 10));
	return rgba(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255);
}

// Works in twips, 20 to a pixel. From a current 240, "+2" gives 280, "150%" gives 360 and "14"
// gives 280; a plain "0" keeps 240.
int html_reader::parse_size(const char* text, int current)
{
	const int len = int(std::strlen(text));
	int64_t size = current;
	if (len > 0 && text[len - 1] == '%') {
		const fl_string digits(text, len - 1);
		size = int64_t(current) * parse_long(digits.c_str()) / 100;
	} else if (text[0] == '+')
		size = int64_t(current) + int64_t(parse_long(text + 1)) * 20;
	else if (text[0] == '-')
		size = int64_t(current) - int64_t(parse_long(text + 1)) * 20;
	else if (parse_long(text) > 0)
		size = int64_t(parse_long(text)) * 20;
	// Nested relative sizes add up: held where an int keeps them.
	return int(size > 16777216 ? 16777216 : (size < -16777216 ? -16777216 : size));
}

bool html_reader::parse_tag(stringi_hash<fl_string>& table, const fl_string& body)
{
	const char* text = body.c_str();
	if (text[0] == '/')
		return true;
	const char* space = std::strchr(text, ' ');
	const char* slash = std::strchr(text, '/');
	// A space is tried first, since a slash may belong to an attribute value such as a path; the
	// slash ends the name in a body like "br/".
	const char* name_end = space ? space : (slash ? slash : text + body.length());
	table.set("name", fl_string(text, int(name_end - text)));
	const char* p = text;
	for (;;) {
		const char* eq = std::strchr(p, '=');
		if (!eq)
			return true;
		const char* name_start = eq;
		while (name_start > text && name_start[-1] != ' ')
			--name_start;
		if (name_start == text)
			return false;
		const char* dq = std::strchr(eq, '"');
		const char* sq = std::strchr(eq, '\'');
		const char* quote = dq && (!sq || dq < sq) ? dq : sq;
		if (!quote)
			return false;
		const char* close = std::strchr(quote + 1, *quote);
		if (!close)
			return false;
		table.set(fl_string(name_start, int(eq - name_start)), fl_string(quote + 1, int(close - quote - 1)));
		// Going on behind the closing quote keeps an equals sign inside a value from being taken
		// for another attribute.
		p = close + 1;
	}
}

void html_reader::parse(edit_text_character* field)
{
	const fl_string text = field->get_text();
	const int len = text.length();
	if (len == 0)
		return;
	m_stack.clear();
	edit_text_character::text_attributes bottom;
	bottom.m_font = field->m_font;
	bottom.m_size = size_in_twips(field->m_text_height);
	bottom.m_color = field->m_color;
	m_stack.push_back(bottom);
	int paragraphs = 0;
	const char* s = text.c_str();
	int i = 0;
	while (i < len) {
		if (s[i] == '<') {
			const char* gt = std::strchr(s + i + 1, '>');
			if (!gt || i == len - 1)
				return;
			const int end = int(gt - s);
			const fl_string whole(s + i + 1, end - i - 1);
			// Just the part to be parsed is cut to MAX_TAG bytes; i still moves past the whole
			// tag.
			const fl_string body = whole_prefix(whole.c_str(), MAX_TAG);
			i = end + 1;
			if (body.c_str()[0] == '/') {
				// The field's own attributes at the bottom are kept, so back() has an entry even
				// when closing tags outnumber opening ones.
				if (m_stack.size() > 1)
					m_stack.pop_back();
				continue;
			}
			stringi_hash<fl_string> table;
			parse_tag(table, body);
			fl_string name;
			table.get("name", &name);
			edit_text_character::text_attributes top = m_stack.back();
			fl_string value;
			if (name == "p") {
				if (paragraphs > 0)
					field->append_text("\n", m_stack.back(), true);
				++paragraphs;
			} else if (name == "font") {
				if (table.get("face", &value)) {
					// A new font is made instead of changing the current one, which entries
					// further down the stack and the field itself may share.
					smart_ptr<font> f(new font(field->get_player()));
					f->copy_from(top.m_font.get_ptr());
					f->set_name(value);
					top.m_font = f;
				}
				if (table.get("color", &value))
					top.m_color = parse_color(value.c_str());
				if (table.get("size", &value))
					top.m_size = parse_size(value.c_str(), top.m_size);
				m_stack.push_back(top);
			} else if (name == "b" || name == "i") {
				smart_ptr<font> f(new font(field->get_player()));
				f->copy_from(top.m_font.get_ptr());
				if (name == "b")
					f->set_bold(true);
				else
					f->set_italic(true);
				top.m_font = f;
				m_stack.push_back(top);
			} else if (name == "u") {
				top.m_underline = true;
				m_stack.push_back(top);
			} else if (name == "img") {
				fl_string src, width, height;
				table.get("src", &src);
				table.get("width", &width);
				table.get("height", &height);
				field->append_image(src, int(parse_long(width.c_str())), int(parse_long(height.c_str())));
			}
		} else {
			const char* lt = std::strchr(s + i, '<');
			const int stop = lt ? int(lt - s) : len;
			field->append_text(fl_string(s + i, stop - i), m_stack.back(), true);
			i = stop;
		}
	}
}

// Keeps just the text before the first closing tag, back to the nearest '>': a paragraph that
// holds a bold "Hi" and more words after it becomes "Hi". Text without such a pair is left as it
// is, and the result is cut to MAX_TAG bytes.
void removeHTML(fl_string& text)
{
	const char* s = text.c_str();
	const char* close = std::strstr(s, "</");
	if (!close)
		return;
	const char* gt = close;
	while (gt > s && gt[-1] != '>')
		--gt;
	if (gt == s)
		return;
	const fl_string inner(gt, int(close - gt));
	text = whole_prefix(inner.c_str(), html_reader::MAX_TAG);
}

} // namespace flash
