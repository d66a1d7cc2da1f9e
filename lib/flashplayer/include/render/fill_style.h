#pragma once
// How a shape's strips are painted: fill styles (solid colour, linear or radial
// gradient drawn from a texture the style builds itself, bitmap character) and
// line styles (width in twips and colour), their SWF records, how each is applied
// to the render handler, and their interpolation for morph shapes. A style shares
// its gradient bitmap and bitmap character by reference; it owns nothing else.
#include "base/array.h"
#include "base/smart_ptr.h"
#include "flash/types.h"

namespace flash
{

class bitmap_character_def;
class bitmap_info;
class movie_definition;
class stream;

class base_fill_style
{
public:
	virtual ~base_fill_style() {}
	virtual void apply(int fill_side, float ratio) const = 0;
};

class base_line_style
{
public:
	virtual ~base_line_style() {}
	virtual void apply(float ratio) const = 0;
};

struct gradient_record
{
	void read(stream* in, int tag_type);

	uint8_t m_ratio = 0;
	rgba m_color;
};

class fill_style : public base_fill_style
{
public:
	enum kind
	{
		SOLID = 0x00,
		LINEAR_GRADIENT = 0x10,
		RADIAL_GRADIENT = 0x12,
		FOCAL_GRADIENT = 0x13,
		BITMAP_REPEAT = 0x40,
		BITMAP_CLIP = 0x41,
		BITMAP_REPEAT_HARD = 0x42,
		BITMAP_CLIP_HARD = 0x43,
	};

	fill_style();
	~fill_style() override;
	fill_style(const fill_style& other);
	fill_style& operator=(const fill_style& other);

	void read(stream* in, int tag_type, movie_definition* m);
	void apply(int fill_side, float ratio) const override;
	// False for what draws nothing: a focal gradient, a gradient without stops, a
	// bitmap fill without its bitmap or whose picture waits for a later frame's
	// decode budget (asking may decode it). Its strips are skipped rather than
	// drawn with whatever fill the handler had before.
	bool is_drawable() const;
	// A bitmap fill whose picture is not decoded yet.
	bool waits_for_decode() const;
	// Decodes a waiting bitmap fill's picture now, outside any frame's decode
	// budget, and makes its texture; true when it was waiting.
	bool prepare_picture() const;
	// The colour at ratio 0..255; a gradient without stops answers the style's
	// colour.
	rgba sample_gradient(int ratio) const;
	// The gradient texture (null for a style without stops).
	bitmap_info* create_gradient_bitmap() const;
	void set_lerp(const fill_style& a, const fill_style& b, float t);

	void set_color(const rgba& color) { m_color = color; }
	// Turns the style into a gradient of that kind with the gradient matrix
	// computed from the format's matrix m.
	void set_gradient_matrix(int kind, const matrix& m);
	static void gradient_matrix_from(int kind, const matrix& m, matrix* out);

	int m_type;
	rgba m_color;
	matrix m_gradient_matrix;
	array<gradient_record> m_gradients;
	mutable smart_ptr<bitmap_info> m_gradient_bitmap_info;
	smart_ptr<bitmap_character_def> m_bitmap_character;
	matrix m_bitmap_matrix;
};

class line_style : public base_line_style
{
public:
	line_style() = default;
	line_style(uint16_t width, const rgba& color) : m_width(width), m_color(color) {}

	void read(stream* in, int tag_type, movie_definition* m);
	void apply(float ratio) const override;

	uint16_t m_width = 0;
	rgba m_color;
	fill_style m_fill_style;
	uint8_t m_start_cap_style = 0;
	uint8_t m_join_style = 0;
	bool m_has_fill = false;
	bool m_no_hscale = false;
	bool m_no_vscale = false;
	bool m_pixel_hinting = false;
	bool m_no_close = false;
	uint8_t m_end_cap_style = 0;
	uint16_t m_miter_limit_factor = 0;
};

// Read a style array (count, then the styles) and append its styles. A count
// larger than the bytes left in the tag could hold is cut to them.
void read_fill_styles(array<fill_style>* styles, stream* in, int tag_type, movie_definition* m);
void read_line_styles(array<line_style>* styles, stream* in, int tag_type, movie_definition* m);

} // namespace flash
