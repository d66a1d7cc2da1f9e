/*
 * Does the arithmetic on points, rectangles, 2x3 matrices, colours and colour transforms, and
 * reads them and filter lists from a stream. Positions are in twips, twenty to a pixel, until they
 * are converted. The bit-packed records start on a byte boundary and give the width of their
 * fields ahead of the fields. Both concatenate methods apply the argument first and the object's
 * own transform second. A rectangle is transformed through its four corners, so its result is the
 * upright box around them.
 */
#include "flash/types.h"

#include "base/log.h"
#include "flash/stream.h"

#include <cmath>
#include <cstring>

namespace flash
{

namespace
{
// True when the float's exponent bits are not all zero (zero and denormals are
// not normal here; infinities and NaN never reach a matrix).
bool has_exponent(float value)
{
	uint32_t bits;
	std::memcpy(&bits, &value, 4);
	return (bits & 0x7F800000u) != 0;
}

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace

// NaN and both infinities become 0, so a value that passes through here cannot spread them into
// later sums.
float fl_float::finite_or_zero(float value) { return std::isfinite(value) ? value : 0.0f; }

float point::get_length() const { return std::sqrt(m_x * m_x + m_y * m_y); }

// Compares bytes, not numbers: 0.0 and -0.0 differ, while two NaNs with the same bits are equal.
bool point::bitwise_equal(const point& other) const { return std::memcmp(this, &other, sizeof(point)) == 0; }

void point::twips_to_pixels()
{
	m_x /= 20.0f;
	m_y /= 20.0f;
}

void point::pixels_to_twips()
{
	m_x *= 20.0f;
	m_y *= 20.0f;
}

void rect::read(stream* in)
{
	in->align();
	// One width serves all four fields. With 11 bits each can hold -1024 to 1023; a width of 0
	// makes them all 0. The order is x min, x max, y min, y max.
	const int bits = int(in->read_uint(5));
	m_x_min = float(in->read_sint(bits));
	m_x_max = float(in->read_sint(bits));
	m_y_min = float(in->read_sint(bits));
	m_y_max = float(in->read_sint(bits));
}

void rect::print() const
{
	log_msg("xmin = %g, ymin = %g, xmax = %g, ymax = %g\n", m_x_min / 20.0, m_y_min / 20.0, m_x_max / 20.0,
	        m_y_max / 20.0);
}

// The corners run round the rectangle from (min, min), so neighbouring indices share an edge. Any
// index other than 0, 1 or 2 gives the fourth corner.
point rect::get_corner(int i) const
{
	switch (i) {
	case 0: return point(m_x_min, m_y_min);
	case 1: return point(m_x_max, m_y_min);
	case 2: return point(m_x_max, m_y_max);
	default: return point(m_x_min, m_y_max);
	}
}

void rect::expand_to_point(float x, float y)
{
	m_x_min = x < m_x_min ? x : m_x_min;
	m_y_min = y < m_y_min ? y : m_y_min;
	m_x_max = x > m_x_max ? x : m_x_max;
	m_y_max = y > m_y_max ? y : m_y_max;
}

void rect::enclose_transformed_rect(const matrix& m, const rect& r)
{
	point p;
	m.transform(&p, r.get_corner(0));
	// The first corner replaces the old bounds, so whatever the rectangle held before does not
	// widen the result.
	m_x_min = m_x_max = p.m_x;
	m_y_min = m_y_max = p.m_y;
	for (int i = 1; i < 4; ++i) {
		m.transform(&p, r.get_corner(i));
		expand_to_point(p);
	}
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
void rect::set_lerp(const rect& a, const rect& b, float t)
{
	m_x_min = a.m_x_min + (b.m_x_min - a.m_x_min) * t;
	m_x_max = a.m_x_max + (b.m_x_max - a.m_x_max) * t;
	m_y_min = a.m_y_min + (b.m_y_min - a.m_y_min) * t;
	m_y_max = a.m_y_max + (b.m_y_max - a.m_y_max) * t;
}

void rect::twips_to_pixels()
{
	m_x_min /= 20.0f;
	m_x_max /= 20.0f;
	m_y_min /= 20.0f;
	m_y_max /= 20.0f;
}

void rect::pixels_to_twips()
{
	m_x_min *= 20.0f;
	m_x_max *= 20.0f;
	m_y_min *= 20.0f;
	m_y_max *= 20.0f;
}

const matrix matrix::identity;

matrix::matrix() { set_identity(); }

void matrix::set_identity()
{
	m_[0][0] = 1.0f;
	m_[0][1] = 0.0f;
	m_[0][2] = 0.0f;
	m_[1][0] = 0.0f;
	m_[1][1] = 1.0f;
	m_[1][2] = 0.0f;
}

bool matrix::is_identity() const
{
	return m_[0][0] == 1.0f && m_[0][1] == 0.0f && m_[0][2] == 0.0f && m_[1][0] == 0.0f && m_[1][1] == 1.0f &&
	       m_[1][2] == 0.0f;
}

void matrix::read(stream* in)
{
	in->align();
	// Scale, rotation and translation may each be absent from the record, and absent parts must
	// read as identity.
	set_identity();
	if (in->read_bool()) {
		const int bits = int(in->read_uint(5));
		// 16.16 fixed point: a raw value of 32768 gives 0.5.
		m_[0][0] = float(in->read_sint(bits) / 65536.0);
		m_[1][1] = float(in->read_sint(bits) / 65536.0);
	}
	if (in->read_bool()) {
		const int bits = int(in->read_uint(5));
		// The lower left element is stored before the upper right one; reading them the other way
		// round would turn rotations backwards.
		m_[1][0] = float(in->read_sint(bits) / 65536.0);
		m_[0][1] = float(in->read_sint(bits) / 65536.0);
	}
	// The translation has no presence bit. A width of 0 stands for none, and its values are whole
	// twips, not fixed point.
	const int bits = int(in->read_uint(5));
	if (bits > 0) {
		m_[0][2] = float(in->read_sint(bits));
		m_[1][2] = float(in->read_sint(bits));
	}
}

void matrix::print() const
{
	log_msg("| %4.4f %4.4f %4.4f |\n", double(m_[0][0]), double(m_[0][1]), m_[0][2] / 20.0);
	log_msg("| %4.4f %4.4f %4.4f |\n", double(m_[1][0]), double(m_[1][1]), m_[1][2] / 20.0);
}

void matrix::concatenate(const matrix& b)
{
	// Built in a temporary because later products still need the old elements. It also lets b be
	// this same matrix.
	matrix r;
	r.m_[0][0] = m_[0][0] * b.m_[0][0] + m_[0][1] * b.m_[1][0];
	r.m_[1][0] = m_[1][0] * b.m_[0][0] + m_[1][1] * b.m_[1][0];
	r.m_[0][1] = m_[0][0] * b.m_[0][1] + m_[0][1] * b.m_[1][1];
	r.m_[1][1] = m_[1][0] * b.m_[0][1] + m_[1][1] * b.m_[1][1];
	r.m_[0][2] = m_[0][0] * b.m_[0][2] + m_[0][1] * b.m_[1][2] + m_[0][2];
	r.m_[1][2] = m_[1][0] * b.m_[0][2] + m_[1][1] * b.m_[1][2] + m_[1][2];
	*this = r;
}

void matrix::concatenate_translation(float x, float y)
{
	// The offset passes through the matrix's own scale and rotation: with a scale of 2, an x of 10
	// moves the result by 20.
	m_[0][2] += m_[0][0] * x + m_[0][1] * y;
	m_[1][2] += m_[1][0] * x + m_[1][1] * y;
}

void matrix::concatenate_scale(float s)
{
	// The translation column stays as it is, because the scale acts on a point before this matrix
	// does.
	m_[0][0] *= s;
	m_[0][1] *= s;
	m_[1][0] *= s;
	m_[1][1] *= s;
}

void matrix::set_lerp(const matrix& a, const matrix& b, float t)
{
	for (int row = 0; row < 2; ++row)
		for (int column = 0; column < 3; ++column)
			m_[row][column] = a.m_[row][column] + (b.m_[row][column] - a.m_[row][column]) * t;
}

// The angle is in radians. Only the four scale and rotation elements are written; the translation
// keeps its value.
void matrix::set_scale_rotation(float x_scale, float y_scale, float angle)
{
	const float c = std::cos(angle);
	const float s = std::sin(angle);
	m_[0][0] = x_scale * c;
	m_[0][1] = -y_scale * s;
	m_[1][0] = x_scale * s;
	m_[1][1] = y_scale * c;
}

void matrix::set_inverse(const matrix& m)
{
	const float det = m.get_determinant();
	// With a determinant of zero or a denormal, 1/det would be infinite or uselessly large. The
	// fallback then undoes only the translation: (30, 40) becomes (-30, -40).
	if (has_exponent(det)) {
		const float k = 1.0f / det;
		matrix r;
		r.m_[0][0] = m.m_[1][1] * k;
		r.m_[1][1] = m.m_[0][0] * k;
		r.m_[0][1] = -m.m_[0][1] * k;
		r.m_[1][0] = -m.m_[1][0] * k;
		// The inverse translation is the old one sent through the inverted elements and negated.
		// For a scale of 2 and a shift of 10, the inverse has scale 0.5 and shift -5.
		r.m_[0][2] = -(r.m_[0][0] * m.m_[0][2] + r.m_[0][1] * m.m_[1][2]);
		r.m_[1][2] = -(r.m_[1][0] * m.m_[0][2] + r.m_[1][1] * m.m_[1][2]);
		*this = r;
	} else {
		// Saved before set_identity, since m may be this same matrix.
		const float x = m.m_[0][2];
		const float y = m.m_[1][2];
		set_identity();
		m_[0][2] = -x;
		m_[1][2] = -y;
	}
}

void matrix::transform(point* result, const point& p) const
{
	// Both coordinates are computed before either is stored, so result may point to p itself.
	const float x = m_[0][0] * p.m_x + m_[0][1] * p.m_y + m_[0][2];
	const float y = m_[1][0] * p.m_x + m_[1][1] * p.m_y + m_[1][2];
	result->m_x = x;
	result->m_y = y;
}

void matrix::transform_by_inverse(point* result, const point& p) const
{
	// The inverse is worked out on every call; for many points it is cheaper to call set_inverse
	// once and use transform.
	matrix inverse;
	inverse.set_inverse(*this);
	inverse.transform(result, p);
}

void matrix::transform(rect* r) const
{
	// The copy is needed because enclose_transformed_rect overwrites its bounds while it still
	// reads the source's corners.
	const rect source = *r;
	r->enclose_transformed_rect(*this, source);
}

float matrix::get_determinant() const { return m_[0][0] * m_[1][1] - m_[0][1] * m_[1][0]; }

bool matrix::does_flip() const
{
	const float det = get_determinant();
	// A mirror gives a negative determinant. A denormal one is treated as zero, so rounding noise
	// does not count as a flip.
	return det < 0.0f && has_exponent(det);
}

float matrix::get_x_scale() const
{
	const float scale = std::sqrt(m_[0][0] * m_[0][0] + m_[0][1] * m_[0][1]);
	// A flip is reported as a negative x scale, while the y scale is never negative.
	return does_flip() ? -scale : scale;
}

float matrix::get_y_scale() const { return std::sqrt(m_[1][1] * m_[1][1] + m_[1][0] * m_[1][0]); }

float matrix::get_rotation() const
{
	if (does_flip())
		return std::atan2(float(m_[1][0]), -float(m_[0][0]));
	return std::atan2(float(m_[1][0]), float(m_[0][0]));
}

const cxform cxform::identity;

// Each row is one channel, in the order red, green, blue, alpha: the multiplier, then the amount
// added.
cxform::cxform()
{
	for (int i = 0; i < 4; ++i) {
		m_[i][0] = 1.0f;
		m_[i][1] = 0.0f;
	}
}

void cxform::read_rgb(stream* in) { read(in, 3); }

void cxform::read_rgba(stream* in) { read(in, 4); }

// The record: has-add, has-multiply, a 4-bit field size, then the multiplies
// (8.8 fixed point) and the adds of the first channels; the others stay identity.
void cxform::read(stream* in, int channels)
{
	in->align();
	const bool has_add = in->read_bool();
	const bool has_multiply = in->read_bool();
	const int bits = int(in->read_uint(4));
	*this = identity;
	// A raw multiplier of 128 gives 0.5. The adds further down are whole colour steps and are not
	// divided.
	if (has_multiply)
		for (int i = 0; i < channels; ++i)
			m_[i][0] = float(in->read_sint(bits)) / 256.0f;
	if (has_add)
		for (int i = 0; i < channels; ++i)
			m_[i][1] = float(in->read_sint(bits));
}

void cxform::print() const
{
	log_msg("    *         +\n");
	for (int i = 0; i < 4; ++i)
		log_msg("| %4.4f %4.4f|\n", double(m_[i][0]), double(m_[i][1]));
}

void cxform::concatenate(const cxform& other)
{
	for (int i = 0; i < 4; ++i) {
		// The add must come first, as it needs the old multiplier. With x0.5 +10 here and x2 +100
		// in other, the result is x1 +60; the other order would give +110.
		m_[i][1] += m_[i][0] * other.m_[i][1];
		m_[i][0] *= other.m_[i][0];
	}
}

rgba cxform::transform(const rgba& color) const
{
	const uint8_t in[4] = {color.m_r, color.m_g, color.m_b, color.m_a};
	uint8_t out[4];
	for (int i = 0; i < 4; ++i)
		out[i] = uint8_t(clampf(in[i] * m_[i][0] + m_[i][1], 0.0f, 255.0f));
	return rgba(out[0], out[1], out[2], out[3]);
}

void cxform::clamp()
{
	for (int i = 0; i < 4; ++i) {
		m_[i][0] = clampf(m_[i][0], 0.0f, 1.0f);
		m_[i][1] = clampf(m_[i][1], -255.0f, 255.0f);
	}
}

bool cxform::is_identity() const
{
	for (int i = 0; i < 4; ++i)
		if (m_[i][0] != 1.0f || m_[i][1] != 0.0f)
			return false;
	return true;
}

void rgba::set(double color)
{
	// Through a wrapping integer: any number is a valid colour word.
	const double wrapped = std::isfinite(color) ? std::fmod(std::trunc(color), 4294967296.0) : 0.0;
	const uint32_t word = uint32_t(int64_t(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
	m_r = uint8_t(word >> 16);
	m_g = uint8_t(word >> 8);
	m_b = uint8_t(word);
	m_a = 255;
}

void rgba::read(stream* in, int tag_type)
{
	// Tag types up to 22 store three bytes per colour and later ones four, so a wrong tag_type
	// would shift everything read after the colour.
	if (tag_type <= 22)
		read_rgb(in);
	else
		read_rgba(in);
}

void rgba::read_rgba(stream* in)
{
	read_rgb(in);
	m_a = in->read_u8();
}

void rgba::read_rgb(stream* in)
{
	m_r = in->read_u8();
	m_g = in->read_u8();
	m_b = in->read_u8();
	m_a = 255;
}

void rgba::set_lerp(const rgba& a, const rgba& b, float t)
{
	// Rounds to the nearest step: halfway from 0 to 255 is 128. t should stay within 0 to 1, as a
	// result outside 0 to 255 would wrap in the cast.
	m_r = uint8_t(std::lround(a.m_r + (b.m_r - a.m_r) * t));
	m_g = uint8_t(std::lround(a.m_g + (b.m_g - a.m_g) * t));
	m_b = uint8_t(std::lround(a.m_b + (b.m_b - a.m_b) * t));
	m_a = uint8_t(std::lround(a.m_a + (b.m_a - a.m_a) * t));
}

void rgba::print() const { log_msg("rgba: %d %d %d %d\n", m_r, m_g, m_b, m_a); }

const effect effect::identity;

} // namespace flash

namespace flash
{

namespace
{

// The three flags take the top bits, so pass_bits can be 5 at most. With 5, the byte 0xA3 means
// inner, composite source and 3 passes.
void read_flags(stream* in, filter& f, int pass_bits)
{
	const int flags = in->read_u8();
	f.m_inner = (flags & 0x80) != 0;
	f.m_knockout = (flags & 0x40) != 0;
	f.m_composite_source = (flags & 0x20) != 0;
	f.m_passes = uint8_t(flags & ((1 << pass_bits) - 1));
}

// Signed 8.8 fixed point: 0x0180 gives 1.5.
float read_fixed8(stream* in) { return in->read_s16() / 256.0f; }

} // namespace

// Appends the drop shadows, blurs and glows to the effect's existing filters. The other known
// kinds are not kept, but their size has to be worked out exactly, because the next filter's id
// follows directly behind them.
void read_filter_list(stream* in, effect* e)
{
	const int count = in->read_u8();
	for (int i = 0; i < count; ++i) {
		// A list that runs past its tag ends there.
		const int end = in->get_tag_end_position();
		if (end > 0 && in->get_position() >= end)
			break;
		filter f;
		int skip = 0;
		f.m_id = in->read_u8();
		switch (f.m_id) {
		case filter::DROP_SHADOW:
			f.m_color.read_rgba(in);
			f.m_blur_x = in->read_fixed();
			f.m_blur_y = in->read_fixed();
			f.m_angle = in->read_fixed();
			f.m_distance = in->read_fixed();
			f.m_strength = read_fixed8(in);
			read_flags(in, f, 5);
			e->m_filters.push_back(f);
			break;
		case filter::BLUR:
			f.m_blur_x = in->read_fixed();
			f.m_blur_y = in->read_fixed();
			// The pass count sits in the upper five bits: 0x18 gives 3.
			f.m_passes = uint8_t(in->read_u8() >> 3);
			e->m_filters.push_back(f);
			break;
		case filter::GLOW:
			f.m_color.read_rgba(in);
			f.m_blur_x = in->read_fixed();
			f.m_blur_y = in->read_fixed();
			f.m_strength = read_fixed8(in);
			read_flags(in, f, 5);
			e->m_filters.push_back(f);
			break;
		case 3: // bevel: two colours, blur x and y, angle, distance, strength, flags
			skip = 8 + 16 + 2 + 1;
			break;
		case 4: // gradient glow
		case 7: // gradient bevel: n colours and n ratios, then as the bevel
			// Each colour takes four bytes and its ratio one: two colours make 10 + 19 = 29 bytes
			// after the count.
			skip = in->read_u8() * 5 + 16 + 2 + 1;
			break;
		case 5: // convolution
		{
			const int columns = in->read_u8();
			const int rows = in->read_u8();
			// A 3 by 3 matrix takes 36 bytes of values, so 49 bytes are skipped after the two size
			// bytes.
			skip = 8 + columns * rows * 4 + 4 + 1;
			break;
		}
		case 6: // colour matrix
			skip = 20 * 4;
			break;
		default: // no known length: the next byte is taken as the next id
			break;
		}
		// Counts from behind the bytes already read in the switch. A skip that lands beyond the
		// tag is caught by the end check before the next filter.
		if (skip)
			in->set_position(in->get_position() + skip);
	}
}

} // namespace flash
