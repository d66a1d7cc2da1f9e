/*
 * Stores rotations as four floats, converts them to and from Euler angles, axis and angle pairs
 * and 4x4 matrices, and composes, blends and applies them to vectors. The components are public
 * and unchecked: Euler and matrix input ends in normalize, while the four-float constructor,
 * fromAngleAxis and the arithmetic operators store what they compute. Vector rotation, makeInverse
 * and writeMatrix rely on unit length, so normalize after scaling or adding. Matrix input reads
 * the element layout that getMatrix_transposed writes; a matrix from the one-argument getMatrix
 * reads back as the conjugate.
 */
#ifndef ENGINE_CORE_QUATERNION_H_INCLUDED
#define ENGINE_CORE_QUATERNION_H_INCLUDED

#include <cmath>

#include "core/CMatrix4.h"
#include "core/engineMath.h"
#include "core/vector3d.h"

namespace engine
{
namespace core
{

//! Rotation {X, Y, Z, W}; (X, Y, Z) is the vector part, identity (0, 0, 0, 1).
class quaternion
{
public:
	quaternion() : X(0.0f), Y(0.0f), Z(0.0f), W(1.0f) {}
	quaternion(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
	//! From Euler angles in radians.
	quaternion(float x, float y, float z) { set(x, y, z); }
	explicit quaternion(const vector3d<float>& euler) { set(euler.X, euler.Y, euler.Z); }
	explicit quaternion(const CMatrix4<float>& mat) { *this = mat; }

	quaternion& operator=(const CMatrix4<float>& m)
	{
		const float d0 = m[0];
		const float d1 = m[5];
		const float d2 = m[10];
		const float diag = d0 + d1 + d2;

		// For a unit quaternion diag + 1 equals 4 * W * W, so s is 2W and k is 1 / (4W). A quarter
		// turn about X has diag = 1, which gives W = 0.7071, and m[9] - m[6] = 2 then gives X =
		// 0.7071.
		if (isPositiveExp(diag)) {
			const float s = std::sqrt(diag + 1.0f);
			W = s * 0.5f;
			const float k = 0.5f / s;
			X = (m[9] - m[6]) * k;
			Y = (m[2] - m[8]) * k;
			Z = (m[4] - m[1]) * k;
		} else if (d0 > d1 && d0 > d2) {
			// W may be near zero from here on, so the largest diagonal element picks the component
			// to divide by. A half turn about X has d0 = 1 and d1 = d2 = -1, so s = 2 and X = 1.
			const float s = std::sqrt(d0 + 1.0f - d1 - d2);
			X = s * 0.5f;
			const float k = 0.5f / s;
			Y = (m[1] + m[4]) * k;
			Z = (m[8] + m[2]) * k;
			W = (m[9] - m[6]) * k;
		} else if (d1 > d2) {
			const float s = std::sqrt(d1 + 1.0f - d0 - d2);
			Y = s * 0.5f;
			const float k = 0.5f / s;
			X = (m[1] + m[4]) * k;
			Z = (m[6] + m[9]) * k;
			W = (m[2] - m[8]) * k;
		} else {
			const float s = std::sqrt(d2 + 1.0f - d0 - d1);
			Z = s * 0.5f;
			const float k = 0.5f / s;
			X = (m[2] + m[8]) * k;
			Y = (m[6] + m[9]) * k;
			W = (m[4] - m[1]) * k;
		}
		normalize();
		return *this;
	}

	//! Product with other applied on the left: the Hamilton product other * this.
	quaternion operator*(const quaternion& other) const
	{
		quaternion t;
		t.W = (other.W * W) - (other.X * X) - (other.Y * Y) - (other.Z * Z);
		t.X = (other.W * X) + (other.X * W) + (other.Y * Z) - (other.Z * Y);
		t.Y = (other.W * Y) + (other.Y * W) + (other.Z * X) - (other.X * Z);
		t.Z = (other.W * Z) + (other.Z * W) + (other.X * Y) - (other.Y * X);
		return t;
	}

	quaternion operator*(float s) const { return quaternion(s * X, s * Y, s * Z, s * W); }

	quaternion& operator*=(float s)
	{
		X *= s;
		Y *= s;
		Z *= s;
		W *= s;
		return *this;
	}

	quaternion operator+(const quaternion& b) const { return quaternion(X + b.X, Y + b.Y, Z + b.Z, W + b.W); }

	//! Rotates v with the engine's cross product order: v + c1 * 2W + c2 * 2.
	vector3d<float> operator*(const vector3d<float>& v) const
	{
		const vector3d<float> qvec(X, Y, Z);
		const vector3d<float> uv = qvec.crossProduct(v);
		const vector3d<float> uuv = qvec.crossProduct(uv);
		return v + uv * (2.0f * W) + uuv * 2.0f;
	}

	float dotProduct(const quaternion& q2) const { return (X * q2.X) + (Y * q2.Y) + (Z * q2.Z) + (W * q2.W); }

	//! From Euler angles in radians, then normalised.
	quaternion& set(float x, float y, float z)
	{
		// A quaternion holds half angles. The terms below are the Hamilton product qz * qy * qx of
		// the three single-axis rotations, which this class's operator* spells qx * qy * qz.
		const double angleX = x * 0.5;
		const double angleY = y * 0.5;
		const double angleZ = z * 0.5;
		const double sr = std::sin(angleX);
		const double cr = std::cos(angleX);
		const double sp = std::sin(angleY);
		const double cp = std::cos(angleY);
		const double sy = std::sin(angleZ);
		const double cy = std::cos(angleZ);

		const double cpcy = cp * cy;
		const double spcy = sp * cy;
		const double cpsy = cp * sy;
		const double spsy = sp * sy;

		X = static_cast<float>(sr * cpcy - cr * spsy);
		Y = static_cast<float>(cr * spcy + sr * cpsy);
		Z = static_cast<float>(cr * cpsy - sr * spcy);
		W = static_cast<float>(cr * cpcy + sr * spsy);
		return normalize();
	}

	quaternion& set(const vector3d<float>& euler) { return set(euler.X, euler.Y, euler.Z); }

	//! Unit length. A zero quaternion is left as it is.
	quaternion& normalize()
	{
		const float n = X * X + Y * Y + Z * Z + W * W;
		if (n == 1.0f || n == 0.0f)
			return *this;
		return (*this *= reciprocal_squareroot(n));
	}

	//! The conjugate: the inverse of a unit quaternion.
	quaternion& makeInverse()
	{
		X = -X;
		Y = -Y;
		Z = -Z;
		return *this;
	}

	//! The axis is used as given, not normalised.
	quaternion& fromAngleAxis(float angle, const vector3d<float>& axis)
	{
		const float fHalfAngle = 0.5f * angle;
		const float fSin = std::sin(fHalfAngle);
		W = std::cos(fHalfAngle);
		X = fSin * axis.X;
		Y = fSin * axis.Y;
		Z = fSin * axis.Z;
		return *this;
	}

	void toAngleAxis(float& angle, vector3d<float>& axis) const
	{
		const float scale = std::sqrt(X * X + Y * Y + Z * Z);
		// Guards the division by scale and keeps acos inside its domain, since rounding can push W
		// just past 1. Such input reports angle 0 about the Y axis.
		if (iszero(scale) || W > 1.0f || W < -1.0f) {
			angle = 0.0f;
			axis.X = 0.0f;
			axis.Y = 1.0f;
			axis.Z = 0.0f;
		} else {
			const float invscale = 1.0f / scale;
			angle = 2.0f * std::acos(W);
			axis.X = X * invscale;
			axis.Y = Y * invscale;
			axis.Z = Z * invscale;
		}
	}

	//! Rotation matrix; translation 0, hint false.
	void getMatrix(CMatrix4<float>& dest) const { writeMatrix(dest, false); }

	//! The transpose of getMatrix's 3x3 part.
	void getMatrix_transposed(CMatrix4<float>& dest) const { writeMatrix(dest, true); }

	//! A new matrix filled by getMatrix_transposed.
	CMatrix4<float> getMatrix() const
	{
		// No starting values are needed, because writeMatrix sets all 16 elements.
		CMatrix4<float> m(CMatrix4<float>::EM4CONST_NOTHING);
		getMatrix_transposed(m);
		return m;
	}

	//! Shortest rotation taking direction from to direction to.
	quaternion& rotationFromTo(const vector3d<float>& from, const vector3d<float>& to)
	{
		vector3d<float> v0 = from;
		vector3d<float> v1 = to;
		v0.normalize();
		v1.normalize();

		const float d = v0.dotProduct(v1);
		if (d >= 1.0f) {
			X = Y = Z = 0.0f;
			W = 1.0f;
			return *this;
		}
		if (d <= -1.0f) {
			// Opposite directions leave the axis open, so any perpendicular to from will do.
			// Crossing with X fails when from lies along X; Y is then used instead.
			vector3d<float> axis(1.0f, 0.0f, 0.0f);
			axis = axis.crossProduct(from);
			if (isZeroExp(axis.getLengthSQ()))
				axis = vector3d<float>(0.0f, 1.0f, 0.0f).crossProduct(from);
			axis.normalize();
			return fromAngleAxis(PI, axis);
		}

		// s is twice the cosine of half the angle, so dividing the cross product by it leaves the
		// axis times the sine of half the angle. For perpendicular directions d = 0, s = 1.4142
		// and W = 0.7071.
		const float s = std::sqrt((1 + d) * 2);
		const float invs = 1.f / s;
		const vector3d<float> c = v1.crossProduct(v0) * invs;
		X = c.X;
		Y = c.Y;
		Z = c.Z;
		W = s * 0.5f;
		return *this;
	}

	//! Spherical interpolation from q1 (t = 0) to q2 (t = 1) into this.
	quaternion& slerp(quaternion q1, quaternion q2, float time)
	{
		float angle = q1.dotProduct(q2);

		// q and -q are the same rotation; flipping q1 takes the shorter arc. The parameters are
		// copies, so the caller's quaternions keep their signs.
		if (isNegativeExp(angle)) {
			q1 *= -1.0f;
			angle *= -1.0f;
		}

		float scale;
		float invscale;

		// Up to a cosine of 0.95 theta is wide enough to divide by its sine. With angle = 0 and
		// time = 0.5 both weights are 0.7071. This branch does not normalise, so it needs unit
		// inputs.
		if (1.0f - angle >= 0.05f) {
			const float theta = std::acos(angle);
			const float invsintheta = 1.0f / std::sin(theta);
			scale = std::sin(theta * (1.0f - time)) * invsintheta;
			invscale = std::sin(theta * time) * invsintheta;
			*this = (q1 * scale) + (q2 * invscale);
			return *this;
		}

		// Nearly equal rotations are blended linearly, which shortens the result slightly, hence
		// the normalize.
		scale = 1.0f - time;
		invscale = time;
		*this = (q1 * scale) + (q2 * invscale);
		return normalize();
	}

	float X;
	float Y;
	float Z;
	float W;

private:
	//! Rotation r[i][j] into dest.M[4i + j], or into dest.M[4j + i] when transposed;
	//! translation 0, hint false.
	void writeMatrix(CMatrix4<float>& dest, bool transposed) const
	{
		const float r[3][3] = {
		    {1.0f - 2.0f * Y * Y - 2.0f * Z * Z, 2.0f * X * Y + 2.0f * Z * W, 2.0f * X * Z - 2.0f * Y * W},
		    {2.0f * X * Y - 2.0f * Z * W, 1.0f - 2.0f * X * X - 2.0f * Z * Z, 2.0f * Z * Y + 2.0f * X * W},
		    {2.0f * X * Z + 2.0f * Y * W, 2.0f * Z * Y - 2.0f * X * W, 1.0f - 2.0f * X * X - 2.0f * Y * Y}};
		float* m = dest.M;
		for (int i = 0; i < 3; ++i) {
			for (int j = 0; j < 3; ++j)
				m[transposed ? 4 * j + i : 4 * i + j] = r[i][j];
			m[4 * i + 3] = 0.0f;
		}
		m[12] = 0.0f;
		m[13] = 0.0f;
		m[14] = 0.0f;
		m[15] = 1.0f;
		// The writes through m bypass the hint, so it is cleared here even when the result is the
		// identity.
		dest.setIdentityHint(false);
	}
};

} // end namespace core
} // end namespace engine

#endif
