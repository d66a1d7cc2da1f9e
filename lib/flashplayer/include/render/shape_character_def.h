#pragma once
// A vector drawing: one DefineShape tag, a font's glyph or a drawing-API canvas.
// It owns its fill and line styles, its paths of straight and quadratic edges
// (twips) and a cache of mesh sets, one per curve tolerance, built on demand
// when it is drawn at a scale no cached set is fine enough for. Apart from that
// cache it is immutable once read. It lives in its movie's dictionary.
#include "flash/character.h"
#include "render/fill_style.h"
#include "render/tesselate.h"

namespace flash
{

class mesh_set;
class movie_definition;
class stream;

// Control point and anchor point; a straight edge has them equal. Coordinates
// that are not finite become 0.
struct edge
{
	edge() = default;
	edge(float cx, float cy, float ax, float ay);
	bool is_straight() const { return m_cx == m_ax && m_cy == m_ay; }

	float m_cx = 0.0f;
	float m_cy = 0.0f;
	float m_ax = 0.0f;
	float m_ay = 0.0f;
};

struct path
{
	path() = default;
	path(float ax, float ay, int fill0, int fill1, int line);
	void reset(float ax, float ay, int fill0, int fill1, int line);
	bool is_empty() const { return m_edges.size() == 0; }
	// Even-odd test of a ray towards +x; a path without edges or with a negative
	// fill style 0 contains nothing.
	bool point_test(float x, float y) const;
	// Edges that a ray from the point towards +x crosses (half-open in y).
	int crossings(float x, float y) const;

	// 1-based style indexes; 0 none; -1 reset by a new-styles record.
	int m_fill0 = 0;
	int m_fill1 = 0;
	int m_line = 0;
	float m_ax = 0.0f;
	float m_ay = 0.0f;
	array<edge> m_edges;
	// Separates groups of paths: swept apart, never tesselated itself.
	bool m_new_shape = false;
};

class shape_character_def : public character_def, public tesselate::tesselating_shape
{
public:
	explicit shape_character_def(player* owner);
	~shape_character_def() override;
	shape_character_def(const shape_character_def&) = delete;
	// Styles, paths, bounds and flags; not the mesh sets.
	shape_character_def& operator=(const shape_character_def& other);

	// The body of a shape record after the character id; style arrays only with
	// with_style.
	void read(stream* in, int tag_type, bool with_style, movie_definition* m);

	void display(character* instance) override;
	// Draws through the cache at the scale of m and the pixel scale.
	void display(const matrix& m, const cxform& cx, float pixel_scale, const array<fill_style>& fills,
	             const array<line_style>& lines);
	// Inside the stored bounds and inside the fill as the sweep draws it.
	bool point_test_local(float x, float y) override;
	void get_bound(rect* bound) override { *bound = m_bound; }
	bool point_test_paths(float x, float y) const;
	// Path starts and anchors (not control points).
	void compute_bound(rect* r) const;
	void flush_cache();

	void tesselate(float error, tesselate::trapezoid_accepter* accepter) const override;

	const array<fill_style>& get_fill_styles() const { return m_fill_styles; }
	const array<line_style>& get_line_styles() const { return m_line_styles; }
	const array<path>& get_paths() const { return m_paths; }
	int get_cached_mesh_count() const { return m_cached_meshes.size(); }
	const mesh_set* get_cached_mesh(int i) const { return m_cached_meshes[i]; }

	// The most mesh sets one shape keeps (the one used longest ago goes first),
	// and the finest curve tolerance (twips) one is built with: at larger
	// scales every display shares the set of the finest tolerance.
	static const int MAX_CACHED_MESH_SETS = 8;
	static constexpr float MIN_CURVE_TOLERANCE = 1e-4f;

	// The largest deviation of a flattened curve in screen pixels (1.0).
	static void set_curve_max_pixel_error(float error);
	static float get_curve_max_pixel_error();

protected:
	friend class morph2_character_def;
	void sort_and_clean_meshes();

	array<fill_style> m_fill_styles;
	array<line_style> m_line_styles;
	array<path> m_paths;
	rect m_bound;
	rect m_edge_bounds;
	bool m_uses_nonscaling_strokes = false;
	bool m_uses_scaling_strokes = false;
	array<mesh_set*> m_cached_meshes;
	uint32_t m_display_count = 0; // stamps each set's last use
};

} // namespace flash
