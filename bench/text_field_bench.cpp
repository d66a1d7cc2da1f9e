// A text field of 2,000 characters wrapped in a 400-pixel column of 12-pixel text
// (Liberation Sans through the FreeType provider and its 256 x 256 atlas), headless
// on Mesa: laying it out alone, the first draw of a new text (layout, glyphs into the
// atlas, quads drawn and recorded into the render cache) and the cached draw (the
// render cache replayed). Counter "gl_draws": GL draw calls per frame.
#include "base/log.h"
#include "flash/as_standard_member.h"
#include "flash/player.h"
#include "flash/tag_loaders.h"
#include "io/IFileSystem.h"
#include "menufx/player_hooks.h"
#include "render/render_handler_engine.h"
#include "text/edit_text.h"
#include "text/glyph_provider.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "BenchGLDevice.h"

namespace
{

using namespace engine;
using bench::device;

void quiet(bool, const char*) {}

// 2,000 characters of words of 2 to 9 letters; seed picks the letters.
std::string words(int seed)
{
	std::string out;
	// Unsigned arithmetic wraps by definition, so a seed gives the same text in every run.
	unsigned v = unsigned(seed) * 2654435761u + 1u;
	while (out.size() < 2000) {
		v = v * 1103515245u + 12345u;
		// The length comes from bits 16 and up, because the low bits of such a generator repeat
		// after short periods. The remainder 0 to 7 plus 2 gives 2 to 9 letters.
		const int n = 2 + int((v >> 16) % 8);
		// The size is tested here as well as in the outer loop, so the last word is cut short when
		// the text reaches exactly 2,000 characters. A word that ends at 1,999 still gets its
		// space.
		for (int i = 0; i < n && out.size() < 2000; ++i) {
			v = v * 1103515245u + 12345u;
			out += char('a' + (v >> 16) % 26);
		}
		if (out.size() < 2000)
			out += ' ';
	}
	return out;
}

struct TextField
{
	explicit TextField(video::IVideoDriver* driver) : handler(new flash::render_handler_engine(driver))
	{
		// The global is a plain pointer to the handler this object owns, so the destructor sets it
		// back to null before the member is destroyed.
		flash::s_render_handler = handler.get();
		flash::register_log_callback(quiet);
		flash::standard_method_map_init();
		// The font hook answers "Arial.ttf" in the working directory.
		folder = "/tmp/text_field_bench_" + std::to_string(getpid()) + "/";
		std::system(("mkdir -p " + folder +
		             " && ln -sf /usr/share/fonts/truetype/liberation2/"
		             "LiberationSans-Regular.ttf " +
		             folder + "Arial.ttf")
		                .c_str());
		io::IFileSystem* fs = device().device->getFileSystem();
		// The old directory is read before the change, since the destructor has to return there
		// before it removes the folder.
		previous = fs->getWorkingDirectory();
		fs->changeWorkingDirectoryTo(folder.c_str());
		SetPlayerFileSystem(fs);
		context = new flash::player_context;
		context->m_glyph_provider = new flash::glyph_provider(256, 256, true);
		owner = new flash::player(context.get_ptr());
		// Caching must be on for the cached-draw benchmark, whose timed frames replay what an
		// earlier draw recorded.
		owner->set_render_caching(true);
		flash::smart_ptr<flash::edit_text_character_def> def(
		    new flash::edit_text_character_def(owner.get_ptr(), 400, 480));
		// Text heights are in twentieths of a pixel: draw() maps 16000 x 9600 units onto 800 x 480
		// pixels, which is 20 units per pixel, so 240 is 12 pixels.
		def->m_text_height = 240.0f;
		def->m_multiline = true;
		def->m_word_wrap = true;
		field = new flash::edit_text_character(owner.get_ptr(), nullptr, def.get_ptr(), 0);
	}
	~TextField()
	{
		// The references go in the reverse order of their making, field, player, context, while
		// the file system, the method map and the render handler they were set up with are still
		// in place.
		field = nullptr;
		owner = nullptr;
		context = nullptr;
		io::IFileSystem* fs = device().device->getFileSystem();
		fs->changeWorkingDirectoryTo(previous.c_str());
		SetPlayerFileSystem(nullptr);
		std::system(("rm -rf " + folder).c_str());
		flash::clear_standard_method_map();
		flash::clears_tag_loaders();
		flash::register_log_callback(nullptr);
		flash::s_render_handler = nullptr;
	}
	void draw(video::IVideoDriver* driver)
	{
		// The same sequence as a frame on screen: the field is displayed between the handler's
		// begin and end, and those lie inside the driver's scene. The swap counts towards the time
		// of each draw.
		driver->beginScene();
		driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
		handler->begin_display(flash::rgba(), 0, 0, 800, 480, 0.0f, 16000.0f, 0.0f, 9600.0f);
		field->display();
		handler->end_display();
		driver->endScene();
		driver->swapBuffers();
	}

	std::unique_ptr<flash::render_handler_engine> handler;
	std::string folder;
	core::stringc previous;
	flash::smart_ptr<flash::player_context> context;
	flash::smart_ptr<flash::player> owner;
	flash::smart_ptr<flash::edit_text_character> field;
};

void BM_TextFieldLayout(benchmark::State& state)
{
	video::IVideoDriver* driver = device().driver;
	if (!driver) {
		state.SkipWithError("no GL ES driver");
		return;
	}
	TextField t(driver);
	// Two texts take turns, as k++ & 1 gives 0, 1, 0, 1, so each call sets a text that differs
	// from the one the field holds. Both are built before the loop and their making is not timed.
	const flash::fl_string texts[2] = {words(1).c_str(), words(2).c_str()};
	int k = 0;
	for (auto _ : state)
		t.field->set_text(texts[k++ & 1], false);
	state.counters["records"] = double(t.field->get_records().size());
}
BENCHMARK(BM_TextFieldLayout)->Unit(benchmark::kMillisecond);

void BM_TextFieldFirstDraw(benchmark::State& state)
{
	video::IVideoDriver* driver = device().driver;
	if (!driver) {
		state.SkipWithError("no GL ES driver");
		return;
	}
	TextField t(driver);
	const flash::fl_string texts[2] = {words(1).c_str(), words(2).c_str()};
	int k = 0;
	for (auto _ : state) {
		// The changed text means the frame cannot be a replay of the previous one, so layout and
		// recording are part of every iteration.
		t.field->set_text(texts[k++ & 1], false);
		t.draw(driver);
	}
	state.counters["gl_draws"] = double(driver->getDrawCallCount());
}
BENCHMARK(BM_TextFieldFirstDraw)->Unit(benchmark::kMillisecond);

void BM_TextFieldCachedDraw(benchmark::State& state)
{
	video::IVideoDriver* driver = device().driver;
	if (!driver) {
		state.SkipWithError("no GL ES driver");
		return;
	}
	TextField t(driver);
	t.field->set_text(words(1).c_str(), false);
	// These draws are not timed. They do the layout, the glyph work and the recording, which
	// leaves the replay for the loop.
	t.draw(driver);
	t.draw(driver);
	for (auto _ : state)
		t.draw(driver);
	state.counters["gl_draws"] = double(driver->getDrawCallCount());
}
BENCHMARK(BM_TextFieldCachedDraw)->Unit(benchmark::kMillisecond);

} // namespace
