/*
 * Checks the vector, rectangle and strided-array helpers against values worked out by hand,
 * including the places where they differ from common expectations. The cross product has the
 * opposite sign to the textbook one, angles are in degrees and kept from 0 up to 360, and float
 * vectors compare with a small tolerance. Because of that tolerance, single components are
 * compared where an exact result matters. Integer and packed types are tested at the edges of
 * their ranges, and the strided helpers with fields lying between the elements they read or write.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/copyArray.h"
#include "core/dimension2d.h"
#include "core/position2d.h"
#include "core/rect.h"
#include "core/vector2d.h"
#include "core/vector3d.h"

#include "expectVec.h"

using namespace engine::core;

namespace
{

TEST(Vector3d, CrossProductIsTheNegatedTextbookProduct)
{
	struct Case
	{
		vector3df a, b, expected;
	};
	const Case cases[] = {
	    {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
	    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}}, {{1, 2, 3}, {4, 5, 6}, {3, -6, 3}}, // textbook (-3, 6, -3)
	    {{2, 0, 0}, {4, 0, 0}, {0, 0, 0}},
	};
	// Components are compared one at a time because vector equality has a tolerance that would
	// hide small errors.
	for (const Case& c : cases) {
		const vector3df r = c.a.crossProduct(c.b);
		EXPECT_EQ(c.expected.X, r.X);
		EXPECT_EQ(c.expected.Y, r.Y);
		EXPECT_EQ(c.expected.Z, r.Z);
	}
}

TEST(Vector3d, Arithmetic)
{
	const vector3df a(1, 2, 3), b(4, 5, 6);
	expectVec({5, 7, 9}, a + b);
	expectVec({-3, -3, -3}, a - b);
	// Vector times vector works per component; the dot product of the same two vectors is the 32
	// checked below.
	expectVec({4, 10, 18}, a * b);
	expectVec({2, 4, 6}, a * 2.0f);
	expectVec({2, 4, 6}, 2.0f * a);
	expectVec({0.25f, 0.4f, 0.5f}, a / b);
	expectVec({0.5f, 1, 1.5f}, a / 2.0f);
	expectVec({-1, -2, -3}, -a);
	EXPECT_EQ(32.0f, a.dotProduct(b));
	EXPECT_EQ(14.0f, a.getLengthSQ());
	EXPECT_FLOAT_EQ(std::sqrt(14.0f), a.getLength());
	EXPECT_FLOAT_EQ(std::sqrt(27.0f), a.getDistanceFrom(b));
	EXPECT_EQ(27.0f, a.getDistanceFromSQ(b));
	// Adding b and removing a leaves (4, 5, 6), doubling gives (8, 10, 12), and the last factor
	// per component gives (8, 5, 24).
	vector3df c = a;
	c += b;
	c -= a;
	c *= 2.0f;
	c *= vector3df(1, 0.5f, 2);
	expectVec({8, 5, 24}, c);
	EXPECT_EQ(vector3df(7, 7, 7), vector3df(7));
	// division multiplies by one reciprocal
	const vector3df d = vector3df(1, 1, 1) / 3.0f;
	EXPECT_EQ(1.0f * (1.0f / 3.0f), d.X);
}

TEST(Vector3d, EqualityUsesTolerance)
{
	// A difference of about 5e-7 is still equal, one of 1e-5 is not. equals() accepts a wider
	// tolerance from the caller.
	EXPECT_TRUE(vector3df(1, 2, 3) == vector3df(1.0000005f, 2, 3));
	EXPECT_FALSE(vector3df(1, 2, 3) == vector3df(1.00001f, 2, 3));
	EXPECT_TRUE(vector3df(1, 2, 3) != vector3df(1, 2, 3.1f));
	EXPECT_TRUE(vector3df(1, 2, 3).equals(vector3df(1.05f, 2, 3), 0.1f));
}

TEST(Vector3d, Normalize)
{
	// A zero vector has no direction and is left unchanged instead of being divided by its zero
	// length.
	vector3df zero(0, 0, 0);
	zero.normalize();
	EXPECT_EQ(0.0f, zero.X);
	vector3df tiny(1e-20f, 0, 0); // squared length is a denormal
	tiny.normalize();
	// The square, 1e-40, is too small to give a dependable reciprocal, so the vector is left alone
	// like a zero one.
	EXPECT_EQ(1e-20f, tiny.X);
	vector3df v(3, 0, 4);
	// normalize() works in place and returns the same object, which allows chained calls.
	EXPECT_EQ(&v, &v.normalize());
	expectVec({0.6f, 0, 0.8f}, v, 1e-6f);
}

TEST(Vector3d, PackedConversions)
{
	// Fractions are cut toward zero, so -1.9 gives -1. 40000 does not fit in 16 bits and keeps its
	// low bits: 40000 - 65536 = -25536. A direct cast from float to short is undefined for such a
	// value, so the result depends on going through a wider integer.
	const vector3ds s(vector3df(-1.9f, 40000.0f, 2.5f));
	EXPECT_EQ(-1, s.X);
	EXPECT_EQ(-25536, s.Y);
	EXPECT_EQ(2, s.Z);
	const vector3df back(vector3ds(-32768, 32767, 5));
	EXPECT_EQ(-32768.0f, back.X);
	EXPECT_EQ(32767.0f, back.Y);
	const vector3df fromChar(vector3d<char>(-128, 127, 0));
	EXPECT_EQ(-128.0f, fromChar.X);
	EXPECT_EQ(127.0f, fromChar.Y);
}

TEST(Vector3d, Rotations)
{
	// Each rotation turns its first named axis toward its second and keeps the third: XY takes +X
	// to +Y, XZ takes +X to +Z, and YZ takes +Y to +Z.
	vector3df v(1, 0, 5);
	v.rotateXYBy(90);
	expectVec({0, 1, 5}, v);
	v.set(1, 7, 0);
	v.rotateXZBy(90);
	expectVec({0, 7, 1}, v);
	v.set(9, 1, 0);
	v.rotateYZBy(90);
	expectVec({9, 0, 1}, v);
	// about a centre
	v.set(2, 1, 0);
	// Relative to the centre the point is at (1, 0); half a turn makes that (-1, 0), and adding
	// the centre back gives (0, 1).
	v.rotateXYBy(180, vector3df(1, 1, 0));
	expectVec({0, 1, 0}, v);
}

TEST(Vector3d, HorizontalAngle)
{
	struct Case
	{
		vector3df v, expected;
	};
	// X of the result is the pitch and Y the yaw, with +Z as the zero direction and +X at a yaw of
	// 90. Upward is a pitch of 270 rather than -90, because negative angles are wrapped into the
	// range from 0 up to 360.
	const Case cases[] = {
	    {{0, 0, 1}, {0, 0, 0}},    {{1, 0, 0}, {0, 90, 0}},   {{0, 1, 0}, {270, 0, 0}}, {{0, -1, 0}, {90, 0, 0}},
	    {{-1, 0, 0}, {0, 270, 0}}, {{0, 0, -1}, {0, 180, 0}}, {{1, 0, 1}, {0, 45, 0}},
	};
	for (const Case& c : cases) {
		const vector3df a = c.v.getHorizontalAngle();
		expectVec(c.expected, a, 1e-4f);
		EXPECT_GE(a.X, 0.0f);
		EXPECT_LT(a.X, 360.0f);
		EXPECT_GE(a.Y, 0.0f);
		EXPECT_LT(a.Y, 360.0f);
	}
}

TEST(Vector3d, Lerp) { expectVec({2, 3, 4}, lerp(vector3df(0, 2, 4), vector3df(4, 4, 4), 0.5f)); }

TEST(Vector2d, AnglesInBothConventions)
{
	struct Case
	{
		vector2df v;
		double trig, screen;
	};
	// The trigonometric angle runs from +X toward +Y, and the screen angle runs the other way, so
	// the two normally add up to 360: (1, 1) gives 45 and 315. Along +X both are 0, not 360. The
	// zero vector has fixed answers of its own, 90 and 0.
	const Case cases[] = {
	    {{0, 1}, 90, 270}, {{-1, 0}, 180, 180},  {{1, -1}, 315, 45},  {{0, -1}, 270, 90}, {{1, 0}, 0, 0},
	    {{1, 1}, 45, 315}, {{-1, -1}, 225, 135}, {{-1, 1}, 135, 225}, {{0, 0}, 90, 0},
	};
	for (const Case& c : cases) {
		EXPECT_NEAR(c.trig, c.v.getAngleTrig(), 1e-4) << c.v.X << "," << c.v.Y;
		EXPECT_NEAR(c.screen, c.v.getAngle(), 1e-4) << c.v.X << "," << c.v.Y;
	}
}

TEST(Vector2d, FloatOperations)
{
	vector2df v(3, 4);
	EXPECT_FLOAT_EQ(5.0f, v.getLength());
	EXPECT_EQ(25.0f, v.getDistanceFromSQ(vector2df(0, 0)));
	const vector2df half = v / 2.0f;
	EXPECT_EQ(1.5f, half.X);
	const vector2df thirds = vector2df(1, 1) / 3.0f; // a true division
	EXPECT_EQ(1.0f / 3.0f, thirds.X);
	v.normalize();
	EXPECT_TRUE(v.equals(vector2df(0.6f, 0.8f)));
	vector2df zero;
	zero.normalize();
	EXPECT_EQ(0.0f, zero.X);
	vector2df r(1, 0);
	r.rotateBy(90);
	EXPECT_NEAR(0.0f, r.X, 1e-6f);
	EXPECT_NEAR(1.0f, r.Y, 1e-6f);
	r *= 2.0f;
	r *= vector2df(1, 3);
	// The turned vector (0, 1) is doubled and then scaled by 3 on Y, giving 6; the tolerance is
	// wider because the rounding error of the rotation is scaled too.
	EXPECT_NEAR(6.0f, r.Y, 1e-5f);
	EXPECT_EQ(4.0f, (vector2df(2, 1) * 2.0f).X);
}

TEST(Vector2d, IntegerLengthTruncates)
{
	EXPECT_EQ(5, vector2di(3, 4).getLength());
	// The true length is 1.414..., and the integer result drops the fraction.
	EXPECT_EQ(1, vector2di(1, 1).getLength());
	// 46340 is the largest integer whose square still fits in a signed 32-bit int. The next case
	// has a squared length of 5,000,000,000, which does not, so the sum has to be formed in a
	// wider type.
	EXPECT_EQ(46340, vector2di(46340, 0).getLength());
	EXPECT_EQ(70710, vector2di(50000, 50000).getLength()); // no overflow
	vector2di a(1, 2);
	a += vector2di(3, 4);
	EXPECT_EQ(vector2di(4, 6), a);
	EXPECT_EQ(vector2di(3, 4), a - vector2di(1, 2));
}

TEST(Rect, ConstructionAndSize)
{
	// The second argument is a size and not a corner: 10 + 30 = 40 and 20 + 40 = 60.
	const recti r(position2di(10, 20), dimension2di(30, 40));
	EXPECT_EQ(position2di(10, 20), r.TopLeft);
	EXPECT_EQ(position2di(40, 60), r.BottomRight);
	EXPECT_EQ(30, r.getWidth());
	EXPECT_EQ(dimension2di(30, 40), r.getSize());
	const recti unordered(5, 5, 0, 0); // taken as given
	EXPECT_EQ(-5, unordered.getWidth());
	EXPECT_EQ(dimension2di(5, 5), abs(unordered.getSize()));
	EXPECT_EQ(recti(0, 0, 0, 0), recti());
}

TEST(Rect, ClipAgainst)
{
	struct Case
	{
		recti r, clip, expected;
	};
	// Rectangles that do not overlap collapse to zero area at (10, 10) instead of turning inside
	// out with the corners swapped.
	const Case cases[] = {
	    {{0, 0, 10, 10}, {20, 20, 30, 30}, {10, 10, 10, 10}},
	    {{0, 0, 10, 10}, {5, 5, 30, 30}, {5, 5, 10, 10}},
	    {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
	    {{20, 20, 30, 30}, {0, 0, 10, 10}, {10, 10, 10, 10}},
	};
	for (const Case& c : cases) {
		recti r = c.r;
		r.clipAgainst(c.clip);
		EXPECT_EQ(c.expected, r);
	}
}

TEST(Rect, PointInsideAndCollision)
{
	const rectf r(0, 0, 10, 10);
	// For points all the edges belong to the rectangle, the right and bottom ones included.
	EXPECT_TRUE(r.isPointInside(position2df(10, 10)));
	EXPECT_TRUE(r.isPointInside(position2df(0, 5)));
	EXPECT_FALSE(r.isPointInside(position2df(10.01f, 5)));
	// Rectangles that merely share an edge do not collide, unlike aabbox3d, where touching boxes
	// do intersect.
	EXPECT_FALSE(r.isRectCollided(rectf(10, 0, 20, 10)));
	EXPECT_TRUE(r.isRectCollided(rectf(9.9f, 0, 20, 10)));
	EXPECT_FALSE(r.isRectCollided(rectf(0, -5, 10, 0)));
}

TEST(Rect, BoundingRectOfStridedPoints)
{
	// With a count of 0 the null pointer is never read, and the answer is a rectangle of zeros.
	EXPECT_EQ(rectf(0, 0, 0, 0), computeBoundingRect(nullptr, 8, 0));
	struct Vertex
	{
		position2df p;
		float pad;
	};
	const Vertex points[] = {{{3, 4}, 0}, {{-1, 9}, 0}, {{5, -2}, 0}};
	EXPECT_EQ(rectf(-1, -2, 5, 9), computeBoundingRect(&points[0].p, sizeof(Vertex), 3));
	// A single point gives a rectangle of no area at that point, so the origin is not mixed into
	// the bounds.
	EXPECT_EQ(rectf(3, 4, 3, 4), computeBoundingRect(&points[0].p, sizeof(Vertex), 1));
}

TEST(CopyArray, StridedStreams)
{
	struct Interleaved
	{
		vector3df pos;
		vector2df uv;
	};
	Interleaved verts[3];
	const vector3df packed[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
	// Source and destination have separate strides, here packed vectors written into interleaved
	// vertices. The returned pointer is one destination stride past the last element written,
	// which lets a caller go on from there.
	vector3df* end = copyArray(&verts[0].pos, sizeof(Interleaved), packed, sizeof(vector3df), 3);
	EXPECT_EQ(reinterpret_cast<unsigned char*>(&verts[0].pos) + 3 * sizeof(Interleaved),
	          reinterpret_cast<unsigned char*>(end));
	EXPECT_EQ(vector3df(4, 5, 6), verts[1].pos);
	EXPECT_EQ(vector3df(7, 8, 9), verts[2].pos);

	const vector2df uvs[2] = {{0.5f, 1}, {0.25f, 0}};
	// The second stream fills the uv fields of the same vertices; with a count of 2 the third
	// vertex gets none.
	copyArray(&verts[0].uv, sizeof(Interleaved), uvs, sizeof(vector2df), 2);
	EXPECT_EQ(vector2df(0.25f, 0), verts[1].uv);
}

} // namespace
