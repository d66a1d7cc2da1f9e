#ifndef ENGINE_CORE_TRIANGLE3D_H_INCLUDED
#define ENGINE_CORE_TRIANGLE3D_H_INCLUDED

#include "core/engineMath.h"
#include "core/vector3d.h"

namespace engine
{
namespace core
{

//! Triangle; all corners at the origin by default.
template <class T>
class triangle3d
{
public:
	triangle3d() {}
	triangle3d(const vector3d<T>& v1, const vector3d<T>& v2, const vector3d<T>& v3)
	    : CornerA(v1), CornerB(v2), CornerC(v3)
	{
	}

	void set(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
	{
		CornerA = a;
		CornerB = b;
		CornerC = c;
	}

	//! True unless the engine-order normal points along lookDirection; a normal
	//! perpendicular to it counts as facing.
	bool isFrontFacing(const vector3d<T>& lookDirection) const
	{
		vector3d<T> n = (CornerB - CornerA).crossProduct(CornerC - CornerA);
		if (!isZeroExp(static_cast<float>(n.getLengthSQ())))
			n.normalize();
		return !isPositiveExp(static_cast<float>(n.dotProduct(lookDirection)));
	}

	//! p1 and p2 on the same side of the edge a-b (or on it).
	bool isOnSameSide(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& a, const vector3d<T>& b) const
	{
		const vector3d<T> bminusa = b - a;
		const vector3d<T> cp1 = bminusa.crossProduct(p1 - a);
		const vector3d<T> cp2 = bminusa.crossProduct(p2 - a);
		return !isNegativeExp(static_cast<float>(cp1.dotProduct(cp2)));
	}

	//! Barycentric test; points on an edge may go either way.
	bool isPointInsideFast(const vector3d<T>& p) const
	{
		const vector3d<T> f = CornerB - CornerA;
		const vector3d<T> g = CornerC - CornerA;

		const float a = f.dotProduct(f);
		const float b = f.dotProduct(g);
		const float c = g.dotProduct(g);

		const vector3d<T> vp = p - CornerA;
		const float d = vp.dotProduct(f);
		const float e = vp.dotProduct(g);

		const float x = (d * c) - (e * b);
		const float y = (e * a) - (d * b);
		const float ac_bb = (a * c) - (b * b);
		const float z = x + y - ac_bb;

		return (floatBits(z) & ~(floatBits(x) | floatBits(y))) & 0x80000000u;
	}

	//! Where the infinite line meets the triangle's plane; false when the line
	//! is parallel to it (|n . lineVect| <= 1e-6).
	bool getIntersectionOfPlaneWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
	                                    vector3d<T>& outIntersection) const
	{
		vector3d<T> normal = (CornerB - CornerA).crossProduct(CornerC - CornerA);
		normal.normalize();
		const T t2 = normal.dotProduct(lineVect);
		if (iszero(static_cast<float>(t2)))
			return false;
		const T d = CornerA.dotProduct(normal);
		const T t = -(normal.dotProduct(linePoint) - d) / t2;
		outIntersection = linePoint + (lineVect * t);
		return true;
	}

	vector3d<T> CornerA;
	vector3d<T> CornerB;
	vector3d<T> CornerC;
};

typedef triangle3d<float> triangle3df;

} // end namespace core
} // end namespace engine

#endif
