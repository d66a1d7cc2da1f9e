/*
 * Holds a 3D segment as two freely writable end points and finds its point nearest to another by
 * projecting onto the unit direction and clamping to the ends.
 */
#ifndef ENGINE_CORE_LINE3D_H_INCLUDED
#define ENGINE_CORE_LINE3D_H_INCLUDED

#include "core/engineMath.h"
#include "core/vector3d.h"

namespace engine
{
namespace core
{

//! 3D segment; default (0, 0, 0)-(1, 1, 1).
template <class T>
class line3d
{
public:
	line3d() : Start(0, 0, 0), End(1, 1, 1) {}
	line3d(T xa, T ya, T za, T xb, T yb, T zb) : Start(xa, ya, za), End(xb, yb, zb) {}
	line3d(const vector3d<T>& start, const vector3d<T>& end) : Start(start), End(end) {}

	void setLine(const vector3d<T>& nstart, const vector3d<T>& nend)
	{
		Start = nstart;
		End = nend;
	}

	void setLine(T xa, T ya, T za, T xb, T yb, T zb)
	{
		Start.set(xa, ya, za);
		End.set(xb, yb, zb);
	}

	//! Point of the segment closest to point. A zero-length segment answers Start.
	vector3d<T> getClosestPoint(const vector3d<T>& point) const
	{
		const vector3d<T> c = point - Start;
		vector3d<T> v = End - Start;
		const T d = v.getLength();
		// Must come before the division by d below; denormal lengths count as zero too.
		if (isZeroExp(static_cast<float>(d)))
			return Start;
		v *= T(1) / d;
		// Signed distance from Start along the segment: for (0, 0, 0)-(4, 0, 0) and point (3, 5,
		// 0), t is 3 and the result (3, 0, 0).
		const T t = v.dotProduct(c);

		if (isNegativeExp(static_cast<float>(t)))
			return Start;
		if (t > d)
			return End;

		v *= t;
		return Start + v;
	}

	vector3d<T> Start;
	vector3d<T> End;
};

typedef line3d<float> line3df;

} // end namespace core
} // end namespace engine

#endif
