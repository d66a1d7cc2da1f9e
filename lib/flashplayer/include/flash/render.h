#pragma once
// The player's one way to draw: the render handler interface, the renderer's
// bitmap handle, and the forwarding functions of namespace render. The game sets
// s_render_handler when it starts the Flash layer and clears it when it stops;
// while it is null nothing is drawn and bitmap creation answers dummy bitmaps, so
// movies load and play headless. The handler owns nothing of the player's; a
// bitmap_info is reference counted and shared by the definitions that use it.
// The game's handler draws through the engine's video driver
// (render/render_handler_engine.h).
#include "base/smart_ptr.h"
#include "flash/types.h"

namespace engine
{
namespace video
{
class ITexture;
}
} // namespace engine

namespace flash
{

class image_rgb;
class image_rgba;
class membuf;
class player_context;
class render_cache;
class video_handler;

// A picture the renderer can draw. The base holds nothing: size 0 x 0.
class bitmap_info : public ref_counted
{
public:
	enum filter_mode
	{
		NEAREST = 0,
		LINEAR,
		NEAREST_MIPMAP_NEAREST,
		LINEAR_MIPMAP_NEAREST,
		NEAREST_MIPMAP_LINEAR,
		LINEAR_MIPMAP_LINEAR,
	};

	virtual void layout() {}
	virtual void unlayout() {}
	virtual void activate() {}
	virtual void set_writable() {}
	virtual unsigned char* lock() { return nullptr; }
	virtual void unlock() {}
	virtual void set_texture(engine::video::ITexture* texture) {}
	virtual int get_width() const { return 0; }
	virtual int get_height() const { return 0; }
	virtual void set_min_filter(filter_mode mode) {}
	virtual void set_mag_filter(filter_mode mode) {}
};

class render_handler
{
public:
	SWF_ALLOCATION_OPERATORS

	enum bitmap_wrap_mode
	{
		WRAP_REPEAT,
		WRAP_CLAMP,
	};
	enum cursor_type
	{
		SYSTEM_CURSOR,
		ACTIVE_CURSOR,
	};
	enum buffer_mode
	{
		BUFFER_NONE,
		BUFFER_BATCH,
	};

	virtual ~render_handler() {}

	virtual bitmap_info* create_bitmap_info_empty() = 0;
	virtual bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data) = 0;
	virtual bitmap_info* create_bitmap_info_rgb(image_rgb* image) = 0;
	virtual bitmap_info* create_bitmap_info_rgba(image_rgba* image) = 0;
	virtual bitmap_info* create_bitmap_info_texture(engine::video::ITexture* texture) = 0;
	// The bitmap keeps the buffer.
	virtual bitmap_info* create_bitmap_info_native(int width, int height, const membuf* data) = 0;
	virtual bitmap_info* create_bitmap_info_target(int width, int height) = 0;
	virtual video_handler* create_video_handler() { return nullptr; }

	virtual void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width, int viewport_height,
	                           float x0, float x1, float y0, float y1) = 0;
	virtual void end_display() = 0;
	virtual void set_blend_mode(int mode) {}
	virtual void set_target(bitmap_info* target) {}
	virtual void clear_frame_buffer() {}
	virtual void read_frame_buffer(int x, int y, int width, int height, unsigned char* out) {}
	virtual void set_wire_frame(bool on) {}
	virtual void set_buffer_capacity(buffer_mode mode, int capacity) {}
	virtual void set_context(player_context* context) {}
	virtual void set_render_cache(render_cache* cache) {}
	virtual void set_matrix(const matrix& m) = 0;
	virtual void set_cxform(const cxform& cx) = 0;
	virtual void draw_mesh_strip(const void* coords, int vertex_count) = 0;
	virtual void draw_triangle_list(const void* coords, int vertex_count) = 0;
	virtual void draw_line_strip(const void* coords, int vertex_count) = 0;
	virtual void draw(render_cache* cache) {}
	virtual void fill_style_disable(int fill_side) = 0;
	virtual void fill_style_color(int fill_side, const rgba& color) = 0;
	virtual void fill_style_bitmap(int fill_side, bitmap_info* bitmap, const matrix& m, bitmap_wrap_mode wrap) = 0;
	virtual void line_style_disable() = 0;
	virtual void line_style_color(rgba color) = 0;
	virtual void line_style_width(float width) = 0;
	virtual void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv, rgba color) = 0;
	virtual void set_antialiased(bool enable) {}
	virtual void begin_submit_mask() = 0;
	virtual void end_submit_mask() = 0;
	virtual void disable_mask() = 0;
	virtual void flush() {}
	virtual void set_cursor(cursor_type cursor) {}
	virtual bool is_visible(const rect& bound) { return true; }
	// Whether a rectangle in the coordinates of m (null: the matrix of set_matrix)
	// can show in the frame being drawn; true when the handler cannot tell.
	// Pictures not yet decoded are left so while they lie off the screen.
	virtual bool is_on_screen(const rect& bound, const matrix* m) { return true; }
	virtual void open() {}
	virtual void reset() {}
	virtual void begin_display_callback() {}
	virtual void end_display_callback() {}
};

// The game's handler; null draws nothing.
extern render_handler* s_render_handler;

namespace render
{
// Without a handler these answer a new dummy bitmap (size 0 x 0).
bitmap_info* create_bitmap_info_empty();
bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data);
bitmap_info* create_bitmap_info_rgb(image_rgb* image);
bitmap_info* create_bitmap_info_rgba(image_rgba* image);
bitmap_info* create_bitmap_info_texture(engine::video::ITexture* texture);
bitmap_info* create_bitmap_info_native(int width, int height, const membuf* data);
video_handler* create_video_handler();

// Without a handler these do nothing.
void set_cursor(render_handler::cursor_type cursor);
void set_cxform(const cxform& cx);
void set_matrix(const matrix& m);
void set_context(player_context* context);
void disable_mask();
void set_blend_mode(int mode);
void draw_line_strip(const float* coords, int vertex_count);
void line_style_color(rgba color);
void line_style_width(float width);
void set_render_cache(render_cache* cache);
void fill_style_bitmap(int fill_side, bitmap_info* bitmap, const matrix& m, render_handler::bitmap_wrap_mode wrap);

void set_mask_bound(const rect& bound);
const rect& get_mask_bound();
} // namespace render

} // namespace flash
