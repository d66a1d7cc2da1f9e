// Fill and line style records, gradient textures and how styles reach the
// render handler.
#include "../support/BitWriter.h"
#include "RenderRecorder.h"

#include "base/log.h"
#include "flash/generic_character.h"
#include "render/fill_style.h"

#include <gtest/gtest.h>

using namespace flashtest;

namespace
{

// File scope because the log callback is a plain function with no context argument. The fixture
// clears it before each test.
std::vector<std::string> s_styleWarnings;

void collectStyleWarning(bool error, const char* message)
{
	// Messages not flagged as errors are dropped, so a non-empty list means an error was logged.
	if (error)
		s_styleWarnings.push_back(message);
}

// A gradient fill record (kind, identity matrix, stops of ratio and RGB).
std::vector<unsigned char> gradient(uint8_t kind, std::vector<std::pair<uint8_t, uint32_t>> stops)
{
	// The zero byte is a whole identity matrix: no scale, no rotation, zero translate bits, padded
	// to a byte. One stop {128, 0x336699} of kind 0x10 gives 10 00 01 80 33 66 99.
	std::vector<unsigned char> b{kind, 0x00, uint8_t(stops.size())};
	for (auto s : stops)
		b.insert(b.end(), {s.first, uint8_t(s.second >> 16), uint8_t(s.second >> 8), uint8_t(s.second)});
	return b;
}

// Tag type 2 makes colours three-byte RGB, matching what gradient() writes. Type 83 would expect
// an alpha byte too and misread these stops.
flash::fill_style readFill(const std::vector<unsigned char>& bytes, int tag_type = 2)
{
	StreamOver s(bytes);
	flash::fill_style style;
	style.read(s.in.get(), tag_type, nullptr);
	return style;
}

class Styles : public ::testing::Test
{
protected:
	void SetUp() override
	{
		s_styleWarnings.clear();
		flash::register_log_callback(collectStyleWarning);
	}
	void TearDown() override { flash::register_log_callback(nullptr); }
};

} // namespace

TEST_F(Styles, GradientSamplesAndTextures)
{
	RenderRecorder recorder;
	const flash::fill_style one = readFill(gradient(0x10, {{128, 0x336699}}));
	// Ratios below, at and above the lone stop at 128 must all give its colour, as there is no
	// second stop to blend with.
	for (int r : {0, 128, 255})
		EXPECT_EQ(flash::rgba(0x33, 0x66, 0x99, 255), one.sample_gradient(r));
	EXPECT_EQ(flash::rgba(0x33, 0x66, 0x99, 255), one.m_color);

	const flash::fill_style two = readFill(gradient(0x10, {{0, 0x000000}, {255, 0xFF0000}}));
	EXPECT_EQ(128, two.sample_gradient(128).m_r);
	flash::smart_ptr<flash::bitmap_info> linear(two.create_gradient_bitmap());
	ASSERT_EQ(256, recorder.rgba_width);
	ASSERT_EQ(1, recorder.rgba_height);
	EXPECT_EQ(0, recorder.rgba[0]);
	// Four bytes per pixel, so this is the red of the last texel.
	EXPECT_EQ(255, recorder.rgba[255 * 4]);

	// Radial: the centre takes the first stop, corners (beyond 1) the last.
	const flash::fill_style radial = readFill(gradient(0x12, {{0, 0xFFFFFF}, {200, 0x00FF00}, {255, 0x0000FF}}));
	flash::smart_ptr<flash::bitmap_info> round(radial.create_gradient_bitmap());
	ASSERT_EQ(64, recorder.rgba_width);
	ASSERT_EQ(64, recorder.rgba_height);
	auto pixel = [&](int x, int y) { return &recorder.rgba[size_t((y * 64 + x) * 4)]; };
	// The corner lies about 1.4 radii from the centre, so it clamps to the last stop, blue, with
	// no green.
	EXPECT_EQ(0, pixel(0, 0)[1]);
	EXPECT_EQ(255, pixel(0, 0)[2]);
	EXPECT_EQ(255, pixel(63, 63)[2]);
	// Red falls from 255 to 0 over ratios 0 to 200, so above 240 means a ratio under about 12.
	EXPECT_GT(pixel(32, 32)[0], 240);
}

TEST_F(Styles, AGradientWithoutStopsDrawsNothing)
{
	RenderRecorder recorder;
	const flash::fill_style none = readFill(gradient(0x12, {}));
	EXPECT_FALSE(s_styleWarnings.empty());
	EXPECT_FALSE(none.is_drawable());
	// With no stops to index, sampling falls back to the plain colour.
	EXPECT_EQ(none.m_color, none.sample_gradient(100));
	EXPECT_EQ(nullptr, none.create_gradient_bitmap());
	none.apply(0, 1.0f);
	EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(Styles, FocalGradientsAreReadPastAndDrawNothing)
{
	// Kind, matrix, one RGBA stop, focal point, then a marker byte.
	StreamOver s({0x13, 0x00, 0x01, 0x00, 1, 2, 3, 4, 0x00, 0x01, 0xAB});
	flash::fill_style style;
	style.read(s.in.get(), 83, nullptr);
	// Reading the marker here proves that the four-byte stop colour and the two-byte focal point
	// were both consumed.
	EXPECT_EQ(0xAB, s.in->read_u8());
	EXPECT_FALSE(style.is_drawable());
}

TEST_F(Styles, BitmapFillsClampExceptKind0x42)
{
	RenderRecorder recorder;
	flash::smart_ptr<flash::bitmap_character> bitmap(new flash::bitmap_character(nullptr, new flash::bitmap_info));
	for (int kind : {0x40, 0x41, 0x42, 0x43}) {
		flash::fill_style style;
		style.m_type = kind;
		// The style gets a raw pointer; the smart pointer outside the loop keeps the character
		// alive for all four kinds.
		style.m_bitmap_character = bitmap.get_ptr();
		style.apply(0, 1.0f);
	}
	EXPECT_EQ(std::vector<std::string>({"bitmap clamp", "bitmap clamp", "bitmap repeat", "bitmap clamp"}),
	          recorder.calls);
	// A bitmap fill whose character is unknown draws nothing.
	flash::fill_style missing;
	missing.m_type = 0x41;
	EXPECT_FALSE(missing.is_drawable());
}

TEST_F(Styles, Shape4LineWithAFillKeepsWhite)
{
	// Width 40, flags with has-fill (join 0), then a solid RGBA fill.
	StreamOver s({40, 0, 0x08, 0x00, 0x00, 9, 8, 7, 6, 0xCD});
	flash::line_style line;
	line.read(s.in.get(), 83, nullptr);
	EXPECT_EQ(40, line.m_width);
	EXPECT_TRUE(line.m_has_fill);
	// A line with a fill has no colour of its own in the record, so the default stays and 9, 8, 7,
	// 6 goes to the fill.
	EXPECT_EQ(flash::rgba(), line.m_color);
	EXPECT_EQ(flash::rgba(9, 8, 7, 6), line.m_fill_style.m_color);
	EXPECT_EQ(0xCD, s.in->read_u8());
	// Join style 2 carries a miter limit.
	StreamOver m({20, 0, 0x20, 0x00, 0x00, 0x03, 1, 2, 3, 4});
	flash::line_style mitred;
	mitred.read(m.in.get(), 83, nullptr);
	EXPECT_EQ(2, mitred.m_join_style);
	// The limit follows the flags, low byte first: 00 03 is 0x0300, or 3.0 in 8.8 fixed point.
	EXPECT_EQ(0x0300, mitred.m_miter_limit_factor);
	EXPECT_EQ(flash::rgba(1, 2, 3, 4), mitred.m_color);
}

TEST_F(Styles, InterpolationKeepsTheStartKindAndRoundsStops)
{
	flash::fill_style a = readFill(gradient(0x10, {{0, 0x000000}, {100, 0xFF0000}}));
	flash::fill_style b = readFill(gradient(0x10, {{51, 0x0000FF}, {201, 0x00FF00}}));
	flash::fill_style mid = a;
	mid.set_lerp(a, b, 0.5f);
	EXPECT_EQ(0x10, mid.m_type);
	// Halfway from 0 to 51 is 25.5 and from 100 to 201 is 150.5; truncating would give 25 and 150.
	EXPECT_EQ(26, mid.m_gradients[0].m_ratio);
	EXPECT_EQ(151, mid.m_gradients[1].m_ratio);
	EXPECT_EQ(flash::rgba(128, 128, 0, 255), mid.m_gradients[1].m_color);
	// The blend must hold no gradient texture, since one built from either end would show the
	// wrong colours.
	EXPECT_FALSE(mid.m_gradient_bitmap_info);
}
