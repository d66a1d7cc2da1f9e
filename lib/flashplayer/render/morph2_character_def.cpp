/*
 * Blends a shape between a start and an end form by a ratio. read() loads both forms into m_shape1
 * and m_shape2 and sizes the inherited styles and paths after the start, so it must run before
 * set_ratio(). display() takes the instance's ratio, has set_ratio() overwrite those styles and
 * paths with the blend, and tesselates them into m_mesh, which is kept while the ratio stays the
 * same.
 */
#include "render/morph2_character_def.h"

#include "base/log.h"
#include "flash/generic_character.h"
#include "flash/movie_definition.h"
#include "flash/render.h"
#include "flash/stream.h"
#include "render/mesh_set.h"

#include <algorithm>
#include <cmath>

namespace flash
{

namespace
{

int read_count(stream* in, int min_bytes, const char* what)
{
	int count = in->read_u8();
	if (count == 0xFF)
		count = in->read_u16();
	if (in->get_open_tag_count() == 0)
		return count;
	const int left = in->get_tag_end_position() - in->get_position();
	// Limits the caller's loop to what the tag can hold: 10 bytes left at 4 each allow 2 entries.
	const int most = left > 0 ? left / min_bytes : 0;
	if (count > most) {
		log_warning("morph %s count %d is more than the tag holds; reading %d\n", what, count, most);
		return most;
	}
	return count;
}

int edge_count(const shape_character_def& shape)
{
	int n = 0;
	for (int i = 0; i < shape.get_paths().size(); ++i)
		n += shape.get_paths()[i].m_edges.size();
	return n;
}

} // namespace

morph2_character_def::morph2_character_def(player* owner)
    : shape_character_def(owner), m_shape1(new shape_character_def(owner)), m_shape2(new shape_character_def(owner))
{
}

morph2_character_def::~morph2_character_def() { delete m_mesh; }

// Start and end values alternate in the stream, so a and b are filled in step. Both share type and
// bitmap. No gradient texture is made here, as fill_style::apply() builds one from the blended
// stops.
void morph2_character_def::read_fill_style(stream* in, int tag_type, movie_definition* m, fill_style* a, fill_style* b)
{
	const int kind = in->read_u8();
	a->m_type = b->m_type = kind;
	if (kind == fill_style::SOLID) {
		a->m_color.read_rgba(in);
		b->m_color.read_rgba(in);
	} else if (kind == fill_style::LINEAR_GRADIENT || kind == fill_style::RADIAL_GRADIENT) {
		matrix ma, mb;
		ma.read(in);
		mb.read(in);
		fill_style::gradient_matrix_from(kind, ma, &a->m_gradient_matrix);
		fill_style::gradient_matrix_from(kind, mb, &b->m_gradient_matrix);
		const int count = in->read_u8();
		a->m_gradients.resize(count);
		b->m_gradients.resize(count);
		for (int i = 0; i < count && i < a->m_gradients.size() && i < b->m_gradients.size(); ++i) {
			a->m_gradients[i].read(in, tag_type);
			b->m_gradients[i].read(in, tag_type);
		}
		if (a->m_gradients.size() > 0 && b->m_gradients.size() > 0) {
			a->m_color = a->m_gradients[0].m_color;
			b->m_color = b->m_gradients[0].m_color;
		} else
			log_warning("morph gradient fill without stops draws nothing\n");
	} else if (kind >= fill_style::BITMAP_REPEAT && kind <= fill_style::BITMAP_CLIP_HARD) {
		const int id = in->read_u16();
		bitmap_character_def* bitmap = m ? m->get_bitmap_character(id) : nullptr;
		a->m_bitmap_character = bitmap;
		b->m_bitmap_character = bitmap;
		matrix ma, mb;
		ma.read(in);
		mb.read(in);
		a->m_bitmap_matrix.set_inverse(ma);
		b->m_bitmap_matrix.set_inverse(mb);
	}
}

void morph2_character_def::read(stream* in, int tag_type, bool, movie_definition* m)
{
	rect bound1, bound2;
	bound1.read(in);
	bound2.read(in);
	m_shape1->m_bound = bound1;
	m_shape2->m_bound = bound2;
	if (tag_type == 84) {
		// This tag has two more rectangles, then six unused bits and two flags that make up one
		// byte; all must be consumed to reach the offset.
		rect ignored;
		ignored.read(in);
		ignored.read(in);
		in->read_uint(6);
		m_uses_nonscaling_strokes = in->read_bool();
		m_uses_scaling_strokes = in->read_bool();
	}
	m_offset = in->read_u32();

	m_fill_style_count = read_count(in, 1, "fill style");
	for (int i = 0; i < m_fill_style_count; ++i) {
		fill_style a, b;
		read_fill_style(in, tag_type, m, &a, &b);
		m_shape1->m_fill_styles.push_back(a);
		m_shape2->m_fill_styles.push_back(b);
	}

	m_line_style_count = read_count(in, 4, "line style");
	for (int i = 0; i < m_line_style_count; ++i) {
		line_style a, b;
		a.m_width = in->read_u16();
		b.m_width = in->read_u16();
		if (tag_type == 84) {
			a.m_start_cap_style = uint8_t(in->read_uint(2));
			a.m_join_style = uint8_t(in->read_uint(2));
			a.m_has_fill = in->read_bool();
			a.m_no_hscale = in->read_bool();
			a.m_no_vscale = in->read_bool();
			a.m_pixel_hinting = in->read_bool();
			in->read_uint(5);
			a.m_no_close = in->read_bool();
			a.m_end_cap_style = uint8_t(in->read_uint(2));
			if (a.m_join_style == 2)
				a.m_miter_limit_factor = in->read_u16();
			if (a.m_has_fill) {
				fill_style fa, fb;
				read_fill_style(in, tag_type, m, &fa, &fb);
			} else {
				a.m_color.read_rgba(in);
				b.m_color.read_rgba(in);
			}
		} else {
			a.m_color.read_rgba(in);
			b.m_color.read_rgba(in);
		}
		m_shape1->m_line_styles.push_back(a);
		m_shape2->m_line_styles.push_back(b);
	}

	m_shape1->read(in, tag_type, false, m);
	// The bits of the first shape may end inside a byte, while the second starts on a whole one.
	in->align();
	m_shape2->read(in, tag_type, false, m);

	const int start_edges = edge_count(*m_shape1);
	const int end_edges = edge_count(*m_shape2);
	if (end_edges < start_edges)
		log_warning("morph end shape has %d edges for %d start edges; the rest keep their start\n", end_edges,
		            start_edges);

	m_fill_styles.resize(m_shape1->m_fill_styles.size());
	for (int i = 0; i < m_fill_styles.size(); ++i) {
		// The copy also brings the number of gradient stops, which fill_style::set_lerp() takes as
		// its loop limit. The start texture is dropped because it would show the unblended
		// colours.
		m_fill_styles[i] = m_shape1->m_fill_styles[i];
		m_fill_styles[i].m_gradient_bitmap_info = nullptr;
	}
	m_line_styles.resize(m_shape1->m_line_styles.size());
	m_paths.resize(m_shape1->m_paths.size());
	for (int i = 0; i < m_paths.size(); ++i)
		m_paths[i].m_edges.resize(m_shape1->m_paths[i].m_edges.size());
}

void morph2_character_def::set_ratio(float t)
{
	const shape_character_def& s1 = *m_shape1;
	const shape_character_def& s2 = *m_shape2;
	m_bound.set_lerp(s1.m_bound, s2.m_bound, t);

	for (int i = 0; i < m_fill_styles.size(); ++i) {
		const fill_style& a = s1.m_fill_styles[i];
		// A style missing at the end is blended with itself and so keeps its start value.
		const fill_style& b = i < s2.m_fill_styles.size() ? s2.m_fill_styles[i] : a;
		m_fill_styles[i].set_lerp(a, b, t);
	}
	for (int i = 0; i < m_line_styles.size(); ++i) {
		const line_style& a = s1.m_line_styles[i];
		const line_style& b = i < s2.m_line_styles.size() ? s2.m_line_styles[i] : a;
		m_line_styles[i].m_width = uint16_t(int(flerp(float(a.m_width), float(b.m_width), t) + 0.5f));
		m_line_styles[i].m_color.set_lerp(a.m_color, b.m_color, t);
	}

	// Edges pair by their overall order, not by path.
	int end_path = 0;
	int end_edge = 0;
	for (int i = 0; i < m_paths.size(); ++i) {
		const path& p1 = s1.m_paths[i];
		path& p = m_paths[i];
		p.m_fill0 = p1.m_fill1;
		p.m_fill1 = p1.m_fill0;
		p.m_line = p1.m_line;
		p.m_new_shape = p1.m_new_shape;
		const bool has_end = end_path < s2.m_paths.size();
		const path* p2 = has_end ? &s2.m_paths[end_path] : nullptr;
		p.m_ax = flerp(p1.m_ax, p2 ? p2->m_ax : p1.m_ax, t);
		p.m_ay = flerp(p1.m_ay, p2 ? p2->m_ay : p1.m_ay, t);
		for (int k = 0; k < p.m_edges.size(); ++k) {
			// Steps over end paths without edges. With start paths of 3 and 2 edges and one end
			// path of 5, the second start path takes end edges 3 and 4. Once the end shape runs
			// out, e1 stands in for e2.
			while (end_path < s2.m_paths.size() && end_edge >= s2.m_paths[end_path].m_edges.size()) {
				end_edge = 0;
				++end_path;
			}
			const edge& e1 = p1.m_edges[k];
			const edge& e2 = end_path < s2.m_paths.size() ? s2.m_paths[end_path].m_edges[end_edge] : e1;
			p.m_edges[k] = edge(flerp(e1.m_cx, e2.m_cx, t), flerp(e1.m_cy, e2.m_cy, t), flerp(e1.m_ax, e2.m_ax, t),
			                    flerp(e1.m_ay, e2.m_ay, t));
			++end_edge;
			// Moves on at once, so that the next start path blends its start point with the next
			// end path and not with the used-up one.
			if (end_path < s2.m_paths.size() && end_edge >= s2.m_paths[end_path].m_edges.size()) {
				end_edge = 0;
				++end_path;
			}
		}
	}
}

void morph2_character_def::display(character* instance)
{
	const float t = instance->get_ratio();
	// Runs even if the mesh is kept, since the styles belong to the definition and must match this
	// instance's ratio. It also drops the gradient textures, which are then painted again when
	// drawn.
	set_ratio(t);
	const matrix& m = instance->get_world_matrix();
	character* parent = instance->get_parent();
	const float pixel_scale = parent ? parent->get_pixel_scale() : 1.0f;
	const float sx = m.m_[0][0] * m.m_[0][0] + m.m_[0][1] * m.m_[0][1];
	const float sy = m.m_[1][0] * m.m_[1][0] + m.m_[1][1] * m.m_[1][1];
	const float scale = std::sqrt(std::max(sx, sy));
	// Both values are divisors below. The negated test also rejects a NaN scale.
	if (!(scale >= 1e-6f) || !(pixel_scale != 0.0f))
		return;
	// The test looks at the ratio and not at the scale, so a mesh keeps the error it was built
	// with.
	if (t != m_last_ratio || !m_mesh) {
		delete m_mesh;
		m_mesh = nullptr;
		m_last_ratio = t;
		// 20 units make a pixel in SWF, so the allowed error is three quarters of a pixel: with
		// pixel_scale 1 that is 15 units at scale 1 and 7.5 at scale 2.
		m_mesh = new mesh_set(this, 0.75f * (20.0f / scale) / pixel_scale);
		++m_tesselations;
	}
	if (m_mesh)
		m_mesh->display(m, instance->get_world_cxform(), m_fill_styles, m_line_styles);
}

} // namespace flash
