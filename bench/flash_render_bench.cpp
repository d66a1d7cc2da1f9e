// The Flash renderer headless on Mesa's software renderer (800x480): one frame of a
// movie of 200 shapes and 50 bitmap-filled shapes (written by tools/swf_writer at
// build time), first frame (load, tessellation and texture upload included) and
// later frames; and 1000 glyph-like bitmap quads drawn and recorded into a render
// cache against the replay of that cache. Counter "gl_draws": GL draw calls per
// frame, as the driver counts them.
#include "base/fl_file.h"
#include "base/log.h"
#include "flash/as_standard_member.h"
#include "flash/player.h"
#include "flash/root.h"
#include "flash/tag_loaders.h"
#include "render/render_cache.h"
#include "render/render_handler_engine.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "EngineDevice.h"
#include "BenchGLDevice.h"
#include "video/COpenGLESDriver.h"

namespace
{

using namespace engine;

using bench::device;

// The requested name is ignored: whatever load_file asks for, "bench.swf" included, opens the
// movie at FLASH_RENDER_BENCH_MOVIE.
flash::fl_file* open_movie(const char*) { return new flash::fl_file(FLASH_RENDER_BENCH_MOVIE, "rb"); }

void quiet(bool, const char*) {}

// The player set up around one benchmark, with the engine's render handler.
struct Flash
{
	// The global s_render_handler is a raw pointer to an object this struct owns, so players,
	// bitmaps and caches that use it must be gone before the struct is. Two of these alive at once
	// would overwrite each other's globals.
	explicit Flash(video::IVideoDriver* driver) : handler(new flash::render_handler_engine(driver))
	{
		flash::s_render_handler = handler.get();
		flash::register_log_callback(quiet);
		flash::register_file_opener_callback(open_movie);
		flash::standard_method_map_init();
	}
	// The body runs before the member handler is destroyed, so the global pointer is already null
	// when the renderer is freed.
	~Flash()
	{
		flash::clear_standard_method_map();
		flash::clears_tag_loaders();
		flash::register_file_opener_callback(nullptr);
		flash::register_log_callback(nullptr);
		flash::s_render_handler = nullptr;
	}
	std::unique_ptr<flash::render_handler_engine> handler;
};

// The driver must not be null; the benchmarks check it before they get here.
template <class F>
void frame(video::IVideoDriver* driver, F draw)
{
	driver->beginScene();
	driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
	draw();
	driver->endScene();
	driver->swapBuffers();
}

void BM_MovieFirstFrame(benchmark::State& state)
{
	video::IVideoDriver* driver = device().driver;
	if (!driver) {
		state.SkipWithError("no GL ES driver");
		return;
	}
	Flash f(driver);
	for (auto _ : state) {
		// A new player and root in each iteration keep loading inside the timed part, along with
		// the first draw.
		flash::smart_ptr<flash::player> p(new flash::player());
		flash::smart_ptr<flash::root> r = p->load_file("bench.swf");
		if (!r) {
			state.SkipWithError("the movie did not load");
			break;
		}
		frame(driver, [&] { r->display(); });
		// The root is released before its player, and both inside the loop, so their teardown is
		// timed too.
		r = nullptr;
		p = nullptr;
	}
	state.counters["gl_draws"] = double(driver->getDrawCallCount());
}
BENCHMARK(BM_MovieFirstFrame)->Unit(benchmark::kMillisecond);

void BM_MovieFrame(benchmark::State& state)
{
	video::IVideoDriver* driver = device().driver;
	if (!driver) {
		state.SkipWithError("no GL ES driver");
		return;
	}
	Flash f(driver);
	{
		// The inner block ends the root and then the player while f, and with it the render
		// handler, is still alive.
		flash::smart_ptr<flash::player> p(new flash::player());
		flash::smart_ptr<flash::root> r = p->load_file("bench.swf");
		if (!r) {
			state.SkipWithError("the movie did not load");
			return;
		}
		// One untimed draw takes the tessellation and texture upload out of the loop below.
		frame(driver, [&] { r->display(); });
		for (auto _ : state)
			frame(driver, [&] { r->display(); });
		state.counters["gl_draws"] = double(driver->getDrawCallCount());
	}
}
BENCHMARK(BM_MovieFrame)->Unit(benchmark::kMillisecond);

// 1000 quads of 12 x 16 pixels in rows, from one 8-bit atlas bitmap.
const int QUADS = 1000;

void draw_quads(flash::render_handler& h, flash::bitmap_info* atlas)
{
	for (int i = 0; i < QUADS; ++i) {
		// Coordinates are in units of 1/20 pixel: begin_display maps 16000 units onto 800 pixels.
		// Quad 61 is column 1, row 1, so it starts at (260, 360) and spans 240 x 320 units. The
		// last column ends at 15580 and the last row at 6080, both inside the display.
		const float x = float((i % 60) * 260), y = float((i / 60) * 360);
		// The atlas is read as 16 x 16 cells, repeating after 256 quads. Quad 61 takes cell 13 of
		// row 3, so u = 0.8125 and v = 0.1875.
		const float u = float(i % 16) / 16.0f, v = float((i / 16) % 16) / 16.0f;
		h.draw_bitmap(flash::matrix(), atlas, flash::rect(x, x + 240.0f, y, y + 320.0f),
		              flash::rect(u, u + 1.0f / 16.0f, v, v + 1.0f / 16.0f), flash::rgba(20, 20, 20, 255));
	}
}

void quads(benchmark::State& state, bool replay)
{
	video::IVideoDriver* driver = device().driver;
	if (!driver) {
		state.SkipWithError("no GL ES driver");
		return;
	}
	Flash f(driver);
	std::vector<unsigned char> texels(256 * 256);
	for (size_t i = 0; i < texels.size(); ++i)
		texels[i] = uint8_t((i * 7) % 251);
	// Declared after f, the atlas and the cache are destroyed before the handler.
	flash::smart_ptr<flash::bitmap_info> atlas(f.handler->create_bitmap_info_alpha(256, 256, texels.data()));
	flash::render_cache cache;
	auto begin = [&] { f.handler->begin_display(flash::rgba(), 0, 0, 800, 480, 0.0f, 16000.0f, 0.0f, 9600.0f); };
	// This untimed frame fills the cache; without it the replay would have nothing to draw.
	frame(driver, [&] {
		begin();
		f.handler->set_render_cache(&cache);
		draw_quads(*f.handler, atlas.get_ptr());
		f.handler->set_render_cache(nullptr);
		f.handler->end_display();
	});
	for (auto _ : state)
		frame(driver, [&] {
			begin();
			if (replay)
				f.handler->draw(&cache);
			else {
				// The cache is attached only around the quads and detached before end_display, so
				// the handler keeps no pointer to this local between frames.
				f.handler->set_render_cache(&cache);
				draw_quads(*f.handler, atlas.get_ptr());
				f.handler->set_render_cache(nullptr);
			}
			f.handler->end_display();
		});
	state.counters["gl_draws"] = double(driver->getDrawCallCount());
	state.counters["quads"] = double(QUADS);
}

void BM_QuadsFirstDrawRecorded(benchmark::State& state) { quads(state, false); }
BENCHMARK(BM_QuadsFirstDrawRecorded)->Unit(benchmark::kMillisecond);

void BM_QuadsRenderCacheReplay(benchmark::State& state) { quads(state, true); }
BENCHMARK(BM_QuadsRenderCacheReplay)->Unit(benchmark::kMillisecond);

} // namespace
