/*
 * Answers geometric queries on a scene: where a line meets triangles, where a moving ellipsoid
 * comes to rest, and how screen points and world positions map to each other. Ellipsoid moves run
 * in a space divided by the radii, so the body is a unit sphere: one method converts in and out, a
 * recursive one moves and slides, and a third records contacts in a shared SCollisionData. Picking
 * turns a screen point or camera into a ray and walks the node tree with it. The Triangles member
 * is scratch space for both triangle queries and holds nothing of value between calls.
 */
#include "scene/CSceneCollisionManager.h"

#include <cfloat>

#include "core/CMatrix4.h"
#include "core/plane3d.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ITriangleSelector.h"
#include "scene/SViewFrustum.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

namespace
{

// Lower bound for a root that getLowestRoot accepts, so zero, negative and denormal roots all fail
// the test.
const float kMinNormal = 1.17549435e-38f; // 2^-126

bool nearlyZero(const core::vector3df& v) { return core::iszero(v.X) && core::iszero(v.Y) && core::iszero(v.Z); }

// Takes the vector by value, because normalize works in place and the caller's vector must stay as
// it was.
core::vector3df withLength(core::vector3df v, float length)
{
	v.normalize();
	return v * length;
}

} // namespace

CSceneCollisionManager::CSceneCollisionManager(ISceneManager* smanager, video::IVideoDriver* driver)
    : SceneManager(smanager), Driver(driver)
{
	// The driver may be null and is held until the destructor. The scene manager is not grabbed:
	// it owns this object, and a reference back would keep both alive.
	if (Driver)
		Driver->grab();
}

CSceneCollisionManager::~CSceneCollisionManager()
{
	if (Driver)
		Driver->drop();
}

// Both outputs are written only when a hit is accepted. After a false return they still hold what
// the caller put there.
bool CSceneCollisionManager::getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
                                               core::vector3df& outIntersection, core::triangle3df& outTriangle)
{
	if (!selector)
		return false;

	const int total = selector->getTriangleCount();
	// The buffer only grows here, so repeated queries reuse its memory.
	if (total > 0 && static_cast<unsigned>(total) > Triangles.size())
		Triangles.set_used(static_cast<unsigned>(total));
	// The selector reports how many triangles it really wrote, which can be fewer than total.
	// Entries from count on may be left over from an earlier query and must not be read.
	int count = 0;
	selector->getTriangles(Triangles.pointer(), total, count, ray, nullptr);

	core::vector3df direction = ray.End - ray.Start;
	direction.normalize();
	const float lineLengthSQ = ray.Start.getDistanceFromSQ(ray.End);
	float nearest = FLT_MAX;
	bool found = false;

	// Box around the segment. A triangle with all three corners beyond one of its sides cannot
	// touch the segment.
	const core::vector3df boxMin(core::min_(ray.Start.X, ray.End.X), core::min_(ray.Start.Y, ray.End.Y),
	                             core::min_(ray.Start.Z, ray.End.Z));
	const core::vector3df boxMax(core::max_(ray.Start.X, ray.End.X), core::max_(ray.Start.Y, ray.End.Y),
	                             core::max_(ray.Start.Z, ray.End.Z));

	for (int i = 0; i < count; ++i) {
		const core::triangle3df& t = Triangles[static_cast<unsigned>(i)];
		const core::vector3df& a = t.CornerA;
		const core::vector3df& b = t.CornerB;
		const core::vector3df& c = t.CornerC;

		// Cheap rejections before any plane is built.
		if ((a.X < boxMin.X && b.X < boxMin.X && c.X < boxMin.X) ||
		    (a.X > boxMax.X && b.X > boxMax.X && c.X > boxMax.X) ||
		    (a.Y < boxMin.Y && b.Y < boxMin.Y && c.Y < boxMin.Y) ||
		    (a.Y > boxMax.Y && b.Y > boxMax.Y && c.Y > boxMax.Y) ||
		    (a.Z < boxMin.Z && b.Z < boxMin.Z && c.Z < boxMin.Z) ||
		    (a.Z > boxMax.Z && b.Z > boxMax.Z && c.Z > boxMax.Z))
			continue;
		if (ray.Start.getDistanceFromSQ(a) >= nearest && ray.Start.getDistanceFromSQ(b) >= nearest &&
		    ray.Start.getDistanceFromSQ(c) >= nearest)
			continue;

		core::vector3df p;
		if (!t.getIntersectionOfPlaneWithLine(ray.Start, direction, p))
			continue;
		// The point lies in the triangle's plane. It is inside the triangle when, for each edge,
		// it is on the same side as the corner opposite that edge.
		if (!t.isOnSameSide(p, a, b, c) || !t.isOnSameSide(p, b, a, c) || !t.isOnSameSide(p, c, a, b))
			continue;

		const float fromStart = p.getDistanceFromSQ(ray.Start);
		const float fromEnd = p.getDistanceFromSQ(ray.End);
		// The plane test works on an endless line, so the hit must still be shown to lie on the
		// segment. For a segment of length 10, a point 12 past the start fails with 144 against
		// 100, and a point 3 behind the start fails with 169 from the end. The comparisons are
		// strict, so a hit exactly on an end does not count.
		if (fromStart < lineLengthSQ && fromEnd < lineLengthSQ && fromStart < nearest) {
			nearest = fromStart;
			outTriangle = t;
			outIntersection = p;
			found = true;
		}
	}
	return found;
}

core::vector3df CSceneCollisionManager::getCollisionResultPosition(ITriangleSelector* selector,
                                                                   const core::vector3df& position,
                                                                   const core::vector3df& radius,
                                                                   const core::vector3df& direction,
                                                                   core::triangle3df& triout, bool& outFalling,
                                                                   float slidingSpeed, const core::vector3df& gravity)
{
	// Each radius becomes a divisor further on, so a zero one ends the query here. The position
	// comes back unchanged, and triout and outFalling are not written.
	if (!selector || core::isZeroExp(radius.X) || core::isZeroExp(radius.Y) || core::isZeroExp(radius.Z))
		return position;
	return collideEllipsoidWithWorld(selector, position, radius, direction, slidingSpeed, gravity, triout, outFalling);
}

// Finds the smallest root of a*t*t + b*t + c that lies from kMinNormal up to, but not including,
// maxR. With a=4, b=-12, c=5 the determinant is 64 and the roots are 0.5 and 2.5, so a maxR of 1
// gives 0.5. The root is written only on success. If a is zero, the divisions give infinity or
// NaN, which fail both range tests.
bool CSceneCollisionManager::getLowestRoot(float a, float b, float c, float maxR, float* root)
{
	const float det = b * b - 4.0f * a * c;
	if (core::isNegativeExp(det))
		return false;
	const float sqrtD = std::sqrt(det);
	float r1 = (-b - sqrtD) / (2.0f * a);
	float r2 = (sqrtD - b) / (2.0f * a);
	// A negative a, as the edge test passes, yields the roots in reverse order.
	if (r1 > r2)
		core::swap(r1, r2);
	if (r1 >= kMinNormal && r1 < maxR) {
		*root = r1;
		return true;
	}
	// The smaller root can be negative when the sphere already overlaps the feature at the start,
	// and the larger one may still be in range.
	if (r2 >= kMinNormal && r2 < maxR) {
		*root = r2;
		return true;
	}
	return false;
}

// Expects the triangle, base point and velocity in the space where the ellipsoid is a sphere of
// radius 1. It changes colData's result fields only if this triangle is hit sooner than the ones
// tested before it.
void CSceneCollisionManager::testTriangleIntersection(SCollisionData* colData, const core::triangle3df& triangle)
{
	const core::plane3df plane(triangle.CornerA, triangle.CornerB, triangle.CornerC);
	// A triangle facing away from the motion lets the sphere leave it.
	if (core::isPositiveExp(plane.Normal.dotProduct(colData->normalizedVelocity)))
		return;

	float t0;
	float t1;
	bool embeddedInPlane = false;
	const float signedDistToTrianglePlane = plane.getDistanceTo(colData->basePoint);
	const float normalDotVelocity = plane.Normal.dotProduct(colData->velocity);

	// Movement parallel to the plane never changes the distance to it. The sphere either stays
	// clear, at a distance of 1 or more, or cuts the plane during the whole move.
	if (core::iszero(normalDotVelocity)) {
		if (std::fabs(signedDistToTrianglePlane) >= 1.0f)
			return;
		embeddedInPlane = true;
		t0 = 0.0f;
		t1 = 1.0f;
	} else {
		// Times at which the sphere's surface touches the plane from either side. At distance 3
		// with a normal speed of -4 they come out as 1 and 0.5, and are then swapped so that t0 is
		// the first touch.
		t0 = (-1.0f - signedDistToTrianglePlane) / normalDotVelocity;
		t1 = (1.0f - signedDistToTrianglePlane) / normalDotVelocity;
		if (t0 > t1)
			core::swap(t0, t1);
		// The contact interval lies wholly after this move or wholly before it.
		if (t0 > 1.0f || core::isNegativeExp(t1))
			return;
		t0 = core::clamp(t0, 0.0f, 1.0f);
		t1 = core::clamp(t1, 0.0f, 1.0f);
	}

	core::vector3df collisionPoint;
	bool foundCollision = false;
	// Fraction of the move at which the best contact so far happens. It is passed as maxR to the
	// root search, so a later test can win only with an earlier contact.
	float t = 1.0f;

	if (!embeddedInPlane) {
		// The point of the sphere that touches the plane first is one radius from the centre
		// against the normal. If it lands inside the triangle, no corner needs testing, as nothing
		// can touch before t0.
		const core::vector3df planeIntersectionPoint = (colData->basePoint - plane.Normal) + colData->velocity * t0;
		if (triangle.isPointInsideFast(planeIntersectionPoint)) {
			foundCollision = true;
			t = t0;
			collisionPoint = planeIntersectionPoint;
		}
	}

	const core::vector3df velocity = colData->velocity;
	const core::vector3df base = colData->basePoint;
	const float velocitySqaredLength = velocity.getLengthSQ();

	if (!foundCollision) {
		// Only until the first vertex hit.
		const core::vector3df* corners[3] = {&triangle.CornerA, &triangle.CornerB, &triangle.CornerC};
		for (const core::vector3df* corner : corners) {
			// Solves for the time when the centre is exactly 1 away from the corner. With the
			// corner 3 ahead and a velocity of 4, the coefficients are 16, -24 and 8, which gives
			// t = 0.5: the centre has moved 2 and is 1 short of the corner.
			const float a = velocitySqaredLength;
			const float b = 2.0f * velocity.dotProduct(base - *corner);
			const float c = corner->getDistanceFromSQ(base) - 1.0f;
			float newT;
			if (getLowestRoot(a, b, c, t, &newT)) {
				t = newT;
				foundCollision = true;
				collisionPoint = *corner;
				break;
			}
		}
	}

	const core::vector3df* edges[3][2] = {{&triangle.CornerA, &triangle.CornerB},
	                                      {&triangle.CornerB, &triangle.CornerC},
	                                      {&triangle.CornerC, &triangle.CornerA}};
	for (const auto& edge : edges) {
		const core::vector3df edgeVector = *edge[1] - *edge[0];
		const core::vector3df baseToVertex = *edge[0] - base;
		const float edgeSqaredLength = edgeVector.getLengthSQ();
		const float edgeDotVelocity = edgeVector.dotProduct(velocity);
		const float edgeDotBaseToVertex = edgeVector.dotProduct(baseToVertex);

		// Same idea for the endless line through the edge. For an edge from (0,0,0) to (4,0,0), a
		// base of (1,3,0) and a velocity of (0,-4,0), the coefficients are -256, 384 and -128,
		// with roots 0.5 and 1. The first is the touch.
		const float a = edgeSqaredLength * -velocitySqaredLength + edgeDotVelocity * edgeDotVelocity;
		const float b = edgeSqaredLength * (2.0f * velocity.dotProduct(baseToVertex)) -
		                2.0f * edgeDotVelocity * edgeDotBaseToVertex;
		const float c =
		    edgeSqaredLength * (1.0f - baseToVertex.getLengthSQ()) + edgeDotBaseToVertex * edgeDotBaseToVertex;
		float newT;
		if (getLowestRoot(a, b, c, t, &newT)) {
			// Position of the contact along the edge, 0 at its first corner and 1 at its second.
			// In the example above it is 4/16 = 0.25, the point (1,0,0). A value outside that
			// range means the line was met beyond the edge's ends.
			const float f = (edgeDotVelocity * newT - edgeDotBaseToVertex) / edgeSqaredLength;
			if (!core::isNegativeExp(f) && f <= 1.0f) {
				t = newT;
				foundCollision = true;
				collisionPoint = *edge[0] + edgeVector * f;
			}
		}
	}

	if (!foundCollision)
		return;
	// Turns the fraction into a length, which is what collideWithWorld needs for stopping short of
	// the contact.
	const float distToCollision = t * velocity.getLength();
	if (!colData->foundCollision || distToCollision < colData->nearestDistance) {
		colData->nearestDistance = distToCollision;
		colData->intersectionPoint = collisionPoint;
		colData->foundCollision = true;
		colData->intersectionTriangle = triangle;
		// Counts how often a nearer contact replaced the result, not how many triangles were
		// touched. Callers only ask whether it is zero.
		++colData->triangleHits;
	}
}

// Moves the unit sphere by vel, and on contact calls itself with the part of the move that is left
// along the surface. Depths 0 to 5 do work, so there are at most six passes before the position is
// returned as it stands.
core::vector3df CSceneCollisionManager::collideWithWorld(int recursionDepth, SCollisionData& colData,
                                                         core::vector3df pos, core::vector3df vel)
{
	const float veryCloseDistance = colData.slidingSpeed;
	if (recursionDepth > 5)
		return pos;

	// Each pass starts with a fresh contact search. triangleHits is not reset here, so it adds up
	// over the slides and the caller has to clear it.
	colData.velocity = vel;
	colData.normalizedVelocity = vel;
	colData.normalizedVelocity.normalize();
	colData.basePoint = pos;
	colData.foundCollision = false;
	colData.nearestDistance = FLT_MAX;

	// The selector is asked in world units, while pos and vel are already divided by the radii.
	// The box is widened by the radii because the body reaches that far beyond its centre.
	core::aabbox3df box(colData.R3Position);
	box.addInternalPoint(colData.R3Position + colData.R3Velocity);
	box.MinCorner -= colData.eRadius;
	box.MaxCorner += colData.eRadius;

	const int total = colData.selector->getTriangleCount();
	if (total > 0 && static_cast<unsigned>(total) > Triangles.size())
		Triangles.set_used(static_cast<unsigned>(total));

	// The selector applies this matrix to what it returns. With radii (2,4,2), a corner at (4,8,6)
	// arrives as (2,2,3).
	core::matrix4 scaleMatrix;
	scaleMatrix.postScale(
	    core::vector3df(1.0f / colData.eRadius.X, 1.0f / colData.eRadius.Y, 1.0f / colData.eRadius.Z));
	int count = 0;
	colData.selector->getTriangles(Triangles.pointer(), total, count, box, &scaleMatrix);
	for (int i = 0; i < count; ++i)
		testTriangleIntersection(&colData, Triangles[static_cast<unsigned>(i)]);

	if (!colData.foundCollision)
		return pos + vel;

	const core::vector3df destinationPoint = pos + vel;
	core::vector3df newBasePoint = pos;
	// Stop just short of the contact, the sliding speed away.
	if (colData.nearestDistance >= veryCloseDistance) {
		// Centre and contact point are both held back by the same gap, so the line between them
		// keeps its direction. At a contact distance of 2 and a gap of 0.1 the centre advances
		// 1.9. If the contact is already nearer than the gap, neither moves.
		newBasePoint = colData.basePoint + withLength(vel, colData.nearestDistance - veryCloseDistance);
		colData.intersectionPoint -= withLength(vel, veryCloseDistance);
	}

	const core::vector3df slidePlaneOrigin = colData.intersectionPoint;
	// The slide plane is tangent to the sphere at the contact, which also works for edges and
	// corners, where the triangle's own normal would not fit.
	core::vector3df slidePlaneNormal = newBasePoint - colData.intersectionPoint;
	slidePlaneNormal.normalize();
	const core::plane3df slidingPlane(slidePlaneOrigin, slidePlaneNormal);

	// Drops the destination onto the slide plane. For the plane y = 0, a destination of (5,-3,0)
	// becomes (5,0,0), and from a contact at (2,0,0) a slide of (3,0,0) is left.
	const core::vector3df newDestinationPoint =
	    destinationPoint - slidePlaneNormal * slidingPlane.getDistanceTo(destinationPoint);
	const core::vector3df newVelocityVector = newDestinationPoint - colData.intersectionPoint;

	// A remainder shorter than the gap is not worth another pass.
	if (newVelocityVector.getLength() < veryCloseDistance)
		return newBasePoint;
	return collideWithWorld(recursionDepth + 1, colData, newBasePoint, newVelocityVector);
}

core::vector3df CSceneCollisionManager::collideEllipsoidWithWorld(ITriangleSelector* selector,
                                                                  const core::vector3df& position,
                                                                  const core::vector3df& radius,
                                                                  const core::vector3df& velocity, float slidingSpeed,
                                                                  const core::vector3df& gravity,
                                                                  core::triangle3df& triout, bool& outFalling)
{
	SCollisionData colData;
	colData.R3Position = position;
	colData.R3Velocity = velocity;
	colData.eRadius = radius;
	colData.nearestDistance = FLT_MAX;
	colData.selector = selector;
	colData.slidingSpeed = slidingSpeed;
	colData.triangleHits = 0;

	const core::vector3df eSpacePosition = position / radius;
	const core::vector3df eSpaceVelocity = velocity / radius;
	core::vector3df finalPos = collideWithWorld(0, colData, eSpacePosition, eSpaceVelocity);

	outFalling = false;
	// Gravity is a second, separate move from where the first one ended. R3Position has to follow,
	// as the query box is built from it, and the hit count restarts so that falling means gravity
	// alone met nothing.
	if (!nearlyZero(gravity)) {
		colData.R3Position = finalPos * radius;
		colData.R3Velocity = gravity;
		colData.triangleHits = 0;
		finalPos = collideWithWorld(0, colData, finalPos, gravity / radius);
		outFalling = colData.triangleHits == 0;
	}

	// The count now belongs to the last move made, so triout stays untouched if that move hit
	// nothing. The corners are multiplied by the radii to return to world units.
	if (colData.triangleHits) {
		triout = colData.intersectionTriangle;
		triout.CornerA *= radius;
		triout.CornerB *= radius;
		triout.CornerC *= radius;
	}
	return finalPos * radius;
}

core::line3df CSceneCollisionManager::getRayFromScreenCoordinates(core::position2d<int> pos, ICameraSceneNode* camera)
{
	// A line with both ends at the origin stands for failure. getSceneNodeFromScreenCoordinatesBB
	// recognises it by its equal ends.
	core::line3df ln(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0));
	if (!SceneManager || !Driver)
		return ln;
	if (!camera)
		camera = SceneManager->getActiveCamera();
	if (!camera)
		return ln;

	// Must come before the division by the viewport size, since it changes pos in place to the
	// driver's own orientation.
	Driver->Orientation3D_ScreenPos2Internal(pos.X, pos.Y);
	const SViewFrustum* f = camera->getViewFrustum();
	const core::plane3df& farPlane = f->planes[SViewFrustum::VF_FAR_PLANE];
	const core::plane3df& top = f->planes[SViewFrustum::VF_TOP_PLANE];
	const core::plane3df& bottom = f->planes[SViewFrustum::VF_BOTTOM_PLANE];
	const core::plane3df& left = f->planes[SViewFrustum::VF_LEFT_PLANE];
	const core::plane3df& right = f->planes[SViewFrustum::VF_RIGHT_PLANE];
	// Three corners of the far plane's rectangle, each the meeting point of three planes, are
	// enough to span it.
	core::vector3df farLeftUp, farRightUp, farLeftDown;
	farPlane.getIntersectionWithPlanes(top, left, farLeftUp);
	farPlane.getIntersectionWithPlanes(top, right, farRightUp);
	farPlane.getIntersectionWithPlanes(bottom, left, farLeftDown);
	const core::vector3df lefttoright = farRightUp - farLeftUp;
	const core::vector3df uptodown = farLeftDown - farLeftUp;

	const core::rect<int>& viewPort = Driver->getViewPort();
	const float dx = static_cast<float>(pos.X) / static_cast<float>(viewPort.getWidth());
	const float dy = static_cast<float>(pos.Y) / static_cast<float>(viewPort.getHeight());

	// Orthogonal rays are parallel, so the start shifts with the pixel as well. For x = 200 in a
	// viewport 800 wide, dx is 0.25 and the start lies a quarter of the width left of the camera.
	if (camera->isOrthogonal())
		ln.Start = f->cameraPosition + lefttoright * (dx - 0.5f) + uptodown * (dy - 0.5f);
	else
		ln.Start = f->cameraPosition;
	ln.End = farLeftUp + lefttoright * dx + uptodown * dy;
	return ln;
}

// Returns (-1000,-1000) if a manager, driver or camera is missing, and (-10000,-10000) for a point
// behind the camera. Callers have to test for these before using the result.
core::position2d<int> CSceneCollisionManager::getScreenCoordinatesFrom3DPosition(core::vector3df pos3d,
                                                                                 ICameraSceneNode* camera)
{
	if (!SceneManager || !Driver)
		return core::position2d<int>(-1000, -1000);
	if (!camera)
		camera = SceneManager->getActiveCamera();
	if (!camera)
		return core::position2d<int>(-1000, -1000);

	const core::rect<int>& viewPort = Driver->getViewPort();
	const int halfWidth = viewPort.getWidth() / 2;
	const int halfHeight = viewPort.getHeight() / 2;

	const core::matrix4& projection = camera->getProjectionMatrix();
	const core::matrix4& view = camera->getViewMatrix();
	core::matrix4 trans;
	if (view.isIdentity())
		trans = projection;
	else if (projection.isIdentity())
		trans = view;
	else
		trans = projection * view;

	// The product of matrix and point with w taken as 1. The depth row is left out because nothing
	// here uses it.
	const float* m = trans.M;
	const float x = pos3d.X * m[0] + pos3d.Y * m[4] + pos3d.Z * m[8] + m[12];
	const float y = pos3d.X * m[1] + pos3d.Y * m[5] + pos3d.Z * m[9] + m[13];
	const float w = pos3d.X * m[3] + pos3d.Y * m[7] + pos3d.Z * m[11] + m[15];
	if (core::isNegativeExp(w))
		return core::position2d<int>(-10000, -10000);

	// A w of about zero cannot be divided by, so the coordinates are then used undivided.
	const float zDiv = core::isZeroExp(w) ? 1.0f : 1.0f / w;
	// A point almost in the camera's plane projects far outside any int.
	const auto offset = [](float v) {
		// Written as a negated comparison so that NaN is caught too and becomes 0. Limiting the
		// rest to one thousand million either way keeps the later addition of half the viewport
		// within an int.
		if (!(v < 1e9f))
			v = v != v ? 0.0f : 1e9f;
		return core::round32(v < -1e9f ? -1e9f : v);
	};
	// Projected coordinates run from -1 to 1 across the viewport. With a half width of 400, 0.5
	// gives 600. The y value is subtracted because screen rows count downwards.
	int sx = halfWidth + offset(static_cast<float>(halfWidth) * x * zDiv);
	int sy = halfHeight - offset(static_cast<float>(halfHeight) * y * zDiv);
	Driver->Orientation3D_Internal2ScreenPos(sx, sy);
	return core::position2d<int>(sx, sy);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromScreenCoordinatesBB(core::position2d<int> pos, int idBitMask,
                                                                        bool noDebugObjects)
{
	const core::line3df ln = getRayFromScreenCoordinates(pos, nullptr);
	if (ln.Start.equals(ln.End, 1e-6f))
		return nullptr;
	return getSceneNodeFromRayBB(ln, idBitMask, noDebugObjects, nullptr);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromRayBB(core::line3df ray, int idBitMask, bool noDebugObjects,
                                                          ISceneNode* root)
{
	// A null root means the whole scene. The root itself is not tested, only the nodes below it.
	if (!root) {
		if (!SceneManager)
			return nullptr;
		root = SceneManager->getRootSceneNode();
	}
	ISceneNode* best = nullptr;
	float bestDistance = FLT_MAX;
	getPickedNodeBB(root, ray, idBitMask, noDebugObjects, bestDistance, best);
	return best;
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromCameraBB(ICameraSceneNode* camera, int idBitMask,
                                                             bool noDebugObjects)
{
	if (!camera)
		return nullptr;
	// The ray runs from the camera towards its target, but is as long as the far distance, however
	// near the target is.
	const core::vector3df start = camera->getAbsolutePosition();
	core::vector3df end = camera->getTarget() - start;
	end = start + withLength(end, camera->getFarValue());
	return getSceneNodeFromRayBB(core::line3df(start, end), idBitMask, noDebugObjects, nullptr);
}

void CSceneCollisionManager::getPickedNodeBB(ISceneNode* root, const core::line3df& ray, int bits, bool noDebugObjects,
                                             float& outbestdistance, ISceneNode*& outbestnode)
{
	if (!root)
		return;
	const ISceneNode::NodeList& children = root->getChildren();
	for (ISceneNode::NodeList::ConstIterator it = children.begin(); it != children.end(); ++it) {
		ISceneNode* current = *it;
		// Leaves out the children as well. A node that merely fails the filter below still has its
		// children searched.
		if (!current->isVisible())
			continue;
		// A mask of 0 accepts every id. Otherwise one shared bit is enough: mask 4 accepts id 6
		// but not id 3.
		if ((!noDebugObjects || !current->isDebugObject()) && (bits == 0 || (current->getID() & bits) != 0)) {
			core::matrix4 mat;
			// A transformation without an inverse cannot take the ray into the node's space, so
			// the node and its children are left out.
			if (!current->getAbsoluteTransformation().getInverse(mat))
				continue;

			// The ray is moved into the node's space, where its bounding box is aligned to the
			// axes. The copy keeps the caller's ray intact for the siblings.
			core::line3df line(ray);
			mat.transformVect(line.Start);
			mat.transformVect(line.End);
			const core::aabbox3df& box = current->getBoundingBox();
			core::vector3df direction = line.End - line.Start;
			direction.normalize();
			const core::vector3df middle = (line.Start + line.End) * 0.5f;
			const float half = line.Start.getDistanceFrom(line.End) * 0.5f;
			if (box.intersectsWithLine(middle, direction, half)) {
				core::vector3df edges[8];
				box.getEdges(edges);
				// A node is ranked by the corner farthest from the ray's start, squared. A box
				// reaching 5 away scores 25 and beats one around it reaching 20, which scores 400.
				// On a tie the node visited first stays.
				float distance = 0.0f;
				for (const core::vector3df& corner : edges) {
					const float d = corner.getDistanceFromSQ(line.Start);
					if (d > distance)
						distance = d;
				}
				if (distance < outbestdistance) {
					outbestnode = current;
					outbestdistance = distance;
				}
			}
		}
		getPickedNodeBB(current, ray, bits, noDebugObjects, outbestdistance, outbestnode);
	}
}

} // namespace scene
} // namespace engine
