#ifndef ENGINE_CORE_VECTOR3D_H_INCLUDED
#define ENGINE_CORE_VECTOR3D_H_INCLUDED

#include <cmath>
#include <cstdint>

#include "core/engineMath.h"

namespace engine
{
namespace core
{

namespace detail
{
//! Component conversion between vector types: exact into float, truncation
//! toward zero keeping the low bits into the packed integer types.
template <class To>
struct componentFrom
{
	template <class From>
	static To convert(From v)
	{
		return static_cast<To>(v);
	}
};

template <>
struct componentFrom<short>
{
	template <class From>
	static short convert(From v)
	{
		return static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(toS32(static_cast<float>(v)))));
	}
	static short convert(short v) { return v; }
};

template <>
struct componentFrom<char>
{
	template <class From>
	static char convert(From v)
	{
		return static_cast<char>(static_cast<uint8_t>(static_cast<uint32_t>(toS32(static_cast<float>(v)))));
	}
	static char convert(char v) { return v; }
};

//! Angle wrap used by getHorizontalAngle: negative (exponent test) gets 360
//! added, then 360 or more gets 360 taken off.
inline float wrapDegrees(float a)
{
	if (isNegativeExp(a))
		a += 360.0f;
	if (a >= 360.0f)
		a -= 360.0f;
	return a;
}
} // end namespace detail

//! 3D vector. float is the working type; short and char are packed storage.
template <class T>
class vector3d
{
public:
	vector3d() : X(0), Y(0), Z(0) {}
	vector3d(T nx, T ny, T nz) : X(nx), Y(ny), Z(nz) {}
	explicit vector3d(T n) : X(n), Y(n), Z(n) {}

	template <class U>
	explicit vector3d(const vector3d<U>& other)
	    : X(detail::componentFrom<T>::convert(other.X)),
	      Y(detail::componentFrom<T>::convert(other.Y)),
	      Z(detail::componentFrom<T>::convert(other.Z))
	{
	}

	vector3d<T> operator-() const { return vector3d<T>(-X, -Y, -Z); }

	vector3d<T> operator+(const vector3d<T>& o) const { return vector3d<T>(X + o.X, Y + o.Y, Z + o.Z); }
	vector3d<T>& operator+=(const vector3d<T>& o)
	{
		X += o.X;
		Y += o.Y;
		Z += o.Z;
		return *this;
	}

	vector3d<T> operator-(const vector3d<T>& o) const { return vector3d<T>(X - o.X, Y - o.Y, Z - o.Z); }
	vector3d<T>& operator-=(const vector3d<T>& o)
	{
		X -= o.X;
		Y -= o.Y;
		Z -= o.Z;
		return *this;
	}

	vector3d<T> operator*(const vector3d<T>& o) const { return vector3d<T>(X * o.X, Y * o.Y, Z * o.Z); }
	vector3d<T>& operator*=(const vector3d<T>& o)
	{
		X *= o.X;
		Y *= o.Y;
		Z *= o.Z;
		return *this;
	}

	vector3d<T> operator*(const T v) const { return vector3d<T>(X * v, Y * v, Z * v); }
	vector3d<T>& operator*=(const T v)
	{
		X *= v;
		Y *= v;
		Z *= v;
		return *this;
	}

	vector3d<T> operator/(const vector3d<T>& o) const { return vector3d<T>(X / o.X, Y / o.Y, Z / o.Z); }

	//! One reciprocal, three products.
	vector3d<T> operator/(const T v) const
	{
		const T r = T(1) / v;
		return vector3d<T>(X * r, Y * r, Z * r);
	}

	bool operator==(const vector3d<T>& other) const { return equals(other, ROUNDING_TOLERANCE); }
	bool operator!=(const vector3d<T>& other) const { return !(*this == other); }

	bool equals(const vector3d<T>& other, const T tolerance = ROUNDING_TOLERANCE) const
	{
		return core::equals(X, other.X, tolerance) && core::equals(Y, other.Y, tolerance) &&
		       core::equals(Z, other.Z, tolerance);
	}

	vector3d<T>& set(const T nx, const T ny, const T nz)
	{
		X = nx;
		Y = ny;
		Z = nz;
		return *this;
	}

	vector3d<T>& set(const vector3d<T>& p)
	{
		X = p.X;
		Y = p.Y;
		Z = p.Z;
		return *this;
	}

	//! Square root taken in double precision.
	T getLength() const { return static_cast<T>(std::sqrt(static_cast<double>(getLengthSQ()))); }
	T getLengthSQ() const { return X * X + Y * Y + Z * Z; }

	T dotProduct(const vector3d<T>& o) const { return X * o.X + Y * o.Y + Z * o.Z; }

	T getDistanceFrom(const vector3d<T>& o) const { return (*this - o).getLength(); }
	T getDistanceFromSQ(const vector3d<T>& o) const { return (*this - o).getLengthSQ(); }

	//! The engine's order: a.crossProduct(b) is the textbook b x a.
	vector3d<T> crossProduct(const vector3d<T>& p) const
	{
		return vector3d<T>(Z * p.Y - Y * p.Z, X * p.Z - Z * p.X, Y * p.X - X * p.Y);
	}

	//! Leaves a vector of zero or denormal squared length unchanged.
	vector3d<T>& normalize()
	{
		const T s = X * X + Y * Y + Z * Z;
		if (isZeroExp(static_cast<float>(s)))
			return *this;
		const T r = static_cast<T>(reciprocal_squareroot(static_cast<float>(s)));
		X *= r;
		Y *= r;
		Z *= r;
		return *this;
	}

	//! Rotation in the XY plane; a positive angle turns +X toward +Y.
	void rotateXYBy(double degrees, const vector3d<T>& center = vector3d<T>())
	{
		rotatePair(degrees, X, Y, center.X, center.Y);
	}

	//! Rotation in the XZ plane; a positive angle turns +X toward +Z.
	void rotateXZBy(double degrees, const vector3d<T>& center = vector3d<T>())
	{
		rotatePair(degrees, X, Z, center.X, center.Z);
	}

	//! Rotation in the YZ plane; a positive angle turns +Y toward +Z.
	void rotateYZBy(double degrees, const vector3d<T>& center = vector3d<T>())
	{
		rotatePair(degrees, Y, Z, center.Y, center.Z);
	}

	//! (pitch, yaw, 0) in degrees turning +Z toward this vector.
	vector3d<T> getHorizontalAngle() const
	{
		vector3d<T> angle;
		const float yaw = static_cast<float>(std::atan2(static_cast<float>(X), static_cast<float>(Z)) * RAD_TO_DEG64);
		angle.Y = static_cast<T>(detail::wrapDegrees(yaw));

		const float horizontal = std::sqrt(static_cast<float>(X * X + Z * Z));
		const double pitch = std::atan2(static_cast<double>(horizontal), static_cast<double>(Y)) * RAD_TO_DEG64 - 90.0;
		angle.X = static_cast<T>(detail::wrapDegrees(static_cast<float>(pitch)));
		return angle;
	}

	T X;
	T Y;
	T Z;

private:
	static void rotatePair(double degrees, T& u, T& v, T cu, T cv)
	{
		const double a = degrees * DEG_TO_RAD64;
		const T c = static_cast<T>(std::cos(a));
		const T s = static_cast<T>(std::sin(a));
		const T du = u - cu;
		const T dv = v - cv;
		u = du * c - dv * s + cu;
		v = du * s + dv * c + cv;
	}
};

template <class S, class T>
vector3d<T> operator*(const S scalar, const vector3d<T>& vector)
{
	return vector * static_cast<T>(scalar);
}

//! a + (b - a) * t, component by component.
inline vector3d<float> lerp(const vector3d<float>& a, const vector3d<float>& b, float t) { return a + (b - a) * t; }

typedef vector3d<float> vector3df;
typedef vector3d<short> vector3ds;

} // end namespace core
} // end namespace engine

#endif
