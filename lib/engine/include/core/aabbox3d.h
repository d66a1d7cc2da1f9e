/*
 * Keeps an axis-aligned box as two corners, grows it around points, and tests it against points,
 * other boxes and line segments. Growth starts from reset with a first real point, after which
 * addInternalPoint pushes the corners outward; computeBoundingBox runs that sequence over a
 * strided point array. The tests read both corners as they stand and rely on the minimum not
 * exceeding the maximum, which no constructor checks.
 */
#ifndef ENGINE_CORE_AABBOX3D_H_INCLUDED
#define ENGINE_CORE_AABBOX3D_H_INCLUDED

#include <cstddef>
#include <cstring>

#include "core/engineMath.h"
#include "core/vector3d.h"

namespace engine
{
namespace core
{

//! Axis-aligned box. Valid when MinCorner <= MaxCorner on every axis; only
//! reset sets both corners, nothing else reorders them.
template <class T>
class aabbox3d
{
public:
	// The default is a cube from -1 to 1, not an empty box. Adding a point at x = 5 to it gives -1
	// to 5 on X, so call reset before gathering bounds.
	aabbox3d() : MinCorner(-1, -1, -1), MaxCorner(1, 1, 1) {}
	aabbox3d(const vector3d<T>& min, const vector3d<T>& max) : MinCorner(min), MaxCorner(max) {}
	explicit aabbox3d(const vector3d<T>& init) : MinCorner(init), MaxCorner(init) {}
	aabbox3d(T minx, T miny, T minz, T maxx, T maxy, T maxz) : MinCorner(minx, miny, minz), MaxCorner(maxx, maxy, maxz)
	{
	}

	bool operator==(const aabbox3d<T>& o) const { return MinCorner == o.MinCorner && MaxCorner == o.MaxCorner; }
	bool operator!=(const aabbox3d<T>& o) const { return !(*this == o); }

	void reset(T x, T y, T z)
	{
		MaxCorner.set(x, y, z);
		MinCorner = MaxCorner;
	}

	void reset(const vector3d<T>& initValue)
	{
		MaxCorner = initValue;
		MinCorner = initValue;
	}

	void addInternalPoint(const vector3d<T>& p) { addInternalPoint(p.X, p.Y, p.Z); }

	void addInternalPoint(T x, T y, T z)
	{
		// The maximum and minimum tests are independent rather than else branches, so one point
		// can move both corners of an inverted box. A NaN coordinate fails both comparisons and
		// leaves its axis unchanged.
		if (x > MaxCorner.X)
			MaxCorner.X = x;
		if (y > MaxCorner.Y)
			MaxCorner.Y = y;
		if (z > MaxCorner.Z)
			MaxCorner.Z = z;

		if (x < MinCorner.X)
			MinCorner.X = x;
		if (y < MinCorner.Y)
			MinCorner.Y = y;
		if (z < MinCorner.Z)
			MinCorner.Z = z;
	}

	void addInternalBox(const aabbox3d<T>& b)
	{
		addInternalPoint(b.MaxCorner);
		addInternalPoint(b.MinCorner);
	}

	//! Faces count as inside.
	bool isPointInside(const vector3d<T>& p) const
	{
		return p.X >= MinCorner.X && p.X <= MaxCorner.X && p.Y >= MinCorner.Y && p.Y <= MaxCorner.Y &&
		       p.Z >= MinCorner.Z && p.Z <= MaxCorner.Z;
	}

	//! Touching boxes intersect.
	bool intersectsWithBox(const aabbox3d<T>& other) const
	{
		return MinCorner.X <= other.MaxCorner.X && MinCorner.Y <= other.MaxCorner.Y &&
		       MinCorner.Z <= other.MaxCorner.Z && MaxCorner.X >= other.MinCorner.X &&
		       MaxCorner.Y >= other.MinCorner.Y && MaxCorner.Z >= other.MinCorner.Z;
	}

	//! Separating-axis test of the segment middle +- direction * halfLength
	//! (direction a unit vector).
	bool intersectsWithLine(const vector3d<T>& linemiddle, const vector3d<T>& linevect, T halflength) const
	{
		const vector3d<T> e = (MaxCorner - MinCorner) * T(0.5);
		const vector3d<T> t = getCenter() - linemiddle;

		// Box face axes: the segment adds its projected half length to the box's half size. For a
		// box from -1 to 1, a middle at x = 3 and direction (1, 0, 0), half length 1 misses as 3 >
		// 2, while 2 hits because 3 > 3 is false.
		if ((std::fabs(t.X) > e.X + halflength * std::fabs(linevect.X)) ||
		    (std::fabs(t.Y) > e.Y + halflength * std::fabs(linevect.Y)) ||
		    (std::fabs(t.Z) > e.Z + halflength * std::fabs(linevect.Z)))
			return false;

		// The other axes are the direction crossed with each box axis. The segment projects to a
		// single point there, so halflength drops out. For a direction parallel to the box axis
		// both sides are 0, and the strict comparison rejects nothing.
		T r = e.Y * std::fabs(linevect.Z) + e.Z * std::fabs(linevect.Y);
		if (std::fabs(t.Y * linevect.Z - t.Z * linevect.Y) > r)
			return false;

		r = e.X * std::fabs(linevect.Z) + e.Z * std::fabs(linevect.X);
		if (std::fabs(t.Z * linevect.X - t.X * linevect.Z) > r)
			return false;

		r = e.X * std::fabs(linevect.Y) + e.Y * std::fabs(linevect.X);
		if (std::fabs(t.X * linevect.Y - t.Y * linevect.X) > r)
			return false;

		return true;
	}

	//! Both corners equal within 1e-6 on every axis.
	bool isEmpty() const { return MinCorner.equals(MaxCorner); }

	vector3d<T> getCenter() const { return (MinCorner + MaxCorner) * T(0.5); }
	vector3d<T> getExtent() const { return MaxCorner - MinCorner; }

	//! The 8 corners: bit 2 of the index selects MaxCorner on X, bit 0 on Y,
	//! bit 1 on Z. Box drawing and the triangle selectors rely on this order.
	void getEdges(vector3d<T>* edges) const
	{
		const vector3d<T> middle = getCenter();
		// diag is minus the half size, so adding it reaches MinCorner and subtracting it reaches
		// MaxCorner. For 0 to 2, middle is 1 and diag is -1, giving 0 and 2.
		const vector3d<T> diag = middle - MaxCorner;

		edges[0].set(middle.X + diag.X, middle.Y + diag.Y, middle.Z + diag.Z);
		edges[1].set(middle.X + diag.X, middle.Y - diag.Y, middle.Z + diag.Z);
		edges[2].set(middle.X + diag.X, middle.Y + diag.Y, middle.Z - diag.Z);
		edges[3].set(middle.X + diag.X, middle.Y - diag.Y, middle.Z - diag.Z);
		edges[4].set(middle.X - diag.X, middle.Y + diag.Y, middle.Z + diag.Z);
		edges[5].set(middle.X - diag.X, middle.Y - diag.Y, middle.Z + diag.Z);
		edges[6].set(middle.X - diag.X, middle.Y + diag.Y, middle.Z - diag.Z);
		edges[7].set(middle.X - diag.X, middle.Y - diag.Y, middle.Z - diag.Z);
	}

	vector3d<T> MinCorner;
	vector3d<T> MaxCorner;
};

//! Bounds of count points (stride in bytes); (0, 0, 0)-(0, 0, 0) for none.
template <class T>
inline void computeBoundingBox(const vector3d<T>* points, int stride, int count, aabbox3d<T>& box)
{
	if (count <= 0) {
		box.reset(0, 0, 0);
		return;
	}
	const unsigned char* bytes = reinterpret_cast<const unsigned char*>(points);
	vector3d<T> p;
	// Copying the bytes lets points sit at any stride without alignment demands.
	std::memcpy(&p, bytes, sizeof(p));
	box.reset(p);
	for (int i = 1; i < count; ++i) {
		std::memcpy(&p, bytes + static_cast<ptrdiff_t>(i) * stride, sizeof(p));
		box.addInternalPoint(p);
	}
}

typedef aabbox3d<float> aabbox3df;
typedef aabbox3d<short> aabbox3ds;

} // end namespace core
} // end namespace engine

#endif
