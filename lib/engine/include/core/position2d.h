/*
 * Holds an X and Y pair of one number type with componentwise addition, subtraction and
 * comparison; the binary operators return new points, while the compound ones change the left
 * operand and return it so that calls can be chained.
 */
#ifndef ENGINE_CORE_POSITION2D_H_INCLUDED
#define ENGINE_CORE_POSITION2D_H_INCLUDED

namespace engine
{
namespace core
{

//! A 2D point; default (0, 0).
template <class T>
class position2d
{
public:
	position2d() : X(0), Y(0) {}
	position2d(T x, T y) : X(x), Y(y) {}

	// Exact comparison without a tolerance, so float points that differ by one rounding step are
	// unequal.
	bool operator==(const position2d<T>& o) const { return X == o.X && Y == o.Y; }
	bool operator!=(const position2d<T>& o) const { return !(*this == o); }

	position2d<T> operator+(const position2d<T>& o) const { return position2d<T>(X + o.X, Y + o.Y); }
	position2d<T> operator-(const position2d<T>& o) const { return position2d<T>(X - o.X, Y - o.Y); }
	position2d<T>& operator+=(const position2d<T>& o)
	{
		X += o.X;
		Y += o.Y;
		return *this;
	}
	position2d<T>& operator-=(const position2d<T>& o)
	{
		X -= o.X;
		Y -= o.Y;
		return *this;
	}

	T X;
	T Y;
};

typedef position2d<float> position2df;
typedef position2d<int> position2di;

} // end namespace core
} // end namespace engine

#endif
