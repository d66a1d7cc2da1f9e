#ifndef ENGINE_CORE_VECTOR2D_H_INCLUDED
#define ENGINE_CORE_VECTOR2D_H_INCLUDED

#include <cmath>
#include <cstdint>

#include "core/engineMath.h"

namespace engine
{
namespace core
{

namespace detail
{
//! Length from the squared length: float keeps the root as float, int
//! truncates it toward zero. The root is taken in double precision.
inline float lengthFromSquare(float sq) { return static_cast<float>(std::sqrt(static_cast<double>(sq))); }
inline int lengthFromSquare(int64_t sq) { return static_cast<int>(std::sqrt(static_cast<double>(sq))); }

inline float squareSum(float x, float y) { return x * x + y * y; }
//! Widened so that large coordinates cannot overflow.
inline int64_t squareSum(int x, int y) { return static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y; }
} // end namespace detail

//! 2D vector: float for texture coordinates and directions, int for touch
//! positions and screen offsets.
template <class T>
class vector2d
{
public:
	vector2d() : X(0), Y(0) {}
	vector2d(T nx, T ny) : X(nx), Y(ny) {}

	vector2d<T>& set(T nx, T ny)
	{
		X = nx;
		Y = ny;
		return *this;
	}

	vector2d<T> operator+(const vector2d<T>& o) const { return vector2d<T>(X + o.X, Y + o.Y); }
	vector2d<T>& operator+=(const vector2d<T>& o)
	{
		X += o.X;
		Y += o.Y;
		return *this;
	}
	vector2d<T> operator-(const vector2d<T>& o) const { return vector2d<T>(X - o.X, Y - o.Y); }
	vector2d<T>& operator-=(const vector2d<T>& o)
	{
		X -= o.X;
		Y -= o.Y;
		return *this;
	}

	vector2d<T>& operator*=(const vector2d<T>& o)
	{
		X *= o.X;
		Y *= o.Y;
		return *this;
	}
	vector2d<T>& operator*=(const T v)
	{
		X *= v;
		Y *= v;
		return *this;
	}
	vector2d<T> operator*(const T v) const { return vector2d<T>(X * v, Y * v); }

	//! A true division per component.
	vector2d<T> operator/(const T v) const { return vector2d<T>(X / v, Y / v); }

	bool operator==(const vector2d<T>& o) const { return X == o.X && Y == o.Y; }
	bool operator!=(const vector2d<T>& o) const { return !(*this == o); }

	//! Within 1e-6 on both axes.
	bool equals(const vector2d<T>& other) const
	{
		return core::equals(static_cast<float>(X), static_cast<float>(other.X)) &&
		       core::equals(static_cast<float>(Y), static_cast<float>(other.Y));
	}

	T getLength() const { return detail::lengthFromSquare(detail::squareSum(X, Y)); }
	T getDistanceFromSQ(const vector2d<T>& o) const { return static_cast<T>(detail::squareSum(X - o.X, Y - o.Y)); }

	//! Leaves a vector of zero or denormal squared length unchanged.
	vector2d<T>& normalize()
	{
		const float s = static_cast<float>(X * X + Y * Y);
		if (isZeroExp(s))
			return *this;
		const float r = reciprocal_squareroot(s);
		X = static_cast<T>(X * r);
		Y = static_cast<T>(Y * r);
		return *this;
	}

	//! Rotation about center; a positive angle turns +X toward +Y.
	void rotateBy(double degrees, const vector2d<T>& center = vector2d<T>())
	{
		const double a = degrees * DEG_TO_RAD64;
		const T c = static_cast<T>(std::cos(a));
		const T s = static_cast<T>(std::sin(a));
		const T du = X - center.X;
		const T dv = Y - center.Y;
		X = du * c - dv * s + center.X;
		Y = du * s + dv * c + center.Y;
	}

	//! Counter-clockwise from +X on a Y-up plane, in degrees [0, 360).
	double getAngleTrig() const
	{
		const float x = static_cast<float>(X);
		const float y = static_cast<float>(Y);
		if (isZeroExp(x))
			return isNegativeExp(y) ? 270.0 : 90.0;
		if (isZeroExp(y))
			return isNegativeExp(x) ? 180.0 : 0.0;
		if (isPositiveExp(y)) {
			if (isPositiveExp(x))
				return std::atan(y / x) * RAD_TO_DEG64;
			return 180.0 - std::atan(y / -x) * RAD_TO_DEG64;
		}
		if (isPositiveExp(x))
			return 360.0 - std::atan(-y / x) * RAD_TO_DEG64;
		return 180.0 + std::atan(y / x) * RAD_TO_DEG64;
	}

	//! Angle of (X, -Y): counter-clockwise as seen on a screen whose Y axis
	//! points down, in degrees.
	double getAngle() const
	{
		const float x = static_cast<float>(X);
		const float y = static_cast<float>(Y);
		if (isZeroExp(y))
			return isNegativeExp(x) ? 180.0 : 0.0;
		if (isZeroExp(x))
			return isNegativeExp(y) ? 90.0 : 270.0;

		const float t = y / static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y)));
		const double tt = t;
		const double a = std::atan(std::sqrt(1.0 - tt * tt) / tt) * RAD_TO_DEG64;

		if (isPositiveExp(x))
			return isPositiveExp(y) ? a + 270.0 : a + 90.0;
		return isNegativeExp(y) ? 90.0 - a : 270.0 - a;
	}

	T X;
	T Y;
};

typedef vector2d<float> vector2df;
typedef vector2d<int> vector2di;

} // end namespace core
} // end namespace engine

#endif
