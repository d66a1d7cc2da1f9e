#pragma once
// Polygon clipping for nested masks. clip_convex, the intersection of two convex
// polygons (Sutherland-Hodgman), works in place in fixed arrays: no allocation,
// and no input can make it write past them (the result of an m-gon and an n-gon
// has at most m + n vertices). triangle_set_intersector intersects whole mask
// levels.
#include "base/array.h"
#include "core/vector2d.h"

namespace flash
{

const int MAX_CLIP_VERTICES = 16;

// The intersection of subject (n vertices) and clip (m vertices), both convex,
// written to out; answers its vertex count (0 when they do not overlap, or when
// n + m exceeds MAX_CLIP_VERTICES). Either winding.
int clip_convex(const engine::core::vector2df* subject, int n, const engine::core::vector2df* clip, int m,
                engine::core::vector2df* out);

} // namespace flash

namespace flash
{

// The region covered both by the triangles of one list and by those of another
// (three points each, either winding, overlapping or not) as triangles, by a
// sweep from top to bottom: bands between the heights of all corners and of the
// crossings of edges, and in each band one trapezoid per run covered by both.
// A side edge's x at a band boundary is computed once from that edge and that
// height, so the pieces of neighbouring runs and bands meet exactly: the result
// has no cracks where pieces meet, however often it is intersected again.
class triangle_set_intersector
{
public:
	// The most edge pieces (an edge within one band) one intersection cuts.
	static const int MAX_PIECES = 1 << 20;

	// Writes the intersection of a and b to out; answers false when it stopped
	// at MAX_PIECES, with out holding the bands above.
	bool intersect(const array<engine::core::vector2df>& a, const array<engine::core::vector2df>& b,
	               array<engine::core::vector2df>* out);
	// Edge pieces cut since construction: the work done.
	long long get_pieces() const { return m_pieces; }

private:
	struct sweep_edge
	{
		float x0, y0, x1, y1; // y0 < y1
		int set;
		int winding;
	};
	struct band_piece
	{
		float top_x, bottom_x;
		int set;
		int winding;
	};
	void add_triangles(const array<engine::core::vector2df>& triangles, int set);
	void fill_band(float top, float bottom);

	array<sweep_edge> m_edges;
	array<float> m_heights;
	array<int> m_active;
	array<band_piece> m_band;
	long long m_pieces = 0;
};

} // namespace flash
