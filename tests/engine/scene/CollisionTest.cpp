// Triangle selectors, segment hits against an independent reference, ellipsoid
// sliding and the collision-response animator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "os/Timer.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneNodeAnimatorCollisionResponse.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneCollisionManager.h"
#include "scene/ITriangleSelector.h"

using namespace engine;
using namespace engine::scene;
using core::triangle3df;
using core::vector3df;

namespace
{

// A mesh of one buffer holding the given triangles as listed (indices 0, 1, 2, ...).
SMesh* makeTriangleMesh(const std::vector<triangle3df>& triangles)
{
	// Corners are not shared between triangles, so triangle k of the list is also triangle k of
	// the buffer.
	SMeshBuffer* buffer = new SMeshBuffer();
	for (const triangle3df& t : triangles)
		for (const vector3df* p : {&t.CornerA, &t.CornerB, &t.CornerC}) {
			// The index is stored before its vertex, so size() is the number the vertex is about
			// to get. Sixteen bits limit a mesh to 21845 triangles.
			buffer->Indices.push_back(static_cast<unsigned short>(buffer->Vertices.size()));
			buffer->Vertices.push_back(
			    video::S3DVertex(*p, vector3df(0, 1, 0), video::SColor(255, 255, 255, 255), core::vector2df(0, 0)));
		}
	buffer->recalculateBoundingBox();
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	// Comes after the buffer has been added with its own box, since the mesh's box is made from
	// those of its buffers.
	mesh->recalculateBoundingBox();
	return mesh;
}

// Makes room for the full count, then cuts the list down to the number really written.
std::vector<triangle3df> allTriangles(const ITriangleSelector* selector, const core::matrix4* transform = nullptr)
{
	std::vector<triangle3df> out(static_cast<size_t>(selector->getTriangleCount()));
	// If getTriangles() left this untouched, -1 would turn into an enormous size and resize()
	// would throw, so the mistake could not go unnoticed.
	int count = -1;
	selector->getTriangles(out.data(), static_cast<int>(out.size()), count, transform);
	out.resize(static_cast<size_t>(count));
	return out;
}

void expectNear(const vector3df& a, const vector3df& b, float tolerance)
{
	EXPECT_NEAR(a.X, b.X, tolerance);
	EXPECT_NEAR(a.Y, b.Y, tolerance);
	EXPECT_NEAR(a.Z, b.Z, tolerance);
}

class CollisionTest : public scenetest::SceneTest
{
protected:
	// The clock starts at 0 so that the times the tests pass to animateNode() do not lie before
	// the one an animator is built at.
	CollisionTest() : Collision(Smgr->getSceneCollisionManager()) { os::Timer::setTime(0); }

	// The caller owns the returned reference and must drop it. The mesh can be dropped at once,
	// because the selector no longer depends on the caller's reference to it. With a node, the
	// triangles follow that node's absolute transform.
	ITriangleSelector* selectorOf(const std::vector<triangle3df>& triangles, ISceneNode* node = nullptr)
	{
		SMesh* mesh = makeTriangleMesh(triangles);
		ITriangleSelector* selector = Smgr->createTriangleSelector(mesh, node);
		mesh->drop();
		return selector;
	}

	// Borrowed from the scene manager, so the tests do not drop it.
	ISceneCollisionManager* Collision;
};

TEST_F(CollisionTest, SelectorReversesWindingAndAppliesNodeThenTransform)
{
	const triangle3df a(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0));
	const triangle3df b(vector3df(0, 0, 5), vector3df(1, 0, 5), vector3df(0, 2, 5));
	ITriangleSelector* plain = selectorOf({a, b});
	ASSERT_NE(plain, nullptr);
	ASSERT_EQ(plain->getTriangleCount(), 2);
	std::vector<triangle3df> out = allTriangles(plain);
	ASSERT_EQ(out.size(), 2u);
	// The corners (A, B, C) come out as (C, B, A). facing() and the comparison with the reference
	// file both count on this.
	EXPECT_EQ(out[0].CornerA, a.CornerC);
	EXPECT_EQ(out[0].CornerB, a.CornerB);
	EXPECT_EQ(out[0].CornerC, a.CornerA);

	// Capacity below the count: only the first ones.
	triangle3df one[1];
	int count = -1;
	plain->getTriangles(one, 1, count);
	EXPECT_EQ(count, 1);
	// Box and line variants ignore their filter.
	std::vector<triangle3df> two(2);
	// The box is nowhere near either triangle and both still come back, so a caller must not take
	// the result for a filtered one.
	plain->getTriangles(two.data(), 2, count, core::aabbox3df(vector3df(100, 100, 100)));
	EXPECT_EQ(count, 2);
	plain->getTriangles(two.data(), 2, count, core::line3df(vector3df(50, 0, 0), vector3df(60, 0, 0)));
	EXPECT_EQ(count, 2);
	plain->drop();

	// A moved node moves its triangles at the next query; a given transform applies after it.
	ISceneNode* node = Smgr->addEmptySceneNode();
	ITriangleSelector* moved = selectorOf({a}, node);
	node->setPosition(vector3df(10, 0, 0));
	// No scene update runs here, and the selector reads the absolute transform, which would
	// otherwise still be the old one.
	node->updateAbsolutePosition();
	core::matrix4 scale;
	scale.postScale(vector3df(2, 2, 2));
	out = allTriangles(moved, &scale);
	ASSERT_EQ(out.size(), 1u);
	// The listed corner C is (0, 1, 0): moved by 10 it is (10, 1, 0), and doubled (20, 2, 0).
	// Scaling first would give (10, 2, 0).
	EXPECT_EQ(out[0].CornerA, vector3df(20, 2, 0));
	EXPECT_EQ(out[0].CornerC, vector3df(20, 0, 0));
	moved->drop();
}

TEST_F(CollisionTest, SelectorLeavesOutTrianglesPastTheVertices)
{
	SMeshBuffer* buffer = new SMeshBuffer();
	for (int i = 0; i < 3; ++i)
		buffer->Vertices.push_back(video::S3DVertex(vector3df(float(i), 0, 0), vector3df(0, 1, 0),
		                                            video::SColor(255, 255, 255, 255), core::vector2df(0, 0)));
	// Three groups for three vertices: 0 1 2 is whole, 0 1 7 names a vertex that does not exist,
	// and 2 1 lacks its third index. Only the first survives, although its corners lie on one line
	// and it has no area.
	for (unsigned short index : {0, 1, 2, 0, 1, 7, 2, 1})
		buffer->Indices.push_back(index);
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	scenetest::ScopedLog log;
	ITriangleSelector* selector = Smgr->createTriangleSelector(mesh, nullptr);
	mesh->drop();
	EXPECT_EQ(selector->getTriangleCount(), 1);
	// One warning for the mesh, not one for each triangle left out.
	EXPECT_EQ(log.count(ELL_WARNING), 1);
	selector->drop();
}

TEST_F(CollisionTest, SegmentHitsAgreeWithIndependentReference)
{
	std::ifstream in(VYRE_SEGMENT_REFERENCE);
	ASSERT_TRUE(in.good());
	std::string word;
	// The file starts with a word and a count, then nine numbers a triangle. A second word and
	// count lead the segments: two end points and a result word, which for a hit is followed by a
	// triangle index and the hit point.
	int triangleCount = 0;
	in >> word >> triangleCount;
	std::vector<triangle3df> triangles(static_cast<size_t>(triangleCount));
	for (triangle3df& t : triangles)
		in >> t.CornerA.X >> t.CornerA.Y >> t.CornerA.Z >> t.CornerB.X >> t.CornerB.Y >> t.CornerB.Z >> t.CornerC.X >>
		    t.CornerC.Y >> t.CornerC.Z;
	ITriangleSelector* selector = selectorOf(triangles);
	int segmentCount = 0;
	in >> word >> segmentCount;
	int hits = 0, misses = 0, passedOver = 0;
	for (int s = 0; s < segmentCount; ++s) {
		core::line3df ray;
		std::string result;
		in >> ray.Start.X >> ray.Start.Y >> ray.Start.Z >> ray.End.X >> ray.End.Y >> ray.End.Z >> result;
		// Stops at a short or malformed file. The stream is also no longer good once it has met
		// the end, so the file must go on after its last result word, if only with a line break.
		ASSERT_TRUE(in.good());
		vector3df point;
		triangle3df hit;
		const bool found = Collision->getCollisionPoint(ray, selector, point, hit);
		SCOPED_TRACE("segment " + std::to_string(s));
		// Such a segment is not judged either way. It has no further fields, so going straight on
		// keeps the reading in step, as it does for a miss.
		if (result == "skip")
			continue;
		if (result == "miss") {
			EXPECT_FALSE(found);
			++misses;
			continue;
		}
		int index = 0;
		vector3df expected;
		in >> index >> expected.X >> expected.Y >> expected.Z;
		ASSERT_TRUE(found);
		++hits;
		// The selector reverses the corners, so the A of the hit is the C of the listed triangle.
		// A difference means that the engine chose another triangle than the reference.
		if (hit.CornerA != triangles[static_cast<size_t>(index)].CornerC) {
			// A triangle whose corners all lie beyond the hit found so far is
			// not tested, so a nearer hit on it can be passed over.
			EXPECT_GT(point.getDistanceFromSQ(ray.Start), expected.getDistanceFromSQ(ray.Start));
			++passedOver;
			continue;
		}
		expectNear(point, expected, 2e-3f);
	}
	// These limits keep the test from passing on a file with hardly any hits or misses, and allow
	// at most two hits to be passed over.
	EXPECT_GT(hits, 50);
	EXPECT_GT(misses, 50);
	EXPECT_LT(passedOver, 3);
	selector->drop();
}

TEST_F(CollisionTest, SegmentIgnoresHitsAtItsEndsAndKeepsTheNearer)
{
	// Two triangles that share the diagonal x + y = 0. The segments below run through (0.2, 0.1),
	// off that diagonal, so they meet one triangle of each square.
	auto square = [](float z) {
		return std::vector<triangle3df>{triangle3df(vector3df(-1, -1, z), vector3df(1, -1, z), vector3df(-1, 1, z)),
		                                triangle3df(vector3df(1, -1, z), vector3df(1, 1, z), vector3df(-1, 1, z))};
	};
	// The farther square is listed first, so the nearer hit has to replace one already found.
	std::vector<triangle3df> both = square(4.0f);
	for (const triangle3df& t : square(2.0f))
		both.push_back(t);
	ITriangleSelector* selector = selectorOf(both);
	vector3df point;
	triangle3df hit;
	EXPECT_TRUE(Collision->getCollisionPoint(core::line3df(vector3df(0.2f, 0.1f, 0), vector3df(0.2f, 0.1f, 10)),
	                                         selector, point, hit));
	expectNear(point, vector3df(0.2f, 0.1f, 2.0f), 1e-5f);
	// Ends exactly on the square at z = 2, which does not count; the next one starts exactly on it
	// and stops short of the square at z = 4.
	EXPECT_FALSE(Collision->getCollisionPoint(core::line3df(vector3df(0.2f, 0.1f, 0), vector3df(0.2f, 0.1f, 2)),
	                                          selector, point, hit));
	EXPECT_FALSE(Collision->getCollisionPoint(core::line3df(vector3df(0.2f, 0.1f, 2), vector3df(0.2f, 0.1f, 3)),
	                                          selector, point, hit));
	// Without a selector there is nothing to hit, and the answer is false.
	EXPECT_FALSE(Collision->getCollisionPoint(core::line3df(), nullptr, point, hit));
	selector->drop();
}

TEST_F(CollisionTest, MoveThatHitsNothingEndsAtPositionPlusVelocity)
{
	ITriangleSelector* selector =
	    selectorOf({triangle3df(vector3df(-1, 0, -1), vector3df(-1, 0, 1), vector3df(1, 0, -1))});
	const vector3df start(0.25f, 5.0f, 0.75f);
	const vector3df velocity(3.5f, 1.25f, -0.375f);
	// Recognisable values show below that a move without contact does not write to the triangle.
	triangle3df hit(vector3df(9, 9, 9), vector3df(9, 9, 9), vector3df(9, 9, 9));
	bool falling = true;
	const vector3df end = Collision->getCollisionResultPosition(selector, start, vector3df(1, 1, 1), velocity, hit,
	                                                            falling, 0.0005f, vector3df(0, 0, 0));
	EXPECT_EQ(end, start + velocity);
	// The flag went in as true: it is an output, and with zero gravity there is no falling.
	EXPECT_FALSE(falling);
	EXPECT_EQ(hit.CornerA, vector3df(9, 9, 9));

	// A zero radius or no selector leaves everything as it was.
	falling = true;
	// One zero axis is enough to refuse the move, since each axis is divided by its radius to get
	// to the space where the ellipsoid is a unit sphere.
	EXPECT_EQ(Collision->getCollisionResultPosition(selector, start, vector3df(1, 0, 1), velocity, hit, falling,
	                                                0.0005f, vector3df(0, -1, 0)),
	          start);
	EXPECT_TRUE(falling);
	EXPECT_EQ(Collision->getCollisionResultPosition(nullptr, start, vector3df(1, 1, 1), velocity, hit, falling, 0.0005f,
	                                                vector3df(0, -1, 0)),
	          start);
	selector->drop();
}

TEST_F(CollisionTest, GravityOnAFloorStopsOnItAndFindsGround)
{
	// Covers the half of a 20 by 20 square where x + z is at most 0, so the start at (-2, -2) is
	// above it.
	ITriangleSelector* selector =
	    selectorOf({triangle3df(vector3df(-10, 0, -10), vector3df(-10, 0, 10), vector3df(10, 0, -10))});
	triangle3df hit;
	bool falling = true;
	const vector3df end =
	    Collision->getCollisionResultPosition(selector, vector3df(-2, 1.5f, -2), vector3df(1, 1, 1), vector3df(0, 0, 0),
	                                          hit, falling, 0.0005f, vector3df(0, -3, 0));
	// The fall was stopped by the floor, so the ellipsoid counts as standing on the ground.
	EXPECT_FALSE(falling);
	// The centre would drop from 1.5 to -1.5; the floor at 0 and the radius of 1 stop it at 1. The
	// line below makes sure that any gap left over is above the floor, not a dip into it.
	EXPECT_NEAR(end.Y, 1.0f, 2e-3f);
	EXPECT_GE(end.Y, 1.0f);
	// Reversing the corners leaves B in the middle, so it can be compared directly.
	EXPECT_EQ(hit.CornerB, vector3df(-10, 0, 10));
	selector->drop();
}

TEST_F(CollisionTest, AnimatorSlidesANodeDownASlopeUnderGravity)
{
	// A slope falling towards +x by 1 in 2.
	ITriangleSelector* slope =
	    selectorOf({triangle3df(vector3df(-50, 25, -50), vector3df(-50, 25, 50), vector3df(50, -25, -50)),
	                triangle3df(vector3df(50, -25, -50), vector3df(-50, 25, 50), vector3df(50, -25, 50))});
	ISceneNode* node = Smgr->addEmptySceneNode();
	node->setPosition(vector3df(0, 3, 0));
	ISceneNodeAnimator* animator = Smgr->createCollisionResponseAnimator(
	    slope, node, vector3df(1, 1, 1), vector3df(0, -10, 0), vector3df(0, 0, 0), 0.0005f);
	ASSERT_NE(animator, nullptr);
	auto* response = static_cast<CSceneNodeAnimatorCollisionResponse*>(animator);
	// Passed in per second and kept per millisecond: -10 / 1000.
	EXPECT_EQ(response->getGravity(), vector3df(0, -0.01f, 0));

	// The node falls onto the slope, then slides down it without passing through.
	float lastX = 0.0f;
	// Together with landed this demands an order: the node has to be seen falling before standing
	// counts, so a flag that is false from the start does not pass.
	bool everFell = false;
	bool landed = false;
	for (unsigned t = 10; t <= 3000; t += 10) {
		animator->animateNode(node, t);
		const vector3df p = node->getPosition();
		// Distance of the centre from the plane y = -x / 2, square to the slope: the height over
		// it divided by the square root of 1 + 0.5 * 0.5. At the start it is 3 / 1.118, about
		// 2.68, and it may not fall below the radius of 1.
		const float heightAbove = (p.Y - (-0.5f * p.X)) / std::sqrt(1.25f);
		ASSERT_GE(heightAbove, 1.0f - 1e-3f) << "at " << t;
		// The slope leads towards +x, so the node may rest but not climb back, apart from
		// rounding.
		ASSERT_GE(p.X, lastX - 1e-4f);
		lastX = p.X;
		everFell = everFell || response->isFalling();
		landed = landed || (everFell && !response->isFalling());
	}
	EXPECT_TRUE(everFell);
	EXPECT_TRUE(landed);
	EXPECT_GT(lastX, 1.0f);

	io::CAttributes* attributes = new io::CAttributes();
	animator->serializeAttributes(attributes);
	// The list holds the stored value, not the -10 that was passed in.
	EXPECT_EQ(attributes->getAttributeAsVector3d("Gravity"), vector3df(0, -0.01f, 0));
	attributes->drop();
	animator->drop();
	slope->drop();
}

TEST_F(CollisionTest, ScreenPointOfTheCameraTargetIsTheViewportCentre)
{
	Driver->setViewPort(core::rect<int>(0, 0, 800, 480));
	ICameraSceneNode* camera = Smgr->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
	camera->setAspectRatio(800.0f / 480.0f);
	// Stands in for a scene draw: first the node's position is brought up to date, then render()
	// sets up the view that the collision manager projects with.
	camera->OnAnimate(0);
	camera->render(nullptr);
	const core::position2d<int> centre = Collision->getScreenCoordinatesFrom3DPosition(vector3df(0, 0, 0), camera);
	EXPECT_NEAR(centre.X, 400, 1);
	EXPECT_NEAR(centre.Y, 240, 1);
	const core::position2d<int> behind = Collision->getScreenCoordinatesFrom3DPosition(vector3df(0, 0, -20), camera);
	// The point lies 10 units behind the camera. Both coordinates are then -10000, a marker that a
	// caller has to tell apart from a real pixel.
	EXPECT_EQ(behind.X, -10000);
	EXPECT_EQ(behind.Y, -10000);
	// Far to the side, almost in the camera's plane: clamped, not overflowed.
	const core::position2d<int> edge =
	    Collision->getScreenCoordinatesFrom3DPosition(vector3df(1e6f, -1e6f, 0.001f), camera);
	EXPECT_GT(std::abs(edge.X), 1000000);
	EXPECT_GT(std::abs(edge.Y), 1000000);

	// The ray under the centre runs through the target.
	const core::line3df ray = Collision->getRayFromScreenCoordinates(core::position2d<int>(400, 240), camera);
	// Only the direction is checked, so the length of the ray is taken out.
	vector3df direction = ray.End - ray.Start;
	direction.normalize();
	expectNear(direction, vector3df(0, 0, 1), 1e-3f);
}

// Closest distance from p to the triangle, in double precision and without the
// engine's vector helpers (region walk over the corners, edges and face).
double pointTriangleDistance(const vector3df& pf, const triangle3df& t)
{
	struct V
	{
		// Doubles keep the rounding of this check far below the tolerances allowed to the engine's
		// floats.
		double x, y, z;
	};
	auto sub = [](V a, V b) { return V{a.x - b.x, a.y - b.y, a.z - b.z}; };
	auto add = [](V a, V b) { return V{a.x + b.x, a.y + b.y, a.z + b.z}; };
	auto mul = [](V a, double k) { return V{a.x * k, a.y * k, a.z * k}; };
	auto dot = [](V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
	auto cv = [](const vector3df& v) { return V{v.X, v.Y, v.Z}; };
	const V p = cv(pf), a = cv(t.CornerA), b = cv(t.CornerB), c = cv(t.CornerC);
	const V ab = sub(b, a), ac = sub(c, a), ap = sub(p, a), bp = sub(p, b), cp = sub(p, c);
	// Projections onto the edges AB and AC of the way to p, taken from A (d1, d2), from B (d3, d4)
	// and from C (d5, d6).
	const double d1 = dot(ab, ap), d2 = dot(ac, ap), d3 = dot(ab, bp), d4 = dot(ac, bp), d5 = dot(ab, cp),
	             d6 = dot(ac, cp);
	// Unscaled weights of C, B and A for the foot of p on the triangle's plane. A weight of 0 or
	// less puts p on or beyond the edge opposite that corner.
	const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
	V q;
	// Corners and edges come first, so the last branch is left with the points over the face. With
	// corners (0, 0, 0), (1, 0, 0), (0, 1, 0) and p = (0.5, -1, 0), d1 is 0.5, d3 is -0.5 and vc
	// is -1: the edge AB is nearest, q is (0.5, 0, 0) and the distance is 1.
	if (d1 <= 0 && d2 <= 0)
		q = a;
	else if (d3 >= 0 && d4 <= d3)
		q = b;
	else if (vc <= 0 && d1 >= 0 && d3 <= 0)
		q = add(a, mul(ab, d1 / (d1 - d3)));
	else if (d6 >= 0 && d5 <= d6)
		q = c;
	else if (vb <= 0 && d2 >= 0 && d6 <= 0)
		q = add(a, mul(ac, d2 / (d2 - d6)));
	else if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
		q = add(b, mul(sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
	else {
		// Dividing by the sum makes the three weights add up to 1; A's share is what the other two
		// leave.
		const double k = 1.0 / (va + vb + vc);
		q = add(a, add(mul(ab, vb * k), mul(ac, vc * k)));
	}
	const V d = sub(p, q);
	return std::sqrt(dot(d, d));
}

// The smallest distance from the ellipsoid's centre to the triangles, in the
// space where the ellipsoid is the unit sphere.
double clearance(const vector3df& centre, const vector3df& radius, const std::vector<triangle3df>& world)
{
	// An empty list returns this value, which would pass any check for a minimum. A result of 1
	// means that the ellipsoid just touches.
	double nearest = 1e30;
	for (const triangle3df& t : world)
		nearest =
		    std::min(nearest, pointTriangleDistance(centre / radius, triangle3df(t.CornerA / radius, t.CornerB / radius,
		                                                                         t.CornerC / radius)));
	return nearest;
}

// Turns each triangle so that the selector's copy (reversed winding) faces the
// given point: the side from which it blocks.
std::vector<triangle3df> facing(std::vector<triangle3df> triangles, const vector3df& towards)
{
	for (triangle3df& t : triangles) {
		// Built from the reversed corners, as the selector will hand them out. If the point lies
		// behind that plane the triangle is turned; on the plane itself it is left alone.
		const core::plane3df plane(t.CornerC, t.CornerB, t.CornerA);
		if (plane.getDistanceTo(towards) < 0.0f)
			t = triangle3df(t.CornerC, t.CornerB, t.CornerA);
	}
	return triangles;
}

std::vector<triangle3df> wallAtX5()
{
	// The winding given here does not matter, because the callers pass the wall through facing()
	// to choose its blocking side.
	return {triangle3df(vector3df(5, -10, -10), vector3df(5, 10, -10), vector3df(5, -10, 10)),
	        triangle3df(vector3df(5, 10, -10), vector3df(5, 10, 10), vector3df(5, -10, 10))};
}

TEST_F(CollisionTest, SidewaysMovesStopAtAWallAndSlideAlongIt)
{
	struct Case
	{
		vector3df velocity;
		vector3df radius;
		vector3df expected;
	};
	// The end x is 5 less the x radius: 4, 4, 3 and 4.5. Only the part of the move into the wall
	// is lost, so (8, 3, 0) still goes the full 3 up.
	const Case cases[] = {
	    {vector3df(8, 0, 0), vector3df(1, 1, 1), vector3df(4, 0, 0)},
	    {vector3df(8, 3, 0), vector3df(1, 1, 1), vector3df(4, 3, 0)},
	    {vector3df(8, 0, -2), vector3df(2, 1, 1), vector3df(3, 0, -2)},
	    {vector3df(30, 6, 6), vector3df(0.5f, 3, 3), vector3df(4.5f, 6, 6)},
	};
	ITriangleSelector* wall = selectorOf(facing(wallAtX5(), vector3df(0, 0, 0)));
	for (const Case& c : cases) {
		SCOPED_TRACE(c.velocity.X);
		triangle3df hit;
		bool falling = true;
		const vector3df end = Collision->getCollisionResultPosition(wall, vector3df(0, 0, 0), c.radius, c.velocity, hit,
		                                                            falling, 0.0005f, vector3df(0, 0, 0));
		expectNear(end, c.expected, 2e-3f);
		// The tolerance above holds on the near side only: the ellipsoid may stop short of the
		// wall but not go into it.
		EXPECT_LE(end.X, c.expected.X);
		EXPECT_FALSE(falling);
		// All corners of both triangles have x = 5, so it does not matter which of the two was
		// reported.
		EXPECT_EQ(hit.CornerA.X, 5.0f);
	}
	wall->drop();

	// Walls are one-sided: seen from behind, the same wall lets the ellipsoid through.
	ITriangleSelector* back = selectorOf(facing(wallAtX5(), vector3df(10, 0, 0)));
	triangle3df hit;
	bool falling = true;
	EXPECT_EQ(Collision->getCollisionResultPosition(back, vector3df(0, 0, 0), vector3df(1, 1, 1), vector3df(8, 0, 0),
	                                                hit, falling, 0.0005f, vector3df(0, 0, 0)),
	          vector3df(8, 0, 0));
	back->drop();

	// The engine's cube, whose faces are drawn from outside, stops a move from
	// every side.
	IMeshSceneNode* cube = Smgr->addCubeSceneNode(10.0f);
	// The selector takes the cube's triangles through its absolute transform, and no scene update
	// runs here.
	cube->updateAbsolutePosition();
	ITriangleSelector* box = Smgr->createTriangleSelector(cube->getMesh(), cube);
	for (const vector3df& d : {vector3df(1, 0, 0), vector3df(-1, 0, 0), vector3df(0, 1, 0), vector3df(0, -1, 0),
	                           vector3df(0, 0, 1), vector3df(0, 0, -1)})
	{
		// Starts 20 outside and would end 10 beyond the centre on the far side. The half side of 5
		// and the radius of 1 must stop it 6 before the centre.
		const vector3df end = Collision->getCollisionResultPosition(box, d * -20.0f, vector3df(1, 1, 1), d * 30.0f, hit,
		                                                            falling, 0.0005f, vector3df(0, 0, 0));
		expectNear(end, d * -6.0f, 2e-3f);
	}
	box->drop();
}

// Random tilted closed rooms and ellipsoids: every move, with and without
// gravity, ends at least the radius away from every wall.
TEST_F(CollisionTest, SlidingKeepsTheEllipsoidClearOfEveryTriangle)
{
	// A fixed seed repeats the same rooms with the same standard library, so the room and step
	// named in a failure can be found again.
	std::mt19937 rng(20261213);
	std::uniform_real_distribution<float> u(-1.0f, 1.0f);
	// Gives low to low + spread: half sides from 4 to 14 and radii from 0.5 to 2.5. Even the
	// smallest room therefore holds the largest ellipsoid at its centre, however the room is
	// tilted.
	auto positive = [&](float low, float spread) { return low + spread * std::fabs(u(rng)); };
	int hits = 0;
	for (int room = 0; room < 60; ++room) {
		const vector3df half(positive(4, 10), positive(4, 10), positive(4, 10));
		const vector3df radius(positive(0.5f, 2), positive(0.5f, 2), positive(0.5f, 2));
		vector3df e[8];
		core::aabbox3df(-half, half).getEdges(e);
		core::matrix4 tilt;
		tilt.setRotationDegrees(vector3df(u(rng) * 40, u(rng) * 40, u(rng) * 40));
		for (vector3df& v : e)
			tilt.transformVect(v);
		// Each row goes round one face in the corner order of getEdges(). Either winding will do,
		// since facing() turns the triangles towards the centre.
		const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
		std::vector<triangle3df> walls;
		for (const auto& q : quads) {
			walls.push_back(triangle3df(e[q[0]], e[q[1]], e[q[2]]));
			walls.push_back(triangle3df(e[q[0]], e[q[2]], e[q[3]]));
		}
		walls = facing(walls, vector3df(0, 0, 0));
		ITriangleSelector* selector = selectorOf(walls);
		vector3df position(0, 0, 0);
		for (int step = 0; step < 40; ++step) {
			// Up to 25 on each axis, often more than the room has space for, so that many steps
			// run into a wall.
			const vector3df velocity = vector3df(u(rng), u(rng), u(rng)) * 25.0f;
			const vector3df gravity = step % 3 == 0 ? vector3df(u(rng), u(rng), u(rng)) * 5.0f : vector3df(0, 0, 0);
			// The 1e9 is a marker: if it is still there after the move, no triangle was reported.
			// The count of hits below relies on it.
			triangle3df hit(vector3df(1e9f, 0, 0), vector3df(), vector3df());
			bool falling = false;
			const vector3df end = Collision->getCollisionResultPosition(selector, position, radius, velocity, hit,
			                                                            falling, 0.0005f, gravity);
			ASSERT_GE(clearance(end, radius, walls), 1.0 - 1e-3)
			    << "room " << room << " step " << step << " from " << position.X << " " << position.Y << " "
			    << position.Z << " by " << velocity.X << " " << velocity.Y << " " << velocity.Z;
			hits += hit.CornerA.X != 1e9f;
			// The next move starts where this one ended, often right against a wall or in a
			// corner, which is harder than starting from the centre.
			position = end;
		}
		selector->drop();
	}
	// Out of 60 * 40 = 2400 moves. Without this the test could pass with an ellipsoid that hardly
	// ever touched anything.
	EXPECT_GT(hits, 1000);
}

TEST_F(CollisionTest, CameraPulledBehindAWallStaysInFrontAndKeepsItsView)
{
	// A cube between the camera and the point it is pulled towards.
	IMeshSceneNode* cube = Smgr->addCubeSceneNode(20.0f);
	cube->updateAbsolutePosition();
	ITriangleSelector* box = Smgr->createTriangleSelector(cube->getMesh(), cube);
	// These come with the selector's reversed winding, which makes no difference to clearance(),
	// as it measures plain distances.
	std::vector<triangle3df> walls = allTriangles(box);
	ICameraSceneNode* camera = Smgr->addCameraSceneNode(nullptr, vector3df(3, 1, -40), vector3df(3, 1, 100));
	const vector3df radius(2, 2, 2);
	ISceneNodeAnimator* animator =
	    Smgr->createCollisionResponseAnimator(box, camera, radius, vector3df(0, 0, 0), vector3df(0, 0, 0), 0.0005f);
	animator->animateNode(camera, 0);
	for (unsigned frame = 1; frame <= 60; ++frame) {
		// The chase pulls the camera and its target 1.5 units a frame towards the far side.
		const vector3df pull(0.1f, 0, 1.5f);
		camera->setPosition(camera->getPosition() + pull);
		// The target gets the same pull as the camera, so the pull itself keeps the view
		// direction, and a change could only come from the animator's correction.
		camera->setTarget(camera->getTarget() + pull);
		animator->animateNode(camera, frame * 16);
		const vector3df p = camera->getPosition();
		ASSERT_GE(clearance(p, radius, walls), 1.0 - 1e-3) << "frame " << frame;
		// The target moved with every correction: the view direction stays.
		vector3df view = camera->getTarget() - p;
		view.normalize();
		expectNear(view, vector3df(0, 0, 1), 1e-4f);
	}
	// It rests against the near face (z = -10), radius 2 in front of it.
	EXPECT_NEAR(camera->getPosition().Z, -12.0f, 2e-3f);
	// The pulls add 60 * 0.1 = 6 to the starting x of 3. Reaching nearly 9 shows that the camera
	// slid along the face, which extends to 10, instead of sticking where it first touched.
	EXPECT_GT(camera->getPosition().X, 8.0f);
	animator->drop();
	box->drop();
}

} // namespace
