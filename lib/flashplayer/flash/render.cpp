/*
 * Passes drawing calls on to the one installed render_handler, so that callers can draw without
 * testing whether there is one. With no handler, the drawing and state calls do nothing, the
 * bitmap creators answer a plain bitmap_info and create_video_handler answers null. The pointer is
 * read afresh on each call, so a change of handler counts from the next call on. The mask bound is
 * the exception: it is kept here and is not passed on.
 */
#include "flash/render.h"

#include "base/membuf.h"

namespace flash
{

render_handler* s_render_handler = nullptr;

namespace render
{

namespace
{
rect s_mask_bound;
} // namespace

bitmap_info* create_bitmap_info_empty()
{
	if (!s_render_handler)
		return new bitmap_info;
	// One byte per texel, 2 * 2 = 4 in all. The array lives on the stack, so a handler must be
	// done with it before the call returns.
	unsigned char texels[4] = {255, 0, 0, 0};
	return s_render_handler->create_bitmap_info_alpha(2, 2, texels);
}

bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_alpha(width, height, data) : new bitmap_info;
}

bitmap_info* create_bitmap_info_rgb(image_rgb* image)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_rgb(image) : new bitmap_info;
}

bitmap_info* create_bitmap_info_rgba(image_rgba* image)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_rgba(image) : new bitmap_info;
}

bitmap_info* create_bitmap_info_texture(engine::video::ITexture* texture)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_texture(texture) : new bitmap_info;
}

// The caller gives data away: without a handler it is deleted here, so it must come from new and
// must not be touched after the call.
bitmap_info* create_bitmap_info_native(int width, int height, const membuf* data)
{
	if (s_render_handler)
		return s_render_handler->create_bitmap_info_native(width, height, data);
	// The dummy does not keep the buffer.
	delete data;
	return new bitmap_info;
}

// There is no dummy for video, so callers must be ready for null.
video_handler* create_video_handler() { return s_render_handler ? s_render_handler->create_video_handler() : nullptr; }

void set_cursor(render_handler::cursor_type cursor)
{
	if (s_render_handler)
		s_render_handler->set_cursor(cursor);
}

void set_cxform(const cxform& cx)
{
	if (s_render_handler)
		s_render_handler->set_cxform(cx);
}

void set_matrix(const matrix& m)
{
	if (s_render_handler)
		s_render_handler->set_matrix(m);
}

void set_context(player_context* context)
{
	if (s_render_handler)
		s_render_handler->set_context(context);
}

void disable_mask()
{
	if (s_render_handler)
		s_render_handler->disable_mask();
}

void set_blend_mode(int mode)
{
	if (s_render_handler)
		s_render_handler->set_blend_mode(mode);
}

void draw_line_strip(const float* coords, int vertex_count)
{
	if (s_render_handler)
		s_render_handler->draw_line_strip(coords, vertex_count);
}

void line_style_color(rgba color)
{
	if (s_render_handler)
		s_render_handler->line_style_color(color);
}

void line_style_width(float width)
{
	if (s_render_handler)
		s_render_handler->line_style_width(width);
}

void set_render_cache(render_cache* cache)
{
	if (s_render_handler)
		s_render_handler->set_render_cache(cache);
}

void fill_style_bitmap(int fill_side, bitmap_info* bitmap, const matrix& m, render_handler::bitmap_wrap_mode wrap)
{
	if (s_render_handler)
		s_render_handler->fill_style_bitmap(fill_side, bitmap, m, wrap);
}

void set_mask_bound(const rect& bound) { s_mask_bound = bound; }

const rect& get_mask_bound() { return s_mask_bound; }

} // namespace render
} // namespace flash
