/*
 * Reads static text tags into glyph records and draws such records. text_character_def::read fills
 * m_text_glyph_records, and display hands them with the text's matrix to display_glyph_records.
 * That function resolves the font, moves a pen through the records and picks an empty box, a
 * textured quad or a vector shape for a glyph. For bitmap glyphs, glyph_quad works out the
 * position and texture rectangle from the glyph's bounds, and atlas_region finds its place in the
 * atlas.
 */
#include "text/text.h"

#include "base/log.h"
#include "flash/character.h"
#include "flash/movie_definition.h"
#include "flash/player.h"
#include "flash/stream.h"
#include "render/fill_style.h"
#include "text/bitmap_glyph_provider.h"
#include "text/glyph_provider.h"
#include "text/texture_cache.h"

#include <cfloat>
#include <cmath>

namespace flash
{

text_character_def::text_character_def(player* owner, movie_definition* m) : character_def(owner), m_root_def(m) {}

text_character_def::~text_character_def() {}

void text_character_def::read(stream* in, int tag_type, movie_definition* m)
{
	m_root_def = m;
	m_rect.read(in);
	m_matrix.read(in);
	const int glyph_bits = in->read_u8();
	const int advance_bits = in->read_u8();
	const int tag_end = in->get_tag_end_position();
	// Font, colour and height carry over to the next record when their flag is absent, so style
	// lives outside the loop; the offsets are set anew each time.
	text_style style;
	for (;;) {
		if (in->get_position() >= tag_end)
			break;
		const int flags = in->read_u8();
		if (flags == 0)
			break;
		if (flags & 0x08) {
			style.m_font_id = in->read_u16();
			style.m_font = nullptr;
		}
		if (flags & 0x04) {
			if (tag_type == 11)
				style.m_color.read_rgb(in);
			else
				style.m_color.read_rgba(in);
		}
		style.m_has_x_offset = (flags & 0x01) != 0;
		style.m_x_offset = style.m_has_x_offset ? float(in->read_s16()) : 0.0f;
		style.m_has_y_offset = (flags & 0x02) != 0;
		style.m_y_offset = style.m_has_y_offset ? float(in->read_s16()) : 0.0f;
		// The height shares the font's flag but follows the offsets in the stream, so it cannot be
		// read together with the font id.
		if (flags & 0x08)
			style.m_text_height = float(in->read_u16());

		if (in->get_position() >= tag_end)
			break;
		const int count = in->read_u8();
		if (count == 0)
			break;
		// Each entry takes at least one bit: a count beyond the tag ends the text.
		if (int64_t(in->get_position()) + (int64_t(count) * (glyph_bits + advance_bits) + 7) / 8 > tag_end) {
			log_warning("text %d: glyph records run past the tag\n", get_id());
			break;
		}
		m_text_glyph_records.resize(m_text_glyph_records.size() + 1);
		text_glyph_record& record = m_text_glyph_records.back();
		record.m_style = style;
		record.m_glyphs.resize(count);
		for (int i = 0; i < count; ++i) {
			record.m_glyphs[i].m_glyph_index = int(in->read_uint(glyph_bits));
			record.m_glyphs[i].m_advance = float(in->read_sint(advance_bits));
		}
		// Entries are packed bit by bit, while the next flags byte starts on a byte boundary.
		in->align();
	}
}

void text_character_def::csm_textsetting(stream* in, int)
{
	// Fields of 2, 3 and 3 bits make up the first byte, so the last 3 must be read, though
	// discarded, before the fixed-point values.
	m_use_flashtype = in->read_uint(2) != 0;
	m_grid_fit = int(in->read_uint(3));
	in->read_uint(3);
	m_thickness = in->read_fixed();
	m_sharpness = in->read_fixed();
	in->read_u8();
}

void text_character_def::display(character* instance)
{
	display_glyph_records(&m_matrix, instance, m_text_glyph_records, m_root_def);
}

// Five x, y pairs, the last repeating the first to close the outline, on a 1024-unit em with y
// pointing down. The box spans 32 to 480, inside the default advance of 512.
const float s_empty_char_box[10] = {32, 32, 480, 32, 480, -656, 32, -656, 32, 32};

namespace
{
bool is_zero_or_denormal(float v) { return std::fabs(v) < FLT_MIN; }

// The glyph's atlas region in texels (x_min, x_max, y_min, y_max), with the
// filter asked for; false when the glyph is in neither atlas.
bool atlas_region(const glyph& g, glyph_texture_cache* ft, bitmap_glyph_texture_cache* bm,
                  const glyph_texture_cache::filter_info& fi, rect& out)
{
	// The atlas that the bitmap belongs to tells which kind of entity m_entity points at, so the
	// cast must stay behind this test.
	if (ft && g.m_bitmap.get_ptr() == ft->get_bitmap()) {
		const face_entity* fe = static_cast<const face_entity*>(g.m_entity);
		return fe && ft->get_glyph_region(g.m_code, fe->m_face, fe->m_serial, g.m_pixel_size, fi, out);
	}
	if (bm && g.m_bitmap.get_ptr() == bm->get_bitmap()) {
		const bitmap_font_entity* be = static_cast<const bitmap_font_entity*>(g.m_entity);
		return be && bm->find(bitmap_glyph_texture_cache::make_key(g.m_code, be->m_serial, g.m_pixel_size), out);
	}
	return false;
}

// The glyph's quad (in em units before the glyph matrix) and texture rectangle;
// false when nothing is to be drawn.
bool glyph_quad(const glyph& g, bool font3, glyph_texture_cache* ft, bitmap_glyph_texture_cache* bm, int outline,
                int blur_x, int blur_y, rect& quad, rect& uv)
{
	const rect& b = g.m_bounds;
	if (g.m_kind == 2) {
		quad = rect(0.0f, b.m_x_max, -b.m_y_max, 0.0f);
		uv = rect(0.0f, 1.0f, 0.0f, 1.0f);
		return true;
	}
	if (b.m_x_max <= FLT_MIN || b.m_y_max <= FLT_MIN)
		return false;
	// Still in fractions of the region here. For x_max 0.75 and x_min -0.125 the quad spans 0.125
	// to 0.875; a 16-texel region at size 24 makes w = 16 * 1024 / 24, about 683, so the quad ends
	// up at about 85 to 597.
	quad = rect(-b.m_x_min, b.m_x_max - b.m_x_min, -b.m_y_min, b.m_y_max - b.m_y_min);
	const float k = 1024.0f / float(clamp_pixel_size(g.m_pixel_size));
	float w, h;
	rect region;
	if ((ft || bm) && atlas_region(g, ft, bm, glyph_texture_cache::filter_info(), region)) {
		const float tw = region.m_x_max - region.m_x_min;
		const float th = region.m_y_max - region.m_y_min;
		w = tw * k;
		h = th * k;
		const bool freetype = ft && g.m_bitmap.get_ptr() == ft->get_bitmap();
		glyph_texture_cache::filter_info fi;
		int grow_x = 0, grow_y = 0;
		// Blur takes precedence over outline, and both need the FreeType atlas; a glyph from the
		// bitmap atlas is drawn unfiltered.
		if ((blur_x || blur_y) && freetype) {
			fi.m_blur_x = uint8_t(blur_x);
			fi.m_blur_y = uint8_t(blur_y);
			grow_x = blur_x;
			grow_y = blur_y;
		} else if (outline && freetype) {
			fi.m_outline = uint8_t(outline);
			grow_x = grow_y = outline;
		}
		if (grow_x || grow_y || fi.m_outline) {
			rect filtered;
			if (!ft->get_glyph_region(g.m_code, static_cast<const face_entity*>(g.m_entity)->m_face,
			                          static_cast<const face_entity*>(g.m_entity)->m_serial, g.m_pixel_size, fi,
			                          filtered))
				return false;
			// Twice the margin is added, once per side: a blur of 2 adds 4 texels, divided by tw
			// because the quad is still in fractions.
			quad.m_x_max += 2.0f * float(grow_x) / tw;
			quad.m_y_max += 2.0f * float(grow_y) / th;
			uv = rect(filtered.m_x_min, filtered.m_x_min + tw * b.m_x_max + 2.0f * float(grow_x), filtered.m_y_min,
			          filtered.m_y_min + th * b.m_y_max + 2.0f * float(grow_y));
		} else
			uv = rect(region.m_x_min, region.m_x_max - (1.0f - b.m_x_max) * tw, region.m_y_min,
			          region.m_y_max - (1.0f - b.m_y_max) * th);
		// Up to here uv is in texels; dividing by the atlas size turns it into fractions of the
		// whole texture.
		const float bw = float(g.m_bitmap->get_width());
		const float bh = float(g.m_bitmap->get_height());
		if (bw <= 0.0f || bh <= 0.0f)
			return false;
		uv.m_x_min /= bw;
		uv.m_x_max /= bw;
		uv.m_y_min /= bh;
		uv.m_y_max /= bh;
	} else {
		uv = rect(0.0f, b.m_x_max, 0.0f, b.m_y_max);
		w = float(g.m_bitmap->get_width()) * k;
		h = float(g.m_bitmap->get_height()) * k;
	}
	// Makes up for the division by 20 in display_glyph_records' scale, since these sizes are on
	// the 1024-unit em.
	if (font3) {
		w *= 20.0f;
		h *= 20.0f;
	}
	quad.m_x_min *= w;
	quad.m_x_max *= w;
	quad.m_y_min *= h;
	quad.m_y_max *= h;
	return true;
}
} // namespace

// Draws the records in order with one pen position, which carries over from record to record
// unless a style sets an offset. A record whose font id cannot be resolved is skipped without
// moving the pen.
void display_glyph_records(const matrix* mat, character* inst, const array<text_glyph_record>& records,
                           movie_definition* root_def, const rgba* color_override, int outline, int blur_x, int blur_y)
{
	if (!s_render_handler || !inst)
		return;
	player* owner = inst->get_player();
	player_context* context = owner ? owner->get_context() : nullptr;
	glyph_texture_cache* ft =
	    context && context->m_glyph_provider ? context->m_glyph_provider->get_texture_cache() : nullptr;
	bitmap_glyph_texture_cache* bm =
	    context && context->m_bitmap_glyph_provider ? context->m_bitmap_glyph_provider->get_texture_cache() : nullptr;

	matrix m = inst->get_world_matrix();
	if (mat)
		m.concatenate(*mat);
	const cxform& cx = inst->get_world_cxform();
	const float pixel_scale = inst->get_pixel_scale();
	const bool plain =
	    is_zero_or_denormal(m.m_[0][1]) && is_zero_or_denormal(m.m_[1][0]) && m.m_[0][0] == 1.0f && m.m_[1][1] == 1.0f;

	array<fill_style> fills;
	fills.resize(1);
	array<line_style> lines;
	lines.resize(1);

	float x = 0.0f;
	float y = 0.0f;
	for (int r = 0; r < records.size(); ++r) {
		const text_glyph_record& rec = records[r];
		const text_style& style = rec.m_style;
		font* fnt = style.m_font.get_ptr();
		if (!fnt && style.m_font_by_id) {
			character_def* def = root_def ? root_def->get_font(style.m_font_id) : nullptr;
			fnt = def && def->is(AS_FONT) ? static_cast<font*>(def) : nullptr;
			if (!fnt) {
				log_error("error: text style with undefined font; font_id = %d\n", style.m_font_id);
				continue;
			}
		}
		const bool font3 = fnt && fnt->is_define_font3();
		// Turns glyph units into text units: a height of 240 gives 240 / 1024 = 0.234, and a
		// twentieth of that for DefineFont3.
		const float scale = style.m_text_height / 1024.0f / (font3 ? 20.0f : 1.0f);
		if (style.m_has_x_offset)
			x = style.m_x_offset;
		if (style.m_has_y_offset)
			y = style.m_y_offset;
		fills[0].set_color(style.m_color);
		// Bitmaps and lines get the transformed colour c; fills keeps the untransformed one,
		// because shape->display is given cx itself.
		rgba c = cx.transform(style.m_color);
		if (color_override) {
			c.m_r = color_override->m_r;
			c.m_g = color_override->m_g;
			c.m_b = color_override->m_b;
			// Alpha is multiplied, not replaced: 128 and 128 give 64.
			c.m_a = uint8_t(int(c.m_a) * int(color_override->m_a) / 255);
		}
		for (int i = 0; i < rec.m_glyphs.size(); ++i) {
			const glyph& g = rec.m_glyphs[i];
			matrix gm;
			if (plain) {
				gm = m;
				gm.m_[0][2] = m.m_[0][2] + x;
				gm.m_[1][2] = m.m_[1][2] + y;
				gm.m_[0][0] = m.m_[0][0] * scale;
				gm.m_[1][1] = m.m_[1][1] * scale;
			} else {
				gm = m;
				// The pen is applied before the scale, since x and y are in text units, not glyph
				// units.
				gm.concatenate_translation(x, y);
				gm.concatenate_scale(scale);
			}
			// c has the colour transform already: the handler's own, which a shape
			// drawn before may have left, must not apply it again.
			if (g.m_glyph_index == -1 && !g.m_bitmap) {
				render::set_matrix(gm);
				render::set_cxform(cxform::identity);
				render::line_style_color(c);
				render::draw_line_strip(s_empty_char_box, 5);
			} else {
				if (style.m_underline && scale != 0.0f) {
					// The advance is in text units while gm scales glyph units, so it is divided
					// back: 120 / 0.234 is about 512.
					const float line[4] = {0.0f, 60.0f, g.m_advance / scale, 60.0f};
					render::set_matrix(gm);
					render::set_cxform(cxform::identity);
					render::line_style_color(c);
					render::draw_line_strip(line, 2);
				}
				if (g.m_bitmap) {
					rect quad, uv;
					if (glyph_quad(g, font3, ft, bm, outline, blur_x, blur_y, quad, uv))
						s_render_handler->draw_bitmap(gm, g.m_bitmap.get_ptr(), quad, uv, c);
				} else {
					shape_character_def* shape = g.m_shape.get_ptr();
					// Records read from a tag carry just an index, so the shape is looked up in
					// the font.
					if (!shape && fnt && g.m_glyph_index >= 0)
						shape = fnt->get_glyph_by_index(g.m_glyph_index);
					if (shape)
						shape->display(gm, cx, pixel_scale, fills, lines);
				}
			}
			// The pen moves even when nothing was drawn, so a space or a missing shape keeps its
			// width.
			x += g.m_advance;
		}
	}
}

} // namespace flash
