/*
 * Checks the colour types: the 32-bit SColor, the float SColorf and the conversions to and from
 * 16-bit words. Expected values pin down byte order, rounding and clamping, since small changes
 * there would alter stored pixels.
 */
#include <gtest/gtest.h>

#include "video/SColor.h"

using namespace engine::video;

TEST(SColor, WordAndByteOrder)
{
	const SColor c(0x80FF4010u);
	unsigned char bytes[4];
	// The word is ordered alpha, red, green, blue; the byte form puts red first and alpha last.
	c.toOpenGLColor(bytes);
	EXPECT_EQ(0xFF, bytes[0]);
	EXPECT_EQ(0x40, bytes[1]);
	EXPECT_EQ(0x10, bytes[2]);
	EXPECT_EQ(0x80, bytes[3]);
	EXPECT_EQ(0x80FF4010u, c.toARGB8());
	EXPECT_EQ(c, A8R8G8B8ToSColor(0x80FF4010u));
	EXPECT_EQ(c, SColor(0x80, 0xFF, 0x40, 0x10));
	EXPECT_NE(c, SColor(0x81, 0xFF, 0x40, 0x10));
	static_assert(sizeof(SColor) == 4, "four bytes");
}

TEST(SColor, Interpolation)
{
	const SColor a(255, 200, 100, 0), b(0, 0, 50, 255);
	// The factor is the weight of the object itself, not of the argument, and is limited to 0 to
	// 1. At 0.5 a channel of 255 against 0 gives 127.5, cut to 127.
	EXPECT_EQ(a, a.getInterpolated(b, 1.0f));
	EXPECT_EQ(b, a.getInterpolated(b, 0.0f));
	EXPECT_EQ(a, a.getInterpolated(b, 7.0f));
	EXPECT_EQ(b, a.getInterpolated(b, -3.0f));
	EXPECT_EQ(SColor(127, 100, 75, 127), a.getInterpolated(b, 0.5f));

	const SColorf f(1, 0, 0.5f, 1), g(0, 1, 0.5f, 0);
	const SColorf h = f.getInterpolated(g, 0.25f);
	EXPECT_FLOAT_EQ(0.25f, h.r);
	EXPECT_FLOAT_EQ(0.75f, h.g);
	EXPECT_FLOAT_EQ(0.5f, h.b);
	EXPECT_FLOAT_EQ(0.25f, h.a);
	EXPECT_FLOAT_EQ(0.0f, f.getInterpolated(g, -1.0f).r);
}

TEST(SColor, FloatConversions)
{
	EXPECT_EQ(SColor(255, 255, 255, 255), SColorf(1, 1, 1, 1).toSColor());
	EXPECT_EQ(SColor(127, 127, 0, 0), SColorf(0.5f, 0, 0, 0.5f).toSColor());
	// Negative channels give 0; channels above 1 keep their low 8 bits.
	EXPECT_EQ(SColor(0, 0, 126, 0), SColorf(-0.5f, 1.5f, 0, 0).toSColor());
	const SColorf f(SColor(255, 0, 51, 255));
	EXPECT_FLOAT_EQ(0.2f, f.g);
	EXPECT_FLOAT_EQ(1.0f, f.b);
	for (unsigned v = 0; v < 256; ++v)
		EXPECT_EQ(v, SColorf(SColor(v, v, v, v)).toSColor().R) << v;

	SColorf s;
	s.setColorComponentValue(2, 0.25f);
	// Indexes other than 0 to 3 are ignored.
	s.setColorComponentValue(4, 9.0f);
	s.setColorComponentValue(-1, 9.0f);
	EXPECT_EQ(SColorf(0, 0, 0.25f, 1), s);
}

TEST(SColor, SixteenBitWords)
{
	EXPECT_EQ(0xFFFFFFFFu, A1R5G5B5toA8R8G8B8(0xFFFF));
	EXPECT_EQ(0x00FF0000u, A1R5G5B5toA8R8G8B8(0x7C00));
	EXPECT_EQ(0x00080808u, A1R5G5B5toA8R8G8B8(0x0421)); // 1 -> 8 per channel
	EXPECT_EQ(0xFC00u, A8R8G8B8toA1R5G5B5(0x80FF0000u));
	EXPECT_EQ(0x7FFFu, A8R8G8B8toA1R5G5B5(0x7FFFFFFFu));
	// This variant sets the alpha bit although the input's alpha is 0.
	EXPECT_EQ(0x801Fu, X8R8G8B8toA1R5G5B5(0x000000FFu));
	EXPECT_EQ(0x83E0u, A1R5G5B5(0x80, 0x07, 0xFF, 0x07));
	// Steps through 256 words with equal high and low bytes, ending at 0xFFFF.
	for (unsigned w = 0; w < 0x10000; w += 0x0101)
		EXPECT_EQ(w, A8R8G8B8toA1R5G5B5(A1R5G5B5toA8R8G8B8(uint16_t(w)))) << w;
}
