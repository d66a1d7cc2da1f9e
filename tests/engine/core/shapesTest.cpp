/*
 * Checks the box, plane, line and triangle types by building small shapes whose answers can be
 * worked out by hand. Much of it rests on one sign convention: normals come from a cross product
 * with the opposite sign to the textbook one, so a triangle wound counterclockwise in XY has a
 * normal along -Z. Plane offsets, signed distances and triangle facing all follow from that sign.
 * The edge cases pinned here are touching boundaries, which count as hits, degenerate shapes,
 * which give zero normals or false, and failed intersections, which leave their output arguments
 * as they were.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/aabbox3d.h"
#include "core/line2d.h"
#include "core/line3d.h"
#include "core/plane3d.h"
#include "core/triangle3d.h"

#include "expectVec.h"

using namespace engine::core;

namespace
{

TEST(Aabbox3d, Defaults)
{
	// A default box is the cube from -1 to 1, not an empty box, so points added to it without a
	// reset() also keep that cube.
	const aabbox3df box;
	EXPECT_EQ(vector3df(-1, -1, -1), box.MinCorner);
	EXPECT_EQ(vector3df(1, 1, 1), box.MaxCorner);
	const plane3df plane;
	EXPECT_EQ(vector3df(0, 1, 0), plane.Normal);
	EXPECT_EQ(0.0f, plane.D);
	const line3df line;
	EXPECT_EQ(vector3df(1, 1, 1), line.End);
	const line2df line2;
	EXPECT_EQ(vector2df(1, 1), line2.End);
	const triangle3df tri;
	EXPECT_EQ(vector3df(0, 0, 0), tri.CornerC);
}

TEST(Aabbox3d, InsideAndIntersections)
{
	const aabbox3df box(0, 0, 0, 1, 1, 1);
	EXPECT_TRUE(box.isPointInside(vector3df(1, 1, 1)));
	EXPECT_TRUE(box.isPointInside(vector3df(0, 0.5f, 0)));
	EXPECT_FALSE(box.isPointInside(vector3df(1.001f, 0.5f, 0.5f)));
	// Sharing the face x = 1 is enough to intersect; a gap of 0.01 is not.
	EXPECT_TRUE(box.intersectsWithBox(aabbox3df(1, 0, 0, 2, 1, 1)));
	EXPECT_FALSE(box.intersectsWithBox(aabbox3df(1.01f, 0, 0, 2, 1, 1)));
	EXPECT_TRUE(box.intersectsWithBox(aabbox3df(-5, -5, -5, 5, 5, 5)));
}

TEST(Aabbox3d, GrowingAndEmptiness)
{
	aabbox3df box;
	// reset() collapses the box to one point, and a box whose two corners coincide is what
	// isEmpty() reports.
	box.reset(vector3df(5, 5, 5));
	EXPECT_TRUE(box.isEmpty());
	// Merging the default cube into the point (5, 5, 5) pulls the minimum down to -1 and leaves
	// the maximum at 5.
	box.addInternalBox(aabbox3df());
	EXPECT_EQ(vector3df(-1, -1, -1), box.MinCorner);
	EXPECT_EQ(vector3df(5, 5, 5), box.MaxCorner);
	EXPECT_FALSE(box.isEmpty());
	// Each axis grows on its own: X = 7 raises the maximum, Y = -3 lowers the minimum, and Z = 2
	// already lies within -1 to 5 and changes nothing.
	box.addInternalPoint(7, -3, 2);
	EXPECT_EQ(vector3df(-1, -3, -1), box.MinCorner);
	EXPECT_EQ(vector3df(7, 5, 5), box.MaxCorner);
	// The centre is half the sum of the corners, (-1 + 7) / 2 = 3 on X, and the extent is their
	// full difference, 7 - (-1) = 8, not half of it.
	EXPECT_EQ(vector3df(3, 1, 2), box.getCenter());
	EXPECT_EQ(vector3df(8, 8, 6), box.getExtent());
	box.reset(1, 2, 3);
	EXPECT_EQ(vector3df(1, 2, 3), box.MinCorner);
}

TEST(Aabbox3d, EdgeNumbering)
{
	const aabbox3df box(0, 0, 0, 1, 2, 3);
	vector3df e[8];
	box.getEdges(e);
	// The results are the eight corners. The index works as three bits: 1 picks the maximum Y, 2
	// the maximum Z and 4 the maximum X. Index 5 = 4 + 1 is therefore (1, 2, 0).
	const vector3df expected[8] = {
	    {0, 0, 0}, {0, 2, 0}, {0, 0, 3}, {0, 2, 3}, {1, 0, 0}, {1, 2, 0}, {1, 0, 3}, {1, 2, 3},
	};
	for (int i = 0; i < 8; ++i)
		expectVec(expected[i], e[i]);
}

TEST(Aabbox3d, SegmentTest)
{
	const aabbox3df box(-1, -1, -1, 1, 1, 1);
	struct Case
	{
		vector3df middle, dir;
		float half;
		bool hit;
	};
	// Makes (r, r, 0) a unit vector, so that the half length is measured in the same units as the
	// box.
	const float r = 1.0f / std::sqrt(2.0f);
	// A segment is given by its middle, its direction and half its length. From z = -5, a half
	// length of 4 just reaches the face at z = -1, while 3 ends at z = -2. The diagonals pass the
	// corner (-1, 1): starting at y = 2.5 the line is at y = 1.5 when x = -1 and misses, starting
	// at 1.2 it is at 0.2 and hits.
	const Case cases[] = {
	    {{0, 0, -5}, {0, 0, 1}, 10, true},        // straight through
	    {{0, 0, -5}, {0, 0, 1}, 3, false},        // stops short
	    {{0, 0, -5}, {0, 0, 1}, 4, true},         // touches the face
	    {{2, 0, -5}, {0, 0, 1}, 10, false},       // passes beside
	    {{0, 2.5f, 0}, {r, r, 0}, 10, false},     // diagonal missing the corner
	    {{0, 1.2f, 0}, {r, r, 0}, 10, true},      // diagonal clipping the corner
	    {{0.5f, 0.5f, 0.5f}, {0, 0, 0}, 0, true}, // a point inside
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.hit, box.intersectsWithLine(c.middle, c.dir, c.half)) << c.middle.X << "," << c.middle.Y;
}

TEST(Aabbox3d, BoundingBoxOfStridedPoints)
{
	aabbox3df box;
	// With no points the box becomes the origin rather than keeping its default cube. The element
	// type is spelled out because nullptr gives the compiler nothing to deduce it from.
	computeBoundingBox<float>(nullptr, 12, 0, box);
	EXPECT_EQ(vector3df(0, 0, 0), box.MinCorner);
	EXPECT_EQ(vector3df(0, 0, 0), box.MaxCorner);

	struct Vertex
	{
		vector3df pos;
		float u, v;
	};
	const Vertex verts[] = {{{1, 2, 3}, 0, 0}, {{-4, 5, 0}, 0, 0}, {{2, -1, 9}, 0, 0}};
	// The stride is the distance in bytes from one position to the next, so u and v are stepped
	// over and never read as coordinates.
	computeBoundingBox(&verts[0].pos, sizeof(Vertex), 3, box);
	EXPECT_EQ(vector3df(-4, -1, 0), box.MinCorner);
	EXPECT_EQ(vector3df(2, 5, 9), box.MaxCorner);

	const vector3ds packed[] = {{10, -20, 5}, {-3, 7, 100}};
	aabbox3ds sbox;
	computeBoundingBox(packed, sizeof(vector3ds), 2, sbox);
	EXPECT_EQ(-3, sbox.MinCorner.X);
	EXPECT_EQ(-20, sbox.MinCorner.Y);
	EXPECT_EQ(100, sbox.MaxCorner.Z);
}

TEST(Plane3d, FromPointsUsesEngineCrossOrder)
{
	// The edges run along +X and then +Y, for which the textbook product would give +Z; the
	// engine's order gives -Z.
	const plane3df p(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0));
	EXPECT_EQ(vector3df(0, 0, -1), p.Normal);
	EXPECT_EQ(0.0f, p.D);
	// D is minus the dot product of the normal and a point on the plane: -(-1 * 2) = 2. The
	// distance is normal · point + D, so z = 3 gives -3 + 2 = -1, which is behind the plane
	// because the normal points down Z.
	const plane3df lifted(vector3df(0, 0, 2), vector3df(1, 0, 2), vector3df(0, 1, 2));
	EXPECT_FLOAT_EQ(2.0f, lifted.D);
	EXPECT_FLOAT_EQ(0.0f, lifted.getDistanceTo(vector3df(5, 5, 2)));
	EXPECT_FLOAT_EQ(-1.0f, lifted.getDistanceTo(vector3df(5, 5, 3)));
	// degenerate triangle: zero normal
	const plane3df flat(vector3df(0, 0, 0), vector3df(1, 1, 1), vector3df(2, 2, 2));
	EXPECT_EQ(vector3df(0, 0, 0), flat.Normal);
	// point and normal
	const plane3df pn(1, 2, 3, 0, 0, 1);
	EXPECT_FLOAT_EQ(-3.0f, pn.D);
}

TEST(Plane3d, ClassifyBoundsAreInclusive)
{
	// The plane is y = 0 with its normal up, so a point's Y is its signed distance. Exactly 1e-6
	// on either side still counts as planar; 2e-6 does not.
	const plane3df p(0, 0, 0, 0, 1, 0);
	EXPECT_EQ(ISREL3D_PLANAR, p.classifyPointRelation(vector3df(0, 1e-6f, 0)));
	EXPECT_EQ(ISREL3D_PLANAR, p.classifyPointRelation(vector3df(0, -1e-6f, 0)));
	EXPECT_EQ(ISREL3D_FRONT, p.classifyPointRelation(vector3df(0, 2e-6f, 0)));
	EXPECT_EQ(ISREL3D_BACK, p.classifyPointRelation(vector3df(0, -2e-6f, 0)));
	// Pins the numeric values of the relations, so reordering the enumeration fails here.
	EXPECT_EQ(0, ISREL3D_FRONT);
	EXPECT_EQ(1, ISREL3D_BACK);
	EXPECT_EQ(2, ISREL3D_PLANAR);
}

TEST(Plane3d, IntersectionsOfPlanes)
{
	const plane3df xPlane(3, 0, 0, 1, 0, 0);  // x = 3
	const plane3df yPlane(0, -2, 0, 0, 1, 0); // y = -2
	const plane3df zPlane(0, 0, 5, 0, 0, 1);  // z = 5

	// Starts from values that are wrong for both results, so a call that returns true without
	// writing them is noticed.
	vector3df point(99, 99, 99), dir(99, 99, 99);
	ASSERT_TRUE(xPlane.getIntersectionWithPlane(yPlane, point, dir));
	EXPECT_FLOAT_EQ(0.0f, xPlane.getDistanceTo(point));
	EXPECT_FLOAT_EQ(0.0f, yPlane.getDistanceTo(point));
	// The line's direction is the cross product of the two normals in calling order; swapping the
	// planes would reverse it.
	expectVec(vector3df(1, 0, 0).crossProduct(vector3df(0, 1, 0)), dir);

	vector3df corner;
	ASSERT_TRUE(xPlane.getIntersectionWithPlanes(yPlane, zPlane, corner));
	expectVec({3, -2, 5}, corner);

	// parallel planes: false, outputs untouched
	const plane3df other(7, 0, 0, 1, 0, 0);
	vector3df untouched(42, 42, 42), untouchedDir(42, 42, 42);
	EXPECT_FALSE(xPlane.getIntersectionWithPlane(other, untouched, untouchedDir));
	EXPECT_EQ(vector3df(42, 42, 42), untouched);
	EXPECT_EQ(vector3df(42, 42, 42), untouchedDir);
	// Two of the three planes are parallel, so they share no line that the third could cut.
	EXPECT_FALSE(xPlane.getIntersectionWithPlanes(other, zPlane, untouched));
	// third plane parallel to the line of the first two
	EXPECT_FALSE(xPlane.getIntersectionWithPlanes(yPlane, plane3df(0, 0, 0, 1, 0, 0), untouched));
}

TEST(Line3d, ClosestPoint)
{
	const line3df line(0, 0, 0, 10, 0, 0);
	// The closest point is clamped to the segment: x = -5 answers the start, x = 15 the end, and
	// only x = 3 gets a true perpendicular foot.
	expectVec({0, 0, 0}, line.getClosestPoint(vector3df(-5, 1, 0)));
	expectVec({10, 0, 0}, line.getClosestPoint(vector3df(15, 1, 0)));
	expectVec({3, 0, 0}, line.getClosestPoint(vector3df(3, 4, 0)));
	// a zero-length segment answers its start instead of dividing by zero
	const line3df point(1, 2, 3, 1, 2, 3);
	const vector3df c = point.getClosestPoint(vector3df(5, 5, 5));
	EXPECT_EQ(vector3df(1, 2, 3), c);
	line3df set;
	set.setLine(vector3df(1, 1, 1), vector3df(2, 2, 2));
	EXPECT_EQ(vector3df(2, 2, 2), set.End);
}

TEST(Triangle3d, Facing)
{
	// engine normal of this triangle is (0, 0, -1)
	const triangle3df tri(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0));
	// A direction faces the front when its dot product with the normal is zero or negative: (0, 0,
	// -1) · (0, 0, 1) = -1.
	EXPECT_TRUE(tri.isFrontFacing(vector3df(0, 0, 1)));
	EXPECT_FALSE(tri.isFrontFacing(vector3df(0, 0, -1)));
	EXPECT_TRUE(tri.isFrontFacing(vector3df(1, 0, 0))); // perpendicular counts as facing
	// Three points in a row give a zero normal, whose dot product with any direction is 0, so the
	// triangle counts as facing.
	const triangle3df degenerate(vector3df(0, 0, 0), vector3df(1, 1, 1), vector3df(2, 2, 2));
	EXPECT_TRUE(degenerate.isFrontFacing(vector3df(0, 0, -1)));
}

TEST(Triangle3d, SameSideAndInside)
{
	const triangle3df tri(vector3df(0, 0, 0), vector3df(4, 0, 0), vector3df(0, 4, 0));
	// The last two arguments span the dividing line, here the X axis, and the first two are the
	// points compared. With (0, 4, 0) as reference, y = 1 is on its side, y = -1 is not, and y = 0
	// on the line itself still counts.
	EXPECT_TRUE(tri.isOnSameSide(vector3df(1, 1, 0), vector3df(0, 4, 0), vector3df(0, 0, 0), vector3df(4, 0, 0)));
	EXPECT_FALSE(tri.isOnSameSide(vector3df(1, -1, 0), vector3df(0, 4, 0), vector3df(0, 0, 0), vector3df(4, 0, 0)));
	EXPECT_TRUE(tri.isOnSameSide(vector3df(1, 0, 0), vector3df(0, 4, 0), vector3df(0, 0, 0), vector3df(4, 0, 0)));

	struct Case
	{
		vector3df p;
		bool inside;
	};
	// The slanted edge is x + y = 4, so (3, 3) with a sum of 6 is outside and (1.9, 1.9) with 3.8
	// is just inside.
	const Case cases[] = {
	    {{1, 1, 0}, true},   {{0.1f, 0.1f, 0}, true}, {{3, 3, 0}, false},
	    {{-1, 1, 0}, false}, {{1, -0.5f, 0}, false},  {{1.9f, 1.9f, 0}, true},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.inside, tri.isPointInsideFast(c.p)) << c.p.X << "," << c.p.Y;
}

TEST(Triangle3d, PlaneLineIntersection)
{
	const triangle3df tri(vector3df(0, 0, 2), vector3df(1, 0, 2), vector3df(0, 1, 2));
	vector3df out;
	// The triangle only supplies its plane z = 2: from z = -3 the line meets it after 5 units, at
	// (5, 6, 2), far outside the triangle's own area.
	ASSERT_TRUE(tri.getIntersectionOfPlaneWithLine(vector3df(5, 6, -3), vector3df(0, 0, 1), out));
	expectVec({5, 6, 2}, out);
	ASSERT_TRUE(tri.getIntersectionOfPlaneWithLine(vector3df(0, 0, 0), vector3df(1, 1, 1), out));
	expectVec({2, 2, 2}, out);
	vector3df untouched(9, 9, 9);
	// The direction lies parallel to the plane, so there is no single crossing and the output must
	// not be written.
	EXPECT_FALSE(tri.getIntersectionOfPlaneWithLine(vector3df(0, 0, 0), vector3df(1, 0, 0), untouched));
	EXPECT_EQ(vector3df(9, 9, 9), untouched);
	// a zero-area triangle has no plane: every line is "parallel"
	const triangle3df flat(vector3df(0, 0, 0), vector3df(1, 1, 1), vector3df(2, 2, 2));
	EXPECT_FALSE(flat.getIntersectionOfPlaneWithLine(vector3df(0, 0, 0), vector3df(0, 0, 1), untouched));
}

} // namespace
