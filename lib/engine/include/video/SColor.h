#pragma once
// Colour value types. SColor: red, green, blue, alpha bytes in this order in
// memory, so the four bytes are a GL colour as they stand; written as
// 0xAARRGGBB words. SColorf: four float channels, nominally 0 to 1.
#include <cstdint>

#include "core/engineMath.h"

namespace engine
{
namespace video
{

enum ECOLOR_FORMAT
{
	ECF_A1R5G5B5 = 0,
	ECF_R5G6B5 = 1,
	ECF_R8G8B8 = 2,
	ECF_A8R8G8B8 = 3,
	ECF_R8G8B8A8 = 4,
	ECF_A8 = 5,
	//! What a texture answers when its stored format is none of the above.
	ECF_UNKNOWN = 10
};

struct SColor
{
	SColor() : R(0), G(0), B(0), A(0) {}
	//! Alpha first in the argument list.
	SColor(unsigned a, unsigned r, unsigned g, unsigned b)
	    : R(static_cast<unsigned char>(r)),
	      G(static_cast<unsigned char>(g)),
	      B(static_cast<unsigned char>(b)),
	      A(static_cast<unsigned char>(a))
	{
	}
	//! From 0xAARRGGBB.
	explicit SColor(unsigned argb)
	    : R(static_cast<unsigned char>(argb >> 16)),
	      G(static_cast<unsigned char>(argb >> 8)),
	      B(static_cast<unsigned char>(argb)),
	      A(static_cast<unsigned char>(argb >> 24))
	{
	}

	unsigned getAlpha() const { return A; }
	unsigned getRed() const { return R; }
	unsigned getGreen() const { return G; }
	unsigned getBlue() const { return B; }

	unsigned toARGB8() const { return (unsigned(A) << 24) | (unsigned(R) << 16) | (unsigned(G) << 8) | unsigned(B); }

	//! Copies the four bytes red, green, blue, alpha to dst.
	void toOpenGLColor(unsigned char* dst) const
	{
		dst[0] = R;
		dst[1] = G;
		dst[2] = B;
		dst[3] = A;
	}

	bool operator==(const SColor& other) const { return R == other.R && G == other.G && B == other.B && A == other.A; }
	bool operator!=(const SColor& other) const { return !(*this == other); }

	//! this at t = 1, other at t = 0; t is clamped to [0, 1].
	SColor getInterpolated(const SColor& other, float t) const
	{
		t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
		const float inv = 1.0f - t;
		return SColor(mix(A, other.A, inv), mix(R, other.R, inv), mix(G, other.G, inv), mix(B, other.B, inv));
	}

	unsigned char R;
	unsigned char G;
	unsigned char B;
	unsigned char A;

private:
	static unsigned mix(unsigned char mine, unsigned char other, float inv)
	{
		float v = float(mine) + inv * (float(other) - float(mine));
		v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
		return static_cast<unsigned>(v);
	}
};

//! Free form of SColor(word).
inline SColor A8R8G8B8ToSColor(unsigned argb) { return SColor(argb); }

struct SColorf
{
	SColorf() : r(0.0f), g(0.0f), b(0.0f), a(1.0f) {}
	SColorf(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
	//! Each byte times 1/255.
	SColorf(SColor c) : r(c.R * kInv255), g(c.G * kInv255), b(c.B * kInv255), a(c.A * kInv255) {}

	//! 0 red, 1 green, 2 blue, 3 alpha; other indices do nothing.
	void setColorComponentValue(int index, float value)
	{
		switch (index) {
		case 0: r = value; break;
		case 1: g = value; break;
		case 2: b = value; break;
		case 3: a = value; break;
		default: break;
		}
	}

	//! this at t = 1, other at t = 0; t is clamped to [0, 1].
	SColorf getInterpolated(const SColorf& other, float t) const
	{
		t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
		const float inv = 1.0f - t;
		return SColorf(other.r * inv + r * t, other.g * inv + g * t, other.b * inv + b * t, other.a * inv + a * t);
	}

	//! Each channel times 255 toward zero, negatives as 0, low 8 bits kept.
	SColor toSColor() const { return SColor(toByte(a), toByte(r), toByte(g), toByte(b)); }

	bool operator==(const SColorf& other) const { return r == other.r && g == other.g && b == other.b && a == other.a; }
	bool operator!=(const SColorf& other) const { return !(*this == other); }

	float r;
	float g;
	float b;
	float a;

private:
	static constexpr float kInv255 = 0.003921569f;

	static unsigned toByte(float channel)
	{
		const int32_t v = core::toS32(channel * 255.0f);
		return v < 0 ? 0u : static_cast<unsigned>(v) & 0xFFu;
	}
};

//! Alpha 0xFF when bit 15 is set; 5-bit channels widened as (x << 3) | (x >> 2).
inline unsigned A1R5G5B5toA8R8G8B8(uint16_t c)
{
	const unsigned r = (c >> 10) & 0x1F, g = (c >> 5) & 0x1F, b = c & 0x1F;
	return ((c & 0x8000) ? 0xFF000000u : 0u) | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
	       ((b << 3) | (b >> 2));
}

//! Bit 15 from alpha bit 31; the top five bits of red, green, blue.
inline uint16_t A8R8G8B8toA1R5G5B5(unsigned c)
{
	return static_cast<uint16_t>(((c >> 16) & 0x8000) | ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) |
	                             ((c >> 3) & 0x001F));
}

//! As A8R8G8B8toA1R5G5B5 with bit 15 always set.
inline uint16_t X8R8G8B8toA1R5G5B5(unsigned c)
{
	return static_cast<uint16_t>(0x8000 | ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F));
}

//! From bytes: bit 15 the top bit of a; the top five bits of r, g, b.
inline uint16_t A1R5G5B5(unsigned a, unsigned r, unsigned g, unsigned b)
{
	return static_cast<uint16_t>(((a & 0x80) << 8) | ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | ((b & 0xF8) >> 3));
}

} // namespace video
} // namespace engine
