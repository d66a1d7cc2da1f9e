#ifndef ENGINE_CORE_PLANE3D_H_INCLUDED
#define ENGINE_CORE_PLANE3D_H_INCLUDED

#include <cmath>

#include "core/engineMath.h"
#include "core/vector3d.h"

namespace engine
{
namespace core
{

//! Relation of a point to a plane.
enum EIntersectionRelation3D
{
	ISREL3D_FRONT = 0,
	ISREL3D_BACK = 1,
	ISREL3D_PLANAR = 2
};

//! Plane of the points p with Normal . p + D = 0.
template <class T>
class plane3d
{
public:
	plane3d() : Normal(0, 1, 0), D(0) {}
	plane3d(const vector3d<T>& point, const vector3d<T>& normal) : Normal(normal) { recalculateD(point); }
	plane3d(T px, T py, T pz, T nx, T ny, T nz) : Normal(nx, ny, nz) { recalculateD(vector3d<T>(px, py, pz)); }
	plane3d(const vector3d<T>& point1, const vector3d<T>& point2, const vector3d<T>& point3)
	{
		setPlane(point1, point2, point3);
	}

	//! Normal from the engine's cross product; a degenerate triangle leaves a zero normal.
	void setPlane(const vector3d<T>& point1, const vector3d<T>& point2, const vector3d<T>& point3)
	{
		Normal = (point2 - point1).crossProduct(point3 - point1);
		Normal.normalize();
		recalculateD(point1);
	}

	void setPlane(const vector3d<T>& point, const vector3d<T>& nvector)
	{
		Normal = nvector;
		recalculateD(point);
	}

	void recalculateD(const vector3d<T>& p) { D = -(p.X * Normal.X + p.Y * Normal.Y) - p.Z * Normal.Z; }

	//! Signed; a true distance only for a unit normal.
	T getDistanceTo(const vector3d<T>& point) const { return point.dotProduct(Normal) + D; }

	//! Back beyond -1e-6, front beyond 1e-6, planar in between (bounds inclusive).
	EIntersectionRelation3D classifyPointRelation(const vector3d<T>& point) const
	{
		const T d = Normal.dotProduct(point) + D;
		if (d < -ROUNDING_TOLERANCE)
			return ISREL3D_BACK;
		if (d > ROUNDING_TOLERANCE)
			return ISREL3D_FRONT;
		return ISREL3D_PLANAR;
	}

	//! Line where the planes meet; false, outputs untouched, when they are parallel.
	bool getIntersectionWithPlane(const plane3d<T>& other, vector3d<T>& outLinePoint, vector3d<T>& outLineVect) const
	{
		// lengths, not squared lengths: exact only for unit normals
		const T a = Normal.getLength();
		const T b = Normal.dotProduct(other.Normal);
		const T c = other.Normal.getLength();
		const T det = a * c - b * b;

		if (std::fabs(static_cast<double>(det)) < ROUNDING_TOLERANCE_64)
			return false;

		const T k = T(1) / det;
		const T f0 = (D * b - a * other.D) * k;
		const T f1 = (other.D * b - c * D) * k;

		outLineVect = Normal.crossProduct(other.Normal);
		outLinePoint = Normal * f1 + other.Normal * f0;
		return true;
	}

	//! Point where three planes meet.
	bool getIntersectionWithPlanes(const plane3d<T>& o1, const plane3d<T>& o2, vector3d<T>& outPoint) const
	{
		vector3d<T> linePoint, lineVect;
		if (!getIntersectionWithPlane(o1, linePoint, lineVect))
			return false;
		const T t2 = o2.Normal.dotProduct(lineVect);
		if (isZeroExp(static_cast<float>(t2)))
			return false;
		const T t = -(o2.Normal.dotProduct(linePoint) + o2.D) / t2;
		outPoint = linePoint + lineVect * t;
		return true;
	}

	vector3d<T> Normal;
	T D;
};

typedef plane3d<float> plane3df;

} // end namespace core
} // end namespace engine

#endif
