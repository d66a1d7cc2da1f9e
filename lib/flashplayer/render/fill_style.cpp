/*
 * Reads fill and line styles from a tag stream and hands them to the render handler when a shape
 * is drawn. A gradient ends up as a small texture: read() stores its stops and a matrix from shape
 * space to texture space, create_gradient_bitmap() paints the texels through sample_gradient(),
 * and apply() draws it like a bitmap. The texture is cached in m_gradient_bitmap_info, so code
 * that changes the stops or the type must null it and let apply() build it anew.
 */
#include "render/fill_style.h"

#include "base/log.h"
#include "flash/generic_character.h"
#include "flash/image.h"
#include "flash/movie_definition.h"
#include "flash/render.h"
#include "flash/stream.h"

#include <cmath>

namespace flash
{

namespace
{

// A counted list inside a tag: each entry takes at least min_bytes, so a count
// that the rest of the tag could not hold is cut, with a warning.
int bounded_count(stream* in, int count, int min_bytes, const char* what)
{
	if (in->get_open_tag_count() == 0)
		return count;
	const int left = in->get_tag_end_position() - in->get_position();
	// With 11 bytes left and min_bytes 2, most is 5, so a count of 7 becomes 5. A position at or
	// past the tag end gives 0.
	const int most = left > 0 ? left / min_bytes : 0;
	if (count > most) {
		log_warning("%s count %d is more than the tag holds; reading %d\n", what, count, most);
		return most;
	}
	return count;
}

int read_style_count(stream* in, bool extended)
{
	int count = in->read_u8();
	// 0xFF announces a 16-bit count, but for tags without the extended form it is a plain 255.
	if (count == 0xFF && extended)
		count = in->read_u16();
	return count;
}

} // namespace

void gradient_record::read(stream* in, int tag_type)
{
	m_ratio = in->read_u8();
	m_color.read(in, tag_type);
}

fill_style::fill_style() : m_type(SOLID) {}

fill_style::~fill_style() = default;

fill_style::fill_style(const fill_style& other) : base_fill_style() { *this = other; }

// The copy constructor goes through here too, so a new field needs its line in this list or copies
// lose it.
fill_style& fill_style::operator=(const fill_style& other)
{
	if (this == &other)
		return *this;
	m_type = other.m_type;
	m_color = other.m_color;
	m_gradient_matrix = other.m_gradient_matrix;
	m_gradients = other.m_gradients;
	m_gradient_bitmap_info = other.m_gradient_bitmap_info;
	m_bitmap_character = other.m_bitmap_character;
	m_bitmap_matrix = other.m_bitmap_matrix;
	return *this;
}

// Maps shape space to the texels of create_gradient_bitmap(), so the constants follow its sizes,
// 256 by 1 and 64 by 64. The gradient square of the SWF format runs from -16384 to 16384: a scale
// of 1/128 and a shift of 128 turn that into 0 to 256, while 1/512 and 32 give 0 to 64.
void fill_style::gradient_matrix_from(int kind, const matrix& m, matrix* out)
{
	out->set_identity();
	if (kind == LINEAR_GRADIENT) {
		out->concatenate_translation(128.0f, 0.0f);
		out->concatenate_scale(1.0f / 128.0f);
	} else {
		out->concatenate_translation(32.0f, 32.0f);
		out->concatenate_scale(1.0f / 512.0f);
	}
	matrix inverse;
	inverse.set_inverse(m);
	out->concatenate(inverse);
}

// The texture depends on the kind, so the cached one is dropped and apply() paints a new one.
void fill_style::set_gradient_matrix(int kind, const matrix& m)
{
	m_type = kind;
	gradient_matrix_from(kind, m, &m_gradient_matrix);
	m_gradient_bitmap_info = nullptr;
}

void fill_style::read(stream* in, int tag_type, movie_definition* m)
{
	m_type = in->read_u8();
	if (m_type == SOLID) {
		m_color.read(in, tag_type);
	} else if (m_type == LINEAR_GRADIENT || m_type == RADIAL_GRADIENT) {
		matrix format_matrix;
		format_matrix.read(in);
		gradient_matrix_from(m_type, format_matrix, &m_gradient_matrix);
		const int count = in->read_u8() & 0x0F;
		m_gradients.resize(count);
		for (int i = 0; i < m_gradients.size(); ++i)
			m_gradients[i].read(in, tag_type);
		if (m_gradients.size() > 0)
			m_color = m_gradients[0].m_color;
		else
			log_warning("gradient fill without stops draws nothing\n");
		if (!m)
			return;
		bitmap_info* bitmap =
		    m->get_create_bitmaps() == 0 ? create_gradient_bitmap() : render::create_bitmap_info_empty();
		m_gradient_bitmap_info = bitmap;
		if (bitmap)
			m->add_bitmap_info(bitmap);
	} else if (m_type == FOCAL_GRADIENT) {
		// Matrix, stops and focal point are read and dropped, since the next style starts right
		// after them in the stream.
		matrix ignored;
		ignored.read(in);
		const int count = in->read_u8() & 0x0F;
		for (int i = 0; i < count; ++i) {
			gradient_record stop;
			stop.read(in, 32);
		}
		in->read_s16(); // focal point, 8.8
	} else if (m_type >= BITMAP_REPEAT && m_type <= BITMAP_CLIP_HARD) {
		const int id = in->read_u16();
		m_bitmap_character = m ? m->get_bitmap_character(id) : nullptr;
		matrix format_matrix;
		format_matrix.read(in);
		// The stored matrix leads from bitmap to shape, while drawing needs the way from shape to
		// bitmap.
		m_bitmap_matrix.set_inverse(format_matrix);
	}
}

// mesh::display() calls this after its screen test, because the bitmap case asks for the picture
// itself.
bool fill_style::is_drawable() const
{
	switch (m_type) {
	case SOLID: return true;
	case LINEAR_GRADIENT:
	case RADIAL_GRADIENT: return m_gradients.size() > 0;
	default: return m_bitmap_character && m_bitmap_character->get_bitmap_for_draw();
	}
}

bool fill_style::waits_for_decode() const
{
	return m_type >= BITMAP_REPEAT && m_type <= BITMAP_CLIP_HARD && m_bitmap_character &&
	       !m_bitmap_character->is_decoded();
}

bool fill_style::prepare_picture() const
{
	if (!waits_for_decode())
		return false;
	if (bitmap_info* bitmap = m_bitmap_character->get_bitmap_info())
		bitmap->layout();
	return true;
}

void fill_style::apply(int fill_side, float) const
{
	if (!s_render_handler)
		return;
	if (m_type == SOLID) {
		s_render_handler->fill_style_color(fill_side, m_color);
	} else if (m_type == LINEAR_GRADIENT || m_type == RADIAL_GRADIENT) {
		// read() without a movie, set_gradient_matrix() and set_lerp() can leave this null, so the
		// texture is made on first use.
		if (!m_gradient_bitmap_info)
			m_gradient_bitmap_info = create_gradient_bitmap();
		if (m_gradient_bitmap_info)
			render::fill_style_bitmap(fill_side, m_gradient_bitmap_info.get_ptr(), m_gradient_matrix,
			                          render_handler::WRAP_CLAMP);
	} else if (m_bitmap_character) {
		if (bitmap_info* bitmap = m_bitmap_character->get_bitmap_for_draw())
			render::fill_style_bitmap(fill_side, bitmap, m_bitmap_matrix,
			                          m_type == BITMAP_REPEAT_HARD ? render_handler::WRAP_REPEAT
			                                                       : render_handler::WRAP_CLAMP);
	}
}

rgba fill_style::sample_gradient(int ratio) const
{
	if (m_gradients.size() == 0)
		return m_color;
	if (ratio < m_gradients[0].m_ratio)
		return m_gradients[0].m_color;
	for (int i = 1; i < m_gradients.size(); ++i) {
		const gradient_record& hi = m_gradients[i];
		// The first stop at or above ratio ends the scan, so lo is not above ratio and t stays
		// within 0 to 1. Stops at 64 and 192 with ratio 96 give t = 32 / 128 = 0.25. Two stops at
		// the same ratio would divide by zero, so t is 0 and lo wins.
		if (hi.m_ratio >= ratio) {
			const gradient_record& lo = m_gradients[i - 1];
			const float t =
			    hi.m_ratio == lo.m_ratio ? 0.0f : float(ratio - lo.m_ratio) / float(hi.m_ratio - lo.m_ratio);
			rgba result;
			result.set_lerp(lo.m_color, hi.m_color, t);
			return result;
		}
	}
	return m_gradients.back().m_color;
}

bitmap_info* fill_style::create_gradient_bitmap() const
{
	if (m_gradients.size() == 0)
		return nullptr;
	image_rgba* image = nullptr;
	if (m_type == LINEAR_GRADIENT) {
		image = create_rgba(256, 1);
		if (!image)
			return nullptr;
		uint8_t* row = scanline(image, 0);
		for (int x = 0; x < 256; ++x) {
			const rgba c = sample_gradient(x);
			row[x * 4] = c.m_r;
			row[x * 4 + 1] = c.m_g;
			row[x * 4 + 2] = c.m_b;
			row[x * 4 + 3] = c.m_a;
		}
	} else if (m_type == RADIAL_GRADIENT) {
		image = create_rgba(64, 64);
		if (!image)
			return nullptr;
		// Columns 0 and 63 land on -1 and 1 around c = 31.5. The four middle pixels get
		// floor(0.0224 * 255.5) = 5; the corners reach 361 and are held at 255.
		const float c = (64 - 1) * 0.5f;
		for (int y = 0; y < 64; ++y) {
			uint8_t* row = scanline(image, y);
			for (int x = 0; x < 64; ++x) {
				const float u = (x - c) / c;
				const float v = (y - c) / c;
				float r = std::floor(std::sqrt(u * u + v * v) * 255.5f);
				if (r > 255.0f)
					r = 255.0f;
				const rgba col = sample_gradient(int(r));
				row[x * 4] = col.m_r;
				row[x * 4 + 1] = col.m_g;
				row[x * 4 + 2] = col.m_b;
				row[x * 4 + 3] = col.m_a;
			}
		}
	} else
		return nullptr;
	bitmap_info* bitmap = render::create_bitmap_info_rgba(image);
	delete image;
	return bitmap;
}

void fill_style::set_lerp(const fill_style& a, const fill_style& b, float t)
{
	m_type = a.m_type;
	m_color.set_lerp(a.m_color, b.m_color, t);
	m_gradient_matrix.set_lerp(a.m_gradient_matrix, b.m_gradient_matrix, t);
	// The loop runs over this style's own stops, so the caller must have sized m_gradients;
	// morph2_character_def::read() does so by copying the start styles. A stop missing from b
	// keeps the value of a.
	for (int i = 0; i < m_gradients.size(); ++i) {
		const gradient_record& ga = i < a.m_gradients.size() ? a.m_gradients[i] : m_gradients[i];
		const gradient_record& gb = i < b.m_gradients.size() ? b.m_gradients[i] : ga;
		m_gradients[i].m_ratio = uint8_t(int(ga.m_ratio + (gb.m_ratio - ga.m_ratio) * t + 0.5f));
		m_gradients[i].m_color.set_lerp(ga.m_color, gb.m_color, t);
	}
	m_gradient_bitmap_info = nullptr;
	m_bitmap_character = a.m_bitmap_character;
	m_bitmap_matrix.set_lerp(a.m_bitmap_matrix, b.m_bitmap_matrix, t);
}

void line_style::read(stream* in, int tag_type, movie_definition* m)
{
	m_width = in->read_u16();
	if (tag_type == 83) {
		// The flags from here to the end cap fill 16 bits, so the reads that follow start on a
		// byte boundary again.
		m_start_cap_style = uint8_t(in->read_uint(2));
		m_join_style = uint8_t(in->read_uint(2));
		m_has_fill = in->read_bool();
		m_no_hscale = in->read_bool();
		m_no_vscale = in->read_bool();
		m_pixel_hinting = in->read_bool();
		in->read_uint(5);
		m_no_close = in->read_bool();
		m_end_cap_style = uint8_t(in->read_uint(2));
		if (m_join_style == 2)
			m_miter_limit_factor = in->read_u16();
		if (m_has_fill) {
			m_fill_style.read(in, tag_type, m);
			return;
		}
	}
	m_color.read(in, tag_type);
}

void line_style::apply(float) const
{
	if (!s_render_handler)
		return;
	s_render_handler->line_style_color(m_color);
	s_render_handler->line_style_width(float(m_width));
}

void read_fill_styles(array<fill_style>* styles, stream* in, int tag_type, movie_definition* m)
{
	// A fill style takes at least its type byte, hence 1. New styles are appended, and earlier
	// entries keep their indexes.
	const int count = bounded_count(in, read_style_count(in, tag_type > 2), 1, "fill style");
	for (int i = 0; i < count; ++i) {
		fill_style style;
		style.read(in, tag_type, m);
		styles->push_back(style);
	}
}

void read_line_styles(array<line_style>* styles, stream* in, int tag_type, movie_definition* m)
{
	const int count = bounded_count(in, read_style_count(in, true), 2, "line style");
	for (int i = 0; i < count; ++i) {
		line_style style;
		style.read(in, tag_type, m);
		styles->push_back(style);
	}
}

} // namespace flash
