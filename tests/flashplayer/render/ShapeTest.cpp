// Shape records, paths and their point test, the tesselator and the strips it
// makes, and the mesh-set cache.
#include "../support/ShapeWriter.h"
#include "RenderRecorder.h"

#include "base/log.h"
#include "render/mesh_set.h"
#include "render/shape_character_def.h"
#include "render/tesselate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

using namespace flashtest;

namespace
{

std::vector<std::string> s_warnings;

void collect(bool error, const char* message)
{
	if (error)
		s_warnings.push_back(message);
}

class Shapes : public ::testing::Test
{
protected:
	void SetUp() override
	{
		s_warnings.clear();
		flash::register_log_callback(collect);
	}
	void TearDown() override { flash::register_log_callback(nullptr); }

	// A shape read from a body (after the id) of the given tag.
	static flash::smart_ptr<flash::shape_character_def> read(const Bytes& body, int tag_type = 2)
	{
		flash::smart_ptr<flash::shape_character_def> shape(new flash::shape_character_def(nullptr));
		StreamOver s(body, tag_type);
		shape->read(s.in.get(), tag_type, true, nullptr);
		return shape;
	}
};

// What the tesselator hands over.
class Collect : public flash::tesselate::trapezoid_accepter
{
public:
	void accept_trapezoid(int style, const flash::tesselate::trapezoid& tr) override { traps.push_back({style, tr}); }
	void accept_line_strip(int style, const flash::point* coords, int count) override
	{
		lines.push_back({style, std::vector<flash::point>(coords, coords + count)});
	}
	// The area covered by the trapezoids of a style.
	float area(int style) const
	{
		float a = 0;
		for (const auto& t : traps)
			if (t.first == style)
				a += ((t.second.m_rx0 - t.second.m_lx0) + (t.second.m_rx1 - t.second.m_lx1)) * 0.5f *
				     (t.second.m_y1 - t.second.m_y0);
		return a;
	}
	std::vector<std::pair<int, flash::tesselate::trapezoid>> traps;
	std::vector<std::pair<int, std::vector<flash::point>>> lines;
};

Bytes bodyWith(const Bytes& fills, const Bytes& lines, const Bytes& records)
{
	BitWriter r;
	r.fields(5, 16, {0, 2000, 0, 2000});
	Bytes b = r.bytes();
	b.insert(b.end(), fills.begin(), fills.end());
	b.insert(b.end(), lines.begin(), lines.end());
	b.insert(b.end(), records.begin(), records.end());
	return b;
}

flash::matrix scaled(float s)
{
	flash::matrix m;
	m.m_[0][0] = s;
	m.m_[1][1] = s;
	return m;
}

} // namespace

TEST_F(Shapes, RecordsBecomePathsWithAbsoluteStylesAndPen)
{
	// Two fills, one line; a rectangle, a curve, then a new-styles record whose
	// fill 1 is the third style overall.
	ShapeRecords rec(2, 1);
	rec.change(true, 100, 200, 1, -1, 1).lineTo(300, 200).lineTo(300, 400).lineTo(100, 400);
	rec.change(false, 0, 0, 2).curveTo(0, 400, 100, 200);
	rec.raw().put(0, 1);
	rec.raw().put(0x10, 5); // new styles
	rec.raw().align();
	rec.raw().put(1, 8); // one fill
	rec.raw().put(0x00, 8);
	rec.raw().put(0x112233, 24);
	rec.raw().put(0, 8); // no lines
	rec.raw().put(1, 4);
	rec.raw().put(0, 4);
	rec.raw().put(0, 1); // fill 0 = 1 of the new array
	rec.raw().put(0x02, 5);
	rec.raw().put(1, 1);
	rec.lineTo(500, 500);
	Bytes records = rec.end();
	const Bytes fills = solidFills({0xFF0000, 0x00FF00});
	const Bytes lines{1, 20, 0, 0, 0, 255};
	auto shape = read(bodyWith(fills, lines, records));

	ASSERT_EQ(3, shape->get_fill_styles().size());
	ASSERT_EQ(1, shape->get_line_styles().size());
	const auto& paths = shape->get_paths();
	ASSERT_EQ(4, paths.size());
	EXPECT_EQ(1, paths[0].m_fill0);
	EXPECT_EQ(1, paths[0].m_line);
	EXPECT_EQ(100.0f, paths[0].m_ax);
	EXPECT_EQ(200.0f, paths[0].m_ay);
	ASSERT_EQ(3, paths[0].m_edges.size());
	EXPECT_TRUE(paths[0].m_edges[1].is_straight());
	EXPECT_EQ(300.0f, paths[0].m_edges[1].m_ax);
	EXPECT_EQ(400.0f, paths[0].m_edges[1].m_ay);
	// The style change starts a new path at the pen, keeping the other styles.
	EXPECT_EQ(2, paths[1].m_fill0);
	EXPECT_EQ(1, paths[1].m_line);
	EXPECT_EQ(100.0f, paths[1].m_ax);
	EXPECT_EQ(400.0f, paths[1].m_ay);
	ASSERT_EQ(1, paths[1].m_edges.size());
	EXPECT_FALSE(paths[1].m_edges[0].is_straight());
	EXPECT_EQ(0.0f, paths[1].m_edges[0].m_cx);
	EXPECT_EQ(100.0f, paths[1].m_edges[0].m_ax);
	EXPECT_EQ(200.0f, paths[1].m_edges[0].m_ay);
	EXPECT_TRUE(paths[2].m_new_shape);
	EXPECT_TRUE(paths[2].is_empty());
	EXPECT_EQ(3, paths[3].m_fill0);
	EXPECT_EQ(-1, paths[3].m_line); // reset by the new styles
	EXPECT_EQ(100.0f, paths[3].m_ax);
	EXPECT_EQ(200.0f, paths[3].m_ay);
}

TEST_F(Shapes, ZeroFillBitsLeaveTheFillStylesUnchanged)
{
	// Fill bits 0: the fill flags of a style change read nothing.
	ShapeRecords rec(0, 0);
	rec.change(true, 0, 0, 1).lineTo(100, 0);
	auto shape = read(bodyWith(solidFills({0xFF0000}), {0}, rec.end()));
	ASSERT_EQ(1, shape->get_paths().size());
	EXPECT_EQ(0, shape->get_paths()[0].m_fill0);
	ASSERT_EQ(1, shape->get_paths()[0].m_edges.size());
	EXPECT_EQ(100.0f, shape->get_paths()[0].m_edges[0].m_ax);
}

TEST_F(Shapes, DefineShape4ReadsEdgeBoundsAndFlagsOnlyForItsTag)
{
	BitWriter r;
	r.fields(5, 16, {0, 2000, 0, 2000});
	Bytes b = r.bytes();
	Bytes edges = r.bytes();
	b.insert(b.end(), edges.begin(), edges.end());
	b.push_back(0x03); // both stroke flags
	Bytes fills{1, 0x00, 1, 2, 3, 4};
	b.insert(b.end(), fills.begin(), fills.end());
	b.push_back(0);
	const Bytes records = ShapeRecords(1, 0).change(true, 0, 0, 1).lineTo(100, 0).end();
	b.insert(b.end(), records.begin(), records.end());
	auto shape = read(b, 83);
	ASSERT_EQ(1, shape->get_fill_styles().size());
	EXPECT_EQ(flash::rgba(1, 2, 3, 4), shape->get_fill_styles()[0].m_color);
	ASSERT_EQ(1, shape->get_paths().size());
	// The same bytes as DefineShape3 take the edge bounds for the style arrays.
	auto other = read(b, 32);
	EXPECT_NE(1, other->get_fill_styles().size());
}

TEST_F(Shapes, StyleCountsAreBoundedByTheTag)
{
	// A DefineShape fill count byte of 255 is 255; line counts of 255 always read
	// 16 bits. Counts the tag cannot hold are cut.
	Bytes body = bodyWith({255, 0x00, 1, 2, 3}, {}, {});
	auto shape = read(body, 2);
	EXPECT_LE(shape->get_fill_styles().size(), 4);
	EXPECT_FALSE(s_warnings.empty());

	Bytes many{255};
	for (int i = 0; i < 255; ++i)
		many.insert(many.end(), {0x00, uint8_t(i), 0, 0});
	many.insert(many.end(), {255, 2, 0});
	for (int i = 0; i < 2; ++i)
		many.insert(many.end(), {40, 0, 9, 9, 9});
	many.push_back(0);
	shape = read(bodyWith(many, {}, {}), 2);
	EXPECT_EQ(255, shape->get_fill_styles().size());
	ASSERT_EQ(2, shape->get_line_styles().size());
	EXPECT_EQ(40, shape->get_line_styles()[1].m_width);
}

TEST_F(Shapes, WidestFieldsReadWithinTheRecord)
{
	// The widest move (31 bits) and edge (17 bits) fields the format can state.
	ShapeRecords rec(1, 0);
	rec.raw().put(0, 1);
	rec.raw().put(0x03, 5);
	rec.raw().put(31, 5);
	rec.raw().puts(-(1 << 30), 31);
	rec.raw().puts((1 << 30) - 1, 31);
	rec.raw().put(1, 1);
	rec.raw().put(1, 1);
	rec.raw().put(1, 1);
	rec.raw().put(15, 4);
	rec.raw().put(1, 1);
	rec.raw().puts(-(1 << 16), 17);
	rec.raw().puts((1 << 16) - 1, 17);
	auto shape = read(bodyWith(solidFills({0}), {0}, rec.end()));
	ASSERT_EQ(1, shape->get_paths().size());
	const auto& p = shape->get_paths()[0];
	EXPECT_EQ(float(-(1 << 30)), p.m_ax);
	EXPECT_EQ(float((1 << 30) - 1), p.m_ay);
	ASSERT_EQ(1, p.m_edges.size());
	EXPECT_EQ(float(-(1 << 30) - (1 << 16)), p.m_edges[0].m_ax);
}

TEST_F(Shapes, RecordsRunningPastTheTagStop)
{
	// No end record: what follows the tag (0xFF bytes) would read as edges.
	ShapeRecords rec(1, 0);
	rec.change(true, 0, 0, 1).lineTo(100, 0);
	Bytes records = rec.raw().bytes();
	auto shape = read(bodyWith(solidFills({0}), {0}, records));
	EXPECT_LE(shape->get_paths().size(), 1);
	if (shape->get_paths().size() == 1) {
		EXPECT_LT(shape->get_paths()[0].m_edges.size(), 60);
	}
}

TEST_F(Shapes, PointTestIsEvenOddAndHalfOpen)
{
	// Starting halfway down the left side: a point at the start height is
	// counted once.
	flash::path square(0, 50, 1, 0, 0);
	for (auto p :
	     {flash::point(0, 0), flash::point(100, 0), flash::point(100, 100), flash::point(0, 100), flash::point(0, 50)})
		square.m_edges.push_back(flash::edge(p.m_x, p.m_y, p.m_x, p.m_y));
	EXPECT_TRUE(square.point_test(50, 50));
	EXPECT_FALSE(square.point_test(-10, 50));
	EXPECT_FALSE(square.point_test(150, 50));
	EXPECT_TRUE(square.point_test(50, 99));
	EXPECT_FALSE(square.point_test(50, 101));
	flash::path reset = square;
	reset.m_fill0 = -1;
	EXPECT_FALSE(reset.point_test(50, 50));
	// A curve bulging right: inside its hull near the bulge.
	flash::path bulge(0, 0, 1, 0, 0);
	bulge.m_edges.push_back(flash::edge(200, 100, 0, 200));
	bulge.m_edges.push_back(flash::edge(0, 0, 0, 0));
	EXPECT_TRUE(bulge.point_test(90, 100));
	EXPECT_FALSE(bulge.point_test(110, 100));
	EXPECT_FALSE(bulge.point_test(90, 10));
}

TEST_F(Shapes, TesselatorFlattensCurvesWithinTheTolerance)
{
	Collect c;
	// A straight edge given as a curve is never subdivided.
	flash::tesselate::begin_shape(&c, 0.001f);
	flash::tesselate::begin_path(-1, -1, 0, 0, 0);
	flash::tesselate::add_curve_segment(100, 100, 100, 100);
	flash::tesselate::end_path();
	flash::tesselate::end_shape();
	ASSERT_EQ(1u, c.lines.size());
	EXPECT_EQ(2u, c.lines[0].second.size());

	// A shallow curve within the tolerance is one segment; a deep one is many,
	// each point within the tolerance of the true curve.
	c.lines.clear();
	flash::tesselate::begin_shape(&c, 10.0f);
	flash::tesselate::begin_path(-1, -1, 0, 0, 0);
	flash::tesselate::add_curve_segment(50, 5, 100, 0);
	flash::tesselate::add_curve_segment(150, 400, 200, 0);
	flash::tesselate::end_path();
	flash::tesselate::end_shape();
	ASSERT_EQ(1u, c.lines.size());
	const auto& pts = c.lines[0].second;
	ASSERT_GT(pts.size(), 6u);
	EXPECT_EQ(100.0f, pts[1].m_x);
	for (size_t i = 2; i < pts.size(); ++i) {
		// Points lie on y = 800 t (1 - t) with x = 100 + 100 t.
		const float t = (pts[i].m_x - 100.0f) / 100.0f;
		EXPECT_NEAR(800.0f * t * (1 - t), pts[i].m_y, 0.01f);
	}

	// An error of 0 or below is a tolerance of one twip.
	c.lines.clear();
	flash::tesselate::begin_shape(&c, 0.0f);
	flash::tesselate::begin_path(-1, -1, 0, 0, 0);
	flash::tesselate::add_curve_segment(50, 1.5f, 100, 0);
	flash::tesselate::end_path();
	flash::tesselate::end_shape();
	EXPECT_EQ(2u, c.lines[0].second.size()); // deviation 0.75 < 1
}

TEST_F(Shapes, CurveSubdivisionIsBounded)
{
	// A vanishing tolerance stops at the depth bound (or where floats no longer
	// tell the halves apart); many curves stop at the shape's segment budget and
	// the rest become chords.
	Collect c;
	flash::tesselate::begin_shape(&c, 1e-30f);
	flash::tesselate::begin_path(-1, -1, 0, 0, 0);
	flash::tesselate::add_curve_segment(1e6f, 1e6f, 2e6f, 0);
	EXPECT_LE(flash::tesselate::get_curve_segment_count(), 1 << flash::tesselate::MAX_CURVE_DEPTH);
	EXPECT_GT(flash::tesselate::get_curve_segment_count(), 1000);
	for (int i = 0; i < 64 && s_warnings.empty(); ++i)
		flash::tesselate::add_curve_segment(float(i) * 1e5f, 1e6f, 2e6f, float(i % 2) * 1e3f);
	EXPECT_LE(flash::tesselate::get_curve_segment_count(), flash::tesselate::MAX_CURVE_SEGMENTS + 64);
	flash::tesselate::end_path();
	flash::tesselate::end_shape();
	EXPECT_FALSE(s_warnings.empty());
	// Non-finite and huge coordinates stay finite.
	Collect d;
	flash::tesselate::begin_shape(&d, 1.0f);
	flash::tesselate::begin_path(0, -1, 0, 0, 0);
	flash::tesselate::add_curve_segment(INFINITY, NAN, 3e38f, -3e38f);
	flash::tesselate::add_line_segment(-3e38f, 3e38f);
	flash::tesselate::add_line_segment(0, 0);
	flash::tesselate::end_path();
	flash::tesselate::end_shape();
	for (const auto& t : d.traps)
		EXPECT_TRUE(std::isfinite(t.second.m_lx0) && std::isfinite(t.second.m_rx1));
}

TEST_F(Shapes, SweepFillsBetweenEdgesOfTheirStyle)
{
	struct Case
	{
		const char* name;
		std::vector<flash::point> outline;
		int left, right;
		float area;
	};
	const Case cases[] = {
	    {"clockwise square, fill 0", {{100, 0}, {100, 100}, {0, 100}, {0, 0}}, 0, -1, 10000},
	    {"anticlockwise square, fill 0", {{0, 100}, {100, 100}, {100, 0}, {0, 0}}, 0, -1, 10000},
	    {"clockwise square, fill 1", {{100, 0}, {100, 100}, {0, 100}, {0, 0}}, -1, 0, 10000},
	    {"triangle", {{100, 100}, {0, 100}, {0, 0}}, 0, -1, 5000},
	    {"no fill", {{100, 0}, {100, 100}, {0, 100}, {0, 0}}, -1, -1, 0},
	};
	for (const Case& k : cases) {
		Collect c;
		flash::tesselate::begin_shape(&c, 1.0f);
		flash::tesselate::begin_path(k.left, k.right, -1, 0, 0);
		for (const auto& p : k.outline)
			flash::tesselate::add_line_segment(p.m_x, p.m_y);
		flash::tesselate::end_path();
		flash::tesselate::end_shape();
		EXPECT_NEAR(k.area, c.area(0), 0.5f) << k.name;
		for (const auto& t : c.traps)
			EXPECT_LT(t.second.m_y0, t.second.m_y1) << k.name;
	}
}

TEST_F(Shapes, CoincidentOppositeEdgesCancel)
{
	// Two squares sharing an edge, styles 0 and 1: the shared edge goes both
	// ways with opposite styles; the fills meet without a gap or overlap.
	Collect c;
	flash::tesselate::begin_shape(&c, 1.0f);
	flash::tesselate::begin_path(0, -1, -1, 0, 0);
	for (auto p : {flash::point(100, 0), flash::point(100, 100), flash::point(0, 100), flash::point(0, 0)})
		flash::tesselate::add_line_segment(p.m_x, p.m_y);
	flash::tesselate::end_path();
	flash::tesselate::begin_path(-1, 0, -1, 100, 0);
	flash::tesselate::add_line_segment(100, 100);
	flash::tesselate::end_path();
	flash::tesselate::begin_path(-1, 0, -1, 100, 100);
	flash::tesselate::add_line_segment(100, 0);
	flash::tesselate::end_path();
	flash::tesselate::end_shape();
	EXPECT_NEAR(10000.0f, c.area(0), 0.5f);
}

TEST_F(Shapes, LineStripsNeedTwoPointsAndALineStyle)
{
	Collect c;
	flash::tesselate::begin_shape(&c, 1.0f);
	flash::tesselate::begin_path(-1, -1, 2, 5, 5);
	flash::tesselate::end_path();
	flash::tesselate::begin_path(-1, -1, 1, 5, 5);
	flash::tesselate::add_line_segment(10, 10);
	flash::tesselate::end_path();
	flash::tesselate::end_shape();
	ASSERT_EQ(1u, c.lines.size());
	EXPECT_EQ(1, c.lines[0].first);
	EXPECT_TRUE(c.traps.empty());
}

TEST(TriStripper, JoinsStripsBySharedEdgesOrRepeatedPoints)
{
	using flash::point;
	flash::tri_stripper s;
	s.add_trapezoid(point(0, 0), point(10, 0), point(0, 10), point(10, 10));
	s.add_trapezoid(point(0, 10), point(10, 10), point(0, 20), point(10, 20)); // continues
	s.add_trapezoid(point(5, 30), point(5, 30), point(0, 40), point(10, 40));  // point top: new strip
	s.add_trapezoid(point(50, 0), point(60, 0), point(50, 10), point(60, 10));
	EXPECT_EQ(3, s.get_strip_count());

	struct Shape : flash::tesselate::tesselating_shape
	{
		void tesselate(float, flash::tesselate::trapezoid_accepter*) const override {}
	} empty;
	flash::mesh_set set(&empty, 1.0f);
	s.flush(&set, 2);
	ASSERT_EQ(1, set.get_layer_count());
	const auto& meshes = set.get_layer(0).m_meshes;
	ASSERT_EQ(3, meshes.size());
	EXPECT_EQ(nullptr, meshes[0]);
	const auto& strip = meshes[2]->get_strip();
	// 6 points, then two repeated points (10,20) (5,30) and 4, then (10,40)
	// (50,0) and 4: 18 points.
	ASSERT_EQ(36, strip.size());
	EXPECT_EQ(10.0f, strip[12]);
	EXPECT_EQ(20.0f, strip[13]);
	EXPECT_EQ(5.0f, strip[14]);
	EXPECT_EQ(30.0f, strip[15]);

	// A strip continuing the last edge in reverse takes one repeated point.
	flash::tri_stripper r;
	r.add_trapezoid(point(0, 0), point(10, 0), point(0, 10), point(10, 10));
	r.add_trapezoid(point(10, 10), point(0, 10), point(10, 20), point(0, 20));
	flash::mesh_set set2(&empty, 1.0f);
	r.flush(&set2, 0);
	EXPECT_EQ(2 * 7, set2.get_layer(0).m_meshes[0]->get_strip().size());
}

TEST_F(Shapes, MeshSetsAreCachedPerTolerance)
{
	RenderRecorder recorder;
	Bytes body = filledRectShape(2000, 1000);
	auto shape = read(body);
	flash::array<flash::fill_style> fills = shape->get_fill_styles();
	flash::array<flash::line_style> lines = shape->get_line_styles();

	shape->display(scaled(1), flash::cxform::identity, 1.0f, fills, lines);
	ASSERT_EQ(1, shape->get_cached_mesh_count());
	EXPECT_EQ(std::vector<std::string>({"color 255,0,0,255", "mesh 4"}), recorder.calls);
	shape->display(scaled(2), flash::cxform::identity, 1.0f, fills, lines);
	EXPECT_EQ(2, shape->get_cached_mesh_count());
	shape->display(scaled(1), flash::cxform::identity, 1.0f, fills, lines);
	EXPECT_EQ(2, shape->get_cached_mesh_count());
	EXPECT_GT(shape->get_cached_mesh(0)->get_error(), shape->get_cached_mesh(1)->get_error());

	// Scale 10 first: too fine for scale 1, so a coarser set comes first.
	auto other = read(body);
	other->display(scaled(10), flash::cxform::identity, 1.0f, fills, lines);
	other->display(scaled(1), flash::cxform::identity, 1.0f, fills, lines);
	ASSERT_EQ(2, other->get_cached_mesh_count());
	EXPECT_FLOAT_EQ(15.0f, other->get_cached_mesh(0)->get_error());
	EXPECT_FLOAT_EQ(1.5f, other->get_cached_mesh(1)->get_error());

	// Zero scale: nothing drawn, nothing built.
	auto third = read(body);
	recorder.calls.clear();
	third->display(scaled(0), flash::cxform::identity, 1.0f, fills, lines);
	EXPECT_EQ(0, third->get_cached_mesh_count());
	EXPECT_TRUE(recorder.calls.empty());
	third->flush_cache();
}

TEST_F(Shapes, FillsDrawBeforeLinesInStyleOrderAndBadStylesAreSkipped)
{
	RenderRecorder recorder;
	ShapeRecords rec(2, 2);
	rec.change(true, 0, 0, 2, -1, 1).lineTo(100, 0).lineTo(100, 100).lineTo(0, 0);
	rec.change(true, 200, 0, 1, -1, 3).lineTo(300, 0).lineTo(300, 100).lineTo(200, 0);
	rec.change(true, 400, 0, 3, -1, 0).lineTo(500, 0).lineTo(500, 100).lineTo(400, 0);
	const Bytes lines{1, 20, 0, 1, 2, 3};
	auto shape = read(bodyWith(solidFills({0x0000FF, 0x00FF00}), lines, rec.end()));
	shape->display(scaled(1), flash::cxform::identity, 1.0f, shape->get_fill_styles(), shape->get_line_styles());
	EXPECT_EQ(std::vector<std::string>({"color 0,0,255,255", "mesh 4", "color 0,255,0,255", "mesh 4",
	                                    "line color 1,2,3,255", "line width 20", "line 4"}),
	          recorder.calls);
}

// The point test against rsvg-convert's picture of the same outline (even-odd),
// away from the edges.
TEST_F(Shapes, PointTestAgreesWithARasterisedPicture)
{
	struct Outline
	{
		const char* name;
		flash::point start;
		std::vector<flash::edge> edges;
	};
	const std::vector<Outline> outlines = {
	    {"curved blob",
	     {2000, 200},
	     {{3800, 200, 3800, 2000}, {3800, 3800, 2000, 3800}, {200, 3800, 200, 2000}, {200, 200, 2000, 200}}},
	    {"pentagram",
	     {2000, 200},
	     {{3176, 3618, 3176, 3618},
	      {200, 1382, 200, 1382},
	      {3800, 1382, 3800, 1382},
	      {824, 3618, 824, 3618},
	      {2000, 200, 2000, 200}}},
	    {"curved figure eight",
	     {2000, 2000},
	     {{4000, 0, 3800, 2000}, {3600, 4000, 2000, 2000}, {400, 0, 200, 2000}, {0, 4000, 2000, 2000}}},
	};
	const std::string dir = VYRE_TEST_BUILD_DIR;
	int compared = 0;
	for (const Outline& o : outlines) {
		flash::path p(o.start.m_x, o.start.m_y, 1, 0, 0);
		for (const auto& e : o.edges)
			p.m_edges.push_back(e);
		// 200 x 200 pixels for 4000 x 4000 twips.
		std::ostringstream svg;
		svg << "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200' viewBox='0 0 4000 4000'>"
		    << "<path fill-rule='evenodd' fill='#000' d='M " << p.m_ax << " " << p.m_ay;
		for (const auto& e : o.edges)
			if (e.is_straight())
				svg << " L " << e.m_ax << " " << e.m_ay;
			else
				svg << " Q " << e.m_cx << " " << e.m_cy << " " << e.m_ax << " " << e.m_ay;
		svg << " Z'/></svg>";
		const std::string svg_path = dir + "/point_test.svg";
		const std::string raw_path = dir + "/point_test.gray";
		std::ofstream(svg_path) << svg.str();
		const std::string command =
		    "rsvg-convert '" + svg_path + "' | convert png:- -alpha extract -depth 8 gray:'" + raw_path + "'";
		ASSERT_EQ(0, std::system(command.c_str())) << command;
		std::ifstream raw(raw_path, std::ios::binary);
		std::vector<unsigned char> alpha((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
		ASSERT_EQ(200u * 200u, alpha.size());
		auto inside = [&](int x, int y) { return alpha[size_t(y * 200 + x)] >= 128; };

		std::mt19937 random(7);
		std::uniform_real_distribution<float> coordinate(0.0f, 4000.0f);
		int disagreements = 0;
		for (int i = 0; i < 1000; ++i) {
			const float x = coordinate(random), y = coordinate(random);
			const int px = int(x / 20), py = int(y / 20);
			if (px < 1 || py < 1 || px > 198 || py > 198)
				continue;
			bool uniform = true;
			for (int dy = -1; dy <= 1; ++dy)
				for (int dx = -1; dx <= 1; ++dx)
					uniform = uniform && inside(px + dx, py + dy) == inside(px, py);
			if (!uniform)
				continue;
			++compared;
			if (p.point_test(x, y) != inside(px, py))
				++disagreements;
		}
		EXPECT_EQ(0, disagreements) << o.name;
	}
	EXPECT_GT(compared, 2400);
}

TEST_F(Shapes, SweepFillsCrossingPathsEvenOddLikeThePointTest)
{
	// A pentagram, a bow tie and two overlapping squares in one path (joined by
	// a doubled edge): the fill covers what the even-odd point test contains.
	const std::vector<std::vector<flash::point>> outlines = {
	    {{2000, 200}, {3176, 3618}, {200, 1382}, {3800, 1382}, {824, 3618}, {2000, 200}},
	    {{200, 2000}, {3800, 200}, {3800, 3800}, {200, 200}, {200, 2000}},
	    {{0, 0},
	     {3000, 0},
	     {3000, 3000},
	     {0, 3000},
	     {0, 0},
	     {1000, 1000},
	     {4000, 1000},
	     {4000, 4000},
	     {1000, 4000},
	     {1000, 1000},
	     {0, 0}},
	};
	for (size_t n = 0; n < outlines.size(); ++n) {
		const auto& o = outlines[n];
		Collect c;
		flash::tesselate::begin_shape(&c, 1.0f);
		flash::tesselate::begin_path(0, -1, -1, o[0].m_x, o[0].m_y);
		flash::path p(o[0].m_x, o[0].m_y, 1, 0, 0);
		for (size_t i = 1; i < o.size(); ++i) {
			flash::tesselate::add_line_segment(o[i].m_x, o[i].m_y);
			p.m_edges.push_back(flash::edge(o[i].m_x, o[i].m_y, o[i].m_x, o[i].m_y));
		}
		flash::tesselate::end_path();
		flash::tesselate::end_shape();
		int wrong = 0;
		for (float y = 55.5f; y < 4000; y += 110)
			for (float x = 45.5f; x < 4000; x += 90) {
				int covered = 0;
				for (const auto& t : c.traps) {
					const auto& r = t.second;
					if (y < r.m_y0 || y >= r.m_y1)
						continue;
					const float f = (y - r.m_y0) / (r.m_y1 - r.m_y0);
					if (x >= r.m_lx0 + (r.m_lx1 - r.m_lx0) * f && x < r.m_rx0 + (r.m_rx1 - r.m_rx0) * f)
						++covered;
				}
				EXPECT_LE(covered, 1);
				wrong += (covered == 1) != p.point_test(x, y);
			}
		EXPECT_EQ(0, wrong) << "outline " << n;
	}
}

namespace
{

// Outlines that cost the sweep and the stripper most: a star of many spikes (a
// simple polygon that a horizontal line crosses many times) and a polygon whose
// every edge crosses many others.
std::vector<flash::point> star(int edges)
{
	std::vector<flash::point> p;
	for (int i = 0; i < edges; ++i) {
		const double a = 2.0 * M_PI * i / edges;
		const double r = i % 2 ? 2000.0 : 6000.0;
		p.push_back(flash::point(float(8000 + r * std::cos(a)), float(8000 + r * std::sin(a))));
	}
	return p;
}

std::vector<flash::point> selfCrossing(int edges)
{
	// The corners of a circle, each joined to the one almost opposite: with
	// edges odd, one closed path whose every edge crosses nearly every other.
	std::vector<flash::point> p;
	const int k = (edges - 1) / 2;
	for (int i = 0; i < edges; ++i) {
		const double a = 2.0 * M_PI * double((i * k) % edges) / edges;
		p.push_back(flash::point(float(8000 + 6000 * std::cos(a)), float(8000 + 6000 * std::sin(a))));
	}
	return p;
}

void tesselatePolygon(const std::vector<flash::point>& p, flash::tesselate::trapezoid_accepter* accepter)
{
	flash::tesselate::begin_shape(accepter, 1.0f);
	flash::tesselate::begin_path(0, -1, -1, p[0].m_x, p[0].m_y);
	for (size_t i = 1; i <= p.size(); ++i)
		flash::tesselate::add_line_segment(p[i % p.size()].m_x, p[i % p.size()].m_y);
	flash::tesselate::end_path();
	flash::tesselate::end_shape();
}

// The stripper as it was: every strip compared in turn, from the one after the
// strip extended last.
struct ScanningStripper
{
	std::vector<std::vector<flash::point>> strips;
	int last = -1;
	void add(const flash::point& l0, const flash::point& r0, const flash::point& l1, const flash::point& r1)
	{
		if (!l0.bitwise_equal(r0))
			for (size_t step = 0; step < strips.size(); ++step) {
				const size_t i = (size_t(last + 1) + step) % strips.size();
				auto& s = strips[i];
				if (s[s.size() - 2].bitwise_equal(l0) && s.back().bitwise_equal(r0)) {
					s.push_back(l1);
					s.push_back(r1);
					last = int(i);
					return;
				}
			}
		strips.push_back({l0, r0, l1, r1});
	}
	std::vector<float> joined() const
	{
		std::vector<flash::point> out(strips[0]);
		for (size_t i = 1; i < strips.size(); ++i) {
			const auto& s = strips[i];
			const flash::point a = out[out.size() - 2], b = out.back();
			if (b == s[1] && a == s[0])
				out.insert(out.end(), s.begin() + 2, s.end());
			else if (b == s[0] && a == s[1]) {
				out.push_back(a);
				out.insert(out.end(), s.begin() + 2, s.end());
			} else {
				out.push_back(b);
				out.push_back(s[0]);
				out.insert(out.end(), s.begin(), s.end());
			}
		}
		std::vector<float> xy;
		for (const auto& q : out) {
			xy.push_back(q.m_x);
			xy.push_back(q.m_y);
		}
		return xy;
	}
};

// Hands every trapezoid of style 0 to both strippers.
struct BothStrippers : flash::tesselate::trapezoid_accepter
{
	void accept_trapezoid(int style, const flash::tesselate::trapezoid& tr) override
	{
		if (style != 0)
			return;
		++trapezoids;
		const flash::point l0(tr.m_lx0, tr.m_y0), r0(tr.m_rx0, tr.m_y0), l1(tr.m_lx1, tr.m_y1), r1(tr.m_rx1, tr.m_y1);
		fast.add_trapezoid(l0, r0, l1, r1);
		if (with_reference)
			reference.add(l0, r0, l1, r1);
	}
	void accept_line_strip(int, const flash::point*, int) override {}
	bool with_reference = true;
	long long trapezoids = 0;
	flash::tri_stripper fast;
	ScanningStripper reference;
};

struct NoShape : flash::tesselate::tesselating_shape
{
	void tesselate(float, flash::tesselate::trapezoid_accepter*) const override {}
};

} // namespace

// The strip a trapezoid continues is found through a table: the same strips as a
// scan of all strips, at a few strips looked at per trapezoid.
TEST_F(Shapes, StripsOfHostileOutlinesAreFoundWithoutScanningThemAll)
{
	struct Case
	{
		const char* name;
		std::vector<flash::point> outline;
		bool with_reference;
	};
	const Case cases[] = {
	    {"star of 400 edges", star(400), true},
	    {"self-crossing polygon of 151 edges", selfCrossing(151), true},
	    {"star of 2500 edges", star(2500), false},
	    {"self-crossing polygon of 301 edges, cut at the budget", selfCrossing(301), false},
	};
	for (const Case& c : cases) {
		BothStrippers both;
		both.with_reference = c.with_reference;
		tesselatePolygon(c.outline, &both);
		ASSERT_GT(both.trapezoids, 0) << c.name;
		EXPECT_LE(both.fast.get_candidates_visited(), 3 * both.trapezoids) << c.name;
		if (!c.with_reference)
			continue;
		EXPECT_EQ(both.fast.get_strip_count(), int(both.reference.strips.size())) << c.name;
		NoShape none;
		flash::mesh_set set(&none, 1.0f);
		both.fast.flush(&set, 0);
		const auto& strip = set.get_layer(0).m_meshes[0]->get_strip();
		const std::vector<float> expected = both.reference.joined();
		ASSERT_EQ(size_t(strip.size()), expected.size()) << c.name;
		for (size_t i = 0; i < expected.size(); ++i)
			ASSERT_EQ(strip[int(i)], expected[i]) << c.name << " at " << i;
	}
}

// One shape's sweeps, over all its groups, cut a bounded number of pieces; the
// cut is told once.
TEST_F(Shapes, AHostileShapeIsCutAtItsBudgetWithOneWarning)
{
	struct Count : flash::tesselate::trapezoid_accepter
	{
		void accept_trapezoid(int, const flash::tesselate::trapezoid&) override { ++trapezoids; }
		void accept_line_strip(int, const flash::point*, int) override {}
		long long trapezoids = 0;
	} count;
	const std::vector<flash::point> outline = selfCrossing(2001);
	flash::tesselate::begin_shape(&count, 1.0f);
	for (int group = 0; group < 3; ++group) {
		if (group > 0)
			flash::tesselate::new_group();
		flash::tesselate::begin_path(0, -1, -1, outline[0].m_x, outline[0].m_y);
		for (size_t i = 1; i <= outline.size(); ++i)
			flash::tesselate::add_line_segment(outline[i % outline.size()].m_x, outline[i % outline.size()].m_y);
		flash::tesselate::end_path();
	}
	flash::tesselate::end_shape();
	EXPECT_GT(flash::tesselate::get_sweep_piece_count(), flash::tesselate::MAX_SWEEP_PIECES);
	EXPECT_LE(flash::tesselate::get_sweep_piece_count(), flash::tesselate::MAX_SWEEP_PIECES + 2 * 2001);
	EXPECT_LE(count.trapezoids, flash::tesselate::MAX_SWEEP_PIECES);
	ASSERT_EQ(1u, s_warnings.size());
	EXPECT_NE(std::string::npos, s_warnings[0].find("too complex"));
}

// Past a scale of about 1.8e19 the squared scale overflows a float; however
// large the scale, or however many scales a shape is drawn at, its cache of
// mesh sets stays small.
TEST_F(Shapes, TheMeshSetCacheIsBoundedAtAnyScale)
{
	RenderRecorder recorder;
	ShapeRecords rec(1, 0);
	rec.change(true, 0, 0, 1).curveTo(1000, 0, 1000, 1000).lineTo(0, 1000).lineTo(0, 0);
	const Bytes body = bodyWith(solidFills({0xFF0000}), Bytes{0}, rec.end());
	struct Case
	{
		const char* name;
		std::vector<float> scales;
		int most_sets;
	};
	std::vector<float> same_huge(100, 2e19f), zoom;
	for (int i = 0; i < 100; ++i)
		zoom.push_back(std::pow(2.0f, float(i - 10)));
	std::vector<float> huge;
	for (float s : {1e20f, 1e25f, 1e30f, 1e35f, 3e38f})
		huge.push_back(s);
	const Case cases[] = {
	    {"one huge scale drawn 100 times", same_huge, 1},
	    {"huge scales share the finest set", huge, 1},
	    {"a zoom over 100 scales", zoom, flash::shape_character_def::MAX_CACHED_MESH_SETS},
	};
	for (const Case& c : cases) {
		auto shape = read(body);
		for (float s : c.scales) {
			recorder.calls.clear();
			shape->display(scaled(s), flash::cxform::identity, 1.0f, shape->get_fill_styles(),
			               shape->get_line_styles());
			ASSERT_FALSE(recorder.calls.empty()) << c.name << " at " << s;
		}
		EXPECT_LE(shape->get_cached_mesh_count(), c.most_sets) << c.name;
		EXPECT_GE(shape->get_cached_mesh(shape->get_cached_mesh_count() - 1)->get_error(),
		          0.75f * flash::shape_character_def::MIN_CURVE_TOLERANCE)
		    << c.name;
	}
	// Evicted first: the set drawn longest ago; the one drawn last stays.
	auto shape = read(body);
	for (float s : zoom)
		shape->display(scaled(s), flash::cxform::identity, 1.0f, shape->get_fill_styles(), shape->get_line_styles());
	const int sets = shape->get_cached_mesh_count();
	shape->display(scaled(zoom.back()), flash::cxform::identity, 1.0f, shape->get_fill_styles(),
	               shape->get_line_styles());
	EXPECT_EQ(sets, shape->get_cached_mesh_count()) << "the last scale's set was evicted";
}
