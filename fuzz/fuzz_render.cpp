// Loads arbitrary bytes as a movie, decodes every bitmap it read (reading leaves
// them for their first draw) and draws five frames through the engine's
// render handler over the null video driver: the buffered renderer, masks with
// nested levels clipped, bitmaps made into textures, blend modes, lines and fill
// styles all take the movie's geometry and styles as they come. Every failure
// must be a log line, never a crash, an endless run or unbounded memory.
#include <cstddef>
#include <cstdint>

#include "base/log.h"
#include "flash/as_standard_member.h"
#include "flash/movie_def_impl.h"
#include "flash/player.h"
#include "flash/render.h"
#include "flash/root.h"
#include "flash/tag_loaders.h"
#include "fuzz_swf_file.h"
#include "render/render_handler_engine.h"
#include "video/CNullDriver.h"
#include "video/CNullMaterialRenderer.h"

using namespace flash;

namespace
{

const uint8_t* s_data = nullptr;
int s_size = 0;

fl_file* open(const char*) { return fuzzswf::open(s_data, s_size); }

void ignore(bool, const char*) {}

void ignore_command(character*, const char*, const char*) {}

// The null driver with the built-in renderers, as the GL driver has them.
class Driver : public engine::video::CNullDriver
{
public:
	Driver() : CNullDriver(nullptr, engine::core::dimension2d<int>(800, 480))
	{
		for (unsigned i = 0; i < engine::video::EMT_BUILT_IN_COUNT; ++i)
			addAndDropMaterialRenderer(new engine::video::CNullMaterialRenderer());
	}
};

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
	static render_handler* handler = nullptr;
	if (!handler) {
		register_log_callback(ignore);
		register_fscommand_callback(ignore_command);
		register_file_opener_callback(open);
		set_action_limit(20000);
		handler = create_render_handler_engine(new Driver());
		s_render_handler = handler;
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
		for (int frame = 0; frame < 5 && r; ++frame) {
			r->advance(r->get_frame_time());
			r->display();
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
