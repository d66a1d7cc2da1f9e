#ifndef ENGINE_CORE_ENGINE_MATH_H_INCLUDED
#define ENGINE_CORE_ENGINE_MATH_H_INCLUDED

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine
{
namespace core
{

//! Default tolerance of float comparisons (bits 0x358637BD).
const float ROUNDING_TOLERANCE = 1e-6f;
//! Tolerance of the double-precision degeneracy tests.
const double ROUNDING_TOLERANCE_64 = 1e-8;
const double RAD_TO_DEG64 = 57.29577951308232;
const double DEG_TO_RAD64 = 0.017453292519943295;
//! Only the matrix's degree setter uses the float factor.
const float DEG_TO_RAD = 0.017453292f;
const float PI = 3.1415927f;

//! Raw bits of a float, without type punning through pointers.
inline uint32_t floatBits(float f)
{
	uint32_t bits;
	std::memcpy(&bits, &f, sizeof(bits));
	return bits;
}

//! Exponent test: zero, negative zero and denormals all count as zero.
inline bool isZeroExp(float f) { return (floatBits(f) & 0x7F800000u) == 0; }

//! Sign bit set and a non-zero exponent.
inline bool isNegativeExp(float f)
{
	const uint32_t bits = floatBits(f);
	return (bits & 0x80000000u) && (bits & 0x7F800000u);
}

//! Sign bit clear and a non-zero exponent.
inline bool isPositiveExp(float f)
{
	const uint32_t bits = floatBits(f);
	return !(bits & 0x80000000u) && (bits & 0x7F800000u);
}

inline bool equals(float a, float b, float tolerance = ROUNDING_TOLERANCE)
{
	const float hi = a + tolerance;
	const float lo = a - tolerance;
	return hi >= b && lo <= b;
}

inline bool iszero(float a, float tolerance = ROUNDING_TOLERANCE) { return std::fabs(a) <= tolerance; }

inline float reciprocal_squareroot(float x) { return 1.0f / std::sqrt(x); }

//! Float to signed 32-bit: truncates toward zero, saturates out-of-range values
//! and gives 0 for NaN (the conversion the target hardware performs), instead of
//! the undefined behaviour of a plain cast.
inline int32_t toS32(float x)
{
	if (!(x == x))
		return 0;
	if (x >= 2147483648.0f)
		return INT32_MAX;
	if (x <= -2147483648.0f)
		return INT32_MIN;
	return static_cast<int32_t>(x);
}

//! Float to unsigned 32-bit: negative values and NaN give 0, large values saturate.
inline uint32_t toU32(float x)
{
	if (!(x > 0.0f))
		return 0;
	if (x >= 4294967296.0f)
		return UINT32_MAX;
	return static_cast<uint32_t>(x);
}

inline int32_t floor32(float x) { return toS32(std::floor(x)); }

inline int32_t ceil32(float x) { return toS32(std::ceil(x)); }

inline int32_t round32(float x) { return toS32(std::floor(x + 0.5f)); }

namespace detail
{
//! All ones when the wrapped difference a - b is negative, else zero.
inline uint32_t wrappedDiffSignMask(int32_t a, int32_t b)
{
	const uint32_t diff = static_cast<uint32_t>(a) - static_cast<uint32_t>(b);
	return 0u - (diff >> 31);
}
} // end namespace detail

inline int32_t s32_min(int32_t a, int32_t b)
{
	const uint32_t mask = detail::wrappedDiffSignMask(a, b);
	return static_cast<int32_t>((static_cast<uint32_t>(a) & mask) | (static_cast<uint32_t>(b) & ~mask));
}

inline int32_t s32_max(int32_t a, int32_t b)
{
	const uint32_t mask = detail::wrappedDiffSignMask(a, b);
	return static_cast<int32_t>((static_cast<uint32_t>(b) & mask) | (static_cast<uint32_t>(a) & ~mask));
}

inline int32_t s32_clamp(int32_t value, int32_t low, int32_t high) { return s32_min(s32_max(value, low), high); }

template <class T>
inline const T& min_(const T& a, const T& b)
{
	return a < b ? a : b;
}

template <class T>
inline const T& max_(const T& a, const T& b)
{
	return a < b ? b : a;
}

template <class T>
inline const T& clamp(const T& value, const T& low, const T& high)
{
	return min_(max_(value, low), high);
}

//! Negative zero and negative denormals come back unchanged (exponent test).
inline float abs_(float x) { return isNegativeExp(x) ? -x : x; }

template <class T>
inline T abs_(const T& x)
{
	return x < T(0) ? -x : x;
}

template <class T>
inline void swap(T& a, T& b)
{
	T c(a);
	a = b;
	b = c;
}

inline float lerp(float a, float b, float t) { return a + t * (b - a); }

inline int32_t lerp(int32_t a, int32_t b, float t)
{
	const int32_t diff = static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
	const float sum = static_cast<float>(a) + t * static_cast<float>(diff);
	return toS32(sum);
}

inline unsigned char lerp(unsigned char a, unsigned char b, float t)
{
	const float sum = static_cast<float>(a) + t * (static_cast<float>(b) - static_cast<float>(a));
	return static_cast<unsigned char>(toU32(sum) & 0xFFu);
}

//! Hash of a byte range: h = h * 13 + byte, bytes read unsigned, modulo 2^32.
inline uint32_t hashBytes(const void* data, uint32_t seed, uint32_t length)
{
	const unsigned char* p = static_cast<const unsigned char*>(data);
	uint32_t h = seed;
	for (uint32_t i = 0; i < length; ++i)
		h = h * 13u + p[i];
	return h;
}

} // end namespace core
} // end namespace engine

#endif
