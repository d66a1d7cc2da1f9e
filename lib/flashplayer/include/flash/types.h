#pragma once
// The value types the player passes around: the finite-only float, the 2x3
// affine matrix, the colour transform, the rectangle, the 8-bit colour, the 2D
// point and the display effect, with their SWF record readers. Coordinates are
// in twips (1/20 pixel) unless said otherwise.
#include "base/array.h"

#include <cfloat>
#include <cstdint>

namespace flash
{

class stream;
struct matrix;
struct rgba;

// A float that never holds an infinity or a NaN: such values are stored as 0.
class fl_float
{
public:
	fl_float() : m_value(0.0f) {}
	fl_float(float value) : m_value(finite_or_zero(value)) {}
	fl_float& operator=(float value)
	{
		m_value = finite_or_zero(value);
		return *this;
	}
	fl_float& operator*=(float value) { return operator=(m_value* value); }
	fl_float& operator+=(float value) { return operator=(m_value + value); }
	operator float() const { return m_value; }

private:
	static float finite_or_zero(float value);
	float m_value;
};

struct point
{
	point() : m_x(0.0f), m_y(0.0f) {}
	point(float x, float y) : m_x(x), m_y(y) {}
	float get_length() const;
	bool operator==(const point& other) const { return m_x == other.m_x && m_y == other.m_y; }
	bool bitwise_equal(const point& other) const;
	void twips_to_pixels();
	void pixels_to_twips();

	float m_x;
	float m_y;
};

struct rect
{
	rect() : m_x_min(0.0f), m_x_max(0.0f), m_y_min(0.0f), m_y_max(0.0f) {}
	rect(float x_min, float x_max, float y_min, float y_max)
	    : m_x_min(x_min), m_x_max(x_max), m_y_min(y_min), m_y_max(y_max)
	{
	}
	// Minima at the largest float and maxima at its negative: expanding it by a
	// point makes it that point.
	static rect empty() { return rect(FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX); }
	void read(stream* in);
	void print() const;
	float width() const { return m_x_max - m_x_min; }
	float height() const { return m_y_max - m_y_min; }
	// 0 (x min, y min), 1 (x max, y min), 2 (x max, y max), 3 (x min, y max).
	point get_corner(int i) const;
	void expand_to_point(float x, float y);
	void expand_to_point(const point& p) { expand_to_point(p.m_x, p.m_y); }
	void enclose_transformed_rect(const matrix& m, const rect& r);
	void set_lerp(const rect& a, const rect& b, float t);
	void twips_to_pixels();
	void pixels_to_twips();

	float m_x_min;
	float m_x_max;
	float m_y_min;
	float m_y_max;
};

struct matrix
{
	matrix();
	void set_identity();
	bool is_identity() const;
	void read(stream* in);
	void print() const;

	// this = this x other (other applies first).
	void concatenate(const matrix& other);
	void concatenate_translation(float x, float y);
	void concatenate_scale(float s);
	void set_lerp(const matrix& a, const matrix& b, float t);
	void set_scale_rotation(float x_scale, float y_scale, float rotation);
	// The inverse of m; a matrix whose determinant is zero or denormal gives the
	// identity with the translation negated.
	void set_inverse(const matrix& m);

	void transform(point* result, const point& p) const;
	void transform_by_inverse(point* result, const point& p) const;
	// The bounding box of the four transformed corners.
	void transform(rect* r) const;

	bool does_flip() const;
	float get_determinant() const;
	float get_x_scale() const;
	float get_y_scale() const;
	float get_rotation() const;

	static const matrix identity;

	fl_float m_[2][3];
};

struct cxform
{
	cxform();
	void read_rgb(stream* in);
	void read_rgba(stream* in);
	void print() const;
	// this = this o other (other applies first).
	void concatenate(const cxform& other);
	rgba transform(const rgba& color) const;
	void clamp();
	bool is_identity() const;

	static const cxform identity;

	// Rows red, green, blue, alpha; columns multiply, add.
	fl_float m_[4][2];

private:
	void read(stream* in, int channels);
};

struct rgba
{
	rgba() : m_r(255), m_g(255), m_b(255), m_a(255) {}
	rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : m_r(r), m_g(g), m_b(b), m_a(a) {}
	// 0xRRGGBB, opaque.
	explicit rgba(double color) { set(color); }
	void set(double color);
	void read(stream* in, int tag_type);
	void read_rgba(stream* in);
	void read_rgb(stream* in);
	void set_lerp(const rgba& a, const rgba& b, float t);
	void print() const;
	bool operator==(const rgba& o) const { return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b && m_a == o.m_a; }

	uint8_t m_r;
	uint8_t m_g;
	uint8_t m_b;
	uint8_t m_a;
};

// One filter of a placed character's filter list: the kinds text fields draw
// (drop shadow, blur, glow); the others are read past. Blur sizes in pixels.
struct filter
{
	enum id
	{
		DROP_SHADOW = 0,
		BLUR = 1,
		GLOW = 2,
	};

	filter()
	    : m_id(BLUR),
	      m_blur_x(0.0f),
	      m_blur_y(0.0f),
	      m_angle(0.0f),
	      m_distance(0.0f),
	      m_strength(0.0f),
	      m_inner(false),
	      m_knockout(false),
	      m_composite_source(false),
	      m_passes(0)
	{
		m_color.m_r = m_color.m_g = m_color.m_b = m_color.m_a = 0;
	}

	uint8_t m_id;
	rgba m_color; // drop shadow and glow
	float m_blur_x;
	float m_blur_y;
	float m_angle;    // drop shadow, radians
	float m_distance; // drop shadow
	float m_strength; // drop shadow and glow
	bool m_inner;     // inner shadow or inner glow
	bool m_knockout;
	bool m_composite_source;
	uint8_t m_passes;
};

// Blend mode (0: none) and filters.
struct effect
{
	effect() : m_blend_mode(0) {}
	uint8_t m_blend_mode;
	array<filter> m_filters;

	static const effect identity;
};

// Reads a filter list (a count, then each filter by its id) and appends its drop
// shadows, blurs and glows to the effect's filters; other kinds are read past.
void read_filter_list(stream* in, effect* e);

} // namespace flash
