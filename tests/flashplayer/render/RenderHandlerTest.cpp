// The render handler over a recording null driver: display bracket, transforms,
// fill and line styles, bitmap quads, masks, blend modes and the render cache.
#include "DiscStrip.h"
#include "RecordingDriver.h"
#include "base/membuf.h"
#include "flash/image.h"
#include "render/bitmap_info_ogl.h"
#include "render/material_renderer_flash.h"
#include "render/render_cache.h"
#include "render/render_handler_engine.h"
#include "base/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using engine::core::CMatrix4;
using engine::core::vector2df;
using engine::video::SColor;
using flash::render_handler_engine;
using flashtest::RecordingDriver;

// Runs the real handler over the recording driver. Filled shapes are gathered in a batch and reach
// the driver's Draws only at a flush, a state change or end_display, so tests flush or end the
// display before they look.
class RenderHandlerTest : public ::testing::Test
{
protected:
	RenderHandlerTest() : driver(new RecordingDriver), handler(new render_handler_engine(driver)) {}
	~RenderHandlerTest() override
	{
		// The handler goes first because it works on the driver. Left to its member destructor it
		// would outlive the drop on the next line.
		handler.reset();
		driver->drop();
	}

	// The default stage of 16000 x 9600 twips on 800 x 480 pixels makes one pixel exactly 20
	// twips, which the worked numbers in these tests rely on.
	void begin(float width = 16000.0f, float height = 9600.0f)
	{
		handler->begin_display(flash::rgba(), 0, 0, 800, 480, 0.0f, width, 0.0f, height);
	}
	// A rectangle as a 4-vertex strip, in twips.
	void rect_strip(float x0, float y0, float x1, float y1)
	{
		// The corners go in zigzag order, top left, top right, bottom left, bottom right, so that
		// the strip's two triangles share a diagonal and fill the rectangle.
		const float xy[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
		handler->draw_mesh_strip(xy, 4);
	}
	// Sums half the absolute cross product of each triangle, so winding does not matter. Triangles
	// that overlap count twice, which would show up as too large an area.
	static float area(const flash::array<vector2df>& triangles)
	{
		float sum = 0.0f;
		for (int i = 0; i + 2 < triangles.size(); i += 3) {
			const vector2df& a = triangles[i];
			const vector2df& b = triangles[i + 1];
			const vector2df& c = triangles[i + 2];
			sum += std::fabs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) / 2.0f;
		}
		return sum;
	}

	// Declared before the handler so that it is initialised first; the constructor passes it on to
	// the handler.
	RecordingDriver* driver;
	std::unique_ptr<render_handler_engine> handler;
};

TEST_F(RenderHandlerTest, DisplayBracketSavesAndRestoresTheGamesTransformsAndBatching)
{
	CMatrix4<float> game;
	game.setTranslation(engine::core::vector3df(1.0f, 2.0f, 3.0f));
	driver->setTransform(engine::video::ETS_VIEW, game);
	driver->setOption(engine::video::EVDO_BATCHING, true);
	begin();
	EXPECT_FALSE(driver->getOption(engine::video::EVDO_BATCHING));
	// Masks work through the depth buffer, so the display clears depth once at its start and
	// leaves the game's colours alone.
	EXPECT_EQ(driver->Clears, std::vector<int>{engine::video::ECBF_DEPTH});
	const CMatrix4<float>& view = driver->getTransform(engine::video::ETS_VIEW);
	// The view maps x from 0..16000 to -1..1: scale 2 / 16000, then shift by -1. The projection's
	// -1 turns y over, because movie coordinates grow downward.
	EXPECT_FLOAT_EQ(view[0], 2.0f / 16000.0f);
	EXPECT_FLOAT_EQ(view[12], -1.0f);
	EXPECT_FLOAT_EQ(driver->getTransform(engine::video::ETS_PROJECTION)[5], -1.0f);
	handler->end_display();
	// Compared exactly, as the game's matrix has to come back as saved and not as a recomputed
	// one.
	EXPECT_TRUE(driver->getTransform(engine::video::ETS_VIEW) == game);
	EXPECT_TRUE(driver->getOption(engine::video::EVDO_BATCHING));
}

TEST_F(RenderHandlerTest, AZeroSizeFrameGivesFiniteTransforms)
{
	// A plain 2 / width would be infinite here and would spoil every vertex passed through the
	// matrix.
	begin(0.0f, 0.0f);
	const CMatrix4<float>& view = driver->getTransform(engine::video::ETS_VIEW);
	for (int i = 0; i < 16; ++i)
		EXPECT_TRUE(std::isfinite(view[i])) << i;
	handler->end_display();
}

// A rectangle is on the screen when, under the matrix, it meets the stage
// rectangle begin_display was given; outside a display nothing can tell.
TEST_F(RenderHandlerTest, OnTheScreenIsTheStageRectangleUnderTheMatrix)
{
	flash::matrix moved;
	// Left by 3000 and down by 500: x 17000..18000 becomes 14000..15000, on the stage, while y
	// 9200..9300 becomes 9700..9800, below its edge at 9600.
	moved.concatenate_translation(-3000.0f, 500.0f);
	const struct Case
	{
		const char* what;
		flash::rect bound;
		const flash::matrix* m;
		bool expected;
	} cases[] = {
	    {"inside", flash::rect(100.0f, 200.0f, 100.0f, 200.0f), nullptr, true},
	    {"across the left edge", flash::rect(-500.0f, 10.0f, 100.0f, 200.0f), nullptr, true},
	    {"left of the stage", flash::rect(-500.0f, -10.0f, 100.0f, 200.0f), nullptr, false},
	    {"right of the stage", flash::rect(16010.0f, 17000.0f, 100.0f, 200.0f), nullptr, false},
	    {"below the stage", flash::rect(100.0f, 200.0f, 9610.0f, 9700.0f), nullptr, false},
	    {"right, moved onto it by the matrix", flash::rect(17000.0f, 18000.0f, 0.0f, 100.0f), &moved, true},
	    {"inside, moved off it by the matrix", flash::rect(100.0f, 200.0f, 9200.0f, 9300.0f), &moved, false},
	};
	begin();
	// The matrix of set_matrix stands for a null one.
	handler->set_matrix(flash::matrix::identity);
	for (const Case& c : cases)
		EXPECT_EQ(handler->is_on_screen(c.bound, c.m), c.expected) << c.what;
	handler->set_matrix(moved);
	// The same rectangle was off the stage under the identity, so a null matrix must mean the one
	// set last.
	EXPECT_TRUE(handler->is_on_screen(flash::rect(17000.0f, 18000.0f, 0.0f, 100.0f), nullptr));
	handler->end_display();
	// This rectangle was refused during the display. Without a stage to compare with, the answer
	// is yes, so that nothing is left out by mistake.
	EXPECT_TRUE(handler->is_on_screen(flash::rect(-500.0f, -10.0f, 100.0f, 200.0f), nullptr));
	// A stage that starts left of the movie's origin (the screen wider than it).
	handler->begin_display(flash::rgba(), 0, 0, 800, 480, -1000.0f, 15000.0f, 0.0f, 9600.0f);
	handler->set_matrix(flash::matrix::identity);
	// The stage now begins at x -1000, so -500..-10 is on it; a test against 0 would drop what
	// shows in the side margin.
	EXPECT_TRUE(handler->is_on_screen(flash::rect(-500.0f, -10.0f, 100.0f, 200.0f), nullptr));
	handler->end_display();
}

TEST_F(RenderHandlerTest, TheOrthoOrientationRotatesTheMovieAfterTheFlip)
{
	driver->setOrthoOrientation(engine::video::E_ORTHO_ORIENTATION(1));
	begin();
	const CMatrix4<float>& p = driver->getTransform(engine::video::ETS_PROJECTION);
	// The x axis of normalised coordinates turns to -y, then y is flipped.
	engine::core::vector3df x(1.0f, 0.0f, 0.0f);
	p.transformVect(x);
	EXPECT_NEAR(x.X, 0.0f, 1e-6f);
	// Only the size of y is checked, so the test fixes the quarter turn but not its direction.
	EXPECT_NEAR(std::fabs(x.Y), 1.0f, 1e-6f);
	handler->end_display();
}

TEST_F(RenderHandlerTest, LineWidthsInPixelsFollowTheTransformsScale)
{
	struct Case
	{
		float width;
		float scale;
		float pixels;
	};
	// Pixels are width * scale / 20 and at least 1: 100 * 2 / 20 = 10, while 5 / 20 = 0.25 and a
	// hairline of 0 are both raised to 1.
	for (const Case& c :
	     {Case{20.0f, 1.0f, 1.0f}, Case{100.0f, 2.0f, 10.0f}, Case{5.0f, 1.0f, 1.0f}, Case{0.0f, 3.0f, 1.0f}})
	{
		begin();
		flash::matrix m;
		m.m_[0][0] = c.scale;
		m.m_[1][1] = c.scale;
		handler->set_matrix(m);
		handler->line_style_color(flash::rgba(255, 0, 0, 255));
		handler->line_style_width(c.width);
		const float xy[4] = {0.0f, 0.0f, 100.0f, 100.0f};
		handler->draw_line_strip(xy, 2);
		// Lines are not batched like fills: the draw is there before any flush. Two points give
		// one segment.
		ASSERT_FALSE(driver->Draws.empty());
		EXPECT_FLOAT_EQ(driver->Draws.back().material.Thickness, c.pixels) << c.width << " x " << c.scale;
		EXPECT_EQ(driver->Draws.back().type, engine::scene::EPT_LINE_STRIP);
		EXPECT_EQ(driver->Draws.back().primitives, 1u);
		handler->end_display();
	}
}

TEST_F(RenderHandlerTest, ALineOfFewerThanTwoPointsDrawsNothing)
{
	begin();
	const float xy[2] = {0.0f, 0.0f};
	// A strip has one segment fewer than points, so these counts would ask the driver for 0 or -1
	// primitives.
	handler->draw_line_strip(xy, 1);
	handler->draw_line_strip(xy, 0);
	handler->end_display();
	EXPECT_TRUE(driver->Draws.empty());
}

TEST_F(RenderHandlerTest, FillColoursPassThroughTheColourTransform)
{
	begin();
	flash::cxform cx;
	// Each row is a channel, with its multiplier first and its addend second. The fill 200, 10, 20
	// becomes 200 * 0.5 = 100, 10 and 20 + 100 = 120.
	cx.m_[0][0] = 0.5f;   // red halved
	cx.m_[2][1] = 100.0f; // blue raised
	handler->set_cxform(cx);
	handler->fill_style_color(0, flash::rgba(200, 10, 20, 255));
	rect_strip(0, 0, 100, 100);
	handler->end_display();
	ASSERT_EQ(driver->Draws.size(), 1u);
	EXPECT_EQ(driver->Draws[0].colors[0], SColor(255, 100, 10, 120));
	EXPECT_EQ(driver->Draws[0].material.MaterialType, unsigned(engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA));
	// Positions carry the current transform.
	flash::matrix m;
	m.m_[0][2] = 40.0f;
	begin();
	handler->set_matrix(m);
	rect_strip(0, 0, 100, 100);
	handler->end_display();
	// The x translation of 40 is already in the vertices handed over. Shapes under different
	// matrices can therefore share a batch.
	EXPECT_EQ(driver->Draws.back().positions[0].X, 40.0f);
}

TEST_F(RenderHandlerTest, BitmapQuadsSnapToWholePixelsAndSkipZeroAlpha)
{
	flash::render_cache cache;
	begin();
	// While a cache is set, quads are recorded in it as well as drawn, which lets one pass check
	// both the stored corners and the driver call.
	handler->set_render_cache(&cache);
	const flash::rect uv(0.0f, 1.0f, 0.0f, 1.0f);
	handler->draw_bitmap(flash::matrix(), nullptr, flash::rect(10.4f, 50.0f, 29.6f, 50.0f), uv,
	                     flash::rgba(255, 255, 255, 0));
	EXPECT_EQ(cache.m_entries.size(), 0) << "alpha 0 records nothing";
	handler->draw_bitmap(flash::matrix(), nullptr, flash::rect(10.4f, 50.0f, 29.6f, 50.0f), uv,
	                     flash::rgba(255, 255, 255, 255));
	handler->draw_bitmap(flash::matrix(), nullptr, flash::rect(-15.0f, -1.0f, -29.0f, -31.0f), uv,
	                     flash::rgba(255, 255, 255, 255));
	handler->set_render_cache(nullptr);
	handler->end_display();
	ASSERT_EQ(cache.m_entries.size(), 2);
	// Three floats per corner, so indices 9 and 10 are x and y of the fourth corner: 50 + 10 = 60,
	// and 60 / 20 = 3 whole pixels = 60 twips.
	const float* p = &cache.m_positions[0];
	EXPECT_EQ(p[0], 20.0f); // (10 + 10) / 20 = 1
	EXPECT_EQ(p[1], 20.0f); // (29 + 10) / 20 = 1
	EXPECT_EQ(p[9], 60.0f);
	EXPECT_EQ(p[10], 60.0f);
	// Negative coordinates go to the nearest pixel too, not toward zero.
	const float* q = &cache.m_positions[12];
	// -15 is nearest to -20; adding 10 and cutting toward zero would give 0. Likewise -29 goes to
	// -20, -1 to 0 and -31 to -40.
	EXPECT_EQ(q[0], -20.0f);
	EXPECT_EQ(q[1], -20.0f);
	EXPECT_EQ(q[9], 0.0f);
	EXPECT_EQ(q[10], -40.0f);
	ASSERT_EQ(driver->Draws.size(), 1u) << "both quads in one call";
	// The first quad takes 5 indices and a further one 6: besides its four corners each has
	// joining corners without area, which let separate strips go out in one call.
	EXPECT_EQ(driver->Draws[0].vertices, 11u);
}

TEST_F(RenderHandlerTest, ARenderCacheReplayTakesTheMaskDepthOnlyUnderAMask)
{
	flash::render_cache cache;
	begin();
	handler->set_render_cache(&cache);
	handler->draw_bitmap(flash::matrix(), nullptr, flash::rect(0, 100, 0, 100), flash::rect(0, 1, 0, 1),
	                     flash::rgba(10, 20, 30, 255));
	handler->set_render_cache(nullptr);
	// The quad was drawn once while it was recorded and is now replayed, so the batch holds it
	// twice.
	handler->draw(&cache);
	handler->flush();
	ASSERT_EQ(driver->Draws.size(), 1u);
	EXPECT_EQ(driver->Draws[0].vertices, 4u + 1u + 1u + 4u + 1u);
	EXPECT_EQ(driver->Draws[0].colors.back(), SColor(255, 10, 20, 30));
	EXPECT_EQ(cache.m_positions[2], 0.0f);

	handler->begin_submit_mask();
	rect_strip(0, 0, 100, 100);
	handler->end_submit_mask();
	handler->draw(&cache);
	handler->flush();
	// The replay writes the current mask depth into the cached corners themselves. A cache
	// recorded without a mask can thus be used under one, where content at depth 0 would fail the
	// equal test.
	EXPECT_FLOAT_EQ(cache.m_positions[2], 0.001f);
	EXPECT_FLOAT_EQ(driver->Draws.back().positions[0].Z, 0.001f);
	handler->disable_mask();
	handler->end_display();
}

TEST_F(RenderHandlerTest, ASingleMaskWritesDepthThenDrawsWhereItWrote)
{
	begin();
	handler->begin_submit_mask();
	// Colour writes are off while the mask shape is drawn: it should leave its depth behind and
	// nothing visible.
	EXPECT_EQ(driver->ColorMasks.back(), false);
	rect_strip(0, 0, 100, 100);
	handler->end_submit_mask();
	ASSERT_EQ(driver->Draws.size(), 1u);
	// This reference is used up before the next draw, as another entry in Draws may move the
	// vector's storage.
	const auto& mask = driver->Draws[0];
	EXPECT_EQ(mask.material.MaterialType, unsigned(engine::video::EMT_SOLID));
	EXPECT_TRUE(mask.material.getFlag(engine::video::EMF_ZWRITE_ENABLE));
	EXPECT_EQ(mask.material.getZBufferFunc(), unsigned(engine::video::ECFN_LESSEQUAL));
	EXPECT_FLOAT_EQ(mask.positions[0].Z, 0.001f);
	EXPECT_EQ(driver->ColorMasks.back(), true);

	handler->fill_style_color(0, flash::rgba(255, 0, 0, 255));
	rect_strip(0, 0, 200, 200);
	handler->flush();
	const auto& content = driver->Draws.back();
	// Content is drawn at the mask's own depth with an equal test and no depth writes. Of this
	// 200-twip square only the 100-twip part the mask wrote passes, and the mask stays intact for
	// further content.
	EXPECT_EQ(content.material.getZBufferFunc(), unsigned(engine::video::ECFN_EQUAL));
	EXPECT_FALSE(content.material.getFlag(engine::video::EMF_ZWRITE_ENABLE));
	EXPECT_FLOAT_EQ(content.positions[0].Z, 0.001f);

	handler->disable_mask();
	EXPECT_EQ(handler->get_mask_level(), 0);
	rect_strip(0, 0, 200, 200);
	handler->flush();
	// With no mask left the depth buffer is switched off altogether, so later content is not
	// compared with depths that old masks left.
	EXPECT_FALSE(driver->Draws.back().material.getFlag(engine::video::EMF_ZBUFFER));
	handler->end_display();
}

TEST_F(RenderHandlerTest, NestedMasksKeepOnlyTheOverlapAndTheOuterMaskComesBack)
{
	begin();
	handler->begin_submit_mask();
	rect_strip(0, 0, 100, 100);
	handler->end_submit_mask();
	handler->begin_submit_mask();
	rect_strip(50, 0, 150, 100); // overlaps the outer mask by half
	// Counted after the shape was submitted but before the mask is ended, because a nested shape
	// is held back until it has been cut against the outer mask.
	const size_t before = driver->Draws.size();
	handler->end_submit_mask();
	// The outer mask covers x 0..100 and the inner 50..150, so 50 x 100 remains.
	EXPECT_NEAR(area(*handler->get_mask_triangles(2)), 50.0f * 100.0f, 0.01f);
	ASSERT_EQ(driver->Draws.size(), before + 1) << "the intersection is drawn, not the shape";
	for (const auto& p : driver->Draws.back().positions) {
		EXPECT_GE(p.X, 50.0f);
		EXPECT_LE(p.X, 100.0f);
		EXPECT_FLOAT_EQ(p.Z, 0.002f);
	}
	handler->disable_mask();
	EXPECT_EQ(handler->get_mask_level(), 1);
	// The outer mask is written again at the current depth value.
	EXPECT_NEAR(area(*handler->get_mask_triangles(1)), 100.0f * 100.0f, 0.01f);
	// The inner mask had put 0.002 into the overlap. Testing for 0.001 again would lose that part,
	// so the whole outer mask is written at the value now in use.
	EXPECT_FLOAT_EQ(driver->Draws.back().positions[0].Z, 0.002f);
	handler->disable_mask();
	handler->disable_mask(); // one too many ends nothing
	EXPECT_EQ(handler->get_mask_level(), 0);
	handler->end_display();
}

TEST_F(RenderHandlerTest, MaskDepthRisesThroughTheFrameAndStartsAgainWithTheNext)
{
	begin();
	for (int i = 0; i < 3; ++i) {
		handler->begin_submit_mask();
		handler->end_submit_mask();
		handler->disable_mask();
	}
	// Each mask takes a new step of 0.001 even after the one before was disabled, so content of a
	// later mask can never match the depth left by an earlier one.
	EXPECT_FLOAT_EQ(handler->get_mask_depth(), 0.003f);
	handler->end_display();
	begin();
	// The count may restart because begin_display clears the depth buffer.
	EXPECT_EQ(handler->get_mask_depth(), 0.0f);
	handler->end_display();
}

TEST_F(RenderHandlerTest, ComplexNestedMasksAreClippedCompletelyInWholeTriangles)
{
	begin();
	handler->begin_submit_mask();
	rect_strip(0, 0, 1000, 1000);
	handler->end_submit_mask();
	handler->begin_submit_mask();
	// A comb of 300 teeth, 2 twips wide and 800 high, crossing the outer mask's
	// bottom edge: 300 separate pieces.
	for (int i = 0; i < 300; ++i)
		rect_strip(float(3 * i), 600.0f, float(3 * i + 2), 1400.0f);
	const size_t before = driver->Draws.size();
	handler->end_submit_mask();
	const auto* level2 = handler->get_mask_triangles(2);
	EXPECT_GE(level2->size(), 300 * 3);
	EXPECT_NEAR(area(*level2), 300.0f * 2.0f * 400.0f, 30.0f);
	unsigned drawn = 0;
	// A result this large may take several driver calls. Each must hold whole triangles, and
	// together they must draw every corner once.
	for (size_t i = before; i < driver->Draws.size(); ++i) {
		EXPECT_EQ(driver->Draws[i].vertices % 3, 0u) << "a triangle split between calls";
		drawn += driver->Draws[i].vertices;
	}
	EXPECT_EQ(drawn, unsigned(level2->size()));
	handler->disable_mask();
	handler->disable_mask();
	handler->end_display();
}

// Triangle sets and the area both cover: overlapping triangles of one set count
// once, either winding, strip joins of no area add nothing.
TEST(MaskIntersection, CoversWhatBothSetsCover)
{
	using V = vector2df;
	// Two triangles on one diagonal. Exchanging the last two corners of each turns the winding
	// round without changing the area.
	auto square = [](float x0, float y0, float x1, float y1, bool clockwise) {
		std::vector<V> t = {V(x0, y0), V(x1, y0), V(x1, y1), V(x0, y0), V(x1, y1), V(x0, y1)};
		if (clockwise) {
			std::swap(t[1], t[2]);
			std::swap(t[4], t[5]);
		}
		return t;
	};
	auto join = [](std::vector<V> a, const std::vector<V>& b) {
		a.insert(a.end(), b.begin(), b.end());
		return a;
	};
	struct Case
	{
		const char* name;
		std::vector<V> a, b;
		float area;
	};
	// Two triangles with a repeated corner, like those that joining strips leaves behind; they
	// cover nothing and must add nothing.
	const std::vector<V> degenerate = {V(0, 0), V(0, 0), V(50, 50), V(50, 50), V(50, 50), V(90, 10)};
	// In the second case the first set spans 0..100 with 40..60 covered twice. Against a height of
	// 50 it gives 5000, and counting the double part twice would give 6000. In the crossing case
	// the width both share at height y is the smaller of y and 100 - y, which sums to 2500.
	const Case cases[] = {
	    {"half overlap", square(0, 0, 100, 100, false), square(50, 0, 150, 100, true), 5000.0f},
	    {"overlapping squares in one set count once", join(square(0, 0, 60, 100, false), square(40, 0, 100, 100, true)),
	     square(0, 0, 100, 50, false), 5000.0f},
	    {"crossing triangles", {V(0, 0), V(100, 0), V(50, 100)}, {V(0, 100), V(100, 100), V(50, 0)}, 2500.0f},
	    {"no overlap", square(0, 0, 10, 10, false), square(20, 0, 30, 10, false), 0.0f},
	    {"joins of no area", join(square(0, 0, 100, 100, false), degenerate), square(0, 0, 100, 100, true), 10000.0f},
	    {"one set empty", square(0, 0, 10, 10, false), {}, 0.0f},
	};
	for (const Case& c : cases) {
		flash::array<V> a, b, out;
		for (const V& v : c.a)
			a.push_back(v);
		for (const V& v : c.b)
			b.push_back(v);
		flash::triangle_set_intersector intersector;
		// An empty overlap is still a success: the call answers true and the output stays empty.
		EXPECT_TRUE(intersector.intersect(a, b, &out)) << c.name;
		float sum = 0.0f;
		for (int i = 0; i + 2 < out.size(); i += 3)
			sum += std::fabs((out[i + 1].X - out[i].X) * (out[i + 2].Y - out[i].Y) -
			                 (out[i + 1].Y - out[i].Y) * (out[i + 2].X - out[i].X)) /
			       2.0f;
		// The area is a plain sum over the output, so it also proves that the pieces do not
		// overlap each other.
		EXPECT_NEAR(sum, c.area, 0.5f) << c.name;
	}
}

TEST_F(RenderHandlerTest, NestedMaskIntersectionsAreKeptWhileTheMasksStay)
{
	const int levels = 20;
	// Draws one whole frame of nested discs, each smaller than the one around it. Only the
	// innermost can be moved, so only the last intersection changes between frames.
	auto frame = [&](float inner_x) {
		begin();
		for (int level = 0; level < levels; ++level) {
			handler->begin_submit_mask();
			const bool inner = level == levels - 1;
			const auto xy = discStrip(inner ? inner_x : 4000.0f, 4000.0f, 3000.0f - 100.0f * level, 40 + level);
			handler->draw_mesh_strip(xy.data(), int(xy.size() / 2));
			handler->end_submit_mask();
		}
		// The result is copied while the masks are still active, since later frames work with the
		// handler's triangle lists again.
		std::vector<vector2df> innermost(handler->get_mask_triangles(levels)->size());
		for (size_t i = 0; i < innermost.size(); ++i)
			innermost[i] = (*handler->get_mask_triangles(levels))[int(i)];
		for (int level = 0; level < levels; ++level)
			handler->disable_mask();
		handler->end_display();
		return innermost;
	};
	const auto first = frame(4000.0f);
	// The work counter runs on across frames, so the cost of a frame is the difference between two
	// readings.
	const long long work = handler->get_mask_clip_work();
	EXPECT_GT(work, 0);
	const auto second = frame(4000.0f);
	EXPECT_EQ(handler->get_mask_clip_work(), work) << "the same masks are intersected again";
	EXPECT_TRUE(second == first);
	// Moving the innermost mask intersects the innermost level only.
	frame(4100.0f);
	const long long moved = handler->get_mask_clip_work() - work;
	EXPECT_GT(moved, 0);
	// One level of twenty was recomputed, so well under a fifth of the first frame's work is
	// expected.
	EXPECT_LT(moved, work / 5);
	// What no frame uses any more goes.
	frame(4200.0f);
	frame(4200.0f);
	// After two frames at 4200 the results for 4000 and 4100 are gone. Twenty levels leave
	// nineteen entries, because the outermost mask has nothing to be cut against.
	EXPECT_EQ(handler->get_mask_cache_size(), levels - 1);
}

// The log callback captures nothing, so it has to collect into a global. The test empties it
// first, as it would otherwise keep messages from a repeated run.
std::vector<std::string> s_handlerWarnings;

TEST_F(RenderHandlerTest, MasksNestedPastTheCapClipNothingMoreWithOneWarning)
{
	s_handlerWarnings.clear();
	flash::register_log_callback([](bool error, const char* message) {
		if (error)
			s_handlerWarnings.push_back(message);
	});
	const int levels = 100;
	const int cap = render_handler_engine::MAX_MASK_LEVELS;
	begin();
	for (int level = 0; level < levels; ++level) {
		handler->begin_submit_mask();
		const auto xy = discStrip(4000.0f, 4000.0f, 3000.0f - 20.0f * level, 30);
		handler->draw_mesh_strip(xy.data(), int(xy.size() / 2));
		handler->end_submit_mask();
	}
	// The level counts on to 100 so that every disable_mask finds its partner, but the depth stops
	// at the cap because deeper masks are neither cut nor written.
	EXPECT_EQ(handler->get_mask_level(), levels);
	EXPECT_FLOAT_EQ(handler->get_mask_depth(), 0.001f * float(cap));
	// What the deepest mask masks is drawn within the deepest level that clips.
	const size_t before = driver->Draws.size();
	rect_strip(0, 0, 8000, 8000);
	handler->flush();
	ASSERT_EQ(driver->Draws.size(), before + 1);
	// Content under the masks past the cap is still clipped, by the deepest level that was
	// written; it is not drawn freely.
	EXPECT_EQ(driver->Draws.back().material.getZBufferFunc(), unsigned(engine::video::ECFN_EQUAL));
	EXPECT_FLOAT_EQ(driver->Draws.back().positions[0].Z, 0.001f * float(cap));
	// Ending the masks that never clipped must leave the level at the cap untouched, which its
	// area then shows.
	for (int level = levels; level > cap; --level)
		handler->disable_mask();
	EXPECT_EQ(handler->get_mask_level(), cap);
	// The discs share a centre and shrink by 20 per level, so the intersection is simply the
	// smallest disc. The two percent allow for a disc of few corners covering a little less than a
	// circle.
	EXPECT_NEAR(area(*handler->get_mask_triangles(cap)), float(M_PI) * std::pow(3000.0f - 20.0f * (cap - 1), 2.0f),
	            0.02f * float(M_PI) * std::pow(3000.0f - 20.0f * (cap - 1), 2.0f));
	for (int level = cap; level > 0; --level)
		handler->disable_mask();
	EXPECT_EQ(handler->get_mask_level(), 0);
	handler->end_display();
	// Taken out before the next test, whose messages would otherwise land in this list.
	flash::register_log_callback(nullptr);
	EXPECT_EQ(s_handlerWarnings.size(), 1u);
	// The work: the levels that clip, each cut in about as many bands as the
	// discs have corners, not one piece per pair of triangles.
	EXPECT_LT(handler->get_mask_clip_work(), 100000);
}

TEST_F(RenderHandlerTest, BlendModesSwitchTheFlashMaterialButNotWhileAMaskIsSubmitted)
{
	begin();
	handler->set_blend_mode(3);
	rect_strip(0, 0, 10, 10);
	EXPECT_EQ(handler->get_material().MaterialType, unsigned(handler->get_flash_material_type()));
	// The blend mode travels to the Flash material as its first type parameter.
	EXPECT_EQ(handler->get_material().TypeParams[0], 3.0f);
	handler->set_blend_mode(4);
	EXPECT_EQ(handler->get_material().TypeParams[0], 4.0f);
	rect_strip(0, 0, 10, 10);
	// The second rectangle is still in the batch. Had the first been kept there too, it would have
	// been drawn with mode 4 instead of 3.
	EXPECT_EQ(driver->Draws.size(), 1u) << "the changed parameter flushes";
	handler->set_blend_mode(0);
	EXPECT_EQ(handler->get_material().MaterialType, unsigned(engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA));
	handler->begin_submit_mask();
	handler->set_blend_mode(3);
	// A mask only writes depth and needs the solid material, so a clip's blend mode must not
	// replace it between begin and end.
	EXPECT_EQ(handler->get_material().MaterialType, unsigned(engine::video::EMT_SOLID));
	handler->end_submit_mask();
	handler->disable_mask();
	handler->end_display();
}

TEST_F(RenderHandlerTest, TheBlendRendererIsRegisteredOnceAndFoundAgainByName)
{
	const int type = handler->get_flash_material_type();
	EXPECT_GE(type, int(engine::video::EMT_BUILT_IN_COUNT));
	EXPECT_STREQ(driver->getMaterialRendererName(unsigned(type)), "MaterialRenderer_Flash");
	const unsigned count = driver->getMaterialRendererCount();
	// The new handler is constructed before reset destroys the old one, so it meets a driver that
	// already has the renderer and must take over its number.
	handler.reset(new render_handler_engine(driver));
	EXPECT_EQ(handler->get_flash_material_type(), type);
	EXPECT_EQ(driver->getMaterialRendererCount(), count);
}

TEST_F(RenderHandlerTest, BitmapsReachTheEngineAsArgbWordsAndThePlaceholderIsAlpha)
{
	flash::image_rgb* rgb = flash::create_rgb(1, 1);
	rgb->m_data[0] = 0x11;
	rgb->m_data[1] = 0x22;
	rgb->m_data[2] = 0x33;
	flash::smart_ptr<flash::bitmap_info> b(handler->create_bitmap_info_rgb(rgb));
	// The source picture is deleted before layout runs, so the bitmap must have taken its pixels
	// at creation.
	delete rgb;
	b->layout();
	ASSERT_EQ(driver->ImageBytes.size(), 4u);
	// The pixel is the word 0xFF112233, stored low byte first: blue, green, red, then an alpha of
	// 255 that the source did not have.
	EXPECT_EQ(driver->ImageBytes, (std::vector<unsigned char>{0x33, 0x22, 0x11, 0xFF}));
	EXPECT_EQ(b->get_width(), 1);

	// The placeholder is made through the global handler, which is set just for this call: the
	// handler dies with the test and must not stay reachable.
	flash::s_render_handler = handler.get();
	flash::smart_ptr<flash::bitmap_info> empty(flash::render::create_bitmap_info_empty());
	flash::s_render_handler = nullptr;
	empty->layout();
	EXPECT_EQ(driver->ImageFormats.back(), engine::video::ECF_A8);
	EXPECT_EQ(empty->get_width(), 2);
	ASSERT_GE(driver->ImageBytes.size(), 4u);
	EXPECT_EQ(driver->ImageBytes[0], 255);
	EXPECT_EQ(driver->ImageBytes[1], 0);
	EXPECT_EQ(driver->ImageBytes[3], 0);
}

TEST_F(RenderHandlerTest, BitmapFillsTakeTheirColourFromTheClampedTransformsMultipliers)
{
	begin();
	flash::cxform cx;
	cx.m_[3][0] = 0.5f;
	cx.m_[0][0] = 2.0f; // clamped to 1
	handler->set_cxform(cx);
	flash::matrix m;
	m.m_[0][0] = 0.5f;
	flash::smart_ptr<flash::bitmap_info> b(handler->create_bitmap_info_alpha(4, 4, nullptr));
	handler->fill_style_bitmap(0, b.get_ptr(), m, flash::render_handler::WRAP_REPEAT);
	rect_strip(0, 0, 8, 4);
	handler->end_display();
	ASSERT_EQ(driver->Draws.size(), 1u);
	// Alpha is 255 * 0.5 = 127, cut down from 127.5. The red multiplier of 2 is held at 1, so red
	// stays 255 and cannot overflow its byte.
	EXPECT_EQ(driver->Draws[0].colors[0], SColor(127, 255, 255, 255));
}

TEST_F(RenderHandlerTest, OneBitmapDrawnWithTwoWrapsSplitsTheBatchWhereTheWrapChanges)
{
	using engine::video::ETC_CLAMP;
	using engine::video::ETC_CLAMP_TO_EDGE;
	using engine::video::ETC_REPEAT;
	begin();
	flash::smart_ptr<flash::bitmap_info> b(handler->create_bitmap_info_alpha(4, 4, nullptr));
	const flash::matrix identity;
	// As a clamped (0x41) and a repeated (0x42) fill of one bitmap hand it over.
	handler->fill_style_bitmap(0, b.get_ptr(), identity, flash::render_handler::WRAP_CLAMP);
	rect_strip(0, 0, 40, 40);
	// The wrap belongs to the texture and not to the vertices. The first shape must go out before
	// it changes, or it would be drawn repeated as well.
	handler->fill_style_bitmap(0, b.get_ptr(), identity, flash::render_handler::WRAP_REPEAT);
	rect_strip(100, 0, 140, 40);
	rect_strip(200, 0, 240, 40); // the same wrap joins the batch
	handler->draw_bitmap(identity, b.get_ptr(), flash::rect(0, 40, 100, 140), flash::rect(0, 1, 0, 1),
	                     flash::rgba(255, 255, 255, 255));
	handler->end_display();
	ASSERT_EQ(driver->Draws.size(), 3u);
	// A clamped fill uses the edge clamp, while draw_bitmap below uses the plain clamp, so the
	// third draw splits off even though both are clamped.
	EXPECT_EQ(driver->Draws[0].wrap, int(ETC_CLAMP_TO_EDGE));
	EXPECT_EQ(driver->Draws[0].vertices, 5u);
	EXPECT_EQ(driver->Draws[1].wrap, int(ETC_REPEAT));
	// Two strips in one call, 5 + 6 indices, against 5 for the single one before.
	EXPECT_EQ(driver->Draws[1].vertices, 11u);
	EXPECT_EQ(driver->Draws[2].wrap, int(ETC_CLAMP));
}

} // namespace

namespace
{

// A 2 x 1 BMP of 24-bit pixels: blue, then red.
std::vector<unsigned char> tinyBmp()
{
	// A row of two pixels is 6 bytes, padded to 8 since BMP rows are multiples of four. With 14 +
	// 40 header bytes the file has 62.
	std::vector<unsigned char> b = {'B', 'M'};
	auto put32 = [&b](uint32_t v) {
		for (int i = 0; i < 4; ++i)
			b.push_back(uint8_t(v >> (8 * i)));
	};
	auto put16 = [&b](uint32_t v) {
		b.push_back(uint8_t(v));
		b.push_back(uint8_t(v >> 8));
	};
	// File size, a reserved zero and the pixel offset 54. After these comes the 40-byte info
	// header with its own size, width 2, height 1, one plane, 24 bits and no compression.
	put32(54 + 8);
	put32(0);
	put32(54);
	put32(40);
	put32(2);
	put32(1);
	put16(1);
	put16(24);
	put32(0);
	put32(8);
	put32(2835);
	put32(2835);
	put32(0);
	put32(0);
	// Pixels are stored blue, green, red, and the last two zeros are the row's padding.
	for (unsigned char c : {255, 0, 0, 0, 0, 255, 0, 0})
		b.push_back(c);
	return b;
}

TEST_F(RenderHandlerTest, ImageFilesInMemoryBecomeTexturesOnFirstUseOrNothing)
{
	const std::vector<unsigned char> bmp = tinyBmp();
	flash::smart_ptr<flash::bitmap_info> good(
	    handler->create_bitmap_info_native(2, 1, new flash::membuf(bmp.data(), int(bmp.size()))));
	auto* engine_bitmap = dynamic_cast<flash::bitmap_info_ogl*>(good.get_ptr());
	ASSERT_NE(engine_bitmap, nullptr);
	EXPECT_EQ(engine_bitmap->get_texture(), nullptr) << "decoded on first use only";
	good->layout();
	ASSERT_NE(engine_bitmap->get_texture(), nullptr);
	EXPECT_EQ(engine_bitmap->get_texture()->getSize().Width, 2);

	// Twelve letters and four zeros, with no picture signature, so decoding must fail.
	const unsigned char junk[16] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
	flash::smart_ptr<flash::bitmap_info> bad(handler->create_bitmap_info_native(4, 4, new flash::membuf(junk, 16)));
	bad->layout();
	// A failed decode leaves the texture null and the bitmap usable, so callers have to allow for
	// a bitmap without a texture.
	EXPECT_EQ(dynamic_cast<flash::bitmap_info_ogl*>(bad.get_ptr())->get_texture(), nullptr);
	// Drawn untextured, not refused.
	begin();
	handler->fill_style_bitmap(0, bad.get_ptr(), flash::matrix(), flash::render_handler::WRAP_CLAMP);
	rect_strip(0, 0, 10, 10);
	handler->end_display();
	ASSERT_EQ(driver->Draws.size(), 1u);
	EXPECT_EQ(driver->Draws[0].material.getTexture(0), nullptr);
}

// A picture's texture is named after its size and bytes: the same name whatever
// the run made before. The same picture in two live bitmaps still gets two
// textures (the driver finds a file's texture by its name before loading it),
// each removed with its own bitmap.
TEST_F(RenderHandlerTest, ImageFileTexturesAreNamedByTheirPictureAndEachBitmapKeepsItsOwn)
{
	const std::vector<unsigned char> bmp = tinyBmp();
	std::vector<unsigned char> other = bmp;
	// Only a padding byte changes, so both files show the same picture. The differing names show
	// that the raw bytes are what counts.
	other.back() = 9;
	const auto make = [this](const std::vector<unsigned char>& bytes) {
		flash::smart_ptr<flash::bitmap_info> b(
		    handler->create_bitmap_info_native(2, 1, new flash::membuf(bytes.data(), int(bytes.size()))));
		// The texture, and with it the name, exists only after layout.
		b->layout();
		return b;
	};
	const auto texture = [](const flash::smart_ptr<flash::bitmap_info>& b) {
		return dynamic_cast<flash::bitmap_info_ogl*>(b.get_ptr())->get_texture();
	};

	std::string name;
	{
		flash::smart_ptr<flash::bitmap_info> a = make(bmp);
		ASSERT_NE(texture(a), nullptr);
		// Kept as a string of its own, because the texture and its name go at the end of this
		// block.
		name = texture(a)->getName().c_str();
		flash::smart_ptr<flash::bitmap_info> b = make(other);
		ASSERT_NE(texture(b), nullptr);
		EXPECT_NE(texture(b)->getName().c_str(), name) << "other bytes, another name";
	}
	EXPECT_EQ(driver->findTexture(name.c_str()), nullptr) << "removed with its bitmap";

	flash::smart_ptr<flash::bitmap_info> a = make(bmp);
	ASSERT_NE(texture(a), nullptr);
	EXPECT_EQ(texture(a)->getName().c_str(), name) << "the same picture, the same name, after other bitmaps";
	flash::smart_ptr<flash::bitmap_info> twin = make(bmp);
	engine::video::ITexture* kept = texture(twin);
	ASSERT_NE(kept, nullptr);
	EXPECT_NE(kept, texture(a));
	// Looking up the twin's name finds the twin's texture and not the first bitmap's, so the two
	// names must differ although the pictures are the same.
	EXPECT_EQ(driver->findTexture(kept->getName().c_str()), kept);
	a = static_cast<flash::bitmap_info*>(nullptr);
	EXPECT_EQ(driver->findTexture(kept->getName().c_str()), kept) << "the twin's texture outlives the first bitmap";
	// Locking shows that the twin still has its picture after the first bitmap took its texture
	// away.
	ASSERT_NE(twin->lock(), nullptr);
	twin->unlock();
}

TEST_F(RenderHandlerTest, VisibilityIsTheOverlapOfABoundWithTheFrame)
{
	begin(1000.0f, 500.0f);
	struct Case
	{
		flash::rect bound;
		bool visible;
	};
	// Edges count as overlap: the last bound only touches the frame's corner at 0,0 and is
	// visible, while one ending at -1 or starting at 1001 is not.
	for (const Case& c : {Case{flash::rect(10, 20, 10, 20), true}, Case{flash::rect(-50, -1, 0, 10), false},
	                      Case{flash::rect(1001, 1100, 0, 10), false}, Case{flash::rect(0, 10, 501, 600), false},
	                      Case{flash::rect(-50, 0, -50, 0), true}})
		EXPECT_EQ(handler->is_visible(c.bound), c.visible)
		    << c.bound.m_x_min << " " << c.bound.m_x_max << " " << c.bound.m_y_min << " " << c.bound.m_y_max;
	handler->end_display();
}

} // namespace

// A texture the bitmap made leaves the driver's list with the bitmap; when the list
// was emptied first (a mission's end removes every texture while its menus still
// hold their pictures), the bitmap's texture stays usable until the bitmap goes.
TEST_F(RenderHandlerTest, ABitmapsOwnTextureOutlivesTheDriversListEmptiedFirst)
{
	const std::vector<unsigned char> bmp = tinyBmp();
	unsigned char alpha[4] = {0, 64, 128, 255};
	struct Case
	{
		const char* what;
		std::function<flash::bitmap_info*()> make;
	};
	// Both ways of making a texture are covered, from an encoded file and from plain alpha values.
	// Each call of make builds a fresh bitmap, and the captured arrays outlive them all.
	const Case cases[] = {
	    {"image file",
	     [&] { return handler->create_bitmap_info_native(2, 1, new flash::membuf(bmp.data(), int(bmp.size()))); }},
	    {"alpha image", [&] { return handler->create_bitmap_info_alpha(2, 2, alpha); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const unsigned before = driver->getTextureCount();
		{
			flash::smart_ptr<flash::bitmap_info> bitmap(c.make());
			bitmap->layout();
			auto* engine_bitmap = dynamic_cast<flash::bitmap_info_ogl*>(bitmap.get_ptr());
			ASSERT_NE(engine_bitmap, nullptr);
			ASSERT_NE(engine_bitmap->get_texture(), nullptr);
			// Layout puts exactly one texture in the list, which gives the count after the block
			// its meaning.
			EXPECT_EQ(driver->getTextureCount(), before + 1);
		}
		EXPECT_EQ(driver->getTextureCount(), before) << "the bitmap took its texture out of the list";

		flash::smart_ptr<flash::bitmap_info> bitmap(c.make());
		bitmap->layout();
		engine::video::ITexture* texture = dynamic_cast<flash::bitmap_info_ogl*>(bitmap.get_ptr())->get_texture();
		ASSERT_NE(texture, nullptr);
		// The list lets go of the texture while the bitmap still holds it, so reading its size
		// next only works if the bitmap has a reference of its own.
		driver->removeAllTextures();
		EXPECT_GT(texture->getSize().Width, 0) << "still alive";
		bitmap = nullptr;
		// Releasing a bitmap whose texture has already left the list must neither fail nor take
		// out anything else.
		EXPECT_EQ(driver->getTextureCount(), 0u);
	}
}
