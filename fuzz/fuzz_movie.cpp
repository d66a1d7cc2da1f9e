// Loads arbitrary bytes as a whole movie (plain or compressed), decodes every
// bitmap it read (reading leaves them for their first draw), then plays and
// draws ten frames (through a handler that draws nothing, so shapes are
// tesselated) under a small action budget, with a mouse press and a key in
// between, and tears everything down. Imports and loads name further files that answer
// with the same bytes, so nesting and cycles are reached too. Every failure
// must be a log line, never a crash, an endless run or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/fl_file.h"
#include "base/log.h"
#include "base/membuf.h"
#include "flash/as_standard_member.h"
#include "flash/event_id.h"
#include "flash/movie_def_impl.h"
#include "flash/player.h"
#include "flash/render.h"
#include "flash/root.h"
#include "flash/tag_loaders.h"
#include "fuzz_swf_file.h"

using namespace flash;

namespace
{

const uint8_t* s_data = nullptr;
int s_size = 0;

// Every name opens the input again.
fl_file* open(const char*) { return fuzzswf::open(s_data, s_size); }

void ignore(bool, const char*) {}

class null_render_handler : public render_handler
{
public:
	bitmap_info* create_bitmap_info_empty() override { return new bitmap_info; }
	bitmap_info* create_bitmap_info_alpha(int, int, unsigned char*) override { return new bitmap_info; }
	bitmap_info* create_bitmap_info_rgb(image_rgb*) override { return new bitmap_info; }
	bitmap_info* create_bitmap_info_rgba(image_rgba*) override { return new bitmap_info; }
	bitmap_info* create_bitmap_info_texture(engine::video::ITexture*) override { return new bitmap_info; }
	bitmap_info* create_bitmap_info_native(int, int, const membuf* data) override
	{
		delete data;
		return new bitmap_info;
	}
	bitmap_info* create_bitmap_info_target(int, int) override { return new bitmap_info; }
	void begin_display(rgba, int, int, int, int, float, float, float, float) override {}
	void end_display() override {}
	void set_matrix(const matrix&) override {}
	void set_cxform(const cxform&) override {}
	void draw_mesh_strip(const void*, int) override {}
	void draw_triangle_list(const void*, int) override {}
	void draw_line_strip(const void*, int) override {}
	void fill_style_disable(int) override {}
	void fill_style_color(int, const rgba&) override {}
	void fill_style_bitmap(int, bitmap_info*, const matrix&, bitmap_wrap_mode) override {}
	void line_style_disable() override {}
	void line_style_color(rgba) override {}
	void line_style_width(float) override {}
	void draw_bitmap(const matrix&, bitmap_info*, const rect&, const rect&, rgba) override {}
	void begin_submit_mask() override {}
	void end_submit_mask() override {}
	void disable_mask() override {}
};

void ignore_command(character*, const char*, const char*) {}

// Loading keeps pictures undecoded until drawn: every bitmap of every movie read
// (imports too) is decoded here, so the decoders see each input.
void decode_bitmaps(player* p)
{
	stringi_hash<smart_ptr<movie_definition>>& library = p->get_chardef_library();
	for (stringi_hash<smart_ptr<movie_definition>>::iterator it = library.begin(); !it.is_end(); ++it)
		if (movie_def_impl* def = cast_to<movie_def_impl>(it->second.get_ptr()))
			def->decode_bitmaps();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static bool ready = false;
	if (!ready) {
		register_log_callback(ignore);
		register_fscommand_callback(ignore_command);
		register_file_opener_callback(open);
		set_action_limit(20000);
		static null_render_handler handler;
		s_render_handler = &handler;
		ready = true;
	}
	if (size > (1 << 20))
		return 0;
	s_data = data;
	s_size = int(size);
	standard_method_map_init();
	{
		smart_ptr<player> p(new player());
		smart_ptr<root> r = p->load_file("movie.swf");
		decode_bitmaps(p.get_ptr());
		for (int frame = 0; frame < 10 && r; ++frame) {
			if (frame == 3) {
				r->notify_mouse_state(10, 10, 1);
				if (character* movie = r->get_root_movie())
					if (character* under = movie->get_topmost_mouse_entity(200.0f, 200.0f))
						under->on_event(event_id(event_id::PRESS));
				p->notify_key_event(13, true);
			}
			r->advance(r->get_frame_time());
			r->display();
			// The new root is held before the old one (which keeps it) goes.
			smart_ptr<root> current(p->get_root());
			if (current)
				r = current;
		}
		r = nullptr;
	}
	clear_standard_method_map();
	clears_tag_loaders();
	return 0;
}
