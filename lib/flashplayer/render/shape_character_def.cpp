/*
 * Reads vector shapes from a SWF stream into paths of lines and quadratic curves, draws them
 * through cached meshes and tells whether a point lies in their fill. read turns relative records
 * into absolute edges, with separator paths where new style tables begin. tesselate feeds these
 * groups to the tesselator, and point_test_paths applies the same even-odd toggling without a
 * mesh. display picks a mesh by the error allowed on screen and builds one when none fits.
 */
#include "render/shape_character_def.h"

#include "base/log.h"
#include "flash/stream.h"
#include "render/mesh_set.h"

#include <algorithm>
#include <cmath>

namespace flash
{

namespace
{

float s_curve_max_pixel_error = 1.0f;

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

bool sort_by_decreasing_error(const mesh_set* a, const mesh_set* b) { return a->get_error() > b->get_error(); }

} // namespace

edge::edge(float cx, float cy, float ax, float ay)
    : m_cx(finite_or_zero(cx)), m_cy(finite_or_zero(cy)), m_ax(finite_or_zero(ax)), m_ay(finite_or_zero(ay))
{
}

path::path(float ax, float ay, int fill0, int fill1, int line) { reset(ax, ay, fill0, fill1, line); }

void path::reset(float ax, float ay, int fill0, int fill1, int line)
{
	m_ax = ax;
	m_ay = ay;
	m_fill0 = fill0;
	m_fill1 = fill1;
	m_line = line;
	m_edges.resize(0);
}

bool path::point_test(float x, float y) const
{
	if (m_edges.size() == 0 || m_fill0 < 0)
		return false;
	return (crossings(x, y) & 1) != 0;
}

// Casts a ray from the point towards larger x and counts the edges it meets. Only stored edges
// count, so the parity is meaningful just for contours that return to their start.
int path::crossings(float x, float y) const
{
	int crossings = 0;
	float x0 = m_ax;
	float y0 = m_ay;
	for (int i = 0; i < m_edges.size(); ++i) {
		const edge& e = m_edges[i];
		const float x1 = e.m_ax;
		const float y1 = e.m_ay;
		if (e.is_straight()) {
			const float dy = y1 - y0;
			if (y0 < y && y <= y1) {
				// Going down the screen (up in y): left of the crossing when
				// x * dy < x0 * dy + (x1 - x0) * (y - y0), dy > 0.
				if (x * dy < x0 * dy + (x1 - x0) * (y - y0))
					++crossings;
			} else if (y1 <= y && y < y0) {
				if (x * dy > x0 * dy + (x1 - x0) * (y - y0))
					++crossings;
			}
		} else {
			const float cx = e.m_cx;
			const float cy = e.m_cy;
			// Three points on one side keep the whole curve there, so these cases need no root
			// solving.
			const bool all_below = y0 < y && cy < y && y1 < y;
			const bool all_above = y0 > y && cy > y && y1 > y;
			const bool all_left = x0 < x && cx < x && x1 < x;
			if (!all_below && !all_above && !all_left) {
				const float a = y1 + y0 - 2.0f * cy;
				const float b = 2.0f * (cy - y0);
				const float c = y0 - y;
				const float disc = b * b - 4.0f * a * c;
				if (disc >= 0.0f) {
					const float root = std::sqrt(disc);
					// Adding root with the sign of b avoids subtracting two nearly equal numbers;
					// the other root then comes from c / q. For y0 = 0, cy = 10, y1 = 0 and y =
					// 3.75: a = -20, b = 20, c = -3.75, root = 10, q = -15, and so t = 0.75 and
					// 0.25. With a = 0 the curve is linear in y and only c / q is left.
					const float q = b >= 0.0f ? -0.5f * (b + root) : -0.5f * (b - root);
					float roots[2];
					int count = 0;
					if (a != 0.0f)
						roots[count++] = q / a;
					if (q != 0.0f)
						roots[count++] = c / q;
					for (int r = 0; r < count; ++r) {
						const float t = roots[r];
						if (t >= 0.0f && t < 1.0f) {
							const float xt = x0 + 2.0f * (cx - x0) * t + (x1 + x0 - 2.0f * cx) * t * t;
							if (xt > x)
								++crossings;
						}
					}
				}
			}
		}
		x0 = x1;
		y0 = y1;
	}
	return crossings;
}

shape_character_def::shape_character_def(player* owner) : character_def(owner) {}

shape_character_def::~shape_character_def() { flush_cache(); }

shape_character_def& shape_character_def::operator=(const shape_character_def& other)
{
	if (this == &other)
		return *this;
	m_fill_styles = other.m_fill_styles;
	m_line_styles = other.m_line_styles;
	m_paths = other.m_paths;
	m_bound = other.m_bound;
	m_edge_bounds = other.m_edge_bounds;
	m_uses_nonscaling_strokes = other.m_uses_nonscaling_strokes;
	m_uses_scaling_strokes = other.m_uses_scaling_strokes;
	// The meshes were built from the old paths; without this, display would go on drawing them.
	flush_cache();
	return *this;
}

void shape_character_def::read(stream* in, int tag_type, bool with_style, movie_definition* m)
{
	if (with_style) {
		m_bound.read(in);
		if (tag_type == 83) {
			m_edge_bounds.read(in);
			const int flags = in->read_u8();
			m_uses_nonscaling_strokes = (flags & 2) != 0;
			m_uses_scaling_strokes = (flags & 1) != 0;
		}
		read_fill_styles(&m_fill_styles, in, tag_type, m);
		read_line_styles(&m_line_styles, in, tag_type, m);
	}

	int fill_bits = int(in->read_uint(4));
	int line_bits = int(in->read_uint(4));
	int fill_base = 0;
	int line_base = 0;
	path current;
	float x = 0.0f;
	float y = 0.0f;
	const bool in_tag = in->get_open_tag_count() > 0;

	// Ends the path under way but keeps its styles, so the next path differs only in what the
	// record changes. With no edges nothing is stored, so several changes in one record make no
	// empty paths.
	auto flush_current = [&]() {
		if (!current.is_empty()) {
			m_paths.push_back(current);
			current.m_edges.resize(0);
		}
	};

	for (;;) {
		// A shape that overruns keeps the edges read so far, since the break still reaches
		// flush_current. A stream without an open tag has no end to test against.
		if (in_tag && in->get_position() > in->get_tag_end_position()) {
			log_warning("shape records run past the end of their tag\n");
			break;
		}
		if (in->read_uint(1)) {
			if (in->read_uint(1)) {
				const int n = int(in->read_uint(4)) + 2;
				float dx = 0.0f;
				float dy = 0.0f;
				if (in->read_uint(1)) {
					dx = float(in->read_sint(n));
					dy = float(in->read_sint(n));
				} else if (in->read_uint(1))
					dy = float(in->read_sint(n));
				else
					dx = float(in->read_sint(n));
				x += dx;
				y += dy;
				// A straight edge has its control point on its anchor, which is how
				// add_curve_segment knows it for a line.
				current.m_edges.push_back(edge(x, y, x, y));
			} else {
				const int n = int(in->read_uint(4)) + 2;
				const float cx = x + float(in->read_sint(n));
				const float cy = y + float(in->read_sint(n));
				const float ax = cx + float(in->read_sint(n));
				const float ay = cy + float(in->read_sint(n));
				current.m_edges.push_back(edge(cx, cy, ax, ay));
				x = ax;
				y = ay;
			}
			continue;
		}

		const int flags = int(in->read_uint(5));
		if (flags == 0)
			break;
		// The fields follow in the stream in the order of these tests, so the blocks can't change
		// places.
		if (flags & 0x01) {
			flush_current();
			const int bits = int(in->read_uint(5));
			x = float(in->read_sint(bits));
			y = float(in->read_sint(bits));
			current.m_ax = x;
			current.m_ay = y;
		}
		auto style_change = [&](int bits, int base, int* target) {
			flush_current();
			current.m_ax = x;
			current.m_ay = y;
			int style = int(in->read_uint(bits));
			// Style 0 means none and gets no base. With three fills read before, index 1 of the
			// newer table becomes 4, which tesselate passes on as 3.
			if (style >= 1)
				style += base;
			*target = style;
		};
		if ((flags & 0x02) && fill_bits > 0)
			style_change(fill_bits, fill_base, &current.m_fill0);
		if ((flags & 0x04) && fill_bits > 0)
			style_change(fill_bits, fill_base, &current.m_fill1);
		if ((flags & 0x08) && line_bits > 0)
			style_change(line_bits, line_base, &current.m_line);
		if (flags & 0x10) {
			if (!current.is_empty()) {
				m_paths.push_back(current);
				current.m_edges.resize(0);
				current.m_fill0 = current.m_fill1 = current.m_line = -1;
			}
			path separator;
			separator.m_new_shape = true;
			m_paths.push_back(separator);
			fill_base = m_fill_styles.size();
			line_base = m_line_styles.size();
			read_fill_styles(&m_fill_styles, in, tag_type, m);
			read_line_styles(&m_line_styles, in, tag_type, m);
			fill_bits = int(in->read_uint(4));
			line_bits = int(in->read_uint(4));
		}
	}
	flush_current();
}

void shape_character_def::display(character* instance)
{
	character* parent = instance->get_parent();
	const float pixel_scale = parent ? parent->get_pixel_scale() : 1.0f;
	display(instance->get_world_matrix(), instance->get_world_cxform(), pixel_scale, m_fill_styles, m_line_styles);
}

void shape_character_def::display(const matrix& m, const cxform& cx, float pixel_scale, const array<fill_style>& fills,
                                  const array<line_style>& lines)
{
	// In double: the squares of a scale past 1.8e19 overflow a float.
	const double a = m.m_[0][0], b = m.m_[0][1], c = m.m_[1][0], d = m.m_[1][1];
	const double scale = std::sqrt(std::max(a * a + b * b, c * c + d * d));
	if (!(scale >= 1e-6) || !(pixel_scale != 0.0f))
		return;
	// The pixel error in shape units, 20 to a pixel: with a pixel scale of 1 and a limit of 1
	// pixel, scale 1 gives 20 and scale 4 gives 5.
	const double wanted = (20.0 / scale) / double(pixel_scale) * double(s_curve_max_pixel_error);
	if (!std::isfinite(wanted))
		return;
	const float tolerance = float(std::max(std::fabs(wanted), double(MIN_CURVE_TOLERANCE)));
	const uint32_t stamp = ++m_display_count;
	for (int i = 0; i < m_cached_meshes.size(); ++i) {
		mesh_set* set = m_cached_meshes[i];
		// The sets are sorted by falling error, so once one is over three times finer than needed,
		// the rest are at least as fine. A set of error 15 serves tolerances above 15 and up to
		// 45.
		if (set->get_error() * 3.0f < tolerance)
			break;
		if (set->get_error() < tolerance) {
			set->set_last_use(stamp);
			set->display(m, cx, fills, lines);
			return;
		}
	}
	// Built a quarter finer than asked, so that zooming in a little still finds it usable.
	mesh_set* set = new mesh_set(this, tolerance * 0.75f);
	if (!set)
		return;
	set->set_last_use(stamp);
	m_cached_meshes.push_back(set);
	set->display(m, cx, fills, lines);
	sort_and_clean_meshes();
}

void shape_character_def::sort_and_clean_meshes()
{
	while (m_cached_meshes.size() > MAX_CACHED_MESH_SETS) {
		int oldest = 0;
		// The unsigned difference exceeds half the range when i is the older, even after the
		// counter has wrapped: stamp 0xFFFFFFFE less stamp 2 gives 0xFFFFFFFC, so the first is
		// older.
		for (int i = 1; i < m_cached_meshes.size(); ++i)
			if (m_cached_meshes[i]->get_last_use() - m_cached_meshes[oldest]->get_last_use() > 0x80000000u)
				oldest = i;
		delete m_cached_meshes[oldest];
		m_cached_meshes.remove(oldest);
	}
	// The early break in display relies on this order.
	if (m_cached_meshes.size() > 1)
		std::stable_sort(&m_cached_meshes[0], &m_cached_meshes[0] + m_cached_meshes.size(), sort_by_decreasing_error);
}

bool shape_character_def::point_test_local(float x, float y)
{
	if (x < m_bound.m_x_min || x > m_bound.m_x_max || y < m_bound.m_y_min || y > m_bound.m_y_max)
		return false;
	return point_test_paths(x, y);
}

bool shape_character_def::point_test_paths(float x, float y) const
{
	// As the sweep fills: within a group of paths, a path crossed an odd number
	// of times toggles the styles on its two sides; a point is inside when some
	// style is toggled an odd number of times. A hole is a contour of its own
	// and so takes its area out again.
	array<int> open;
	// One pass beyond the last path closes the final group just as a separator would. A group that
	// ends with open empty needs no clearing before the next.
	for (int i = 0; i <= m_paths.size(); ++i) {
		if (i == m_paths.size() || m_paths[i].m_new_shape) {
			if (open.size() > 0)
				return true;
			continue;
		}
		const path& p = m_paths[i];
		if (p.m_edges.size() == 0 || p.m_fill0 == p.m_fill1 || (p.crossings(x, y) & 1) == 0)
			continue;
		for (int style : {p.m_fill0, p.m_fill1}) {
			if (style <= 0)
				continue;
			int at = 0;
			while (at < open.size() && open[at] != style)
				++at;
			if (at < open.size())
				open.remove(at);
			else
				open.push_back(style);
		}
	}
	return false;
}

void shape_character_def::compute_bound(rect* r) const
{
	// Starts inverted so that the first point sets all four sides; with no paths, min stays above
	// max.
	r->m_x_min = r->m_y_min = 1e10f;
	r->m_x_max = r->m_y_max = -1e10f;
	for (int i = 0; i < m_paths.size(); ++i) {
		const path& p = m_paths[i];
		r->expand_to_point(p.m_ax, p.m_ay);
		for (int j = 0; j < p.m_edges.size(); ++j)
			r->expand_to_point(p.m_edges[j].m_ax, p.m_edges[j].m_ay);
	}
}

void shape_character_def::flush_cache()
{
	for (int i = 0; i < m_cached_meshes.size(); ++i)
		delete m_cached_meshes[i];
	m_cached_meshes.resize(0);
}

void shape_character_def::tesselate(float error, tesselate::trapezoid_accepter* accepter) const
{
	tesselate::begin_shape(accepter, error);
	for (int i = 0; i < m_paths.size(); ++i) {
		const path& p = m_paths[i];
		if (p.m_new_shape) {
			tesselate::new_group();
			continue;
		}
		// Stored styles count from 1 with 0 for none; the tesselator counts from 0 with -1 for
		// none.
		tesselate::begin_path(p.m_fill0 - 1, p.m_fill1 - 1, p.m_line - 1, p.m_ax, p.m_ay);
		for (int j = 0; j < p.m_edges.size(); ++j) {
			const edge& e = p.m_edges[j];
			tesselate::add_curve_segment(e.m_cx, e.m_cy, e.m_ax, e.m_ay);
		}
		tesselate::end_path();
	}
	tesselate::end_shape();
}

void shape_character_def::set_curve_max_pixel_error(float error)
{
	// The setting is shared by all shapes. No mesh has to be dropped on a change, as display works
	// out its tolerance on each call.
	s_curve_max_pixel_error = std::min(std::max(error, 1e-6f), 1e6f);
}

float shape_character_def::get_curve_max_pixel_error() { return s_curve_max_pixel_error; }

} // namespace flash
