#include "render/tesselate.h"

#include "base/array.h"
#include "base/log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace flash
{
namespace tesselate
{

namespace
{

// Coordinates are kept within this so that differences and midpoints stay finite.
const float COORD_LIMIT = 1e18f;

trapezoid_accepter* s_accepter = nullptr;
float s_tolerance = 1.0f;
int s_left_style = -1;
int s_right_style = -1;
int s_line_style = -1;
point s_last_point;
array<fill_segment> s_segments;
array<fill_segment> s_band;
array<int> s_open_styles;
array<point> s_path_points;
bool s_has_fill = false;
int s_curve_segments = 0;
bool s_budget_warned = false;
int s_sweep_pieces = 0;
bool s_sweep_warned = false;

float sane(float v)
{
	if (!std::isfinite(v))
		return 0.0f;
	return v > COORD_LIMIT ? COORD_LIMIT : (v < -COORD_LIMIT ? -COORD_LIMIT : v);
}

// Adds a style to the open set, or takes it out when it is there.
void toggle_style(int style)
{
	if (style < 0)
		return;
	for (int o = 0; o < s_open_styles.size(); ++o)
		if (s_open_styles[o] == style) {
			s_open_styles.remove(o);
			return;
		}
	int at = 0;
	while (at < s_open_styles.size() && s_open_styles[at] < style)
		++at;
	s_open_styles.insert(at, style);
}

bool by_top_then_height(const fill_segment& a, const fill_segment& b)
{
	if (a.m_begin.m_y != b.m_begin.m_y)
		return a.m_begin.m_y < b.m_begin.m_y;
	return (a.m_end.m_y - a.m_begin.m_y) < (b.m_end.m_y - b.m_begin.m_y);
}

bool by_x(const fill_segment& a, const fill_segment& b)
{
	if (a.m_begin.m_x != b.m_begin.m_x)
		return a.m_begin.m_x < b.m_begin.m_x;
	return a.m_end.m_x < b.m_end.m_x;
}

void sort_segments(int from, int to)
{
	if (to - from > 1)
		std::sort(&s_segments[0] + from, &s_segments[0] + to, by_top_then_height);
}

// The x of a segment at height y.
float x_at(const fill_segment& seg, float y)
{
	const float height = seg.m_end.m_y - seg.m_begin.m_y;
	const float t = height > FLT_MIN ? (y - seg.m_begin.m_y) / height : 1.0f;
	return seg.m_begin.m_x + (seg.m_end.m_x - seg.m_begin.m_x) * t;
}

// Cuts segments [i, j) at y1 and emits the trapezoids between y0 and y1.
void peel_off_and_emit(int i, int j, float y0, float y1)
{
	if (y0 == y1)
		return;
	s_sweep_pieces += j - i;
	s_band.resize(0);
	for (int k = i; k < j; ++k) {
		fill_segment& seg = s_segments[k];
		// At its end a segment's x is its end's exactly, so that the next band's
		// trapezoid continues this one's strip.
		const float x = y1 == seg.m_end.m_y ? seg.m_end.m_x : x_at(seg, y1);
		fill_segment piece = seg;
		piece.m_end = point(x, y1);
		s_band.push_back(piece);
		seg.m_begin = point(x, y1);
	}
	if (s_band.size() > 1)
		std::sort(&s_band[0], &s_band[0] + s_band.size(), by_x);

	// Crossings inside the band: the ends change places; cancelling pairs go.
	for (int k = 0; k + 1 < s_band.size();) {
		fill_segment& a = s_band[k];
		fill_segment& b = s_band[k + 1];
		if (a.m_end.m_x > b.m_end.m_x) {
			std::swap(a.m_end.m_x, b.m_end.m_x);
			if (std::fabs(a.m_begin.m_x - b.m_begin.m_x) < std::fabs(a.m_end.m_x - b.m_end.m_x)) {
				std::swap(a.m_left_style, b.m_left_style);
				std::swap(a.m_right_style, b.m_right_style);
				std::swap(a.m_line_style, b.m_line_style);
			}
			++k;
		} else if (a.m_begin.m_x == b.m_begin.m_x && a.m_end.m_x == b.m_end.m_x && a.m_left_style == b.m_right_style &&
		           a.m_right_style == b.m_left_style)
		{
			s_band.remove(k + 1);
			s_band.remove(k);
		} else
			++k;
	}

	// Walking the band from the left, each segment toggles the styles on its two
	// sides (one style on both sides toggles nothing); a gap is filled with every
	// style toggled an odd number of times. For a well-formed shape that is the
	// one style between two edges; a path crossing itself or contours
	// overlapping fill even-odd.
	s_open_styles.resize(0);
	for (int k = 0; k + 1 < s_band.size(); ++k) {
		const fill_segment& l = s_band[k];
		if (l.m_left_style != l.m_right_style) {
			toggle_style(l.m_left_style);
			toggle_style(l.m_right_style);
		}
		if (s_open_styles.size() == 0)
			continue;
		const fill_segment& r = s_band[k + 1];
		if (l.m_begin.m_x == r.m_begin.m_x && l.m_end.m_x == r.m_end.m_x)
			continue;
		trapezoid tr;
		tr.m_y0 = l.m_begin.m_y;
		tr.m_y1 = l.m_end.m_y;
		tr.m_lx0 = l.m_begin.m_x;
		tr.m_lx1 = l.m_end.m_x;
		tr.m_rx0 = r.m_begin.m_x;
		tr.m_rx1 = r.m_end.m_x;
		for (int o = 0; o < s_open_styles.size(); ++o)
			s_accepter->accept_trapezoid(s_open_styles[o], tr);
	}
}

// The lowest y in (y0, y1) where two of segments [i, j) cross, or y1. The first
// crossing is between neighbours in the order at y0.
float first_crossing(int i, int j, float y0, float y1)
{
	if (j - i < 2)
		return y1;
	s_band.resize(0);
	for (int k = i; k < j; ++k) {
		fill_segment piece = s_segments[k];
		piece.m_begin = point(x_at(piece, y0), y0);
		piece.m_end = point(x_at(piece, y1), y1);
		s_band.push_back(piece);
	}
	std::sort(&s_band[0], &s_band[0] + s_band.size(), by_x);
	float lowest = y1;
	for (int k = 0; k + 1 < s_band.size(); ++k) {
		const fill_segment& a = s_band[k];
		const fill_segment& b = s_band[k + 1];
		const float d0 = b.m_begin.m_x - a.m_begin.m_x;
		const float d1 = b.m_end.m_x - a.m_end.m_x;
		if (!(d1 < 0.0f) || !(d0 > 0.0f))
			continue;
		const float y = y0 + (y1 - y0) * (d0 / (d0 - d1));
		if (y > y0 && y < lowest)
			lowest = y;
	}
	return lowest;
}

void sweep()
{
	const int n = s_segments.size();
	sort_segments(0, n);
	int i = 0;
	while (i < n) {
		if (s_sweep_pieces > MAX_SWEEP_PIECES) {
			if (!s_sweep_warned)
				log_warning("shape too complex to fill; the rest of its fill is left out\n");
			s_sweep_warned = true;
			return;
		}
		const float y0 = s_segments[i].m_begin.m_y;
		int j = i + 1;
		while (j < n && s_segments[j].m_begin.m_y <= y0)
			++j;
		sort_segments(i, j);
		if (j < n && s_segments[i].m_end.m_y > s_segments[j].m_begin.m_y) {
			peel_off_and_emit(i, j, y0, first_crossing(i, j, y0, s_segments[j].m_begin.m_y));
			continue;
		}
		const float y1 = first_crossing(i, j, y0, s_segments[i].m_end.m_y);
		peel_off_and_emit(i, j, y0, y1);
		while (i < n && s_segments[i].m_end.m_y <= y1)
			++i;
	}
}

void flatten(const point& p0, const point& c, const point& p1, int depth)
{
	const point m((p0.m_x + p1.m_x) * 0.5f, (p0.m_y + p1.m_y) * 0.5f);
	const point q((m.m_x + c.m_x) * 0.5f, (m.m_y + c.m_y) * 0.5f);
	const float deviation = std::fabs(m.m_x - q.m_x) + std::fabs(m.m_y - q.m_y);
	if (!(deviation >= s_tolerance) || depth >= MAX_CURVE_DEPTH || s_curve_segments >= MAX_CURVE_SEGMENTS) {
		if (s_curve_segments >= MAX_CURVE_SEGMENTS && !s_budget_warned) {
			log_warning("shape has too many curve segments; remaining curves are drawn as chords\n");
			s_budget_warned = true;
		}
		++s_curve_segments;
		add_line_segment(p1.m_x, p1.m_y);
		return;
	}
	flatten(p0, point((p0.m_x + c.m_x) * 0.5f, (p0.m_y + c.m_y) * 0.5f), q, depth + 1);
	flatten(q, point((c.m_x + p1.m_x) * 0.5f, (c.m_y + p1.m_y) * 0.5f), p1, depth + 1);
}

void reset_group()
{
	s_segments.resize(0);
	s_path_points.resize(0);
	s_left_style = s_right_style = s_line_style = -1;
	s_has_fill = false;
}

} // namespace

void begin_shape(trapezoid_accepter* accepter, float error)
{
	s_accepter = accepter;
	s_tolerance = error > FLT_MIN ? error : 1.0f;
	s_curve_segments = 0;
	s_budget_warned = false;
	s_sweep_pieces = 0;
	s_sweep_warned = false;
	reset_group();
}

void new_group()
{
	// The budgets are the shape's: they run on over its groups.
	if (s_has_fill && s_segments.size() > 0 && s_accepter)
		sweep();
	reset_group();
}

void begin_path(int left_style, int right_style, int line_style, float x, float y)
{
	s_left_style = left_style;
	s_right_style = right_style;
	s_line_style = line_style;
	s_last_point = point(sane(x), sane(y));
	s_path_points.resize(0);
	s_path_points.push_back(s_last_point);
	if (left_style != -1 || right_style != -1)
		s_has_fill = true;
}

void add_line_segment(float x, float y)
{
	const point p(sane(x), sane(y));
	fill_segment seg(s_last_point, p, s_left_style, s_right_style, s_line_style);
	if (seg.m_end.m_y < seg.m_begin.m_y) {
		std::swap(seg.m_begin, seg.m_end);
		std::swap(seg.m_left_style, seg.m_right_style);
	}
	s_segments.push_back(seg);
	s_last_point = p;
	s_path_points.push_back(p);
}

void add_curve_segment(float cx, float cy, float ax, float ay)
{
	const point c(sane(cx), sane(cy));
	const point a(sane(ax), sane(ay));
	if (c.m_x == a.m_x && c.m_y == a.m_y) {
		add_line_segment(a.m_x, a.m_y);
		return;
	}
	flatten(s_last_point, c, a, 0);
}

void end_path()
{
	if (s_line_style >= 0 && s_path_points.size() > 1 && s_accepter)
		s_accepter->accept_line_strip(s_line_style, &s_path_points[0], s_path_points.size());
	s_path_points.resize(0);
}

void end_shape()
{
	if (s_has_fill && s_segments.size() > 0 && s_accepter)
		sweep();
	reset_group();
	s_segments.release_buffer();
	s_band.release_buffer();
	s_open_styles.release_buffer();
	s_path_points.release_buffer();
	s_accepter = nullptr;
}

int get_curve_segment_count() { return s_curve_segments; }

int get_sweep_piece_count() { return s_sweep_pieces; }

} // namespace tesselate
} // namespace flash
