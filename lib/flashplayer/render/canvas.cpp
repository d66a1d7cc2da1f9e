/*
 * Records pen commands as the paths and styles of a shape definition. Pen position, fill, line and
 * path carry over from call to call: style changes and moves start a new path, and lines and
 * curves add edges to the current one. Fill and line numbers start at 1, with 0 for none, while
 * path indices start at 0, with -1 for none.
 */
#include "render/canvas.h"

namespace flash
{

canvas::canvas(player* owner) : shape_character_def(owner) {}

canvas& canvas::operator=(const canvas& other)
{
	shape_character_def::operator=(other);
	m_current_x = other.m_current_x;
	m_current_y = other.m_current_y;
	m_current_fill = other.m_current_fill;
	m_current_line = other.m_current_line;
	m_current_path = other.m_current_path;
	return *this;
}

void canvas::begin_fill(const rgba& color)
{
	fill_style style;
	style.set_color(color);
	m_fill_styles.push_back(style);
	// The size after the push is the new style's number: the first fill is 1.
	m_current_fill = m_fill_styles.size();
	add_path(true);
}

void canvas::end_fill()
{
	// Only a filled path is closed: a line-only path keeps its open end.
	if (m_current_path >= 0 && m_current_fill >= 1)
		close_path();
	m_current_path = -1;
	m_current_fill = 0;
}

void canvas::move_to(float x, float y)
{
	if (x == m_current_x && y == m_current_y)
		return;
	m_current_x = x;
	m_current_y = y;
	add_path(false);
}

// Edges never go into a separator (it is not drawn): after beginFill, or with no
// path, they start a path of their own at the pen.
void canvas::begin_edges()
{
	if (m_current_path < 0)
		add_path(true);
	if (m_current_path >= 0 && m_current_path < m_paths.size() && m_paths[m_current_path].m_new_shape)
		add_path(false);
}

void canvas::line_to(float x, float y)
{
	begin_edges();
	m_current_x = x;
	m_current_y = y;
	// A straight edge is a curve whose control point equals its end point.
	if (m_current_path >= 0 && m_current_path < m_paths.size())
		m_paths[m_current_path].m_edges.push_back(edge(x, y, x, y));
	flush_cache();
}

void canvas::curve_to(float cx, float cy, float ax, float ay)
{
	begin_edges();
	m_current_x = ax;
	m_current_y = ay;
	if (m_current_path >= 0 && m_current_path < m_paths.size())
		m_paths[m_current_path].m_edges.push_back(edge(cx, cy, ax, ay));
	flush_cache();
}

void canvas::set_line_style(uint16_t width, const rgba& color)
{
	m_line_styles.push_back(line_style(width, color));
	m_current_line = m_line_styles.size();
	add_path(false);
}

void canvas::clear_line_style()
{
	m_current_line = 0;
	add_path(false);
}

// A filled path is closed before m_current_path moves on, since close_path works on the current
// path only.
void canvas::add_path(bool new_shape)
{
	if (m_current_path >= 0 && m_current_fill >= 1)
		close_path();
	path p(m_current_x, m_current_y, m_current_fill, 0, m_current_line);
	p.m_new_shape = new_shape;
	m_paths.push_back(p);
	m_current_path = m_paths.size() - 1;
	flush_cache();
}

void canvas::close_path()
{
	if (m_current_path < 0 || m_current_path >= m_paths.size())
		return;
	path& p = m_paths[m_current_path];
	if (p.m_edges.size() == 0)
		return;
	const edge& last = p.m_edges.back();
	// A path from (0, 0) whose last edge ends at (10, 10) gets a straight edge back to (0, 0).
	if (last.m_ax != p.m_ax || last.m_ay != p.m_ay)
		p.m_edges.push_back(edge(p.m_ax, p.m_ay, p.m_ax, p.m_ay));
}

bool canvas::point_test_local(float x, float y)
{
	rect bound;
	compute_bound(&bound);
	// The bounds, edges included, rule out far points before the costlier path test.
	if (x < bound.m_x_min || x > bound.m_x_max || y < bound.m_y_min || y > bound.m_y_max)
		return false;
	return point_test_paths(x, y);
}

} // namespace flash
