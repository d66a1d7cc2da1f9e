// Shapes: tesselating a closed outline of 1,000 quadratic curves (a wavy ring,
// filled and stroked) into a mesh set, and drawing it a second time, when the
// mesh set comes from the shape's cache.
#include "../tests/flashplayer/support/NullRenderHandler.h"
#include "render/canvas.h"
#include "render/mesh_set.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

// 1,000 curves around a ring of radius 2000 twips whose radius waves 40 times.
flash::smart_ptr<flash::canvas> wavy_ring()
{
	flash::smart_ptr<flash::canvas> c(new flash::canvas(nullptr));
	const int edges = 1000;
	auto at = [](double a, double r) { return flash::point(float(3000 + r * std::cos(a)), float(3000 + r * std::sin(a))); };
	auto radius = [](double a) { return 2000.0 + 300.0 * std::sin(40.0 * a); };
	c->set_line_style(40, flash::rgba(0, 0, 0, 255));
	c->begin_fill(flash::rgba(255, 0, 0, 255));
	const flash::point start = at(0.0, radius(0.0));
	c->move_to(start.m_x, start.m_y);
	for (int i = 0; i < edges; ++i)
	{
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
	for (auto _ : state)
	{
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
