/*
 * Loads a font's glyph shapes, code table and layout values from a tag stream, then answers glyph
 * and metric requests from whichever source has them. read() sizes m_glyphs first, because
 * read_code_table, read_font_info and read_font_alignzones take their entry count from it and so
 * must run after it. get_glyph asks the bitmap provider, then the FreeType provider, and falls
 * back to the embedded shapes through m_code_table. Name, bold and italic select the font in both
 * providers, so changing them changes where glyphs come from.
 */
#include "text/font.h"

#include "base/log.h"
#include "flash/movie_definition.h"
#include "flash/player.h"
#include "flash/stream.h"
#include "render/shape_character_def.h"
#include "text/bitmap_glyph_provider.h"
#include "text/glyph_provider.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace flash
{

// Tag 10 carries no name, so a font read from it asks the providers for this one until
// read_font_info supplies another.
font::font(player* owner) : character_def(owner), m_name("Times New Roman") {}

font::~font() {}

namespace
{
glyph_provider* provider_of(const font* f)
{
	player* p = f->get_player();
	player_context* context = p ? p->get_context() : nullptr;
	return context ? context->m_glyph_provider : nullptr;
}

bitmap_glyph_provider* bitmap_provider_of(const font* f)
{
	player* p = f->get_player();
	player_context* context = p ? p->get_context() : nullptr;
	return context ? context->m_bitmap_glyph_provider : nullptr;
}

// Offsets of a glyph table, relative to base; false when the table does not fit
// in the tag.
bool read_offsets(stream* in, int count, bool wide, array<uint32_t>& out)
{
	// Checked in 64 bits and before the resize, so a count from the tag cannot allocate more
	// entries than the tag has bytes for: 100 wide offsets need 400 bytes.
	const int bytes = wide ? 4 : 2;
	if (int64_t(in->get_position()) + int64_t(count) * bytes > in->get_tag_end_position())
		return false;
	out.resize(count);
	for (int i = 0; i < count; ++i)
		out[i] = wide ? in->read_u32() : in->read_u16();
	return true;
}
} // namespace

void font::read(stream* in, int tag_type, movie_definition_sub* m)
{
	m_owning_movie = m;
	const bool create_shapes = m->get_create_font_shapes() == 0;
	const int tag_end = in->get_tag_end_position();
	if (tag_type == 10) {
		const int base = in->get_position();
		if (base + 2 > tag_end)
			return;
		const int first = in->read_u16();
		// The offset table comes first and glyph 0 follows it, so the first offset is also the
		// table's size: 6 means three 2-byte entries, of which two are still to be read.
		const int count = first / 2;
		array<uint32_t> offsets;
		if (count < 1)
			return;
		array<uint32_t> rest;
		if (!read_offsets(in, count - 1, false, rest))
			return;
		offsets.push_back(uint32_t(first));
		for (int i = 0; i < rest.size(); ++i)
			offsets.push_back(rest[i]);
		if (!create_shapes) {
			// The empty slots still count: read_code_table takes its number of codes from them.
			m_glyphs.resize(count);
			return;
		}
		m_glyphs.resize(count);
		for (int i = 0; i < count; ++i) {
			const int64_t at = int64_t(base) + offsets[i];
			if (at >= tag_end)
				continue;
			in->set_position(int(at));
			m_glyphs[i] = new shape_character_def(get_player());
			m_glyphs[i]->read(in, 2, false, m);
		}
		return;
	}

	// DefineFont2 and DefineFont3; a DefineFont3 without glyphs has no align
	// zones, yet its layout values are still in its own units.
	m_define_font3 = tag_type == 75;
	// These eight flags make up one byte in stream order; dropping or moving one would shift
	// everything read after it.
	const bool has_layout = in->read_bool();
	m_is_shift_jis = in->read_bool();
	m_is_small_text = in->read_bool();
	m_is_ansi = in->read_bool();
	const bool wide_offsets = in->read_bool();
	m_wide_codes = in->read_bool();
	m_is_italic = in->read_bool();
	m_is_bold = in->read_bool();
	in->read_u8(); // language
	in->read_string_with_length(&m_name);
	const int count = in->read_u16();
	const int base = in->get_position();
	array<uint32_t> offsets;
	// One offset more than there are glyphs: the last one gives the start of the code table. With
	// three glyphs, offsets[3] is where the codes begin.
	if (!read_offsets(in, count + 1, wide_offsets, offsets))
		return;
	const int64_t code_table = int64_t(base) + offsets[count];
	m_glyphs.resize(count);
	if (!create_shapes) {
		if (code_table >= tag_end)
			return;
		in->set_position(int(code_table));
	} else {
		// Glyphs follow one another: an offset back into an earlier glyph would
		// read the same bytes again for every glyph naming it.
		int64_t end_of_last = 0;
		for (int i = 0; i < count; ++i) {
			const int64_t at = int64_t(base) + offsets[i];
			if (at >= tag_end)
				return;
			if (at < end_of_last) {
				log_warning("font '%s': glyph %d starts inside the glyph before it\n", m_name.c_str(), i);
				return;
			}
			in->set_position(int(at));
			m_glyphs[i] = new shape_character_def(get_player());
			m_glyphs[i]->read(in, 22, false, m);
			end_of_last = in->get_position();
		}
		// Shapes that do not end at the code table leave the font to the providers.
		if (in->get_position() != code_table) {
			log_warning("font '%s': glyph shapes do not end at the code table\n", m_name.c_str());
			return;
		}
	}
	read_code_table(in);
	if (!has_layout || in->get_position() >= tag_end)
		return;
	m_ascent = in->read_s16();
	m_descent = in->read_s16();
	m_leading = in->read_s16();
	if (int64_t(in->get_position()) + int64_t(count) * 2 > tag_end)
		return;
	m_advance_table.resize(count);
	for (int i = 0; i < count; ++i)
		m_advance_table[i] = float(in->read_s16());
	// The bounds are not kept, but their length varies, so they must be parsed to reach the
	// kerning table behind them.
	for (int i = 0; i < count && in->get_position() < tag_end; ++i) {
		rect discarded;
		discarded.read(in);
	}
	if (in->get_position() >= tag_end)
		return;
	const int kerning_count = in->read_u16();
	for (int i = 0; i < kerning_count && in->get_position() < tag_end; ++i) {
		kerning_pair k;
		k.m_left = m_wide_codes ? in->read_u16() : in->read_u8();
		k.m_right = m_wide_codes ? in->read_u16() : in->read_u8();
		m_kerning_pairs.set(k, float(in->read_s16()));
	}
}

void font::read_code_table(stream* in)
{
	// One code per glyph slot, in glyph order, so m_glyphs must have its final size by now. A
	// table that does not fit in the tag is left out as a whole.
	const int count = m_glyphs.size();
	const int tag_end = in->get_tag_end_position();
	if (int64_t(in->get_position()) + int64_t(count) * (m_wide_codes ? 2 : 1) > tag_end)
		return;
	for (int i = 0; i < count; ++i) {
		if (m_wide_codes)
			m_code_table.set(in->read_u16(), i);
		else {
			const uint16_t code = in->read_u8();
			int existing;
			// The first glyph keeps a byte code that occurs twice.
			if (!m_code_table.get(code, &existing))
				m_code_table.add(code, i);
		}
	}
}

void font::read_font_info(stream* in, int tag_type)
{
	in->read_string_with_length(&m_name);
	const int flags = in->read_u8();
	m_is_small_text = (flags & 0x20) != 0;
	m_is_shift_jis = (flags & 0x10) != 0;
	m_is_ansi = (flags & 0x08) != 0;
	m_is_italic = (flags & 0x04) != 0;
	m_is_bold = (flags & 0x02) != 0;
	m_wide_codes = (flags & 0x01) != 0;
	// Tag 62 has one more byte ahead of the codes; left unread, it would be taken for the first
	// code.
	if (tag_type == 62)
		in->read_u8(); // language
	read_code_table(in);
}

void font::read_font_alignzones(stream* in)
{
	// Two bits of hint and six discarded bits make one byte, so the records below start on a byte
	// boundary.
	m_alignzone_hint = int(in->read_uint(2));
	in->read_uint(6);
	const int tag_end = in->get_tag_end_position();
	// Each record takes at least two bytes: a count larger than the tag allows is cut.
	int count = m_glyphs.size();
	const int room = (tag_end - in->get_position()) / 2;
	if (count > room)
		count = room > 0 ? room : 0;
	m_zone_records.resize(count);
	for (int i = 0; i < count && in->get_position() < tag_end; ++i) {
		zone_record& z = m_zone_records[i];
		const int zones = in->read_u8();
		// A zone is two 16-bit floats, hence the 4 bytes checked before reading one.
		for (int j = 0; j < zones && in->get_position() + 4 <= tag_end; ++j) {
			zone_record::zone_data d;
			d.m_alignment_coordinate = in->read_float16();
			d.m_range = in->read_float16();
			z.m_zone_data.push_back(d);
		}
		z.m_zone_mask_x = in->read_uint(1) != 0;
		z.m_zone_mask_y = in->read_uint(1) != 0;
		in->read_uint(6);
	}
}

bool font::get_glyph(glyph* out, uint16_t code, int pixel_size) const
{
	out->m_glyph_index = -1;
	out->m_advance = 512.0f;
	out->m_kind = 0;
	out->m_bitmap = nullptr;
	out->m_shape = nullptr;
	float advance = 512.0f;
	if (bitmap_glyph_provider* bitmaps = bitmap_provider_of(this))
		if (bitmap_font_entity* entity = bitmaps->get_font_entity(m_name, m_is_bold, m_is_italic)) {
			rect bounds;
			if (bitmap_info* bitmap = entity->get_char_image(code, pixel_size, &bounds, &advance)) {
				out->m_bitmap = bitmap;
				out->m_bounds = bounds;
				out->m_entity = entity;
				// Providers report advances on a 1024-unit em; DefineFont3 units are a twentieth
				// of that, so 512 becomes 10240.
				out->m_advance = is_define_font3() ? advance * 20.0f : advance;
				return true;
			}
		}
	if (glyph_provider* provider = provider_of(this)) {
		rect bounds;
		bitmap_info* bitmap =
		    provider->get_char_image(code, m_name, m_is_bold, m_is_italic, pixel_size, &bounds, &advance);
		if (bitmap) {
			out->m_bitmap = bitmap;
			out->m_bounds = bounds;
			out->m_entity = provider->get_face_entity(m_name, m_is_bold, m_is_italic);
			out->m_advance = is_define_font3() ? advance * 20.0f : advance;
			return true;
		}
	}
	int index;
	if (!m_code_table.get(code, &index))
		return false;
	out->m_glyph_index = index;
	out->m_shape = get_glyph_by_index(index);
	// The advance table is empty when the tag had no layout; the advance is then half an em.
	if (index < m_advance_table.size())
		out->m_advance = m_advance_table[index];
	else if (is_define_font3())
		out->m_advance = 512.0f * 20.0f;
	return true;
}

shape_character_def* font::get_glyph_by_index(int i) const
{
	return i >= 0 && i < m_glyphs.size() ? m_glyphs[i].get_ptr() : nullptr;
}

float font::get_kerning_adjustment(int left_code, int right_code) const
{
	kerning_pair k;
	k.m_left = uint16_t(left_code);
	k.m_right = uint16_t(right_code);
	float adjustment = 0.0f;
	m_kerning_pairs.get(k, &adjustment);
	return adjustment;
}

// Uses the same search order as get_units_per_em, so both numbers describe the same source.
// FreeType's descender is normally negative, so 1900 and -500 give a height of 2400 font units.
int font::get_height() const
{
	if (bitmap_glyph_provider* bitmaps = bitmap_provider_of(this))
		if (bitmap_font_entity* entity = bitmaps->get_font_entity(m_name, m_is_bold, m_is_italic))
			return int(entity->m_size_scale * 20.0f);
	if (glyph_provider* provider = provider_of(this))
		if (face_entity* fe = provider->get_face_entity(m_name, m_is_bold, m_is_italic))
			return fe->m_face->ascender - fe->m_face->descender;
	return 0;
}

int font::get_units_per_em() const
{
	if (bitmap_glyph_provider* bitmaps = bitmap_provider_of(this))
		if (bitmaps->get_font_entity(m_name, m_is_bold, m_is_italic))
			return 1024;
	if (glyph_provider* provider = provider_of(this))
		if (face_entity* fe = provider->get_face_entity(m_name, m_is_bold, m_is_italic))
			return fe->m_face->units_per_EM;
	return 1;
}

// Copies the name, style flags and line metrics, but not the glyphs, code table, advances or
// kerning. A fresh font filled this way, as html_reader does for a changed face or style, has no
// embedded shapes and gets its glyphs from the providers.
void font::copy_from(const font* other)
{
	if (!other)
		return;
	m_name = other->m_name;
	m_is_small_text = other->m_is_small_text;
	m_is_shift_jis = other->m_is_shift_jis;
	m_is_ansi = other->m_is_ansi;
	m_is_italic = other->m_is_italic;
	m_is_bold = other->m_is_bold;
	m_wide_codes = other->m_wide_codes;
	m_ascent = other->m_ascent;
	m_descent = other->m_descent;
	m_leading = other->m_leading;
	m_alignzone_hint = other->m_alignzone_hint;
	m_define_font3 = other->is_define_font3();
}

} // namespace flash
