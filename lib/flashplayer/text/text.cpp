#include "text/text.h"

#include "base/log.h"
#include "flash/movie_definition.h"
#include "flash/stream.h"

namespace flash
{

text_character_def::text_character_def(player* owner, movie_definition* m) : character_def(owner), m_root_def(m)
{
}

text_character_def::~text_character_def()
{
}

void text_character_def::read(stream* in, int tag_type, movie_definition* m)
{
	m_root_def = m;
	m_rect.read(in);
	m_matrix.read(in);
	const int glyph_bits = in->read_u8();
	const int advance_bits = in->read_u8();
	const int tag_end = in->get_tag_end_position();
	text_style style;
	for (;;)
	{
		if (in->get_position() >= tag_end)
			break;
		const int flags = in->read_u8();
		if (flags == 0)
			break;
		if (flags & 0x08)
		{
			style.m_font_id = in->read_u16();
			style.m_font = nullptr;
		}
		if (flags & 0x04)
		{
			if (tag_type == 11)
				style.m_color.read_rgb(in);
			else
				style.m_color.read_rgba(in);
		}
		style.m_has_x_offset = (flags & 0x01) != 0;
		style.m_x_offset = style.m_has_x_offset ? float(in->read_s16()) : 0.0f;
		style.m_has_y_offset = (flags & 0x02) != 0;
		style.m_y_offset = style.m_has_y_offset ? float(in->read_s16()) : 0.0f;
		if (flags & 0x08)
			style.m_text_height = float(in->read_u16());

		if (in->get_position() >= tag_end)
			break;
		const int count = in->read_u8();
		if (count == 0)
			break;
		// Each entry takes at least one bit: a count beyond the tag ends the text.
		if (int64_t(in->get_position()) + (int64_t(count) * (glyph_bits + advance_bits) + 7) / 8 > tag_end)
		{
			log_warning("text %d: glyph records run past the tag\n", get_id());
			break;
		}
		m_text_glyph_records.resize(m_text_glyph_records.size() + 1);
		text_glyph_record& record = m_text_glyph_records.back();
		record.m_style = style;
		record.m_glyphs.resize(count);
		for (int i = 0; i < count; ++i)
		{
			record.m_glyphs[i].m_glyph_index = int(in->read_uint(glyph_bits));
			record.m_glyphs[i].m_advance = float(in->read_sint(advance_bits));
		}
		in->align();
	}
}

void text_character_def::csm_textsetting(stream* in, int)
{
	m_use_flashtype = in->read_uint(2) != 0;
	m_grid_fit = int(in->read_uint(3));
	in->read_uint(3);
	m_thickness = in->read_fixed();
	m_sharpness = in->read_fixed();
	in->read_u8();
}

} // namespace flash
