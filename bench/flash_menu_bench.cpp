// Reading the front end's movie (VYREmenu.swf as the build writes it, 56
// pictures) through the engine's render handler on the null driver: as the game
// reads it, each picture kept as its tag's data until first drawn, beside
// reading it and then decoding every picture, as reading used to. Each
// iteration reads the movie afresh. Then the paths of the menu texts (the
// identifiers of tools/content/VYREMENU_TEXT.txt, most not in the movie) looked
// up in the loaded movie as the front end sets its texts: over a tree unchanged
// between lookups, and with the tree changed before each, which walks it every
// time. Needs the game's content (the game_content target) in the build tree.
#include "base/fl_file.h"
#include "base/log.h"
#include "flash/as_standard_member.h"
#include "flash/movie_def_impl.h"
#include "flash/player.h"
#include "flash/render.h"
#include "flash/tag_loaders.h"
#include "menufx/RenderFX.h"
#include "render/render_handler_engine.h"
#include "video/CNullDriver.h"
#include "video/CNullMaterialRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<char>;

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

struct memory_source
{
	Bytes bytes;
	size_t position;
};

// Files of the content's menus folder, read whole into memory first.
flash::fl_file* open_menu_file(const char* name)
{
	std::ifstream in(std::string(VYRE_CONTENT_DIR) + "/menus/" + name, std::ios::binary);
	if (!in)
		return nullptr;
	memory_source* source = new memory_source{Bytes(std::istreambuf_iterator<char>(in), {}), 0};
	return new flash::fl_file(
	    source,
	    [](void* to, int n, void* d) -> int {
		    memory_source* s = static_cast<memory_source*>(d);
		    const size_t left = s->bytes.size() - s->position;
		    const size_t count = size_t(n) < left ? size_t(n) : left;
		    std::memcpy(to, s->bytes.data() + s->position, count);
		    s->position += count;
		    return int(count);
	    },
	    [](const void*, int, void*) -> int { return 0; },
	    [](int position, void* d) -> int {
		    memory_source* s = static_cast<memory_source*>(d);
		    if (position < 0 || size_t(position) > s->bytes.size())
			    return 4;
		    s->position = size_t(position);
		    return 0;
	    },
	    [](void* d) -> int {
		    memory_source* s = static_cast<memory_source*>(d);
		    s->position = s->bytes.size();
		    return 0;
	    },
	    [](const void* d) -> int { return int(static_cast<const memory_source*>(d)->position); },
	    [](void* d) -> bool {
		    const memory_source* s = static_cast<const memory_source*>(d);
		    return s->position >= s->bytes.size();
	    },
	    [](void* d) -> int {
		    delete static_cast<memory_source*>(d);
		    return 0;
	    });
}

void quiet(bool, const char*) {}

void read_menu(benchmark::State& state, bool decode_all)
{
	Driver* driver = new Driver();
	flash::render_handler* handler = flash::create_render_handler_engine(driver);
	flash::s_render_handler = handler;
	flash::register_log_callback(quiet);
	flash::register_file_opener_callback(open_menu_file);
	int pictures = 0;
	for (auto _ : state) {
		flash::standard_method_map_init();
		{
			flash::smart_ptr<flash::player> p(new flash::player());
			flash::movie_def_impl* def = flash::cast_to<flash::movie_def_impl>(p->create_movie("VYREmenu.swf"));
			if (!def || !def->is_loaded()) {
				state.SkipWithError("VYREmenu.swf did not load (build the game_content target)");
				break;
			}
			if (decode_all)
				def->decode_bitmaps();
			pictures = def->count_bitmaps(true) + def->count_bitmaps(false);
			state.counters["decoded"] = double(def->count_bitmaps(true));
		}
		flash::clear_standard_method_map();
		flash::clears_tag_loaders();
	}
	state.counters["pictures"] = double(pictures);
	flash::register_file_opener_callback(nullptr);
	flash::register_log_callback(nullptr);
	flash::s_render_handler = nullptr;
	delete handler;
	driver->drop();
}

void BM_MenuMovieReadDecodingWhenDrawn(benchmark::State& state) { read_menu(state, false); }

void BM_MenuMovieReadDecodingEveryPicture(benchmark::State& state) { read_menu(state, true); }

// The identifiers of the menu texts, each a dotted path or a name.
std::vector<std::string> text_paths()
{
	std::vector<std::string> paths;
	std::ifstream in(VYRE_MENU_TEXTS);
	for (std::string line; std::getline(in, line);)
		if (line.size() > 2 && line.front() == '[' && line.back() == ']')
			paths.push_back(line.substr(1, line.size() - 2));
	return paths;
}

void find_text_paths(benchmark::State& state, bool changed)
{
	flash::register_log_callback(quiet);
	RenderFX::InitializationParameters parameters;
	RenderFX::Initialize(parameters);
	flash::register_file_opener_callback(open_menu_file);
	const std::vector<std::string> paths = text_paths();
	int found = 0;
	{
		RenderFX menu;
		if (!menu.Load("VYREmenu.swf") || paths.empty())
			state.SkipWithError("VYREmenu.swf or the menu texts did not load (build the game_content target)");
		else
			for (auto _ : state) {
				found = 0;
				for (const std::string& path : paths) {
					if (changed)
						menu.GetFlashRoot()->set_name(menu.GetFlashRoot()->get_name());
					found += menu.Find(path.c_str()) != nullptr;
				}
			}
	}
	state.counters["paths"] = double(paths.size());
	state.counters["found"] = double(found);
	RenderFX::Finalize();
	flash::register_file_opener_callback(nullptr);
	flash::register_log_callback(nullptr);
}

void BM_MenuTextPathsOverAnUnchangedTree(benchmark::State& state) { find_text_paths(state, false); }

void BM_MenuTextPathsEachAfterAChange(benchmark::State& state) { find_text_paths(state, true); }

} // namespace

BENCHMARK(BM_MenuTextPathsOverAnUnchangedTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuTextPathsEachAfterAChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuMovieReadDecodingWhenDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuMovieReadDecodingEveryPicture)->Unit(benchmark::kMillisecond);
