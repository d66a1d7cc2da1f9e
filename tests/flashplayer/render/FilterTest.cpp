// Filter lists as placed characters carry them, the Gaussian kernel, and the blur
// against an independent one written in Python.
#include "RenderRecorder.h"
#include "flash/stream.h"
#include "flash/types.h"
#include "render/filter_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{

using flash::filter;
using flash::filter_engine::raster;

// The list as the body of a place tag, with bytes of other data after the tag.
flash::effect readFilters(const std::vector<unsigned char>& bytes)
{
	flashtest::StreamOver over(bytes, 70);
	flash::effect e;
	flash::read_filter_list(over.in.get(), &e);
	return e;
}

void fixed(std::vector<unsigned char>& out, float v)
{
	// 16.16 fixed point, low byte first: 4.0 becomes 0x00040000, written as 00 00 04 00. The shift
	// is done on an unsigned value so that negative numbers keep their bit pattern.
	const int32_t f = int32_t(std::lround(v * 65536.0f));
	for (int i = 0; i < 4; ++i)
		out.push_back(uint8_t(uint32_t(f) >> (8 * i)));
}

TEST(FilterList, KeepsBlursGlowsAndShadowsInOrderAndReadsPastTheOthers)
{
	// The first byte is the number of filters. Five are listed and three kept; the other two must
	// be skipped by their exact length, or filler bytes would be taken for the next id.
	std::vector<unsigned char> b = {5};
	b.push_back(1); // blur 4 x 0, 1 pass
	fixed(b, 4.0f);
	fixed(b, 0.0f);
	// A blur keeps its passes in the upper five bits of the byte, so 8 means one pass.
	b.push_back(1 << 3);
	b.push_back(4); // gradient glow with 2 colours: 30 bytes after its id
	b.push_back(2);
	// Two RGBA colours, two ratios, four fixed numbers, the strength and the flags make 29 bytes;
	// the colour count before them makes 30.
	for (int i = 0; i < 8 + 2 + 16 + 2 + 1; ++i)
		b.push_back(0xEE);
	b.push_back(2); // glow, strength bytes 0x80 0x02
	for (unsigned char c : {0x10, 0x20, 0x30, 0x40})
		b.push_back(c);
	fixed(b, 2.0f);
	fixed(b, 3.0f);
	// The strength is 8.8 fixed point, low byte first: 2 + 0x80 / 256 = 2.5.
	b.push_back(0x80);
	b.push_back(0x02);
	// 0xA3 is 1010 0011 in binary: bit 7 is inner, bit 6 knockout, which is clear, bit 5
	// composite, and the low five bits hold the 3 passes.
	b.push_back(0xA3); // inner, composite, 3 passes
	b.push_back(6);    // colour matrix: 20 floats
	for (int i = 0; i < 80; ++i)
		b.push_back(0x77);
	b.push_back(0); // drop shadow, flags 0x21
	for (unsigned char c : {0, 0, 0, 255})
		b.push_back(c);
	// Blur x, blur y, angle and distance, in that order; the distance checked below is the last,
	// 4.
	for (float v : {1.0f, 1.0f, 0.785f, 4.0f})
		fixed(b, v);
	b.push_back(0);
	b.push_back(1);
	b.push_back(0x21);
	const flash::effect e = readFilters(b);
	ASSERT_EQ(e.m_filters.size(), 3);
	EXPECT_EQ(e.m_filters[0].m_id, filter::BLUR);
	EXPECT_EQ(e.m_filters[0].m_blur_x, 4.0f);
	EXPECT_EQ(e.m_filters[0].m_passes, 1);
	const filter& glow = e.m_filters[1];
	EXPECT_EQ(glow.m_id, filter::GLOW);
	EXPECT_EQ(glow.m_strength, 2.5f);
	EXPECT_EQ(glow.m_color.m_g, 0x20);
	EXPECT_EQ(glow.m_blur_y, 3.0f);
	EXPECT_TRUE(glow.m_inner);
	EXPECT_FALSE(glow.m_knockout);
	EXPECT_TRUE(glow.m_composite_source);
	EXPECT_EQ(glow.m_passes, 3);
	const filter& shadow = e.m_filters[2];
	EXPECT_EQ(shadow.m_id, filter::DROP_SHADOW);
	EXPECT_EQ(shadow.m_distance, 4.0f);
	EXPECT_TRUE(shadow.m_composite_source);
	EXPECT_FALSE(shadow.m_inner);
	EXPECT_EQ(shadow.m_passes, 1);
}

TEST(FilterList, AnUnknownIdIsFollowedByTheNextIdAndAShortListEndsAtItsData)
{
	// The count is 2 and id 9 is unknown. It uses up one of the two entries but only its id byte,
	// so the next byte, 1, starts a blur of 2 x 2 whose passes byte is the 8.
	std::vector<unsigned char> b = {2, 9, 1};
	fixed(b, 2.0f);
	fixed(b, 2.0f);
	b.push_back(8);
	EXPECT_EQ(readFilters(b).m_filters.size(), 1);
	// A count far beyond the data stops at the end of its tag.
	EXPECT_EQ(readFilters({255, 1, 0}).m_filters.size(), 1);
}

TEST(GaussianKernel, IsNormalisedAndShapedByTheRadius)
{
	// Radius 2 gives 2 x 2 + 1 = 5 weights, with the centre at k[2].
	float k[5];
	flash::gaussian_kernel(k, 2);
	float sum = 0.0f;
	for (float w : k)
		sum += w;
	EXPECT_NEAR(sum, 1.0f, 1e-6f);
	// Dividing by the centre weight cancels the normalisation and leaves exp(-d * d / 2) at
	// distance d, a deviation of 1 for radius 2.
	EXPECT_NEAR(k[0] / k[2], std::exp(-2.0f), 1e-5f);
	EXPECT_NEAR(k[1] / k[2], std::exp(-0.5f), 1e-5f);
	EXPECT_EQ(k[0], k[4]);
	// With radius 0 the deviation would be zero too, so the single weight must come out as 1 and
	// not as a division by zero.
	float one[1];
	flash::gaussian_kernel(one, 0);
	EXPECT_EQ(one[0], 1.0f);
}

class BlurTest : public ::testing::Test
{
protected:
	static const int W = 24;
	static const int H = 16;

	// The source holds only 255 and values below 40, so a destination byte left at 0xCD stands
	// out.
	BlurTest() : src(W * H), dst(W * H, 0xCD)
	{
		for (int y = 0; y < H; ++y)
			for (int x = 0; x < W; ++x)
				src[size_t(y * W + x)] = uint8_t((x >= 6 && x < 14 && y >= 4 && y < 11) ? 255 : (x * 7 + y * 3) % 40);
	}

	std::vector<uint8_t> blur(float bx, float by)
	{
		// Working on copies lets each call start from the same source and destination.
		std::vector<uint8_t> a = src, b = dst;
		flash::filter_engine::params p;
		p.m_filter.m_id = filter::BLUR;
		p.m_filter.m_blur_x = bx;
		p.m_filter.m_blur_y = by;
		// The last four numbers are width, height, bytes per row and bytes per pixel; the
		// four-byte test below passes 2, 1, 8, 4.
		p.m_src = raster{a.data(), 0, 0, W, H, W, 1};
		p.m_dst = raster{b.data(), 0, 0, W, H, W, 1};
		flash::filter_engine::apply(p);
		// The result is read through the raster after the call and not from b, so it follows the
		// pointer should apply change it.
		return std::vector<uint8_t>(p.m_dst.m_data, p.m_dst.m_data + W * H);
	}

	struct Sizes
	{
		float x, y;
	};
	// The Python blur of the source for each pair of sizes, from one run.
	std::vector<std::vector<uint8_t>> python(const std::vector<Sizes>& sizes)
	{
		std::string hex;
		char two[3];
		for (uint8_t v : src) {
			std::snprintf(two, sizeof(two), "%02x", v);
			hex += two;
		}
		// The process id keeps test processes running at the same time from overwriting each
		// other's input.
		const std::string input = std::string(VYRE_TEST_BUILD_DIR) + "/blur_input_" + std::to_string(getpid()) + ".hex";
		FILE* f = std::fopen(input.c_str(), "w");
		std::fputs(hex.c_str(), f);
		std::fclose(f);
		std::string command = std::string("/usr/bin/python3 ") + VYRE_SOURCE_DIR +
		                      "/tests/flashplayer/render/gaussian_blur.py " + std::to_string(W) + " " +
		                      std::to_string(H);
		for (const Sizes& s : sizes)
			command += " " + std::to_string(s.x) + " " + std::to_string(s.y);
		command += " < " + input;
		FILE* out = popen(command.c_str(), "r");
		std::string text;
		char buf[4096];
		size_t n;
		// If the command could not be started the text stays empty, no rows are returned, and the
		// caller's size check fails.
		while (out && (n = std::fread(buf, 1, sizeof(buf), out)) > 0)
			text.append(buf, n);
		if (out)
			pclose(out);
		std::remove(input.c_str());
		// One row is open from the start and each newline opens another, so output ending in a
		// newline leaves an empty row to remove.
		std::vector<std::vector<uint8_t>> results(1);
		for (size_t i = 0; i < text.size();) {
			if (text[i] == '\n') {
				results.emplace_back();
				++i;
				continue;
			}
			if (i + 1 >= text.size())
				break;
			results.back().push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
			i += 2;
		}
		results.pop_back(); // after the last line
		return results;
	}

	std::vector<uint8_t> src;
	std::vector<uint8_t> dst;
};

TEST_F(BlurTest, AgreesWithAnIndependentGaussianWithinOneLevel)
{
	// Equal sizes, each axis alone, a fractional size and unequal sizes.
	const std::vector<Sizes> cases = {{4.0f, 4.0f}, {2.0f, 0.0f}, {0.0f, 6.5f}, {9.0f, 3.0f}};
	const std::vector<std::vector<uint8_t>> reference = python(cases);
	ASSERT_EQ(reference.size(), cases.size()) << "python3 did not answer";
	for (size_t k = 0; k < cases.size(); ++k) {
		const Sizes& c = cases[k];
		const std::vector<uint8_t> ours = blur(c.x, c.y);
		const std::vector<uint8_t>& theirs = reference[k];
		ASSERT_EQ(theirs.size(), ours.size());
		int worst = 0;
		for (size_t i = 0; i < ours.size(); ++i)
			worst = std::max(worst, std::abs(int(ours[i]) - int(theirs[i])));
		EXPECT_LE(worst, 1) << "blur " << c.x << " x " << c.y;
	}
}

TEST_F(BlurTest, BlursBelowOnePixelCopyAndHugeOnesStayWithinTheKernel)
{
	EXPECT_EQ(blur(0.7f, 0.7f), src) << "radius 0 must copy, not write NaN or leave the destination";
	EXPECT_EQ(blur(0.0f, 0.0f), src);
	// A radius far beyond the kernel is held to its largest: a flat, finite result.
	const std::vector<uint8_t> wide = blur(1000.0f, 0.0f);
	// A plain average of a row through the block is about (8 x 255 + 16 x 20) / 24 = 98, while an
	// unblurred block would still show 255.
	for (uint8_t v : wide)
		EXPECT_LT(v, 128);
}

TEST_F(BlurTest, FourByteRastersWeightColourByAlpha)
{
	// Two pixels: opaque red beside transparent green; the blur must not bleed green.
	std::vector<uint8_t> a = {255, 0, 0, 255, 0, 255, 0, 0};
	std::vector<uint8_t> b(8, 0);
	flash::filter_engine::params p;
	p.m_filter.m_id = filter::BLUR;
	p.m_filter.m_blur_x = 2.0f;
	p.m_src = raster{a.data(), 0, 0, 2, 1, 8, 4};
	p.m_dst = raster{b.data(), 0, 0, 2, 1, 8, 4};
	flash::filter_engine::apply(p);
	const uint8_t* out = p.m_dst.m_data;
	// Bytes 4 to 7 are the second pixel. Its own green has alpha 0 and so no weight, while red and
	// opacity arrive from the opaque neighbour.
	EXPECT_EQ(out[5], 0);
	EXPECT_GT(out[4], 0);
	EXPECT_GT(out[7], 0);
}

} // namespace
