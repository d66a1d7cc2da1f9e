/*
 * Implements the render_handler interface with empty drawing calls and a new default bitmap_info
 * from each create call, so player code can run without a graphics device. Nothing is stored
 * between calls: a matrix, colour or fill style that is set is forgotten at once. A derived class
 * therefore overrides just the calls it wants to observe and keeps any state itself.
 */
#pragma once
// A render handler that draws nothing and answers empty bitmaps: tests derive
// from it and record the calls they look at.
#include "base/membuf.h"
#include "flash/render.h"

namespace flashtest
{

class NullRenderHandler : public flash::render_handler
{
public:
	flash::bitmap_info* create_bitmap_info_empty() override { return new flash::bitmap_info; }
	// Sizes and pixels are ignored, so the result tells nothing about the image that was asked
	// for.
	flash::bitmap_info* create_bitmap_info_alpha(int, int, unsigned char*) override { return new flash::bitmap_info; }
	flash::bitmap_info* create_bitmap_info_rgb(flash::image_rgb*) override { return new flash::bitmap_info; }
	flash::bitmap_info* create_bitmap_info_rgba(flash::image_rgba*) override { return new flash::bitmap_info; }
	flash::bitmap_info* create_bitmap_info_texture(engine::video::ITexture*) override { return new flash::bitmap_info; }
	// The handler owns the buffer it is given.
	flash::bitmap_info* create_bitmap_info_native(int, int, const flash::membuf* data) override
	{
		// Nothing else frees the buffer once it is passed in; an override in a derived class takes
		// over this duty.
		delete data;
		return new flash::bitmap_info;
	}
	flash::bitmap_info* create_bitmap_info_target(int, int) override { return new flash::bitmap_info; }
	void begin_display(flash::rgba, int, int, int, int, float, float, float, float) override {}
	void end_display() override {}
	void set_matrix(const flash::matrix&) override {}
	void set_cxform(const flash::cxform&) override {}
	void draw_mesh_strip(const void*, int) override {}
	void draw_triangle_list(const void*, int) override {}
	void draw_line_strip(const void*, int) override {}
	void fill_style_disable(int) override {}
	void fill_style_color(int, const flash::rgba&) override {}
	void fill_style_bitmap(int, flash::bitmap_info*, const flash::matrix&, bitmap_wrap_mode) override {}
	void line_style_disable() override {}
	void line_style_color(flash::rgba) override {}
	void line_style_width(float) override {}
	void draw_bitmap(const flash::matrix&, flash::bitmap_info*, const flash::rect&, const flash::rect&,
	                 flash::rgba) override
	{
	}
	void begin_submit_mask() override {}
	void end_submit_mask() override {}
	void disable_mask() override {}
};

} // namespace flashtest
