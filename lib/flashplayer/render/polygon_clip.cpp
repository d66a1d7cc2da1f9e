/*
 * Two ways to cut shapes against each other. clip_convex trims one convex polygon by each edge of
 * another in turn. The sweep takes two triangle lists and returns their overlap as triangles:
 * intersect turns both into edges without duplicates, cuts the plane into bands at every height
 * where an edge starts or ends, and splits a band wherever edges cross. Inside a piece the edges
 * keep their order from left to right, so summing windings across it shows where both sets cover.
 * The working arrays are members that are refilled on each call, so one intersector cannot serve
 * two calls at once.
 */
#include "render/polygon_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace flash
{

using engine::core::vector2df;

namespace
{

// Twice the signed area of triangle a, b, p: the sign tells the side of line ab that p lies on,
// and zero means on it. For a (0,0), b (1,0), p (0,1) it is 1.
double cross(const vector2df& a, const vector2df& b, const vector2df& p)
{
	return (double(b.X) - a.X) * (double(p.Y) - a.Y) - (double(b.Y) - a.Y) * (double(p.X) - a.X);
}

} // namespace

// Returns the number of vertices written to out, or 0 when nothing with an area is left. Both
// polygons must be convex, and out needs room for n + m vertices.
int clip_convex(const vector2df* subject, int n, const vector2df* clip, int m, vector2df* out)
{
	if (n < 3 || m < 3 || n + m > MAX_CLIP_VERTICES)
		return 0;
	// The clip polygon's winding decides which side of each edge is inside.
	double area = 0.0;
	for (int i = 0; i < m; ++i) {
		const vector2df& a = clip[i];
		const vector2df& b = clip[(i + 1) % m];
		area += double(a.X) * b.Y - double(b.X) * a.Y;
	}
	if (area == 0.0)
		return 0;
	// Multiplying by side makes inside positive for either winding, so the loop below needs one
	// test.
	const double side = area > 0.0 ? 1.0 : -1.0;

	vector2df buffer[2][MAX_CLIP_VERTICES];
	std::memcpy(buffer[0], subject, sizeof(vector2df) * size_t(n));
	int count = n;
	int current = 0;
	for (int e = 0; e < m && count > 0; ++e) {
		const vector2df& a = clip[e];
		const vector2df& b = clip[(e + 1) % m];
		const vector2df* in = buffer[current];
		vector2df* next = buffer[1 - current];
		int out_count = 0;
		for (int i = 0; i < count; ++i) {
			const vector2df& p = in[i];
			const vector2df& q = in[(i + 1) % count];
			const double dp = cross(a, b, p) * side;
			const double dq = cross(a, b, q) * side;
			// Each edge adds at most one vertex to the count: the bound above holds.
			if (dp >= 0.0 && out_count < MAX_CLIP_VERTICES)
				next[out_count++] = p;
			if (((dp >= 0.0) != (dq >= 0.0)) && out_count < MAX_CLIP_VERTICES) {
				// The ends lie on different sides here, so dp - dq cannot be zero. With dp 3 and
				// dq -1, t is 0.75.
				const double t = dp / (dp - dq);
				next[out_count++] = vector2df(float(p.X + (q.X - p.X) * t), float(p.Y + (q.Y - p.Y) * t));
			}
		}
		count = out_count;
		current = 1 - current;
	}
	if (count < 3)
		return 0;
	std::memcpy(out, buffer[current], sizeof(vector2df) * size_t(count));
	return count;
}

} // namespace flash

namespace flash
{

namespace
{

// One function of the edge and the height, so that every band meeting at a
// height gets the same x for an edge.
float edge_x(float x0, float y0, float x1, float y1, float y)
{
	// The ends are returned as stored, not computed, so edges sharing a corner agree on it
	// exactly. The division is sound because add_triangles stores only edges with y0 below y1.
	if (y <= y0)
		return x0;
	if (y >= y1)
		return x1;
	return x0 + (x1 - x0) * ((y - y0) / (y1 - y0));
}

} // namespace

// Stores the edges of each triangle with y0 < y1 and keeps the original direction as winding 1 or
// -1. Triangle (0,0), (10,0), (0,10) gives a left edge of -1 and a slanted one of 1. One or two
// points left over at the end are ignored.
void triangle_set_intersector::add_triangles(const array<vector2df>& triangles, int set)
{
	for (int i = 0; i + 2 < triangles.size(); i += 3) {
		vector2df p = triangles[i];
		vector2df q = triangles[i + 1];
		vector2df r = triangles[i + 2];
		const double area = (double(q.X) - p.X) * (double(r.Y) - p.Y) - (double(q.Y) - p.Y) * (double(r.X) - p.X);
		if (!(area != 0.0) || !std::isfinite(area))
			continue; // degenerate (strip joins) or not finite
		if (area < 0.0)
			std::swap(q, r); // one winding for all: windings then count cover
		const vector2df corners[4] = {p, q, r, p};
		for (int k = 0; k < 3; ++k) {
			const vector2df& u = corners[k];
			const vector2df& v = corners[k + 1];
			// A horizontal edge spans no band; the band limits at its height stand in for it.
			if (u.Y == v.Y)
				continue;
			sweep_edge e;
			e.set = set;
			if (u.Y < v.Y) {
				e.x0 = u.X, e.y0 = u.Y, e.x1 = v.X, e.y1 = v.Y;
				e.winding = 1;
			} else {
				e.x0 = v.X, e.y0 = v.Y, e.x1 = u.X, e.y1 = u.Y;
				e.winding = -1;
			}
			m_edges.push_back(e);
		}
	}
}

void triangle_set_intersector::fill_band(float top, float bottom)
{
	m_band.resize(m_active.size());
	for (int k = 0; k < m_active.size(); ++k) {
		const sweep_edge& e = m_edges[m_active[k]];
		band_piece& p = m_band[k];
		p.top_x = edge_x(e.x0, e.y0, e.x1, e.y1, top);
		p.bottom_x = edge_x(e.x0, e.y0, e.x1, e.y1, bottom);
		p.set = e.set;
		p.winding = e.winding;
	}
	// Edges that meet at the top are ordered by where they go, so they do not count as crossing.
	// The caller makes sure the band is not empty.
	std::sort(&m_band[0], &m_band[0] + m_band.size(), [](const band_piece& a, const band_piece& b) {
		if (a.top_x != b.top_x)
			return a.top_x < b.top_x;
		if (a.bottom_x != b.bottom_x)
			return a.bottom_x < b.bottom_x;
		if (a.set != b.set)
			return a.set < b.set;
		return a.winding < b.winding;
	});
}

// Returns false when the work limit is reached; out then holds the overlap of the pieces finished
// so far. It is emptied first, so it must not be one of the inputs.
bool triangle_set_intersector::intersect(const array<vector2df>& a, const array<vector2df>& b, array<vector2df>* out)
{
	out->resize(0);
	m_edges.resize(0);
	add_triangles(a, 0);
	add_triangles(b, 1);
	if (m_edges.size() == 0)
		return true;
	// Puts equal edges next to each other for the merge below and orders them by y0 for the sweep.
	std::sort(&m_edges[0], &m_edges[0] + m_edges.size(), [](const sweep_edge& p, const sweep_edge& q) {
		if (p.y0 != q.y0)
			return p.y0 < q.y0;
		if (p.x0 != q.x0)
			return p.x0 < q.x0;
		if (p.y1 != q.y1)
			return p.y1 < q.y1;
		if (p.x1 != q.x1)
			return p.x1 < q.x1;
		return p.set < q.set;
	});
	// An edge two triangles of one set share (a strip's inner edges, the
	// diagonals of trapezoids) goes: it bounds nothing and would only cut bands.
	int kept_edges = 0;
	for (int i = 0; i < m_edges.size();) {
		sweep_edge e = m_edges[i];
		int j = i + 1;
		for (; j < m_edges.size(); ++j) {
			const sweep_edge& f = m_edges[j];
			if (f.y0 != e.y0 || f.x0 != e.x0 || f.y1 != e.y1 || f.x1 != e.x1 || f.set != e.set)
				break;
			e.winding += f.winding;
		}
		if (e.winding != 0)
			m_edges[kept_edges++] = e;
		i = j;
	}
	m_edges.resize(kept_edges);
	if (m_edges.size() == 0)
		return true;
	m_heights.resize(0);
	for (int i = 0; i < m_edges.size(); ++i) {
		m_heights.push_back(m_edges[i].y0);
		m_heights.push_back(m_edges[i].y1);
	}
	std::sort(&m_heights[0], &m_heights[0] + m_heights.size());
	int heights = 1;
	for (int i = 1; i < m_heights.size(); ++i)
		if (m_heights[i] != m_heights[heights - 1])
			m_heights[heights++] = m_heights[i];
	m_heights.resize(heights);

	m_active.resize(0);
	// m_pieces is not reset here, so the limit is counted from its value on entry.
	const long long budget = m_pieces + MAX_PIECES;
	int next_edge = 0;
	for (int h = 0; h + 1 < m_heights.size(); ++h) {
		const float band_top = m_heights[h];
		const float band_bottom = m_heights[h + 1];
		int kept = 0;
		for (int k = 0; k < m_active.size(); ++k)
			if (m_edges[m_active[k]].y1 > band_top)
				m_active[kept++] = m_active[k];
		m_active.resize(kept);
		while (next_edge < m_edges.size() && m_edges[next_edge].y0 <= band_top) {
			if (m_edges[next_edge].y1 > band_top)
				m_active.push_back(next_edge);
			++next_edge;
		}
		if (m_active.size() < 2)
			continue;
		float top = band_top;
		while (top < band_bottom) {
			if (m_pieces > budget)
				return false;
			// The first crossing below the top is between neighbours at the top;
			// the band ends there.
			float bottom = band_bottom;
			fill_band(top, bottom);
			for (int k = 0; k + 1 < m_band.size(); ++k) {
				const float d0 = m_band[k + 1].top_x - m_band[k].top_x;
				const float d1 = m_band[k + 1].bottom_x - m_band[k].bottom_x;
				// Only neighbours that swap order cross inside the band.
				if (!(d0 > 0.0f) || !(d1 < 0.0f))
					continue;
				// With gaps of 4 at the top and -4 at the bottom, the crossing is halfway down.
				const float y = top + (band_bottom - top) * (d0 / (d0 - d1));
				if (y > top && y < bottom)
					bottom = y;
			}
			// The bottom positions were taken at the full band's end and have to be taken again at
			// the crossing.
			if (bottom != band_bottom)
				fill_band(top, bottom);
			m_pieces += m_band.size();

			int cover[2] = {0, 0};
			int run = -1;
			for (int k = 0; k < m_band.size(); ++k) {
				cover[m_band[k].set] += m_band[k].winding;
				const bool inside = cover[0] != 0 && cover[1] != 0;
				if (inside && run < 0)
					run = k;
				else if (!inside && run >= 0) {
					const band_piece& l = m_band[run];
					const band_piece& r = m_band[k];
					const vector2df l0(l.top_x, top), r0(r.top_x, top), l1(l.bottom_x, bottom), r1(r.bottom_x, bottom);
					// The trapezoid is cut along l0 to r1; a half whose horizontal side has no
					// width is left out, so a pointed top gives one triangle.
					if (r0.X > l0.X) {
						out->push_back(l0);
						out->push_back(r0);
						out->push_back(r1);
					}
					if (r1.X > l1.X) {
						out->push_back(l0);
						out->push_back(r1);
						out->push_back(l1);
					}
					run = -1;
				}
			}
			top = bottom;
		}
	}
	return true;
}

} // namespace flash
