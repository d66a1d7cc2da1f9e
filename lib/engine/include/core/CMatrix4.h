#ifndef ENGINE_CORE_CMATRIX4_H_INCLUDED
#define ENGINE_CORE_CMATRIX4_H_INCLUDED

#include <cmath>
#include <cstring>

#include "core/aabbox3d.h"
#include "core/engineMath.h"
#include "core/plane3d.h"
#include "core/vector2d.h"
#include "core/vector3d.h"

namespace engine
{
namespace core
{

//! 4x4 transform: 16 floats in GL memory order (translation in M[12..14]).
//! A point transforms as x' = x*M[0] + y*M[4] + z*M[8] + M[12] and so on;
//! A * B transforms by B first, then by A. IdentityHint is true only when the
//! matrix is known to be the identity, which lets products, inversion and box
//! transforms skip work.
template <class T>
class CMatrix4
{
public:
	//! Construction kinds.
	enum eConstructor
	{
		EM4CONST_NOTHING = 0,
		EM4CONST_COPY,
		EM4CONST_IDENTITY,
		EM4CONST_TRANSPOSED,
		EM4CONST_INVERSE,
		EM4CONST_INVERSE_TRANSPOSED
	};

	//! Kinds NOTHING and COPY leave the elements unset; all others give the identity.
	explicit CMatrix4(eConstructor constructor = EM4CONST_IDENTITY) : IdentityHint(false)
	{
		if (constructor != EM4CONST_NOTHING && constructor != EM4CONST_COPY)
			makeIdentity();
	}

	CMatrix4(const CMatrix4<T>& other, eConstructor constructor) : IdentityHint(false)
	{
		switch (constructor) {
		case EM4CONST_COPY: *this = other; break;
		case EM4CONST_IDENTITY: makeIdentity(); break;
		case EM4CONST_TRANSPOSED: other.getTransposed(*this); break;
		case EM4CONST_INVERSE:
			if (!other.getInverse(*this))
				makeZero();
			break;
		case EM4CONST_INVERSE_TRANSPOSED:
			if (!other.getInverse(*this))
				makeZero();
			else
				*this = getTransposed();
			break;
		default: break;
		}
	}

	CMatrix4(const CMatrix4<T>& other) = default;
	CMatrix4<T>& operator=(const CMatrix4<T>& other) = default;

	//! Reading access.
	const T& operator[](unsigned int index) const { return M[index]; }
	//! Writing access; the matrix is no longer known to be the identity.
	T& operator[](unsigned int index)
	{
		IdentityHint = false;
		return M[index];
	}

	const T* pointer() const { return M; }

	//! Exact element comparison (the hint is not compared).
	bool operator==(const CMatrix4<T>& other) const
	{
		for (int i = 0; i < 16; ++i)
			if (M[i] != other.M[i])
				return false;
		return true;
	}
	bool operator!=(const CMatrix4<T>& other) const { return !(*this == other); }

	CMatrix4<T>& makeIdentity()
	{
		std::memset(M, 0, sizeof(M));
		M[0] = M[5] = M[10] = M[15] = T(1);
		IdentityHint = true;
		return *this;
	}

	//! Tests the elements within 1e-6 unless the hint is set; a success sets the hint.
	bool isIdentity() const
	{
		if (IdentityHint)
			return true;
		if (!equals(M[0], T(1)) || !equals(M[5], T(1)) || !equals(M[10], T(1)) || !equals(M[15], T(1)))
			return false;
		for (int i = 0; i < 16; ++i) {
			if (i == 0 || i == 5 || i == 10 || i == 15)
				continue;
			if (!iszero(M[i]))
				return false;
		}
		IdentityHint = true;
		return true;
	}

	CMatrix4<T>& setTranslation(const vector3d<T>& translation)
	{
		M[12] = translation.X;
		M[13] = translation.Y;
		M[14] = translation.Z;
		IdentityHint = false;
		return *this;
	}

	vector3d<T> getTranslation() const { return vector3d<T>(M[12], M[13], M[14]); }

	//! Upper 3x3 part from Euler angles in radians; the rest is untouched.
	CMatrix4<T>& setRotationRadians(const vector3d<T>& rotation)
	{
		const double cr = std::cos(static_cast<float>(rotation.X));
		const double sr = std::sin(static_cast<float>(rotation.X));
		const double cp = std::cos(static_cast<float>(rotation.Y));
		const double sp = std::sin(static_cast<float>(rotation.Y));
		const double cy = std::cos(static_cast<float>(rotation.Z));
		const double sy = std::sin(static_cast<float>(rotation.Z));

		M[0] = static_cast<T>(cp * cy);
		M[1] = static_cast<T>(cp * sy);
		M[2] = static_cast<T>(-sp);

		const double srsp = sr * sp;
		const double crsp = cr * sp;

		M[4] = static_cast<T>(srsp * cy - cr * sy);
		M[5] = static_cast<T>(srsp * sy + cr * cy);
		M[6] = static_cast<T>(sr * cp);

		M[8] = static_cast<T>(crsp * cy + sr * sy);
		M[9] = static_cast<T>(crsp * sy - sr * cy);
		M[10] = static_cast<T>(cr * cp);
		IdentityHint = false;
		return *this;
	}

	CMatrix4<T>& setRotationDegrees(const vector3d<T>& rotation) { return setRotationRadians(rotation * DEG_TO_RAD); }

	//! Euler angles in degrees, each in [0, 360).
	vector3d<T> getRotationDegrees() const
	{
		double y = -std::asin(static_cast<float>(M[2]));
		const double c = std::cos(y);
		double x, z;

		if (std::fabs(c) > ROUNDING_TOLERANCE_64) {
			const T invC = static_cast<T>(1.0 / c);
			x = std::atan2(static_cast<double>(M[6] * invC), static_cast<double>(M[10] * invC)) * RAD_TO_DEG64;
			z = std::atan2(static_cast<double>(M[1] * invC), static_cast<double>(M[0] * invC)) * RAD_TO_DEG64;
		} else {
			x = 0.0;
			z = std::atan2(static_cast<double>(-M[4]), static_cast<double>(M[5])) * RAD_TO_DEG64;
		}
		y *= RAD_TO_DEG64;

		if (x < 0.0)
			x += 360.0;
		if (y < 0.0)
			y += 360.0;
		if (z < 0.0)
			z += 360.0;
		return vector3d<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
	}

	//! Upper 3x3 part only.
	void rotateVect(vector3d<T>& vect) const { rotateVect(vect, vect); }

	//! in may be out.
	void rotateVect(vector3d<T>& out, const vector3d<T>& in) const
	{
		const vector3d<T> tmp = in;
		out.X = tmp.X * M[0] + tmp.Y * M[4] + tmp.Z * M[8];
		out.Y = tmp.X * M[1] + tmp.Y * M[5] + tmp.Z * M[9];
		out.Z = tmp.X * M[2] + tmp.Y * M[6] + tmp.Z * M[10];
	}

	void transformVect(vector3d<T>& vect) const { transformVect(vect, vect); }

	void transformVect(vector3d<T>& out, const vector3d<T>& in) const
	{
		const T x = in.X * M[0] + in.Y * M[4] + in.Z * M[8] + M[12];
		const T y = in.X * M[1] + in.Y * M[5] + in.Z * M[9] + M[13];
		const T z = in.X * M[2] + in.Y * M[6] + in.Z * M[10] + M[14];
		out.X = x;
		out.Y = y;
		out.Z = z;
	}

	//! The normal is rotated and scaled, not normalised.
	void transformPlane(plane3d<T>& plane) const
	{
		vector3d<T> member;
		transformVect(member, plane.Normal * (-plane.D));

		vector3d<T> origin(0, 0, 0);
		transformVect(origin);

		vector3d<T> normal;
		transformVect(normal, plane.Normal);
		plane.Normal = normal - origin;
		plane.D = -member.dotProduct(plane.Normal);
	}

	//! Fast, inexact: both corners transformed, then each axis repaired. Does
	//! nothing while the hint is set.
	void transformBox(aabbox3d<T>& box) const
	{
		if (IdentityHint)
			return;
		transformVect(box.MinCorner);
		transformVect(box.MaxCorner);
		repairAxis(box.MinCorner.X, box.MaxCorner.X);
		repairAxis(box.MinCorner.Y, box.MaxCorner.Y);
		repairAxis(box.MinCorner.Z, box.MaxCorner.Z);
	}

	//! Exact box of the transformed box; always computed.
	void transformBoxEx(aabbox3d<T>& box) const
	{
		const T oldMin[3] = {box.MinCorner.X, box.MinCorner.Y, box.MinCorner.Z};
		const T oldMax[3] = {box.MaxCorner.X, box.MaxCorner.Y, box.MaxCorner.Z};
		T newMin[3] = {M[12], M[13], M[14]};
		T newMax[3] = {M[12], M[13], M[14]};

		for (int i = 0; i < 3; ++i) {
			for (int j = 0; j < 3; ++j) {
				const T a = M[j * 4 + i] * oldMin[j];
				const T b = M[j * 4 + i] * oldMax[j];
				if (a < b) {
					newMin[i] += a;
					newMax[i] += b;
				} else {
					newMin[i] += b;
					newMax[i] += a;
				}
			}
		}
		box.MinCorner.set(newMin[0], newMin[1], newMin[2]);
		box.MaxCorner.set(newMax[0], newMax[1], newMax[2]);
	}

	//! out[4i + j] = M[4j + i]; out takes this hint.
	void getTransposed(CMatrix4<T>& o) const
	{
		T t[16];
		for (int i = 0; i < 4; ++i)
			for (int j = 0; j < 4; ++j)
				t[4 * i + j] = M[4 * j + i];
		std::memcpy(o.M, t, sizeof(t));
		o.IdentityHint = IdentityHint;
	}

	CMatrix4<T> getTransposed() const
	{
		CMatrix4<T> t(EM4CONST_NOTHING);
		getTransposed(t);
		return t;
	}

	//! Cofactor inverse; false (out untouched) when |det| <= 1e-6.
	bool getInverse(CMatrix4<T>& out) const
	{
		if (IdentityHint) {
			out = *this;
			return true;
		}

		const T* m = M;
		// 2x2 minors of the first two and of the last two element rows
		const T s0 = m[0] * m[5] - m[4] * m[1];
		const T s1 = m[0] * m[6] - m[4] * m[2];
		const T s2 = m[0] * m[7] - m[4] * m[3];
		const T s3 = m[1] * m[6] - m[5] * m[2];
		const T s4 = m[1] * m[7] - m[5] * m[3];
		const T s5 = m[2] * m[7] - m[6] * m[3];

		const T c5 = m[10] * m[15] - m[14] * m[11];
		const T c4 = m[9] * m[15] - m[13] * m[11];
		const T c3 = m[9] * m[14] - m[13] * m[10];
		const T c2 = m[8] * m[15] - m[12] * m[11];
		const T c1 = m[8] * m[14] - m[12] * m[10];
		const T c0 = m[8] * m[13] - m[12] * m[9];

		const T det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
		if (std::fabs(det) <= ROUNDING_TOLERANCE)
			return false;

		const T k = T(1) / det;
		T r[16];
		r[0] = (m[5] * c5 - m[6] * c4 + m[7] * c3) * k;
		r[1] = (-m[1] * c5 + m[2] * c4 - m[3] * c3) * k;
		r[2] = (m[13] * s5 - m[14] * s4 + m[15] * s3) * k;
		r[3] = (-m[9] * s5 + m[10] * s4 - m[11] * s3) * k;

		r[4] = (-m[4] * c5 + m[6] * c2 - m[7] * c1) * k;
		r[5] = (m[0] * c5 - m[2] * c2 + m[3] * c1) * k;
		r[6] = (-m[12] * s5 + m[14] * s2 - m[15] * s1) * k;
		r[7] = (m[8] * s5 - m[10] * s2 + m[11] * s1) * k;

		r[8] = (m[4] * c4 - m[5] * c2 + m[7] * c0) * k;
		r[9] = (-m[0] * c4 + m[1] * c2 - m[3] * c0) * k;
		r[10] = (m[12] * s4 - m[13] * s2 + m[15] * s0) * k;
		r[11] = (-m[8] * s4 + m[9] * s2 - m[11] * s0) * k;

		r[12] = (-m[4] * c3 + m[5] * c1 - m[6] * c0) * k;
		r[13] = (m[0] * c3 - m[1] * c1 + m[2] * c0) * k;
		r[14] = (-m[12] * s3 + m[13] * s1 - m[14] * s0) * k;
		r[15] = (m[8] * s3 - m[9] * s1 + m[10] * s0) * k;

		std::memcpy(out.M, r, sizeof(r));
		out.IdentityHint = IdentityHint;
		return true;
	}

	//! A hinted identity on either side gives an exact copy of the other operand.
	CMatrix4<T> operator*(const CMatrix4<T>& other) const
	{
		// one named result so that it is built in place
		CMatrix4<T> r(EM4CONST_NOTHING);
		if (IdentityHint)
			r = other;
		else if (other.IdentityHint)
			r = *this;
		else
			product(r.M, M, other.M);
		return r;
	}

	CMatrix4<T>& operator*=(const CMatrix4<T>& other)
	{
		if (other.IdentityHint)
			return *this;
		if (IdentityHint)
			return *this = other;
		return setbyproduct_nocheck(*this, other);
	}

	//! Affine product (both treated as affine) with the hint shortcuts.
	void mult34(const CMatrix4<T>& other, CMatrix4<T>& out) const
	{
		if (IdentityHint) {
			out = other;
			return;
		}
		if (other.IdentityHint) {
			out = *this;
			return;
		}
		T r[16];
		rowMatrixProduct34(r, M, other.M);
		std::memcpy(out.M, r, sizeof(r));
		out.IdentityHint = false;
	}

	//! this = a * b without looking at the hints; either may be this.
	CMatrix4<T>& setbyproduct_nocheck(const CMatrix4<T>& a, const CMatrix4<T>& b)
	{
		T r[16];
		rowMatrixProduct(r, a.M, b.M);
		std::memcpy(M, r, sizeof(r));
		IdentityHint = false;
		return *this;
	}

	//! out = a * b on element arrays, full 4x4. out must not alias a or b.
	static void rowMatrixProduct(T* out, const T* a, const T* b) { product(out, a, b); }

private:
	//! The product kernel; the restrict qualifiers let it write straight into
	//! the result instead of going through a temporary.
	static void product(T* __restrict out, const T* __restrict a, const T* __restrict b)
	{
		for (int j = 0; j < 4; ++j) {
			const T b0 = b[4 * j + 0];
			const T b1 = b[4 * j + 1];
			const T b2 = b[4 * j + 2];
			const T b3 = b[4 * j + 3];
			// One column of a per term, as a loop: the compiler then loads each
			// column whole instead of gathering two of them element by element.
			for (int k = 0; k < 4; ++k)
				out[4 * j + k] = a[k] * b0 + a[4 + k] * b1 + a[8 + k] * b2 + a[12 + k] * b3;
		}
	}

public:
	//! Affine product: 3x3 parts multiplied, translation = a's 3x3 part applied
	//! to b's translation plus a's translation, last row (0, 0, 0, 1).
	//! out must not alias a or b.
	static void rowMatrixProduct34(T* out, const T* a, const T* b)
	{
		for (int j = 0; j < 3; ++j) {
			const T b0 = b[4 * j + 0];
			const T b1 = b[4 * j + 1];
			const T b2 = b[4 * j + 2];
			out[4 * j + 0] = a[0] * b0 + a[4] * b1 + a[8] * b2;
			out[4 * j + 1] = a[1] * b0 + a[5] * b1 + a[9] * b2;
			out[4 * j + 2] = a[2] * b0 + a[6] * b1 + a[10] * b2;
			out[4 * j + 3] = 0;
		}
		out[12] = a[0] * b[12] + a[4] * b[13] + a[8] * b[14] + a[12];
		out[13] = a[1] * b[12] + a[5] * b[13] + a[9] * b[14] + a[13];
		out[14] = a[2] * b[12] + a[6] * b[13] + a[10] * b[14] + a[14];
		out[15] = 1;
	}

	CMatrix4<T>& postScale(const vector3d<T>& scale)
	{
		if (IdentityHint) {
			M[0] = scale.X;
			M[5] = scale.Y;
			M[10] = scale.Z;
		} else {
			M[0] *= scale.X;
			M[1] *= scale.X;
			M[2] *= scale.X;
			M[4] *= scale.Y;
			M[5] *= scale.Y;
			M[6] *= scale.Y;
			M[8] *= scale.Z;
			M[9] *= scale.Z;
			M[10] *= scale.Z;
		}
		IdentityHint = false;
		return *this;
	}

	//! Left-handed perspective; view depth zNear maps to 0 and zFar to 1.
	CMatrix4<T>& buildProjectionMatrixPerspectiveFov(T fieldOfViewRadians, T aspectRatio, T zNear, T zFar)
	{
		const double h = 1.0 / std::tan(fieldOfViewRadians / 2.0);
		std::memset(M, 0, sizeof(M));
		M[0] = static_cast<T>(h / aspectRatio);
		M[5] = static_cast<T>(h);
		M[10] = zFar / (zFar - zNear);
		M[11] = 1;
		M[14] = -zNear * zFar / (zFar - zNear);
		IdentityHint = false;
		return *this;
	}

	//! Off-centre orthographic projection; depth zNear maps to 0 and zFar to 1.
	CMatrix4<T>& buildProjectionMatrixOrtho(T left, T right, T bottom, T top, T zNear, T zFar)
	{
		std::memset(M, 0, sizeof(M));
		M[0] = 2 / (right - left);
		M[5] = 2 / (top - bottom);
		M[10] = 1 / (zFar - zNear);
		M[12] = -(left + right) / (right - left);
		M[13] = -(bottom + top) / (top - bottom);
		M[14] = zNear / (zNear - zFar);
		M[15] = 1;
		IdentityHint = false;
		return *this;
	}

	//! View matrix looking from position at target along +z of view space. The
	//! basis uses the engine's crossProduct order.
	CMatrix4<T>& buildCameraLookAtMatrix(const vector3d<T>& position, const vector3d<T>& target,
	                                     const vector3d<T>& upVector)
	{
		vector3d<T> zaxis = target - position;
		zaxis.normalize();

		vector3d<T> xaxis = upVector.crossProduct(zaxis);
		xaxis.normalize();

		const vector3d<T> yaxis = zaxis.crossProduct(xaxis);

		M[0] = xaxis.X;
		M[1] = yaxis.X;
		M[2] = zaxis.X;
		M[3] = 0;

		M[4] = xaxis.Y;
		M[5] = yaxis.Y;
		M[6] = zaxis.Y;
		M[7] = 0;

		M[8] = xaxis.Z;
		M[9] = yaxis.Z;
		M[10] = zaxis.Z;
		M[11] = 0;

		M[12] = -xaxis.dotProduct(position);
		M[13] = -yaxis.dotProduct(position);
		M[14] = -zaxis.dotProduct(position);
		M[15] = 1;
		IdentityHint = false;
		return *this;
	}

	//! Texture matrix: (u, v) maps to (u*M[0] + v*M[4] + M[8], u*M[1] + v*M[5] + M[9]).
	CMatrix4<T>& buildTextureTransform(T rotateRad, const vector2d<T>& rotatecenter, const vector2d<T>& translate,
	                                   const vector2d<T>& scale)
	{
		const T c = std::cos(rotateRad);
		const T s = std::sin(rotateRad);

		std::memset(M, 0, sizeof(M));
		M[0] = scale.X * c;
		M[1] = scale.Y * s;
		M[4] = -scale.X * s;
		M[5] = scale.Y * c;
		M[8] = translate.X + scale.X * (rotatecenter.X - c * rotatecenter.X + s * rotatecenter.Y);
		M[9] = translate.Y + scale.Y * (rotatecenter.Y - s * rotatecenter.X - c * rotatecenter.Y);
		M[10] = 1;
		M[15] = 1;
		IdentityHint = false;
		return *this;
	}

	//! Texture rotation about (0.5, 0.5); other elements untouched.
	CMatrix4<T>& setTextureRotationCenter(T rotateRad)
	{
		const T c = std::cos(rotateRad);
		const T s = std::sin(rotateRad);
		M[0] = c;
		M[1] = s;
		M[4] = -s;
		M[5] = c;
		M[8] = T(0.5) * (s - c) + T(0.5);
		M[9] = T(-0.5) * (s + c) + T(0.5);
		IdentityHint = IdentityHint && isZeroExp(static_cast<float>(rotateRad));
		return *this;
	}

	CMatrix4<T>& setTextureScale(T sx, T sy)
	{
		M[0] = sx;
		M[5] = sy;
		IdentityHint = IdentityHint && sx == T(1) && sy == T(1);
		return *this;
	}

	bool getIdentityHint() const { return IdentityHint; }
	void setIdentityHint(bool hint) { IdentityHint = hint; }

	//! The elements, GL memory order.
	T M[16];

private:
	struct IdentityTag
	{
	};

public:
	//! Constant-initialised identity (for the global IdentityMatrix).
	constexpr explicit CMatrix4(IdentityTag) : M{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, IdentityHint(true) {}
	static constexpr IdentityTag identityTag() { return IdentityTag(); }

private:
	void makeZero()
	{
		std::memset(M, 0, sizeof(M));
		IdentityHint = false;
	}

	static void repairAxis(T& lo, T& hi)
	{
		if (lo > hi)
			swap(lo, hi);
	}

	//! Set by isIdentity, which callers use on const matrices.
	mutable bool IdentityHint;
};

typedef CMatrix4<float> matrix4;

//! Identity with its hint set, for wherever no transform is wanted.
inline const CMatrix4<float> IdentityMatrix(CMatrix4<float>::identityTag());

} // end namespace core
} // end namespace engine

#endif
