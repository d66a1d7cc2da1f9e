// Morph shapes interpolated by ratio, and the drawing-API canvas with the
// MovieClip drawing methods that build it.
#include "../support/MovieFixture.h"
#include "../support/ScriptCall.h"
#include "RenderRecorder.h"

#include "flash/as_environment.h"
#include "render/canvas.h"
#include "render/mesh_set.h"
#include "render/morph2_character_def.h"

using namespace flashtest;

namespace
{

// The x pair comes before the y pair, the order of a SWF RECT. Four 16-bit fields leave room for
// the 2000 twips used here.
Bytes rectBytes(int x0, int x1, int y0, int y1)
{
	BitWriter w;
	w.fields(5, 16, {x0, x1, y0, y1});
	return w.bytes();
}

void append(Bytes& to, const Bytes& b) { to.insert(to.end(), b.begin(), b.end()); }

// A DefineMorphShape body (after the id): one solid fill red -> blue, one line
// 20 -> 60 twips; the start a 1000-twip square, the end edges as given.
Bytes morphBody(const Bytes& end_records, const Bytes& fills = {1, 0x00, 255, 0, 0, 255, 0, 0, 255, 255})
{
	// The start bounds are followed by the end bounds, which are twice as wide and high, so the
	// interpolated bound can be told from either one.
	Bytes b = rectBytes(0, 1000, 0, 1000);
	append(b, rectBytes(0, 2000, 0, 2000));
	// The offset to the end edges is written as 0, so these bodies rely on the reader going
	// straight on from the start records to the end records.
	putU32(b, 0);
	append(b, fills);
	// One line style: widths 20 and 60 as low byte then high byte, start colour opaque black, end
	// colour opaque white. Halfway that gives width 40 and grey 128.
	append(b, {1, 20, 0, 60, 0, 0, 0, 0, 255, 255, 255, 255, 255});
	append(b, ShapeRecords(1, 1)
	              .change(true, 0, 0, 1, -1, 1)
	              .lineTo(1000, 0)
	              .lineTo(1000, 1000)
	              .lineTo(0, 1000)
	              .lineTo(0, 0)
	              .end());
	append(b, end_records);
	return b;
}

// End records carry edges only. Zero fill and line bits mean no style index can be written, and
// the styles come from the start records.
Bytes bigSquareEdges()
{
	return ShapeRecords(0, 0).moveTo(0, 0).lineTo(2000, 0).lineTo(2000, 2000).lineTo(0, 2000).lineTo(0, 0).end();
}

} // namespace

class Morphs : public MovieTest
{
protected:
	// Tag 46 takes the first morph layout and 84 the second, which has edge bounds and line flags.
	// The stream lives only for this call, so the returned definition has to have read everything
	// by then.
	flash::smart_ptr<flash::morph2_character_def> read(const Bytes& body, int tag_type = 46)
	{
		flash::smart_ptr<flash::morph2_character_def> def(new flash::morph2_character_def(m_player.get_ptr()));
		StreamOver s(body, tag_type);
		def->read(s.in.get(), tag_type, true, nullptr);
		return def;
	}

	// Draws the morph through an instance at the ratio.
	void draw(flash::morph2_character_def* def, float ratio)
	{
		// A new instance is made for each draw, so any mesh reused between two draws must be held
		// by the definition.
		flash::smart_ptr<flash::character> instance(def->create_character_instance(nullptr, 1));
		instance->set_ratio(ratio);
		def->display(instance.get_ptr());
	}
};

TEST_F(Morphs, RatioInterpolatesGeometryStylesAndBounds)
{
	RenderRecorder recorder;
	auto def = read(morphBody(bigSquareEdges()));
	ASSERT_EQ(1, def->get_paths().size());

	draw(def.get_ptr(), 0.0f);
	// Ratio 0: the start geometry, with fill styles 0 and 1 exchanged.
	const flash::path& p = def->get_paths()[0];
	// The record named fill 1 as fill 0 and gave no fill 1, so the exchange shows as 0 and 1 here.
	EXPECT_EQ(0, p.m_fill0);
	EXPECT_EQ(1, p.m_fill1);
	EXPECT_EQ(1000.0f, p.m_edges[1].m_ax);
	EXPECT_EQ(1000.0f, p.m_edges[1].m_ay);
	// Four mesh vertices cover the square, and the outline needs five points for its four edges
	// because the first point is repeated at the end.
	EXPECT_EQ(
	    std::vector<std::string>({"color 255,0,0,255", "mesh 4", "line color 0,0,0,255", "line width 20", "line 5"}),
	    recorder.calls);

	recorder.calls.clear();
	draw(def.get_ptr(), 0.5f);
	// Edge 1 ends at x 1000 in the start and 2000 in the end shape, so 1000 + 0.5 * 1000 = 1500.
	// Paths are fetched anew because each draw sets them to its own ratio.
	EXPECT_EQ(1500.0f, def->get_paths()[0].m_edges[1].m_ax);
	flash::rect bound;
	def->get_bound(&bound);
	EXPECT_EQ(1500.0f, bound.m_x_max);
	// Red goes 255 to 0 and blue 0 to 255, so both are 127.5 and come out as 128. The width is 20
	// + 0.5 * 40 = 40.
	EXPECT_EQ(std::vector<std::string>(
	              {"color 128,0,128,255", "mesh 4", "line color 128,128,128,255", "line width 40", "line 5"}),
	          recorder.calls);
	// The point lies outside the 1000-twip start square but inside the 1500-twip one, so the hit
	// test has to use the interpolated geometry.
	EXPECT_TRUE(def->point_test_local(1400, 1400));

	draw(def.get_ptr(), 1.0f);
	EXPECT_EQ(2000.0f, def->get_paths()[0].m_edges[1].m_ax);
}

TEST_F(Morphs, OneMeshSetServesTheLastRatio)
{
	RenderRecorder recorder;
	auto def = read(morphBody(bigSquareEdges()));
	draw(def.get_ptr(), 0.25f);
	draw(def.get_ptr(), 0.25f);
	// The second draw at 0.25 finds the mesh set of the first, although it came from another
	// instance.
	EXPECT_EQ(1, def->get_tesselation_count());
	// Two instances at different ratios rebuild it each time.
	draw(def.get_ptr(), 0.75f);
	draw(def.get_ptr(), 0.25f);
	// The count goes 1, 1, 2, 3: the set for 0.75 replaced the one for 0.25, so going back has to
	// tessellate again.
	EXPECT_EQ(3, def->get_tesselation_count());
}

TEST_F(Morphs, AShorterEndShapeKeepsTheStartOfUnpairedEdges)
{
	RenderRecorder recorder;
	// Two end edges for four start edges.
	auto def = read(morphBody(ShapeRecords(0, 0).moveTo(0, 0).lineTo(2000, 0).lineTo(2000, 2000).end()));
	EXPECT_TRUE(warned("morph end shape has 2 edges for 4 start edges"));
	draw(def.get_ptr(), 1.0f);
	const flash::path& p = def->get_paths()[0];
	ASSERT_EQ(4, p.m_edges.size());
	// Edge 1 still has a partner, so at ratio 1 it reaches the end shape's 2000.
	EXPECT_EQ(2000.0f, p.m_edges[1].m_ay);
	// Edge 2 has no partner and stays at its start anchor (0, 1000) even at ratio 1; it is neither
	// dropped nor pulled toward zero.
	EXPECT_EQ(0.0f, p.m_edges[2].m_ax);
	EXPECT_EQ(1000.0f, p.m_edges[2].m_ay);
	// No end edges at all.
	auto bare = read(morphBody(ShapeRecords(0, 0).end()));
	draw(bare.get_ptr(), 0.5f);
	// With nothing to pair, half way still gives the start's 1000; blending with missing edges as
	// zeros would give 500.
	EXPECT_EQ(1000.0f, bare->get_paths()[0].m_edges[1].m_ay);
}

TEST_F(Morphs, GradientsReadEveryStopAndDrawWithTheirTexture)
{
	RenderRecorder recorder;
	// One fill of type 0x10, a linear gradient; unlike a solid fill it carries two matrices and a
	// stop list instead of two colours.
	Bytes fills{1, 0x10};
	BitWriter identity;
	// No scale, no rotation and a translation of zero bits: seven bits, padded to one byte. It is
	// appended twice, for the start and the end matrix.
	identity.put(0, 1);
	identity.put(0, 1);
	identity.put(0, 5);
	append(fills, identity.bytes());
	append(fills, identity.bytes());
	fills.push_back(20);
	// Each stop takes ten bytes: start ratio and RGBA, then end ratio and RGBA. The last end ratio
	// is 19 * 12 = 228, which still fits a byte.
	for (int i = 0; i < 20; ++i)
		append(fills, {uint8_t(i * 10), 255, 0, 0, 255, uint8_t(i * 12), 0, 0, 255, 255});
	auto def = read(morphBody(bigSquareEdges(), fills));
	ASSERT_EQ(1, def->get_start_shape().get_fill_styles().size());
	ASSERT_EQ(20, def->get_start_shape().get_fill_styles()[0].m_gradients.size());
	// The last stop is checked because a reader that stopped early, or lost step with the ten-byte
	// entries, would not arrive at 228.
	EXPECT_EQ(228, def->get_end_shape().get_fill_styles()[0].m_gradients[19].m_ratio);
	draw(def.get_ptr(), 0.5f);
	EXPECT_EQ("bitmap clamp", recorder.calls[0]);
	// A morph gradient without stops draws nothing rather than an old fill.
	recorder.calls.clear();
	// Cuts the 200 stop bytes and the count byte before them, keeping the type and both matrices,
	// so that a count of 0 can take their place.
	fills.resize(fills.size() - 201);
	fills.push_back(0);
	auto bare = read(morphBody(bigSquareEdges(), fills));
	EXPECT_TRUE(warned("without stops"));
	draw(bare.get_ptr(), 0.5f);
	// No colour and no mesh call comes before the line, so the unusable fill skips the fill pass
	// while the outline is still drawn.
	EXPECT_EQ(std::vector<std::string>({"line color 128,128,128,255", "line width 40", "line 5"}), recorder.calls);
}

TEST_F(Morphs, Shape2LineWithAFillKeepsTheDefaultColour)
{
	Bytes b = rectBytes(0, 1000, 0, 1000);
	append(b, rectBytes(0, 2000, 0, 2000));
	// The second layout adds a pair of edge bounds, start and end, and then a flags byte before
	// the offset.
	append(b, rectBytes(0, 1000, 0, 1000));
	append(b, rectBytes(0, 2000, 0, 2000));
	b.push_back(0x01);
	putU32(b, 0);
	b.push_back(0); // no fills
	append(b, {1, 20, 0, 60, 0});
	append(b, {0x08, 0x00}); // has fill
	// With the fill flag set, a fill style stands where the two line colours would be: type 0,
	// then start and end RGBA. All nine bytes must be consumed, or the shape records after them
	// would be read out of step.
	append(b, {0x00, 1, 2, 3, 4, 5, 6, 7, 8});
	append(b, ShapeRecords(0, 1).change(true, 0, 0, -1, -1, 1).lineTo(1000, 0).end());
	append(b, ShapeRecords(0, 0).moveTo(0, 0).lineTo(2000, 0).end());
	auto def = read(b, 84);
	ASSERT_EQ(1, def->get_start_shape().get_line_styles().size());
	// The fill's start colour 1, 2, 3, 4 must not end up in the line style, which keeps the colour
	// it was constructed with.
	EXPECT_EQ(flash::rgba(), def->get_start_shape().get_line_styles()[0].m_color);
	ASSERT_EQ(1, def->get_paths().size());
	EXPECT_EQ(1, def->get_start_shape().get_paths()[0].m_edges.size());
	EXPECT_EQ(2000.0f, def->get_end_shape().get_paths()[0].m_edges[0].m_ax);
}

// Calls the drawing methods the way a script does and then looks at the canvas behind the
// timeline. Scripts give pixels; the canvas holds twips, 20 to the pixel.
class Canvases : public MovieTest
{
protected:
	void SetUp() override
	{
		MovieTest::SetUp();
		load(Movie(Timeline().showFrame()));
		play();
	}

	flash::as_value call(const char* name, const std::vector<flash::as_value>& args = {})
	{
		flash::as_value self(timeline());
		flash::as_value method;
		// The method is looked up by name on the clip, so the test also covers how scripts find
		// it, and the clip itself is passed as this.
		timeline()->get_member(name, &method);
		return callFunction(*timeline()->get_environment(), method, self, args);
	}

	// Asked for on every use, since clear makes the clip draw into another canvas and a kept
	// pointer would be the old one.
	flash::canvas* canvas() { return timeline()->get_canvas(); }
};

TEST_F(Canvases, FillPathsCloseWhenTheNextPathStartsOrTheFillEnds)
{
	call("beginFill", {flash::as_value(0x00FF00)});
	call("moveTo", {flash::as_value(10), flash::as_value(10)});
	call("lineTo", {flash::as_value(50), flash::as_value(10)});
	call("lineTo", {flash::as_value(50), flash::as_value(50)});
	call("endFill");
	const auto& paths = canvas()->get_paths();
	ASSERT_EQ(2, paths.size());
	EXPECT_TRUE(paths[0].m_new_shape);
	EXPECT_FALSE(paths[1].m_new_shape);
	// Two edges were drawn and endFill added the third, back to the start at 10 pixels = 200
	// twips.
	ASSERT_EQ(3, paths[1].m_edges.size());
	EXPECT_EQ(200.0f, paths[1].m_edges[2].m_ax);
	EXPECT_EQ(200.0f, paths[1].m_edges[2].m_ay);
	EXPECT_EQ(flash::rgba(0, 255, 0, 255), canvas()->get_fill_styles()[0].m_color);
	// The triangle's corners are (200,200), (1000,200) and (1000,1000), so points with x above y
	// are inside: (800,400) hits and (400,800) misses.
	EXPECT_TRUE(canvas()->point_test_local(800, 400));
	EXPECT_FALSE(canvas()->point_test_local(400, 800));

	RenderRecorder recorder;
	canvas()->display(flash::matrix::identity, flash::cxform::identity, 1.0f, canvas()->get_fill_styles(),
	                  canvas()->get_line_styles());
	EXPECT_EQ(std::vector<std::string>({"color 0,255,0,255", "mesh 4"}), recorder.calls);
	// Any change empties the cache.
	EXPECT_EQ(1, canvas()->get_cached_mesh_count());
	// The fill has ended, yet this edge still changes the canvas, so the mesh cached by the
	// display above can no longer be used.
	call("lineTo", {flash::as_value(0), flash::as_value(0)});
	EXPECT_EQ(0, canvas()->get_cached_mesh_count());
}

TEST_F(Canvases, EdgesRightAfterBeginFillStartAtThePenAndAreDrawn)
{
	// beginFill, a moveTo to where the pen already is, lineTo: the usual way to
	// draw a box. The separator beginFill adds stays empty.
	call("beginFill", {flash::as_value(0xFF0000)});
	// The pen of a new canvas rests at 0,0, so this move opens no path. The first lineTo must then
	// open one itself instead of adding to the separator, whose edges would not be drawn.
	call("moveTo", {flash::as_value(0), flash::as_value(0)});
	call("lineTo", {flash::as_value(50), flash::as_value(0)});
	call("lineTo", {flash::as_value(50), flash::as_value(50)});
	call("lineTo", {flash::as_value(0), flash::as_value(50)});
	call("endFill");
	const auto& paths = canvas()->get_paths();
	ASSERT_EQ(2, paths.size());
	EXPECT_TRUE(paths[0].m_new_shape);
	EXPECT_TRUE(paths[0].is_empty());
	// Three drawn edges and the closing one back to 0,0.
	EXPECT_EQ(4, paths[1].m_edges.size());
	EXPECT_TRUE(canvas()->point_test_local(500, 500));
	RenderRecorder recorder;
	canvas()->display(flash::matrix::identity, flash::cxform::identity, 1.0f, canvas()->get_fill_styles(),
	                  canvas()->get_line_styles());
	EXPECT_EQ(std::vector<std::string>({"color 255,0,0,255", "mesh 4"}), recorder.calls);
}

TEST_F(Canvases, MovesCurvesAndEndFillWithoutAFill)
{
	call("moveTo", {flash::as_value(0), flash::as_value(0)});
	EXPECT_EQ(0, canvas()->get_paths().size()); // the pen is already there
	call("lineStyle", {flash::as_value(2)});
	call("moveTo", {flash::as_value(5), flash::as_value(5)});
	call("curveTo", {flash::as_value(10), flash::as_value(0), flash::as_value(15), flash::as_value(5)});
	call("curveTo", {flash::as_value(20), flash::as_value(10), flash::as_value(25), flash::as_value(5)});
	// A curve needs a control point and an anchor, four numbers. With three the call is ignored,
	// so the edge count below stays at 2.
	call("curveTo", {flash::as_value(1), flash::as_value(2), flash::as_value(3)}); // too few: nothing
	const int paths = canvas()->get_paths().size();
	EXPECT_EQ(2, canvas()->get_paths()[paths - 1].m_edges.size());
	call("endFill");
	// Without a fill, endFill only lets go of the current path; closing it would add a third edge
	// to an open line.
	EXPECT_EQ(-1, canvas()->m_current_path);
	EXPECT_EQ(2, canvas()->get_paths()[paths - 1].m_edges.size());

	RenderRecorder recorder;
	canvas()->display(flash::matrix::identity, flash::cxform::identity, 1.0f, canvas()->get_fill_styles(),
	                  canvas()->get_line_styles());
	// Colour, width and line strip, with no fill calls. The width is 2 pixels * 20 = 40 twips.
	ASSERT_EQ(3u, recorder.calls.size());
	EXPECT_EQ("line width 40", recorder.calls[1]);
}

TEST_F(Canvases, LineStyleArguments)
{
	call("lineStyle", {flash::as_value(300), flash::as_value(0x102030), flash::as_value(50)});
	const auto& line = canvas()->get_line_styles()[0];
	// The width is capped at 255 pixels: 255 * 20 = 5100 twips. Alpha 50 percent is 127.5, cut to
	// 127.
	EXPECT_EQ(5100, line.m_width);
	EXPECT_EQ(flash::rgba(0x10, 0x20, 0x30, 127), line.m_color);
	call("lineStyle", {flash::as_value(-4)});
	// A negative width becomes 0, and a missing colour and alpha mean opaque black.
	EXPECT_EQ(0, canvas()->get_line_styles()[1].m_width);
	EXPECT_EQ(flash::rgba(0, 0, 0, 255), canvas()->get_line_styles()[1].m_color);
	call("lineStyle");
	EXPECT_EQ(0, canvas()->m_current_line);
	EXPECT_EQ(2, canvas()->get_line_styles().size());
}

TEST_F(Canvases, ClearStartsAFreshCanvasAtTheNextDepth)
{
	call("lineTo", {flash::as_value(5), flash::as_value(5)});
	flash::canvas* first = canvas();
	ASSERT_NE(nullptr, first);
	const int depth = timeline()->get_highest_depth();
	call("clear");
	call("lineTo", {flash::as_value(5), flash::as_value(5)});
	EXPECT_NE(first, canvas());
	// A separator, then the path with the edge.
	ASSERT_EQ(2, canvas()->get_paths().size());
	EXPECT_EQ(1, canvas()->get_paths()[1].m_edges.size());
	// Clearing and drawing again leaves the highest depth where it was, so a script that redraws
	// in a loop does not climb through the depths.
	EXPECT_EQ(depth, timeline()->get_highest_depth());
}

TEST_F(Canvases, ADuplicatedClipCopiesItsDrawing)
{
	flash::as_value clip = call("createEmptyMovieClip", {flash::as_value("a"), flash::as_value(1)});
	flash::sprite_instance* a = flash::cast_to<flash::sprite_instance>(clip.to_object());
	ASSERT_NE(nullptr, a);
	// Like call, but for any clip: the method is looked up on that clip and runs in its own
	// environment.
	auto on = [&](flash::sprite_instance* target, const char* name, const std::vector<flash::as_value>& args) {
		flash::as_value method;
		target->get_member(name, &method);
		return callFunction(*target->get_environment(), method, flash::as_value(target), args);
	};
	on(a, "beginFill", {flash::as_value(0x0000FF)});
	on(a, "moveTo", {flash::as_value(1), flash::as_value(1)});
	on(a, "lineTo", {flash::as_value(9), flash::as_value(1)});
	on(a, "lineTo", {flash::as_value(9), flash::as_value(9)});
	// The fill is still open at this point, so the copy has to take over the drawing state as well
	// as the finished paths.
	flash::as_value copy = on(a, "duplicateMovieClip", {flash::as_value("b"), flash::as_value(2)});
	flash::sprite_instance* b = flash::cast_to<flash::sprite_instance>(copy.to_object());
	ASSERT_NE(nullptr, b);
	ASSERT_NE(a->get_canvas(), b->get_canvas());
	EXPECT_EQ(a->get_canvas()->get_paths().size(), b->get_canvas()->get_paths().size());
	EXPECT_EQ(2, b->get_canvas()->get_paths()[1].m_edges.size());
	EXPECT_EQ(1, b->get_canvas()->m_current_fill);
	// The open triangle runs through (20,20), (180,20) and (180,180) in twips, so (150,50) is
	// inside it.
	EXPECT_TRUE(b->get_canvas()->point_test_local(150, 50));
	// The copy draws on: its path is closed when the fill ends.
	on(b, "endFill", {});
	EXPECT_EQ(3, b->get_canvas()->get_paths()[1].m_edges.size());
	// The closing edge went to the copy alone: the two canvases share no path storage.
	EXPECT_EQ(2, a->get_canvas()->get_paths()[1].m_edges.size());
}
