#pragma once
// The drawing-API shape: what a movie clip's beginFill, lineTo, curveTo,
// lineStyle and friends build at run time (twips). It only grows; every change
// empties the mesh-set cache. Its bounds are those of its path starts and
// anchors. A sprite holds it through the character instance that draws it.
#include "render/shape_character_def.h"

namespace flash
{

class canvas : public shape_character_def
{
public:
	static const int class_number = AS_CANVAS;

	explicit canvas(player* owner);
	bool is(int n) const override { return n == AS_CANVAS || shape_character_def::is(n); }

	void begin_fill(const rgba& color);
	void end_fill();
	void move_to(float x, float y);
	void line_to(float x, float y);
	void curve_to(float cx, float cy, float ax, float ay);
	void set_line_style(uint16_t width, const rgba& color);
	// Stops drawing lines: the next edges go into a path without a line style.
	void clear_line_style();

	void add_path(bool new_shape);
	void close_path();
	void begin_edges();

	void get_bound(rect* bound) override { compute_bound(bound); }
	bool point_test_local(float x, float y) override;
	canvas& operator=(const canvas& other);

	float m_current_x = 0.0f;
	float m_current_y = 0.0f;
	int m_current_fill = 0;
	int m_current_line = 0;
	int m_current_path = -1;
};

} // namespace flash
