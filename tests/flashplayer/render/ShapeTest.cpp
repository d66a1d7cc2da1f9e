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
	void accept_trapezoid(int style, const flash::tesselate::trapezoid& tr) override
	{
		traps.push_back({style, tr});
	}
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
	rec.raw().put(0x10, 5);   // new styles
	rec.raw().align();
	rec.raw().put(1, 8);      // one fill
	rec.raw().put(0x00, 8);
	rec.raw().put(0x112233, 24);
	rec.raw().put(0, 8);   // no lines
	rec.raw().put(1, 4);
	rec.raw().put(0, 4);
	rec.raw().put(0, 1);   // fill 0 = 1 of the new array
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
	EXPECT_EQ(-1, paths[3].m_line);   // reset by the new styles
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
	b.push_back(0x03);   // both stroke flags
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
	for (auto p : {flash::point(0, 0), flash::point(100, 0), flash::point(100, 100), flash::point(0, 100),
	               flash::point(0, 50)})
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
	for (size_t i = 2; i < pts.size(); ++i)
	{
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
	EXPECT_EQ(2u, c.lines[0].second.size());   // deviation 0.75 < 1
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
	for (const Case& k : cases)
	{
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
	s.add_trapezoid(point(0, 10), point(10, 10), point(0, 20), point(10, 20));   // continues
	s.add_trapezoid(point(5, 30), point(5, 30), point(0, 40), point(10, 40));    // point top: new strip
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
	     {{3176, 3618, 3176, 3618}, {200, 1382, 200, 1382}, {3800, 1382, 3800, 1382}, {824, 3618, 824, 3618},
	      {2000, 200, 2000, 200}}},
	    {"curved figure eight",
	     {2000, 2000},
	     {{4000, 0, 3800, 2000}, {3600, 4000, 2000, 2000}, {400, 0, 200, 2000}, {0, 4000, 2000, 2000}}},
	};
	const std::string dir = VYRE_TEST_BUILD_DIR;
	int compared = 0;
	for (const Outline& o : outlines)
	{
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
		const std::string command = "rsvg-convert '" + svg_path + "' | convert png:- -alpha extract -depth 8 gray:'" +
		                            raw_path + "'";
		ASSERT_EQ(0, std::system(command.c_str())) << command;
		std::ifstream raw(raw_path, std::ios::binary);
		std::vector<unsigned char> alpha((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
		ASSERT_EQ(200u * 200u, alpha.size());
		auto inside = [&](int x, int y) { return alpha[size_t(y * 200 + x)] >= 128; };

		std::mt19937 random(7);
		std::uniform_real_distribution<float> coordinate(0.0f, 4000.0f);
		int disagreements = 0;
		for (int i = 0; i < 1000; ++i)
		{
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
	    {{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}, {0, 0}, {1000, 1000}, {4000, 1000}, {4000, 4000}, {1000, 4000},
	     {1000, 1000}, {0, 0}},
	};
	for (size_t n = 0; n < outlines.size(); ++n)
	{
		const auto& o = outlines[n];
		Collect c;
		flash::tesselate::begin_shape(&c, 1.0f);
		flash::tesselate::begin_path(0, -1, -1, o[0].m_x, o[0].m_y);
		flash::path p(o[0].m_x, o[0].m_y, 1, 0, 0);
		for (size_t i = 1; i < o.size(); ++i)
		{
			flash::tesselate::add_line_segment(o[i].m_x, o[i].m_y);
			p.m_edges.push_back(flash::edge(o[i].m_x, o[i].m_y, o[i].m_x, o[i].m_y));
		}
		flash::tesselate::end_path();
		flash::tesselate::end_shape();
		int wrong = 0;
		for (float y = 55.5f; y < 4000; y += 110)
			for (float x = 45.5f; x < 4000; x += 90)
			{
				int covered = 0;
				for (const auto& t : c.traps)
				{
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
