#ifndef ENGINE_CORE_RECT_H_INCLUDED
#define ENGINE_CORE_RECT_H_INCLUDED

#include <cstddef>
#include <cstring>

#include "core/dimension2d.h"
#include "core/position2d.h"

namespace engine
{
namespace core
{

//! Axis-aligned rectangle spanning TopLeft <= p <= BottomRight; screen
//! coordinates grow right and down. Corners are taken as given.
template <class T>
class rect
{
public:
	rect() : TopLeft(0, 0), BottomRight(0, 0) {}
	rect(T x1, T y1, T x2, T y2) : TopLeft(x1, y1), BottomRight(x2, y2) {}
	rect(const position2d<T>& upperLeft, const position2d<T>& lowerRight) : TopLeft(upperLeft), BottomRight(lowerRight)
	{
	}
	rect(const position2d<T>& pos, const dimension2d<T>& size)
	    : TopLeft(pos), BottomRight(pos.X + size.Width, pos.Y + size.Height)
	{
	}

	bool operator==(const rect<T>& o) const { return TopLeft == o.TopLeft && BottomRight == o.BottomRight; }
	bool operator!=(const rect<T>& o) const { return !(*this == o); }

	T getWidth() const { return BottomRight.X - TopLeft.X; }
	T getHeight() const { return BottomRight.Y - TopLeft.Y; }
	dimension2d<T> getSize() const { return dimension2d<T>(getWidth(), getHeight()); }

	//! Edges count as inside.
	bool isPointInside(const position2d<T>& p) const
	{
		return TopLeft.X <= p.X && TopLeft.Y <= p.Y && BottomRight.X >= p.X && BottomRight.Y >= p.Y;
	}

	//! Strict overlap: rectangles that only share an edge do not collide.
	bool isRectCollided(const rect<T>& other) const
	{
		return BottomRight.Y > other.TopLeft.Y && TopLeft.Y < other.BottomRight.Y && BottomRight.X > other.TopLeft.X &&
		       TopLeft.X < other.BottomRight.X;
	}

	//! Clips to other. A rectangle wholly outside collapses to zero width or
	//! height on the far edge instead of turning inside out.
	void clipAgainst(const rect<T>& other)
	{
		if (other.BottomRight.X < BottomRight.X)
			BottomRight.X = other.BottomRight.X;
		if (other.BottomRight.Y < BottomRight.Y)
			BottomRight.Y = other.BottomRight.Y;
		if (other.TopLeft.X > TopLeft.X)
			TopLeft.X = other.TopLeft.X;
		if (other.TopLeft.Y > TopLeft.Y)
			TopLeft.Y = other.TopLeft.Y;
		if (TopLeft.Y > BottomRight.Y)
			TopLeft.Y = BottomRight.Y;
		if (TopLeft.X > BottomRight.X)
			TopLeft.X = BottomRight.X;
	}

	position2d<T> TopLeft;
	position2d<T> BottomRight;
};

//! Bounding rectangle of count points, stride in bytes; (0, 0)-(0, 0) for none.
inline rect<float> computeBoundingRect(const position2d<float>* points, int stride, int count)
{
	rect<float> r;
	if (count <= 0)
		return r;
	const unsigned char* bytes = reinterpret_cast<const unsigned char*>(points);
	position2d<float> p;
	std::memcpy(&p, bytes, sizeof(p));
	r.TopLeft = p;
	r.BottomRight = p;
	for (int i = 1; i < count; ++i) {
		std::memcpy(&p, bytes + static_cast<std::ptrdiff_t>(i) * stride, sizeof(p));
		if (p.X < r.TopLeft.X)
			r.TopLeft.X = p.X;
		if (p.X > r.BottomRight.X)
			r.BottomRight.X = p.X;
		if (p.Y < r.TopLeft.Y)
			r.TopLeft.Y = p.Y;
		if (p.Y > r.BottomRight.Y)
			r.BottomRight.Y = p.Y;
	}
	return r;
}

typedef rect<int> recti;
typedef rect<float> rectf;

} // end namespace core
} // end namespace engine

#endif
