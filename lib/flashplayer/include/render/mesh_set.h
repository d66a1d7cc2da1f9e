#pragma once
// A shape tesselated at one curve error (twips): per layer, one triangle strip
// per fill style and the line strips in the order they came. The mesh set owns
// its layers, meshes and line strips; it draws through the render handler with
// styles it is given and keeps none of them. The tri_stripper joins one fill
// style's trapezoids into one strip while a mesh set is built.
#include "base/array.h"
#include "flash/types.h"

namespace flash
{

class fill_style;
class line_style;
namespace tesselate
{
class tesselating_shape;
}

class mesh
{
public:
	SWF_ALLOCATION_OPERATORS
	// Replaces the strip by a copy of count points.
	void set_tri_strip(const point* points, int count);
	void display(const fill_style& style, float ratio) const;
	const array<float>& get_strip() const { return m_triangle_strip; }

private:
	array<float> m_triangle_strip; // x, y pairs
};

class line_strip
{
public:
	SWF_ALLOCATION_OPERATORS
	line_strip(int style, const point* coords, int count);
	void display(const line_style& style, float ratio) const;
	int get_style() const { return m_style; }
	const array<float>& get_coords() const { return m_coords; }

private:
	int m_style;
	array<float> m_coords; // x, y pairs
};

class mesh_set
{
public:
	SWF_ALLOCATION_OPERATORS

	struct layer
	{
		SWF_ALLOCATION_OPERATORS
		~layer();
		array<mesh*> m_meshes; // by 0-based fill style; null where none
		array<line_strip*> m_line_strips;
	};

	// Tesselates the shape at the error into a new set.
	mesh_set(const tesselate::tesselating_shape* shape, float error);
	~mesh_set();
	mesh_set(const mesh_set&) = delete;
	mesh_set& operator=(const mesh_set&) = delete;

	float get_error() const { return m_error; }
	// When the owning shape last drew the set (its own count of displays).
	uint32_t get_last_use() const { return m_last_use; }
	void set_last_use(uint32_t stamp) { m_last_use = stamp; }
	// Sets the render matrix and colour transform, then draws each layer's fills
	// in style order and then its lines; strips whose style lies outside the
	// arrays are skipped.
	void display(const matrix& m, const cxform& cx, const array<fill_style>& fills,
	             const array<line_style>& lines) const;

	void new_layer();
	void expand_styles_to_include(int style);
	void set_tri_strip(int style, const point* points, int count);
	void add_line_strip(int style, const point* coords, int count);

	int get_layer_count() const { return m_layers.size(); }
	const layer& get_layer(int i) const { return *m_layers[i]; }

private:
	float m_error;
	uint32_t m_last_use = 0;
	array<layer*> m_layers;
};

// One fill style's trapezoids as strips, joined into one on flush. A trapezoid
// continues the strip whose last two points are its top corners (bitwise), the
// first such strip after the one extended last, else the first from the start;
// strips are found through a table keyed by their last two points, so a shape of
// many strips costs no scan of them all.
class tri_stripper
{
public:
	SWF_ALLOCATION_OPERATORS
	~tri_stripper();
	void add_trapezoid(const point& l0, const point& r0, const point& l1, const point& r1);
	// Joins the strips with repeated points and stores them as the style's strip.
	void flush(mesh_set* set, int style) const;
	int get_strip_count() const { return m_strips.size(); }
	// Strips looked at while searching for the one a trapezoid continues (for tests).
	long long get_candidates_visited() const { return m_candidates_visited; }

private:
	void link(int strip);
	void unlink(int strip);
	void grow_table();

	array<array<point>*> m_strips;
	array<uint32_t> m_tail_hash; // per strip: hash of its last two points
	array<int> m_next;           // per strip: the next strip of its bucket, -1 at the end
	array<int> m_buckets;        // first strip of each bucket, -1 when none
	int m_last_strip_used = -1;
	long long m_candidates_visited = 0;
};

} // namespace flash
