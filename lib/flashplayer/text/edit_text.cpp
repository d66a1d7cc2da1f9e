// A text field's instance (DefineEditText). Sections, in order: offsets, filters
// and sizes; definitions; instances; layout (lines, wrapping, alignment, HTML
// runs); drawing; focus and keys; members (the script properties); text formats.
#include "text/edit_text.h"

#include "base/log.h"
#include "base/utf8.h"
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/event_id.h"
#include "flash/flash_as_classes/as_textformat.h"
#include "flash/generic_character.h"
#include "flash/movie_definition.h"
#include "flash/player.h"
#include "flash/render.h"
#include "flash/root.h"
#include "flash/stream.h"
#include "flash/tag_loaders.h"
#include "text/bitmap_glyph_provider.h"
#include "text/glyph_provider.h"
#include "text/html_reader.h"
#include "text/texture_cache.h"

#include <cmath>
#include <cstring>

namespace flash
{

// --- offsets, filters and sizes ----------------------------------------------
namespace
{
// The gutter of the wrap test and the alignment, in twips.
const float GUTTER = 80.0f;

// Byte offset of character index chars in text (the end when the text is shorter).
int byte_offset(const fl_string& text, int chars)
{
	const char* start = text.c_str();
	const char* p = start;
	// Stops at the terminator, so a count past the end gives the text's whole length in bytes.
	// Where the decoder does not move on, one byte is stepped over so that the loop ends.
	for (int i = 0; i < chars && *p; ++i) {
		const char* before = p;
		decode_next_unicode_character(&p);
		if (p == before)
			++p;
	}
	return int(p - start);
}

// Line-breaking rules of Japanese text: closing marks and small kana never begin
// a line, opening brackets never end one.
bool never_starts_line(uint32_t c)
{
	static const uint16_t marks[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0xFF09,
	                                 0x300D, 0x300F, 0x3011, 0x3015, 0x3009, 0x300B, 0x3019, 0x3017, 0xFF5D, 0xFF3D,
	                                 0x30FC, 0x2026, 0x2025, 0x3005, 0x309D, 0x309E, 0x30FD, 0x30FE, 0x301C, 0x3041,
	                                 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1,
	                                 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5,
	                                 0x30F6, ',',    '.',    ':',    ';',    '!',    '?',    ')',    ']',    '}'};
	for (uint16_t m : marks)
		if (c == m)
			return true;
	return false;
}

// The other half of the break rule: a mark found here goes to the next line together with what
// follows it.
bool never_ends_line(uint32_t c)
{
	static const uint16_t marks[] = {0x300C, 0x300E, 0x3010, 0x3014, 0x3008, 0x300A, 0x3018,
	                                 0x3016, 0xFF08, 0xFF5B, 0xFF3B, '(',    '[',    '{'};
	for (uint16_t m : marks)
		if (c == m)
			return true;
	return false;
}

// How many glyphs from the end of a line that overflowed go to the next: the one
// that overflowed, and more while the break would fall before a closing mark or
// after an opening one; a run of such marks as long as the line breaks where it
// overflowed.
int glyphs_to_carry(const array<glyph>& line)
{
	const int n = line.size();
	int carry = 1;
	// For a line A, B, ) where the bracket overflowed, n is 3. The bracket may not begin a line,
	// so carry grows to 2; B may begin one and A may end one, so B and the bracket move on.
	// Testing carry < n first keeps the index n - carry - 1 at 0 or above.
	while (carry < n && (never_starts_line(line[n - carry].m_code) || never_ends_line(line[n - carry - 1].m_code)))
		++carry;
	return carry < n ? carry : 1;
}

// Steps through the text just as byte_offset does; the cursor and the length limit rely on both
// counting characters alike.
int char_count(const fl_string& text)
{
	int n = 0;
	const char* p = text.c_str();
	while (*p) {
		const char* before = p;
		decode_next_unicode_character(&p);
		if (p == before)
			++p;
		++n;
	}
	return n;
}

// Cuts on a character boundary, so a multi-byte character is kept whole or dropped whole.
fl_string cut_to_chars(const fl_string& text, int chars) { return fl_string(text.c_str(), byte_offset(text, chars)); }

// Shared by all fields: append_text stops warning about missing glyphs after ten messages.
int s_missing_glyph_messages = 0;

// Filter values as the bytes the glyph passes take: 0 to 255.
uint8_t byte_of(float v) { return v > 0.0f ? (v < 255.0f ? uint8_t(int(v)) : 255) : 0; }
} // namespace

// Script sizes may be anything: held to what an int keeps (NaN gives 0).
int size_in_twips(float size)
{
	// Written as a negated test so that NaN, which fails every comparison, lands here too and is
	// told apart by size != size. Casting NaN or a huge float straight to int would be undefined.
	if (!(size > -16777216.0f))
		return size != size ? 0 : -16777216;
	return size < 16777216.0f ? int(size) : 16777216;
}

// --- definitions -------------------------------------------------------------

edit_text_character_def::edit_text_character_def(player* owner, movie_definition* m)
    : character_def(owner), m_root_def(m)
{
}

// Takes pixels and keeps twips, 20 to the pixel: a width of 100 becomes 2000. The font is made
// here because there is no movie definition to look one up in.
edit_text_character_def::edit_text_character_def(player* owner, int width, int height)
    : character_def(owner),
      m_root_def(nullptr),
      m_rect(0.0f, float(width) * 20.0f, 0.0f, float(height) * 20.0f),
      m_font(new font(owner))
{
}

edit_text_character_def::~edit_text_character_def() {}

// The reads follow the tag's layout bit by bit: the sixteen flags come first, and the optional
// fields after them are present only when their flag was set. Skipping or reordering a read shifts
// all that follow.
void edit_text_character_def::read(stream* in, int, movie_definition* m)
{
	m_root_def = m;
	m_rect.read(in);
	// The rectangle is packed in bits; the flags start on the next whole byte.
	in->align();
	const bool has_text = in->read_bool();
	m_word_wrap = in->read_bool();
	m_multiline = in->read_bool();
	m_password = in->read_bool();
	m_readonly = in->read_bool();
	const bool has_color = in->read_bool();
	const bool has_max_length = in->read_bool();
	const bool has_font = in->read_bool();
	in->read_bool(); // has font class: no class name is read
	m_auto_size = in->read_bool();
	const bool has_layout = in->read_bool();
	m_no_select = in->read_bool();
	m_border = in->read_bool();
	in->read_bool(); // was static
	m_html = in->read_bool();
	m_use_outlines = in->read_bool();
	if (has_font) {
		// Only the id is kept now; create_character_instance turns it into a font when the first
		// instance is made.
		m_font_id = in->read_u16();
		m_text_height = float(in->read_u16());
	}
	if (has_color)
		m_color.read_rgba(in);
	if (has_max_length)
		m_max_length = in->read_u16();
	if (has_layout) {
		m_alignment = in->read_u8();
		m_left_margin = float(in->read_u16());
		m_right_margin = float(in->read_u16());
		// Indent and leading are signed, unlike the margins: a negative indent gives a hanging
		// first line.
		m_indent = float(in->read_s16());
		m_leading = float(in->read_s16());
	}
	in->read_string(&m_default_name);
	if (has_text) {
		in->read_string(&m_default_text);
		// The markup is taken out once here, which is why the instance's constructor can lay out
		// the default text as plain text.
		removeHTML(m_default_text);
	}
}

// The 2, 3 and 3 bits make up one byte, followed by two fixed-point numbers and a last byte. The
// values that are not kept are still read, to leave the stream at the right place.
void edit_text_character_def::csm_textsetting(stream* in, int)
{
	m_use_flashtype = in->read_uint(2) != 0;
	m_grid_fit = int(in->read_uint(3));
	in->read_uint(3);
	m_thickness = in->read_fixed();
	m_sharpness = in->read_fixed();
	in->read_u8();
}

character* edit_text_character_def::create_character_instance(character* parent, int id)
{
	// The font is looked up at the first instance and kept for later ones. If the id names no
	// font, m_font stays null, the instance is still created, and format_text lays out nothing for
	// it.
	if (!m_font && m_root_def) {
		character_def* def = m_root_def->get_font(m_font_id);
		if (def && def->is(AS_FONT))
			m_font = static_cast<font*>(def);
		else
			log_error("error: text style with undefined font; font_id = %d\n", m_font_id);
	}
	return new edit_text_character(get_player(), parent, this, id);
}

// --- instances ---------------------------------------------------------------

edit_text_character::edit_text_character(player* owner, character* parent, edit_text_character_def* def, int id)
    : character(owner, parent, id),
      m_color(def->m_color),
      m_text_height(def->m_text_height),
      m_font(def->m_font),
      m_alignment(def->m_alignment),
      m_left_margin(def->m_left_margin),
      m_right_margin(def->m_right_margin),
      m_indent(def->m_indent),
      m_leading(def->m_leading),
      m_def(def)
{
	m_fill_styles.resize(1);
	// The order matters. The default text goes in first, to_string then replaces it with the bound
	// variable's value if there is one, and set_text_value writes the outcome back. Writing back
	// before reading would overwrite a value the script had already set.
	set_text(def->m_default_text, false);
	to_string();
	set_text_value(m_text, false);
	// A field bound to a variable has to be advanced, since advance is where it picks up changes
	// to that variable.
	if (def->m_default_name.length() > 0)
		notify_need_advance();
}

edit_text_character::~edit_text_character() {}

void edit_text_character::set_text(const fl_string& text, bool html)
{
	// Unchanged text skips the layout. Code that changes a colour, margin or font must therefore
	// call format_text itself.
	if (text == m_text)
		return;
	m_text = text;
	// The limit counts characters, not bytes, and 0 means no limit.
	if (m_def->m_max_length > 0 && char_count(m_text) > m_def->m_max_length)
		m_text = cut_to_chars(m_text, m_def->m_max_length);
	format_text(html);
}

// Finds the object that holds the bound variable and puts the variable's own name in name. Gives
// null when the field has no variable, has no parent or the path leads nowhere; callers then work
// with m_text alone.
as_object* edit_text_character::variable_target(fl_string* name)
{
	const fl_string& var = m_def->m_default_name;
	if (var.length() == 0)
		return nullptr;
	character* parent = get_parent();
	if (!parent)
		return nullptr;
	fl_string path;
	// A name without a path belongs to the parent; otherwise the path is resolved from the
	// parent's environment.
	if (!as_environment::parse_path(var, &path, name)) {
		*name = var;
		return parent;
	}
	as_environment* env = parent->get_environment();
	return env ? env->find_target(as_value(path)) : nullptr;
}

// Sets the text and passes it on to the bound variable. What is passed is m_text, which set_text
// may have cut to the maximum length, so the variable and the field agree.
void edit_text_character::set_text_value(const fl_string& text, bool html)
{
	set_text(text, html);
	fl_string name;
	smart_ptr<as_object> target(variable_target(&name));
	if (target)
		target->set_member(name, as_value(m_text));
}

// Reads the bound variable first, so a value changed by script shows up here and is laid out
// again. The pointer returned belongs to m_text and lasts until the text next changes.
const char* edit_text_character::to_string()
{
	fl_string name;
	smart_ptr<as_object> target(variable_target(&name));
	as_value val;
	// The variable's name may lead back to this very field, which must not be taken as its own
	// text.
	if (target && target->get_member(name, &val) && val.to_object() != this) {
		const fl_string s = val.to_tu_string();
		if (s != m_text)
			set_text(s, false);
	}
	return m_text.c_str();
}

void edit_text_character::advance(float) { to_string(); }

// --- layout ------------------------------------------------------------------

void edit_text_character::store_record(text_glyph_record& record) { m_text_glyph_records.push_back(record); }

void edit_text_character::align_line(int alignment, int first_record, float line_end)
{
	// The free space left on the line. With a width of 2000, no right margin and a line ending at
	// 1200, it is 2000 - 1200 - 80 = 720: right alignment shifts by 720, centring by 360. Left and
	// justified lines stay where they are.
	const float r = m_def->m_rect.width() - m_right_margin - line_end - GUTTER;
	float shift = 0.0f;
	if (alignment == edit_text_character_def::ALIGN_RIGHT)
		shift = r;
	else if (alignment == edit_text_character_def::ALIGN_CENTER)
		shift = r / 2.0f;
	else
		return;
	for (int i = first_record; i < m_text_glyph_records.size(); ++i)
		if (m_text_glyph_records[i].m_style.m_has_x_offset)
			m_text_glyph_records[i].m_style.m_x_offset += shift;
	m_xcursor += shift;
}

// Rebuilds the whole layout from m_text and the current style. The pen, the line start and the
// break point are members because append_text and append_image carry them from one run of a line
// to the next.
void edit_text_character::format_text(bool html)
{
	// The recorded drawing shows the old records and must go with them.
	m_render_cache.reset();
	m_text_glyph_records.clear();
	m_xpen = 0.0f;
	m_ypen = 0.0f;
	m_line_start_record = 0;
	m_last_space_record = 0;
	// Minus one means that the current line has no space to break at yet.
	m_last_space_glyph = -1;
	m_appended_chars = 0;
	m_text_bounds = rect(0.0f, 0.0f, 0.0f, 0.0f);
	// Without a font the field is left with no records and empty bounds.
	if (!m_font)
		return;
	if (html) {
		html_reader reader;
		reader.parse(this);
	} else {
		text_attributes a;
		a.m_font = m_font;
		a.m_size = size_in_twips(m_text_height);
		a.m_color = m_color;
		append_text(m_text, a, false);
	}
	// append_text aligns a line when it breaks; the last line has no break after it and is aligned
	// here.
	align_line(m_alignment, m_line_start_record, m_xpen);
	if (!m_def->m_multiline && m_text_glyph_records.size() >= 2) {
		float top = 0.0f;
		for (int i = 0; i < m_text_glyph_records.size(); ++i) {
			const text_style& s = m_text_glyph_records[i].m_style;
			if (s.m_has_y_offset && s.m_y_offset > top)
				top = s.m_y_offset;
		}
		const text_style& first = m_text_glyph_records[0].m_style;
		// With two records at 600 and a first text height of 400, d is 600 - 200 - 300 = 100, so
		// both move down by 100 twips. Adding one value to all records keeps their distances.
		const float d = first.m_y_offset - first.m_text_height * 0.5f - top * 0.5f;
		for (int i = 0; i < m_text_glyph_records.size(); ++i)
			m_text_glyph_records[i].m_style.m_y_offset += d;
	}
}

// Appends one run of a single style at the pen, which may stand in the middle of a line. Finished
// records go to m_text_glyph_records while rec collects the line in progress; the pen is written
// back at the end for the next run.
void edit_text_character::append_text(const fl_string& text, const text_attributes& a, bool html)
{
	font* f = a.m_font.get_ptr();
	if (!f)
		return;
	const float s = float(a.m_size);
	// Turns font units into twips. At 12 pixels, s is 240 and the scale 240 / 1024, so an advance
	// of 512 units is 120 twips. DefineFont3 shapes are 20 times finer, hence the further
	// division.
	const float scale = s / 1024.0f / (f->is_define_font3() ? 20.0f : 1.0f);
	const int units = f->get_units_per_em();
	// A font without an em size or height would give lines of no height; the text size is used
	// instead.
	float h = units != 0 ? float(f->get_height()) / float(units) * s : 0.0f;
	if (h == 0.0f)
		h = s;
	const float gap = m_leading + float(f->get_leading()) * scale;
	const float baseline = m_ypen + s + float(f->get_leading() - f->get_descent()) * scale;
	// A negative indent may pull the first line left of the margin but not out of the field:
	// margin 100 and indent -200 give 0.
	const float line_x = std::fmax(0.0f, m_left_margin + m_indent);
	const float width_limit = m_def->m_rect.width() - m_right_margin - GUTTER;
	const int pixel_size = clamp_pixel_size(int(s / 20.0f));

	text_glyph_record rec;
	float y = baseline;
	if (m_text_glyph_records.size() > 0) {
		rec.m_style = m_text_glyph_records.back().m_style;
		const float last_y = m_text_glyph_records.back().m_style.m_y_offset;
		if (last_y < baseline) {
			// The new run is taller: the current line moves down to fit it.
			for (int i = m_text_glyph_records.size() - 1; i >= 0; --i) {
				// Records of one line share the same y offset, so the first different value marks
				// the end of the previous line.
				if (m_text_glyph_records[i].m_style.m_y_offset != last_y)
					break;
				m_text_glyph_records[i].m_style.m_y_offset = baseline;
			}
		} else
			y = last_y;
	}
	const auto start_record = [&](text_glyph_record& r, float rx, float ry) {
		r.m_style.m_font = a.m_font;
		r.m_style.m_color = a.m_color;
		r.m_style.m_underline = a.m_underline;
		r.m_style.m_text_height = s;
		r.m_style.m_x_offset = rx;
		r.m_style.m_y_offset = ry;
		r.m_style.m_has_x_offset = true;
		r.m_style.m_has_y_offset = true;
		r.m_style.m_font_by_id = true;
		r.m_glyphs.clear();
	};
	// m_xpen is measured from line_x, so this run begins exactly where the last one stopped.
	float x = line_x + m_xpen;
	const float x_start = x;
	const float y_start = y;
	start_record(rec, x, y);
	m_xcursor = x;
	m_ycursor = y;

	const char* p = text.c_str();
	uint32_t prev = 0;
	for (;;) {
		const char* before = p;
		uint32_t c = decode_next_unicode_character(&p);
		if (c == 0)
			break;
		if (p == before)
			++p;
		// Kerning belongs to a pair of characters; the first one of a run has no partner.
		if (prev)
			x += f->get_kerning_adjustment(int(prev), int(c)) * scale;
		prev = c;
		if (c == 13 || c == 10) {
			// The record is stored even when it holds no glyphs, so an empty line keeps its place.
			store_record(rec);
			align_line(m_alignment, m_line_start_record, x);
			// After a hard break the indent applies again, whereas a wrapped line starts at the
			// plain left margin.
			x = line_x;
			y += h + gap;
			start_record(rec, x, y);
			m_last_space_glyph = -1;
			// The new line's first record is still in rec and will be stored at this index.
			m_last_space_record = m_line_start_record = m_text_glyph_records.size();
		} else if (c == 8) {
			// Takes back the width of the last glyph but leaves the glyph in the record, so the
			// next one is drawn over it. A second code 8 in a row takes back nothing, as the
			// advance is already 0.
			if (rec.m_glyphs.size() > 0) {
				x -= rec.m_glyphs.back().m_advance;
				rec.m_glyphs.back().m_advance = 0.0f;
			}
		} else {
			uint32_t code = c;
			// Both codes mark a place where the line may break and are shown as a space, but code
			// 17 gets no width below. Code 160, the no-break space, is drawn as a space without
			// becoming a break point.
			if (c == 32 || c == 17) {
				m_last_space_glyph = rec.m_glyphs.size();
				m_last_space_record = m_text_glyph_records.size();
				code = 32;
			} else if (c == 160)
				code = 32;
			else if (html && c == '&' && std::strncmp(p, "nbsp;", 5) == 0) {
				code = 32;
				// The pointer is already past the ampersand, so five more characters complete the
				// entity, which then counts as one character.
				p += 5;
			}
			// Glyph codes have 16 bits; a character beyond them becomes U+FFFD rather than being
			// cut to some unrelated code.
			if (code > 0xFFFF)
				code = 0xFFFD;
			glyph g;
			// A character without a shape is still added to the record, so the count of glyphs
			// stays in step with the text.
			if (!f->get_glyph(&g, uint16_t(code), pixel_size)) {
				if (s_missing_glyph_messages < 10) {
					++s_missing_glyph_messages;
					log_warning("edit_text_character::display() -- missing glyph for char %d -- make sure character "
					            "shapes for font %s are being exported into your SWF file!\n",
					            int(code), f->get_name().c_str());
				}
			}
			g.m_advance = c == 17 ? 0.0f : g.m_advance * scale;
			g.m_code = uint16_t(code);
			g.m_pixel_size = pixel_size;
			rec.m_glyphs.push_back(g);
			x += g.m_advance;

			if (x >= width_limit) {
				store_record(rec);
				// Refers into the array, so nothing may be stored between here and the last use of
				// it.
				text_glyph_record& stored = m_text_glyph_records.back();
				y += h + gap;
				// Begins as the full width and loses the advance of each glyph that leaves the
				// line. What remains is the line's true end, which the alignment needs.
				float line_end = x;
				x = m_left_margin;
				start_record(rec, x, y);
				if (m_last_space_glyph < 0) {
					// No break point: the glyph that overflowed starts the next line,
					// with those before it that a break may not part from it.
					if (stored.m_glyphs.size() > 0) {
						const int n = stored.m_glyphs.size();
						const int carried = glyphs_to_carry(stored.m_glyphs);
						for (int i = n - carried; i < n; ++i) {
							rec.m_glyphs.push_back(stored.m_glyphs[i]);
							x += stored.m_glyphs[i].m_advance;
							line_end -= stored.m_glyphs[i].m_advance;
						}
						// Shortened only after the copy, since the glyphs carried over are read
						// from here.
						stored.m_glyphs.resize(n - carried);
					}
				} else {
					const int stored_index = m_text_glyph_records.size() - 1;
					const text_glyph_record& holder = m_text_glyph_records[m_last_space_record];
					if (m_last_space_glyph < holder.m_glyphs.size())
						line_end -= holder.m_glyphs[m_last_space_glyph].m_advance;
					// With the space in this record, the glyphs after it move and the space itself
					// is dropped: in "ab cd" the space has index 2, so "ab" stays and the glyphs
					// from index 3 go on. With the space in an earlier run, this whole record
					// moves. If the space itself overflowed, nothing moves and the new line starts
					// empty.
					const int first_moved = m_last_space_record == stored_index ? m_last_space_glyph + 1 : 0;
					for (int i = first_moved; i < stored.m_glyphs.size(); ++i) {
						rec.m_glyphs.push_back(stored.m_glyphs[i]);
						x += stored.m_glyphs[i].m_advance;
						line_end -= stored.m_glyphs[i].m_advance;
					}
					const int keep = m_last_space_record == stored_index ? m_last_space_glyph : 0;
					if (keep < stored.m_glyphs.size())
						stored.m_glyphs.resize(keep);
				}
				// Aligned before the line start is moved on. The new line is still in rec, not in
				// the array, so the shift does not touch it.
				align_line(m_alignment, m_line_start_record, line_end);
				m_last_space_glyph = -1;
				m_last_space_record = m_line_start_record = m_text_glyph_records.size();
			}
		}
		// Follows the pen until m_cursor characters have passed: for a cursor at 2, it is set
		// after characters 0 and 1 and then stays, just behind the second.
		if (m_appended_chars < m_cursor) {
			m_xcursor = x;
			m_ycursor = y;
		}
		++m_appended_chars;
		// The bounds start at the origin in format_text and grow with the pen down to the descent;
		// textWidth and textHeight are read from them.
		m_text_bounds.expand_to_point(x, y + float(f->get_descent()) * scale);
	}
	m_xcursor += float(f->get_leading()) * scale;
	// Undoes the baseline offset, so m_ycursor becomes the top of the line, from where show_cursor
	// draws downwards.
	m_ycursor -= s + float(f->get_leading() - f->get_descent()) * scale;
	store_record(rec);
	// Adding the difference also works after a wrap. With line_x 100 and a pen of 300 the run
	// starts at 400; if it ends at 250 on a later line, the pen becomes 150 and the next run
	// starts at 250.
	m_xpen += x - x_start;
	m_ypen += y - y_start;
}

// Puts an image into the line as a record with a single glyph. An exported bitmap of that name is
// preferred, then the texture loader; if neither has it, nothing is added and the pen stays put.
void edit_text_character::append_image(const fl_string& name, int width, int height)
{
	smart_ptr<bitmap_info> bitmap;
	character_def* res = find_exported_resource(name);
	if (res && res->is(AS_BITMAP))
		bitmap = static_cast<bitmap_character_def*>(res)->get_bitmap_info();
	else if (texture_loader_callback loader = get_texture_loader()) {
		if (engine::video::ITexture* texture = loader(name.c_str(), width, height))
			bitmap = render::create_bitmap_info_texture(texture);
	}
	if (!bitmap)
		return;
	// Each missing side is taken from the bitmap by itself, without keeping the proportions: a 64
	// by 64 bitmap asked for at width 32 comes out 32 by 64.
	if (width <= 0)
		width = bitmap->get_width();
	if (height <= 0)
		height = bitmap->get_height();
	glyph g;
	g.m_kind = 2;
	g.m_bitmap = bitmap;
	g.m_glyph_index = -1;
	g.m_advance = float(width) * 20.0f;
	g.m_bounds = rect(0.0f, float(width) * 20.0f, 0.0f, float(height) * 20.0f);
	g.m_pixel_size = 1024;
	text_glyph_record rec;
	rec.m_style.m_font_by_id = false;
	rec.m_style.m_color = rgba(255, 255, 255, 255);
	// By the size / 1024 scale used in append_text, this height gives a factor of 1, which suits
	// an advance and bounds that are in twips already.
	rec.m_style.m_text_height = 1024.0f;
	rec.m_style.m_has_x_offset = true;
	rec.m_style.m_has_y_offset = true;
	rec.m_style.m_x_offset = std::fmax(0.0f, m_left_margin + m_indent) + m_xpen;
	const float bottom = m_ypen + float(height) * 20.0f;
	float line_y = m_text_glyph_records.size() > 0 ? m_text_glyph_records.back().m_style.m_y_offset : 0.0f;
	// The image stands on the line's y offset. An image 40 pixels high at the top of the field has
	// its bottom at 800, so a line at 400 moves down to 800; on a line already at 900 the image is
	// placed at 900 instead.
	if (m_text_glyph_records.size() > 0 && bottom > line_y) {
		// A taller image moves the line's records down to its bottom.
		for (int i = m_text_glyph_records.size() - 1; i >= 0; --i) {
			if (m_text_glyph_records[i].m_style.m_y_offset != line_y)
				break;
			m_text_glyph_records[i].m_style.m_y_offset = bottom;
		}
		line_y = bottom;
	} else if (m_text_glyph_records.size() == 0)
		line_y = bottom;
	rec.m_style.m_y_offset = line_y;
	rec.m_glyphs.push_back(g);
	m_text_glyph_records.push_back(rec);
	m_xpen += float(width) * 20.0f;
}

// --- drawing -----------------------------------------------------------------

void edit_text_character::display_records(const matrix* m, const rgba* color, int outline, int blur_x, int blur_y)
{
	display_glyph_records(m, this, m_text_glyph_records, m_def->m_root_def, color, outline, blur_x, blur_y);
}

void edit_text_character::display()
{
	root* r = get_root();
	// With buffering on, the field queues itself and is drawn at the flush. The flushing test lets
	// that later call through to the drawing instead of queueing the field again.
	if (r && r->get_text_buffering() && !r->is_flushing_text()) {
		r->add_buffered_text(this);
		return;
	}
	if (!s_render_handler)
		return;
	const matrix& world = get_world_matrix();
	// Bringing a changed world transform up to date resets the render cache:
	// that must happen before the cache is checked, not while it records.
	get_world_cxform();
	if (m_def->m_border) {
		const rect& b = m_def->m_rect;
		const point c0 = b.get_corner(0), c1 = b.get_corner(1), c2 = b.get_corner(2), c3 = b.get_corner(3);
		// A strip needs the corners in zigzag order, so the last two are swapped here; the outline
		// below goes round them and repeats the first to close.
		const float strip[8] = {c0.m_x, c0.m_y, c1.m_x, c1.m_y, c3.m_x, c3.m_y, c2.m_x, c2.m_y};
		s_render_handler->set_matrix(world);
		s_render_handler->fill_style_color(0, m_background_color);
		s_render_handler->draw_mesh_strip(strip, 4);
		s_render_handler->fill_style_disable(0);
		const float outline[10] = {c0.m_x, c0.m_y, c1.m_x, c1.m_y, c2.m_x, c2.m_y, c3.m_x, c3.m_y, c0.m_x, c0.m_y};
		s_render_handler->line_style_color(rgba(0, 0, 0, 255));
		s_render_handler->line_style_width(0.0f);
		s_render_handler->draw_line_strip(outline, 5);
	}

	player* owner = get_player();
	const bool caching = owner && owner->get_render_caching();
	bool replayed = false;
	if (caching) {
		player_context* context = owner->get_context();
		glyph_texture_cache* ft =
		    context && context->m_glyph_provider ? context->m_glyph_provider->get_texture_cache() : nullptr;
		bitmap_glyph_texture_cache* bm = context && context->m_bitmap_glyph_provider
		                                     ? context->m_bitmap_glyph_provider->get_texture_cache()
		                                     : nullptr;
		// The recording refers to glyphs in the texture caches, so it holds only while their
		// generations are the same as when it was made. A cache that does not exist counts as
		// generation 0.
		if (m_render_cache.is_valid(ft ? ft->get_generation() : 0, bm ? bm->get_generation() : 0)) {
			s_render_handler->draw(&m_render_cache);
			replayed = true;
		} else
			render::set_render_cache(&m_render_cache);
	}
	if (!replayed) {
		// Glow and shadow lie beneath the normal text, which is drawn last. A blur takes its place
		// and clears this flag.
		bool plain = true;
		const effect* fx = nullptr;
		// The nearest filters win: the field's own, or else those of the closest ancestor that has
		// some. Filters of several levels are not combined.
		for (character* ch = this; ch && !fx; ch = ch->get_parent())
			if (ch->get_effect().m_filters.size() > 0)
				fx = &ch->get_effect();
		if (fx) {
			const array<filter> filters = fx->m_filters;
			// Runs from last to first, so the first filter in the list is drawn on top of the
			// others.
			for (int i = filters.size() - 1; i >= 0; --i) {
				const filter& fl = filters[i];
				matrix shift;
				if (fl.m_id == filter::GLOW) {
					rgba glow = fl.m_color;
					// Strength is in tenths here: 10 keeps the alpha, and 20 turns an alpha of 128
					// into 256, held to 255.
					glow.m_a = byte_of(float(glow.m_a) * (fl.m_strength / 10.0f));
					if (glow.m_a != 0) {
						const int radius = byte_of(std::fmax(fl.m_blur_x, fl.m_blur_y));
						shift.concatenate_translation(-fl.m_blur_x * 20.0f, -fl.m_blur_y * 20.0f);
						display_records(&shift, &glow, radius, 0, 0);
					}
				} else if (fl.m_id == filter::DROP_SHADOW) {
					const int bx = byte_of(fl.m_blur_x);
					const int by = byte_of(fl.m_blur_y);
					// The offset along the angle, in radians, less the blur, in twips. Blur 4,
					// distance 10 and angle 0 give (-4 + 10) * 20 = 120 across and -80 down.
					shift.concatenate_translation((-float(bx) + fl.m_distance * std::cos(fl.m_angle)) * 20.0f,
					                              (-float(by) + fl.m_distance * std::sin(fl.m_angle)) * 20.0f);
					display_records(&shift, &fl.m_color, 0, bx, by);
				} else if (fl.m_id == filter::BLUR) {
					const int bx = byte_of(fl.m_blur_x);
					const int by = byte_of(fl.m_blur_y);
					// A blur of zero in both directions draws nothing here and leaves the normal
					// text to be drawn.
					if (bx || by) {
						shift.concatenate_translation(-float(bx) * 20.0f, -float(by) * 20.0f);
						display_records(&shift, nullptr, 0, bx, by);
						plain = false;
					}
				}
			}
		}
		if (plain && m_text_glyph_records.size() > 0)
			display_records(nullptr, nullptr, 0, 0, 0);
		// Recording ends before the cursor and the display callback, so neither becomes part of
		// the cached drawing.
		if (caching)
			render::set_render_cache(nullptr);
	}
	if (m_has_focus)
		show_cursor();
	do_display_callback();
}

void edit_text_character::show_cursor()
{
	if (!s_render_handler)
		return;
	// In the field's own coordinates, at the place the last layout left; moving the cursor thus
	// needs a format_text before it shows.
	const float line[4] = {m_xcursor, m_ycursor, m_xcursor, m_ycursor + m_text_height};
	s_render_handler->set_matrix(get_world_matrix());
	s_render_handler->line_style_color(rgba(255, 0, 0, 255));
	s_render_handler->line_style_width(40.0f);
	s_render_handler->draw_line_strip(line, 2);
}

void edit_text_character::update_world_matrix()
{
	character::update_world_matrix();
	// The recorded drawing was made with the old transform. display asks for the world matrix
	// before it checks the cache, so this reset comes in time.
	m_render_cache.reset();
}

void edit_text_character::update_world_cxform()
{
	character::update_world_cxform();
	m_render_cache.reset();
}

// --- focus and keys ----------------------------------------------------------

void edit_text_character::call_handler(const char* name)
{
	// Goes to as_object directly, past the text properties and built-in methods of this class.
	// Anything but a function is ignored, as is a field without a parent, whose environment the
	// call needs.
	as_value method;
	if (!as_object::get_member(name, &method) || !method.to_object() || !method.to_object()->is(AS_FUNCTION))
		return;
	character* parent = get_parent();
	as_environment* env = parent ? parent->get_environment() : nullptr;
	if (!env)
		return;
	// The handler may remove the field from the movie; this reference keeps it alive until the
	// call returns.
	smart_ptr<edit_text_character> hold(this);
	// One undefined value is passed as the argument, and the drop below takes it off the stack
	// again.
	env->push(as_value());
	flash::call_method(method, env, as_value(this), 1, env->get_top_index());
	env->drop(1);
}

bool edit_text_character::on_event(const event_id& id)
{
	// A read-only field refuses all events, so it cannot gain focus or receive keys.
	if (m_def->m_readonly)
		return false;
	smart_ptr<edit_text_character> hold(this);
	root* r = get_root();
	switch (id.m_id) {
	case event_id::SETFOCUS:
		if (r)
			r->set_active_entity(this);
		// A repeated focus event must not run the handler or register the key listener a second
		// time.
		if (m_has_focus)
			return true;
		call_handler("onSetFocus");
		if (r)
			r->get_keypress_listeners().add(this);
		m_has_focus = true;
		// The cursor starts behind the last character; the layout that follows works out where
		// that is.
		m_cursor = char_count(m_text);
		format_text(false);
		return true;
	case event_id::KILLFOCUS:
		if (!m_has_focus)
			return true;
		call_handler("onKillFocus");
		m_has_focus = false;
		if (r)
			r->get_keypress_listeners().remove(this);
		format_text(false);
		return true;
	case event_id::KEY_PRESS: {
		const int length = char_count(m_text);
		// A script may have shortened the text since the last key, so the cursor is brought back
		// into 0 to length before it is used as an index.
		if (m_cursor > length)
			m_cursor = length;
		if (m_cursor < 0)
			m_cursor = 0;
		const int k = id.m_key_code;
		fl_string text = m_text;
		switch (k) {
		case 8:
			if (m_cursor > 0) {
				// Removes all the bytes of the character before the cursor. In "aé" with the
				// cursor at 2, from is 1 and the end is 3, so two bytes go.
				const int from = byte_offset(text, m_cursor - 1);
				text.erase(from, byte_offset(text, m_cursor) - from);
				// Moved before the text is set, because the layout done there places the cursor.
				--m_cursor;
				set_text_value(text, false);
			}
			break;
		case 46:
			if (m_cursor < length) {
				// Removes the character after the cursor, whose index therefore stays the same.
				const int from = byte_offset(text, m_cursor);
				text.erase(from, byte_offset(text, m_cursor + 1) - from);
				set_text_value(text, false);
			}
			break;
		case 37:
			if (m_cursor > 0)
				--m_cursor;
			format_text(false);
			break;
		case 39:
			if (m_cursor < length)
				++m_cursor;
			format_text(false);
			break;
		case 34:
		case 36:
		case 38:
			m_cursor = 0;
			format_text(false);
			break;
		case 33:
		case 35:
		case 40:
			m_cursor = length;
			format_text(false);
			break;
		default: {
			// The key's character, whole: a code of 128 and above takes two bytes.
			char bytes[8];
			int n = 0;
			encode_unicode_character(bytes, &n, uint32_t(k));
			bytes[n] = 0;
			const int at = byte_offset(text, m_cursor);
			fl_string edited(text.c_str(), at);
			edited += bytes;
			edited += text.c_str() + at;
			// Advanced first so that the new layout puts the cursor behind the inserted character.
			// If the maximum length cuts the text, the clamp at the next key press corrects the
			// index.
			++m_cursor;
			set_text_value(edited, false);
			break;
		}
		}
		return true;
	}
	default: return false;
	}
}

character* edit_text_character::get_topmost_mouse_entity(float x, float y)
{
	if (!get_visible())
		return nullptr;
	point local;
	// The point comes in the parent's coordinates, while the rectangle is in the field's own. Its
	// edges count as inside.
	get_matrix().transform_by_inverse(&local, point(x, y));
	const rect& b = m_def->m_rect;
	if (local.m_x >= b.m_x_min && local.m_x <= b.m_x_max && local.m_y >= b.m_y_min && local.m_y <= b.m_y_max)
		return this;
	return nullptr;
}

// --- members -----------------------------------------------------------------

namespace
{
// Alpha is left out: 255, 128, 0 gives 0xFF8000, which scripts read as 16744448.
uint32_t rgb_of(const rgba& c) { return uint32_t(c.m_r) << 16 | uint32_t(c.m_g) << 8 | uint32_t(c.m_b); }

// The number's low 32 bits; NaN and infinities give 0.
uint32_t word_of(double d)
{
	if (!std::isfinite(d))
		return 0;
	// Reduced to the range first, since converting a double that does not fit is undefined. For
	// -1, fmod leaves -1 and adding 2 to the 32nd gives 4294967295.
	d = std::fmod(std::trunc(d), 4294967296.0);
	return uint32_t(d < 0 ? d + 4294967296.0 : d);
}

rgba color_of(const as_value& val)
{
	// Scripts give 0xRRGGBB; higher bits are dropped and the colour is made opaque.
	const uint32_t n = word_of(val.to_number());
	return rgba(uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 255);
}
} // namespace

bool edit_text_character::get_member(const fl_stringi& name, as_value* val)
{
	switch (get_standard_member(name)) {
	case M_TEXT:
	case M_HTMLTEXT:
		// Picks up the bound variable first, so a script does not read stale text. Both properties
		// return the same string.
		to_string();
		val->set_tu_string(m_text);
		return true;
	case M_TEXTWIDTH: val->set_double(m_text_bounds.width() / 20.0); return true;
	case M_TEXTHEIGHT: val->set_double(m_text_bounds.height() / 20.0); return true;
	case M_TEXTCOLOR: val->set_double(double(rgb_of(m_color))); return true;
	case M_BORDER: val->set_bool(m_def->m_border); return true;
	case M_MULTILINE: val->set_bool(m_def->m_multiline); return true;
	case M_WORDWRAP: val->set_bool(m_def->m_word_wrap); return true;
	case M_TYPE: val->set_string(m_def->m_readonly ? "dynamic" : "input"); return true;
	case M_BACKGROUNDCOLOR: val->set_double(double(rgb_of(m_background_color))); return true;
	default: break;
	}
	// Own properties come first, then the built-in methods, then what any character has.
	if (get_builtin(BUILTIN_TEXTFIELD_METHOD, name, val))
		return true;
	return character::get_member(name, val);
}

bool edit_text_character::set_member(const fl_stringi& name, const as_value& val)
{
	switch (get_standard_member(name)) {
	case M_TEXT: set_text_value(val.to_tu_string(), false); break;
	case M_HTMLTEXT: set_text_value(val.to_tu_string(), true); break;
	case M_TEXTCOLOR:
		m_color = color_of(val);
		format_text(false);
		break;
	case M_BORDER:
		// Border, multiline, word wrap and type are kept in the definition, not in the instance,
		// so other fields made from the same definition share them. Only this field is laid out
		// again here.
		m_def->m_border = val.to_bool();
		format_text(false);
		break;
	case M_MULTILINE:
		m_def->m_multiline = val.to_bool();
		format_text(false);
		break;
	case M_WORDWRAP:
		m_def->m_word_wrap = val.to_bool();
		format_text(false);
		break;
	case M_TYPE: {
		// The type sets the flag that on_event tests for focus and keys. Other words leave it
		// unchanged.
		const fl_stringi type(val.to_tu_string());
		if (type == "input")
			m_def->m_readonly = false;
		else if (type == "dynamic")
			m_def->m_readonly = true;
		break;
	}
	case M_BACKGROUNDCOLOR:
		m_background_color = color_of(val);
		format_text(false);
		break;
	default: break;
	}
	// Reached for the properties handled above as well, so the base class sees each assignment and
	// its result is what the caller gets.
	return character::set_member(name, val);
}

// --- text formats ------------------------------------------------------------

void edit_text_character::reset_format(as_object* format)
{
	if (!format)
		return;
	// Members the format does not have leave the field's value as it is. Lengths come in pixels
	// and are kept in twips: a size of 12 becomes 240.
	as_value v;
	if (format->get_member("leftMargin", &v))
		m_left_margin = v.to_float() * 20.0f;
	if (format->get_member("indent", &v))
		m_indent = v.to_float() * 20.0f;
	if (format->get_member("rightMargin", &v))
		m_right_margin = v.to_float() * 20.0f;
	if (format->get_member("leading", &v))
		m_leading = v.to_float() * 20.0f;
	if (format->get_member("size", &v))
		m_text_height = v.to_float() * 20.0f;
	if (format->get_member("color", &v))
		m_color = color_of(v);
	if (format->get_member("align", &v)) {
		const fl_string a = v.to_tu_string();
		if (a == "left")
			m_alignment = edit_text_character_def::ALIGN_LEFT;
		else if (a == "center")
			m_alignment = edit_text_character_def::ALIGN_CENTER;
		else if (a == "right")
			m_alignment = edit_text_character_def::ALIGN_RIGHT;
		else if (a == "justify")
			m_alignment = edit_text_character_def::ALIGN_JUSTIFY;
	}
	// Starts from the current font, so a format that names only bold, for instance, keeps the
	// family and the slant.
	fl_string name = m_font ? m_font->get_name() : fl_string();
	bool bold = m_font && m_font->is_bold();
	bool italic = m_font && m_font->is_italic();
	if (format->get_member("font", &v))
		name = v.to_tu_string();
	if (format->get_member("bold", &v))
		bold = v.to_bool();
	if (format->get_member("italic", &v))
		italic = v.to_bool();
	// A font is looked up only if the name, bold or italic differs. An empty one is made when no
	// exported font has the name; storing the three values in it lets the same format match next
	// time.
	if (!m_font || name != m_font->get_name() || bold != m_font->is_bold() || italic != m_font->is_italic()) {
		character_def* res = find_exported_resource(name);
		if (res && res->is(AS_FONT))
			m_font = static_cast<font*>(res);
		else
			m_font = new font(get_player());
		m_font->set_bold(bold);
		m_font->set_italic(italic);
		m_font->set_name(name);
	}
	format_text(false);
}

void set_textformat(const fn_call& fn)
{
	// The cast below depends on this type check. An argument that is no object arrives as null,
	// which reset_format ignores.
	if (fn.nargs != 1 || !fn.this_ptr || !fn.this_ptr->is(AS_EDIT_TEXT))
		return;
	static_cast<edit_text_character*>(fn.this_ptr)->reset_format(fn.arg(0).to_object());
}

void get_textformat(const fn_call& fn)
{
	if (!fn.this_ptr || !fn.this_ptr->is(AS_EDIT_TEXT))
		return;
	edit_text_character* field = static_cast<edit_text_character*>(fn.this_ptr);
	as_value made;
	const as_value no_this;
	// Calls the TextFormat constructor directly, with no arguments; the new object arrives in
	// made.
	fn_call ctor(&made, no_this, fn.env, 0, 0);
	as_global_textformat_ctor(ctor);
	as_object* format = made.to_object();
	if (!format)
		return;
	// The reverse of reset_format: twips go back to pixels, so 240 is reported as a size of 12.
	format->set_member("leftMargin", as_value(field->m_left_margin / 20.0f));
	format->set_member("indent", as_value(field->m_indent / 20.0f));
	format->set_member("rightMargin", as_value(field->m_right_margin / 20.0f));
	format->set_member("leading", as_value(field->m_leading / 20.0f));
	format->set_member("size", as_value(field->m_text_height / 20.0f));
	const rgba& c = field->m_color;
	// Alpha goes in the top byte, so opaque red reads 0xFFFF0000. Feeding it back through
	// reset_format drops that byte again.
	format->set_member("color", as_value(double(uint32_t(c.m_a) << 24 | rgb_of(c))));
	// Indexed by m_alignment, so the order must match the ALIGN_ values. The range test is needed
	// because the value may be any byte read from the movie.
	static const char* const aligns[] = {"left", "right", "center", "justify"};
	if (field->m_alignment >= 0 && field->m_alignment < 4)
		format->set_member("align", as_value(aligns[field->m_alignment]));
	if (font* f = field->m_font.get_ptr()) {
		format->set_member("font", as_value(f->get_name()));
		format->set_member("bold", as_value(f->is_bold()));
		format->set_member("italic", as_value(f->is_italic()));
	}
	if (fn.result)
		*fn.result = made;
}

void as_global_textfield_ctor(const fn_call& fn)
{
	// A field made by script gets a definition of its own, with no size and an empty font. It has
	// no parent, so it has no bound variable and its focus handlers are not called.
	smart_ptr<edit_text_character_def> def(new edit_text_character_def(fn.get_player(), 0, 0));
	edit_text_character* field = new edit_text_character(fn.get_player(), nullptr, def.get_ptr(), 0);
	if (fn.result)
		*fn.result = as_value(field);
}

} // namespace flash
