#pragma once
// The render handler over the engine's video driver: draws the player's meshes,
// lines and bitmap quads with OpenGL ES 1.1 fixed-function state, batched by the
// buffered renderer, with masks in the depth buffer and the multiply, screen
// and overlay blend modes through MaterialRenderer_Flash. Between begin_display
// and end_display the driver carries the movie's transforms; end_display puts
// the game's back, with its batching option. The handler holds one reference
// on the driver and on its material renderer; it must not outlive the driver's
// GL context. Single-threaded.
#include "flash/render.h"
#include "render/buffered_renderer.h"
#include "render/polygon_clip.h"
#include "core/CMatrix4.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "video/SColor.h"
#include "video/SMaterial.h"

namespace engine
{
namespace video
{
class IMaterialRenderer;
class IVideoDriver;
} // namespace video
} // namespace engine

namespace flash
{

// driver is the engine::video::IVideoDriver*; the caller deletes the handler.
render_handler* create_render_handler_engine(void* driver);

class render_handler_engine : public render_handler
{
public:
	explicit render_handler_engine(engine::video::IVideoDriver* driver);
	~render_handler_engine() override;
	render_handler_engine(const render_handler_engine&) = delete;
	render_handler_engine& operator=(const render_handler_engine&) = delete;

	bitmap_info* create_bitmap_info_empty() override;
	bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data) override;
	bitmap_info* create_bitmap_info_rgb(image_rgb* image) override;
	bitmap_info* create_bitmap_info_rgba(image_rgba* image) override;
	bitmap_info* create_bitmap_info_texture(engine::video::ITexture* texture) override;
	bitmap_info* create_bitmap_info_native(int width, int height, const membuf* data) override;
	bitmap_info* create_bitmap_info_target(int width, int height) override;

	void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width, int viewport_height,
	                   float x0, float x1, float y0, float y1) override;
	void end_display() override;
	void set_blend_mode(int mode) override;
	void set_target(bitmap_info* target) override;
	void clear_frame_buffer() override;
	void read_frame_buffer(int x, int y, int width, int height, unsigned char* out) override;
	void set_wire_frame(bool on) override;
	void set_buffer_capacity(buffer_mode mode, int capacity) override;
	void set_context(player_context* context) override;
	void set_render_cache(render_cache* cache) override;
	void set_matrix(const matrix& m) override;
	void set_cxform(const cxform& cx) override;
	void draw_mesh_strip(const void* coords, int vertex_count) override;
	void draw_triangle_list(const void* coords, int vertex_count) override;
	void draw_line_strip(const void* coords, int vertex_count) override;
	void draw(render_cache* cache) override;
	void fill_style_disable(int fill_side) override;
	void fill_style_color(int fill_side, const rgba& color) override;
	void fill_style_bitmap(int fill_side, bitmap_info* bitmap, const matrix& m, bitmap_wrap_mode wrap) override;
	void line_style_disable() override;
	void line_style_color(rgba color) override;
	void line_style_width(float width) override;
	void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv, rgba color) override;
	void begin_submit_mask() override;
	void end_submit_mask() override;
	void disable_mask() override;
	void flush() override;
	bool is_visible(const rect& bound) override;
	// Within the stage rectangle begin_display was given (a twip of margin);
	// true outside a display.
	bool is_on_screen(const rect& bound, const matrix* m) override;
	void reset() override;
	void begin_display_callback() override;
	void end_display_callback() override;
	int get_orientation() const;

	// The state combinations a movie draws in with the normal blend mode, which
	// warm_up draws one at a time: a mask's own shape, then each fill of its table
	// (render_handler_engine.cpp: a colour, a line, alpha and 32-bit pictures of
	// power-of-two sides and of others, repeated and clamped) inside a mask and outside
	// one. Counted from that table; the flashplayer tests hold each to the recorder's
	// model of a look (osp/GlLooks.h): one look of its own a step.
	static const int WARM_UP_LOOKS;
	// Between begin_display and end_display: draws the combination `look` (0 ..
	// WARM_UP_LOOKS - 1; nothing for another number) as a triangle of a few pixels at
	// the stage's origin, so that the rasteriser builds its program before a movie
	// first draws in it. The caller clears what it drew (colour and depth).
	void warm_up(int look);

	// For tests and the menu layer: the state the Parts of drawing share.
	int get_mask_level() const { return m_mask_level; }
	float get_mask_depth() const { return m_mask_depth; }
	const BufferedRenderer& get_buffered_renderer() const { return m_buffered; }
	const engine::video::SMaterial& get_material() const { return m_material; }
	int get_flash_material_type() const { return m_flash_material_type; }
	// The triangles (three points each) recorded for mask level (1 ..).
	const array<engine::core::vector2df>* get_mask_triangles(int level) const;

	// Work done intersecting nested mask levels (edge pieces cut), for tests.
	long long get_mask_clip_work() const { return m_intersector.get_pieces(); }
	int get_mask_cache_size() const { return m_mask_cache.size(); }

	// Nested masks are redrawn in batches of at most this many vertices, a whole
	// number of triangles.
	static const int MASK_BATCH = 255;
	// Mask levels nested deeper than this clip nothing more: what they mask is
	// drawn within the deepest level that clips (one warning says so).
	static const int MAX_MASK_LEVELS = 32;
	// The intersections of nested levels kept from one frame to the next, and
	// the vertices they may hold together.
	static const int MAX_MASK_CACHE_ENTRIES = 64;
	static const int MAX_MASK_CACHE_VERTICES = 1 << 20;

private:
	struct TransformState
	{
		engine::core::CMatrix4<float> projection;
		engine::core::CMatrix4<float> view;
		engine::core::CMatrix4<float> world;
	};
	struct fill_style
	{
		uint8_t m_mode = 0; // 0 off, 1 colour, 2 bitmap repeated, 3 bitmap clamped
		uint8_t m_color[4] = {255, 255, 255, 255};
		bitmap_info* m_bitmap = nullptr;
		matrix m_bitmap_matrix;
		cxform m_cxform;
		float m_width = 0.0f;
	};

	// One intersection of a level's shape with the level below, kept while
	// both stay the same (compared whole, vertex by vertex).
	struct mask_cache_entry
	{
		SWF_ALLOCATION_OPERATORS
		uint64_t key = 0;
		array<engine::core::vector2df> below;
		array<engine::core::vector2df> shape;
		array<engine::core::vector2df> result;
		uint32_t frame = 0;
		int vertices() const { return below.size() + shape.size() + result.size(); }
	};

	void intersect_mask_level();
	void drop_stale_mask_cache();
	void draw_mesh(const void* coords, int n, engine::scene::E_PRIMITIVE_TYPE type);
	// Draws a line strip of transformed points straight to the driver.
	void draw_lines(const engine::core::vector3df* points, int n, engine::video::SColor color, float width);
	// Appends transformed vertices to the render cache being recorded, if any.
	void record(bitmap_info* bitmap, const engine::core::vector3df* positions,
	            const engine::core::vector2df* tex_coords, engine::video::SColor color, int n,
	            engine::scene::E_PRIMITIVE_TYPE type, float thickness);
	void apply_fill_style(const fill_style& style, int n);
	void set_wrap(engine::video::ITexture* texture, engine::video::E_TEXTURE_CLAMP wrap);
	void grow_scratch(int n);
	void transform_positions(int n);
	bool process_mask_intersection(const engine::core::vector3df* positions, int n);
	void render_mask_intersection();
	void apply_flash_transforms();
	array<engine::core::vector2df>& mask_list(int level);

	player_context* m_context;
	render_cache* m_render_cache;
	engine::video::IVideoDriver* m_driver;
	TransformState m_saved;
	TransformState m_flash;
	BufferedRenderer m_buffered;
	engine::video::IMaterialRenderer* m_flash_renderer;
	int m_flash_material_type;
	bool m_saved_batching;
	float m_frame_width;
	float m_frame_height;
	rect m_view;
	bool m_in_display = false;
	matrix m_matrix;
	cxform m_cxform;
	int m_mask_level;
	float m_mask_depth;
	array<array<engine::core::vector2df>*> m_mask_lists;
	array<engine::core::vector2df> m_mask_scratch;
	array<engine::core::vector2df> m_mask_shape; // the nested level being submitted
	int m_mask_excess = 0;                       // levels open beyond MAX_MASK_LEVELS
	bool m_mask_warned = false;
	bool m_mask_cut_warned = false;
	uint32_t m_frame = 0;
	triangle_set_intersector m_intersector;
	array<mask_cache_entry*> m_mask_cache;
	int m_scratch_capacity;
	array<engine::core::vector3df> m_positions;
	array<engine::core::vector3df> m_line_points; // one line strip, transformed
	array<engine::core::vector2df> m_tex_coords;
	array<engine::video::SColor> m_colors;
	array<uint16_t> m_indices;
	fill_style m_styles[3]; // fill 0, fill 1, line
	engine::video::SMaterial m_material;
};

} // namespace flash
