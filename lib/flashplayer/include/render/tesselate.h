#pragma once
// The tesselator: flattens a shape's quadratic curves into segments within a
// tolerance (twips), cuts the filled area into horizontal trapezoids with a sweep
// from top to bottom, and hands each trapezoid and each path's outline to an
// accepter. Its state is process-wide: one tesselation at a time, never nested.
// It owns nothing of the caller's; the accepter lives from begin_shape to
// end_shape. Curve subdivision is bounded in depth and in segments per shape,
// the sweeps in pieces per shape.
#include "flash/types.h"

namespace flash
{
namespace tesselate
{

// y0 < y1 (y down); the left side runs lx0 -> lx1, the right side rx0 -> rx1.
struct trapezoid
{
	float m_y0 = 0.0f;
	float m_y1 = 0.0f;
	float m_lx0 = 0.0f;
	float m_lx1 = 0.0f;
	float m_rx0 = 0.0f;
	float m_rx1 = 0.0f;
};

// Stored pointing down (begin y <= end y); styles are 0-based, -1 for none.
struct fill_segment
{
	fill_segment() = default;
	fill_segment(const point& a, const point& b, int left_style, int right_style, int line_style)
	    : m_begin(a), m_end(b), m_left_style(left_style), m_right_style(right_style), m_line_style(line_style)
	{
	}
	point m_begin;
	point m_end;
	int m_left_style = -1;
	int m_right_style = -1;
	int m_line_style = -1;
};

class trapezoid_accepter
{
public:
	virtual ~trapezoid_accepter() {}
	virtual void accept_trapezoid(int style, const trapezoid& tr) = 0;
	// count points; the points are the tesselator's and valid only during the call.
	virtual void accept_line_strip(int style, const point* coords, int count) = 0;
};

class tesselating_shape
{
public:
	virtual ~tesselating_shape() {}
	virtual void tesselate(float error, trapezoid_accepter* accepter) const = 0;
};

// The most halvings of one curve, and of segments one shape may make from its
// curves; past the latter, curves become their chords.
const int MAX_CURVE_DEPTH = 16;
const int MAX_CURVE_SEGMENTS = 1 << 16;
// The most segment pieces the sweeps of one shape cut (the cost and the
// trapezoids grow with segments times bands); past it the sweep stops with what
// it has emitted, and one warning says so.
const int MAX_SWEEP_PIECES = 1 << 20;

// Starts a tesselation (and its curve budget).
void begin_shape(trapezoid_accepter* accepter, float error);
// Sweeps what came so far and starts a new group of paths with the same accepter,
// tolerance and curve budget.
void new_group();
void begin_path(int left_style, int right_style, int line_style, float x, float y);
void add_line_segment(float x, float y);
void add_curve_segment(float cx, float cy, float ax, float ay);
void end_path();
void end_shape();

// Segments made from curves, and pieces the sweeps cut, since begin_shape (for
// tests).
int get_curve_segment_count();
int get_sweep_piece_count();

} // namespace tesselate
} // namespace flash
