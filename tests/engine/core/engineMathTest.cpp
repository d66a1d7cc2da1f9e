/*
 * Pins the exact results of the engine's small maths helpers, above all at the edges: tolerance
 * bounds, denormals, signed zero, ties, wrapped differences and values outside the integer range.
 * Where sign or denormal bits matter, floats are compared as bit patterns through bitsOf. The
 * tests are independent and share no state.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "core/engineMath.h"

using namespace engine::core;

namespace
{

uint32_t bitsOf(float f)
{
	// Copying the bytes reads the pattern without breaking the aliasing rules, as a pointer cast
	// would.
	uint32_t b;
	std::memcpy(&b, &f, 4);
	return b;
}

TEST(EngineMath, ToleranceConstantHasItsBitPattern) { EXPECT_EQ(0x358637BDu, bitsOf(ROUNDING_TOLERANCE)); }

TEST(EngineMath, EqualsAndIszeroBoundsAreInclusive)
{
	EXPECT_TRUE(equals(1.0f, 1.000001f));
	EXPECT_FALSE(equals(1.0f, 1.00001f));
	// The difference is exactly the given tolerance, which still counts as equal.
	EXPECT_TRUE(equals(1.0f, 1.5f, 0.5f));
	EXPECT_TRUE(iszero(-1e-6f));
	EXPECT_FALSE(iszero(1.1e-6f));
	EXPECT_TRUE(iszero(0.3f, 0.5f));
}

TEST(EngineMath, ExponentTestCountsDenormalsAsZero)
{
	// Below the smallest normal float, about 1.18e-38, so its exponent bits are all zero although
	// its value is not.
	const float denormal = 1e-40f;
	EXPECT_TRUE(isZeroExp(0.0f));
	EXPECT_TRUE(isZeroExp(-0.0f));
	EXPECT_TRUE(isZeroExp(denormal));
	EXPECT_TRUE(isZeroExp(-denormal));
	EXPECT_FALSE(isZeroExp(1e-30f));
	// A denormal counts as zero here, so it is neither negative nor positive.
	EXPECT_FALSE(isNegativeExp(-denormal));
	EXPECT_TRUE(isNegativeExp(-1e-30f));
	EXPECT_FALSE(isPositiveExp(denormal));
	EXPECT_TRUE(isPositiveExp(2.0f));
}

TEST(EngineMath, Rounding)
{
	struct Case
	{
		float in;
		int floor, ceil, round;
	};
	// Halves round upward, not away from zero: 2.5 gives 3, but -1.5 gives -1 and -0.5 gives 0.
	const Case cases[] = {
	    {-1.5f, -2, -1, -1}, {-0.5f, -1, 0, 0}, {2.5f, 2, 3, 3}, {2.49f, 2, 3, 2}, {0.0f, 0, 0, 0}, {-2.0f, -2, -2, -2},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.floor, floor32(c.in)) << c.in;
		EXPECT_EQ(c.ceil, ceil32(c.in)) << c.in;
		EXPECT_EQ(c.round, round32(c.in)) << c.in;
	}
	// out of range: saturated instead of undefined
	EXPECT_EQ(INT_MAX, floor32(1e20f));
	EXPECT_EQ(INT_MIN, floor32(-1e20f));
	// NaN is neither above nor below the range and comes out as 0.
	EXPECT_EQ(0, round32(NAN));
}

TEST(EngineMath, BranchFreeIntegerMinMax)
{
	struct Case
	{
		int a, b, min, max;
	};
	const Case cases[] = {
	    {1, 2, 1, 2},
	    {2, 1, 1, 2},
	    {-5, 3, -5, 3},
	    {4, 4, 4, 4},
	    // the wrapped difference INT_MIN - 1 is positive: the selection flips
	    {INT_MIN, 1, 1, INT_MIN},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.min, s32_min(c.a, c.b)) << c.a << "," << c.b;
		EXPECT_EQ(c.max, s32_max(c.a, c.b)) << c.a << "," << c.b;
	}
	EXPECT_EQ(5, s32_clamp(9, 0, 5));
	EXPECT_EQ(0, s32_clamp(-9, 0, 5));
	EXPECT_EQ(3, s32_clamp(3, 0, 5));
}

TEST(EngineMath, MinMaxOnTiesReturnTheDocumentedOperand)
{
	struct Keyed
	{
		int key;
		int tag;
		bool operator<(const Keyed& o) const { return key < o.key; }
	};
	const Keyed a = {1, 10}, b = {1, 20};
	// On a tie min_ returns the second operand and max_ the first, so the pair still yields both
	// objects.
	EXPECT_EQ(20, min_(a, b).tag);
	EXPECT_EQ(10, max_(a, b).tag);
	EXPECT_EQ(4, clamp(7, 1, 4));
	EXPECT_FLOAT_EQ(1.0f, clamp(-3.0f, 1.0f, 4.0f));
}

TEST(EngineMath, AbsKeepsNegativeZeroAndDenormals)
{
	// Inputs that the exponent test counts as zero come back unchanged, sign included.
	EXPECT_TRUE(std::signbit(abs_(-0.0f)));
	EXPECT_EQ(bitsOf(-1e-40f), bitsOf(abs_(-1e-40f)));
	EXPECT_EQ(2.5f, abs_(-2.5f));
	EXPECT_EQ(2.5f, abs_(2.5f));
	EXPECT_EQ(3, abs_(-3));
}

TEST(EngineMath, Lerp)
{
	EXPECT_FLOAT_EQ(2.5f, lerp(1.0f, 4.0f, 0.5f));
	EXPECT_EQ(150, lerp(static_cast<unsigned char>(200), static_cast<unsigned char>(100), 0.5f));
	// 200 - 100 * 3 = -100 is held at 0, while a result above 255 wraps, as the next check shows.
	EXPECT_EQ(0, lerp(static_cast<unsigned char>(200), static_cast<unsigned char>(100), 3.0f));
	// 300 is cut to its low 8 bits
	EXPECT_EQ(300 & 0xFF, lerp(static_cast<unsigned char>(100), static_cast<unsigned char>(200), 2.0f));
	EXPECT_EQ(15, lerp(10, 20, 0.5f));
	EXPECT_EQ(-7, lerp(0, -10, 0.75f)); // truncated toward zero
	// the difference wraps: INT_MAX - INT_MIN is -1, so the far end is not reached
	EXPECT_EQ(INT_MIN, lerp(INT_MIN, INT_MAX, 1.0f));
}

TEST(EngineMath, HashBytesReadsBytesUnsigned)
{
	// Each step is hash * 13 + byte: 97, then 97 * 13 + 98 = 1359, then 1359 * 13 + 99 = 17766.
	EXPECT_EQ(17766u, hashBytes("abc", 0, 3));
	EXPECT_EQ(0x4566u, hashBytes("abc", 0, 3));
	const unsigned char high[] = {0xFF, 0x80};
	// The bytes count as 255 and 128, not -1 and -128; the second argument, 7, is the starting
	// hash.
	EXPECT_EQ((7u * 13u + 255u) * 13u + 128u, hashBytes(high, 7, 2));
	// With no bytes to read, the starting hash is returned as it is.
	EXPECT_EQ(99u, hashBytes("", 99, 0));
	// wraps modulo 2^32
	uint32_t h = 0xFFFFFFFFu;
	h = h * 13u + 1u;
	EXPECT_EQ(h, hashBytes("\x01", 0xFFFFFFFFu, 1));
}

TEST(EngineMath, Swap)
{
	int a = 1, b = 2;
	engine::core::swap(a, b);
	EXPECT_EQ(2, a);
	EXPECT_EQ(1, b);
}

} // namespace
