// Shapes: tesselating a closed outline of 1,000 quadratic curves (a wavy ring,
// filled and stroked) into a mesh set, and drawing it a second time, when the
// mesh set comes from the shape's cache.
#include "flashplayer/render/DiscStrip.h"
#include "flashplayer/support/NullRenderHandler.h"
#include "render/canvas.h"
#include "render/mesh_set.h"
#include "render/render_handler_engine.h"
#include "render/tesselate.h"
#include "video/IVideoDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// 1,000 curves around a ring of radius 2000 twips whose radius waves 40 times.
flash::smart_ptr<flash::canvas> wavy_ring()
{
	flash::smart_ptr<flash::canvas> c(new flash::canvas(nullptr));
	const int edges = 1000;
	auto at = [](double a, double r) {
		return flash::point(float(3000 + r * std::cos(a)), float(3000 + r * std::sin(a)));
	};
	auto radius = [](double a) { return 2000.0 + 300.0 * std::sin(40.0 * a); };
	c->set_line_style(40, flash::rgba(0, 0, 0, 255));
	c->begin_fill(flash::rgba(255, 0, 0, 255));
	const flash::point start = at(0.0, radius(0.0));
	c->move_to(start.m_x, start.m_y);
	for (int i = 0; i < edges; ++i) {
		const double a0 = 2.0 * M_PI * i / edges, a1 = 2.0 * M_PI * (i + 1) / edges;
		const double am = (a0 + a1) * 0.5;
		const flash::point control = at(am, radius(am) * 1.02);
		const flash::point anchor = at(a1, radius(a1));
		c->curve_to(control.m_x, control.m_y, anchor.m_x, anchor.m_y);
	}
	c->end_fill();
	return c;
}

flash::matrix scale(float s)
{
	flash::matrix m;
	m.m_[0][0] = s;
	m.m_[1][1] = s;
	return m;
}

// A mesh set at the tolerance of one pixel at the given scale (as the cache
// builds it).
void BM_TesselateCurvedShape(benchmark::State& state)
{
	flash::smart_ptr<flash::canvas> shape = wavy_ring();
	const float s = float(state.range(0));
	const float error = 0.75f * 20.0f / s;
	for (auto _ : state) {
		flash::mesh_set set(shape.get_ptr(), error);
		benchmark::DoNotOptimize(set.get_layer_count());
	}
	state.SetItemsProcessed(state.iterations() * 1000);
	state.SetLabel("1,000 curved edges");
}
BENCHMARK(BM_TesselateCurvedShape)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The second draw at the same scale finds the set in the cache.
void BM_DrawCachedShape(benchmark::State& state)
{
	flashtest::NullRenderHandler handler;
	flash::s_render_handler = &handler;
	flash::smart_ptr<flash::canvas> shape = wavy_ring();
	const flash::matrix m = scale(1.0f);
	shape->display(m, flash::cxform::identity, 1.0f, shape->get_fill_styles(), shape->get_line_styles());
	for (auto _ : state)
		shape->display(m, flash::cxform::identity, 1.0f, shape->get_fill_styles(), shape->get_line_styles());
	if (shape->get_cached_mesh_count() != 1)
		state.SkipWithError("the cache did not serve the second draw");
	flash::s_render_handler = nullptr;
}
BENCHMARK(BM_DrawCachedShape)->Unit(benchmark::kNanosecond);

} // namespace

namespace
{

// Outlines that cost the sweep most: a star of many spikes and a polygon whose
// every edge crosses nearly every other (the corners of a circle, each joined to
// the one almost opposite).
flash::smart_ptr<flash::canvas> hostile(bool crossing, int edges)
{
	flash::smart_ptr<flash::canvas> c(new flash::canvas(nullptr));
	c->begin_fill(flash::rgba(255, 0, 0, 255));
	for (int i = 0; i <= edges; ++i) {
		const int k = crossing ? int((long long)(i % edges) * ((edges - 1) / 2) % edges) : i % edges;
		const double a = 2.0 * M_PI * k / edges;
		const double r = crossing ? 6000.0 : (i % 2 ? 2000.0 : 6000.0);
		const float x = float(8000 + r * std::cos(a)), y = float(8000 + r * std::sin(a));
		if (i == 0)
			c->move_to(x, y);
		else
			c->line_to(x, y);
	}
	c->end_fill();
	return c;
}

// The first draw of a hostile shape: its tesselation, cut at the shape's budget.
void BM_TesselateHostileShape(benchmark::State& state)
{
	flash::smart_ptr<flash::canvas> shape = hostile(state.range(0) != 0, int(state.range(1)));
	for (auto _ : state) {
		flash::mesh_set set(shape.get_ptr(), 15.0f);
		benchmark::DoNotOptimize(set.get_layer_count());
		state.counters["pieces"] = double(flash::tesselate::get_sweep_piece_count());
	}
	state.SetLabel(state.range(0) ? "self-crossing" : "star");
}
BENCHMARK(BM_TesselateHostileShape)
    ->Args({0, 2500})
    ->Args({0, 5000})
    ->Args({0, 10000})
    ->Args({0, 100000})
    ->Args({1, 2001})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

namespace
{

// Concentric discs as nested masks on the null driver: the first frame
// intersects every level; later frames find the intersections kept.
void BM_NestedMasks(benchmark::State& state)
{
	engine::video::IVideoDriver* driver =
	    engine::video::createNullDriver(nullptr, engine::core::dimension2d<int>(800, 480));
	{
		flash::render_handler_engine handler(driver);
		const int levels = int(state.range(0));
		std::vector<std::vector<float>> discs;
		for (int level = 0; level < levels; ++level) {
			discs.push_back(
			    discStrip(8000.0f + 3.3f * float(level), 4800.0f, 4000.0f - 30.0f * float(level), 60 + 3 * level));
		}
		auto frame = [&]() {
			handler.begin_display(flash::rgba(), 0, 0, 800, 480, 0.0f, 16000.0f, 0.0f, 9600.0f);
			for (const auto& disc : discs) {
				handler.begin_submit_mask();
				handler.draw_mesh_strip(disc.data(), int(disc.size() / 2));
				handler.end_submit_mask();
			}
			for (int level = 0; level < levels; ++level)
				handler.disable_mask();
			handler.end_display();
		};
		const bool cached = state.range(1) != 0;
		if (cached)
			frame();
		for (auto _ : state) {
			if (!cached) {
				state.PauseTiming();
				handler.begin_display(flash::rgba(), 0, 0, 800, 480, 0.0f, 16000.0f, 0.0f, 9600.0f);
				handler.end_display();
				handler.begin_display(flash::rgba(), 0, 0, 800, 480, 0.0f, 16000.0f, 0.0f, 9600.0f);
				handler.end_display(); // two frames without masks empty the cache
				state.ResumeTiming();
			}
			frame();
		}
		state.counters["pieces"] = double(handler.get_mask_clip_work());
		state.SetLabel(cached ? "intersections kept" : "first frame");
	}
	driver->drop();
}
BENCHMARK(BM_NestedMasks)
    ->Args({20, 0})
    ->Args({30, 0})
    ->Args({100, 0})
    ->Args({20, 1})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
