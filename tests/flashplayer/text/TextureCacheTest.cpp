/*
 * Checks how a texture atlas hands out regions and what it writes into them. The layout tests need
 * no font: they ask an atlas for space directly, some after replacing its free list, and compare
 * region bounds in pixels. The glyph tests request glyphs through a shared FreeType face, then
 * read the bytes behind the atlas and hold them against an independent result, either FreeType's
 * own rendering or a blur made by ImageMagick's convert program. The remaining tests cover what
 * identifies a glyph, which region a full atlas reuses and how the generation number moves.
 */
#include "AtlasHandler.h"
#include "FontFolder.h"
#include "flash/image.h"
#include "text/glyph_provider.h"
#include "text/texture_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{

using flash::rect;
using flash::texture_cache;

// The atlas with its free list open, to lay out the cases of best fit.
class OpenAtlas : public texture_cache
{
public:
	OpenAtlas(int w, int h) : texture_cache(w, h, 1, false) {}
	using texture_cache::m_free;
	// Empties the free list and frees the regions at the given cells (x, y, w, h).
	void setFree(std::initializer_list<std::array<int, 4>> regions)
	{
		m_free.clear();
		for (const auto& r : regions) {
			// Positions are multiplied by CELL because region_at takes pixels, while width and
			// height are stored in cells. With 16-pixel cells, {4, 0, 1, 2} is the region at x 64
			// that is 16 pixels wide and 32 high.
			region* g = region_at(r[0] * CELL, r[1] * CELL);
			g->m_width = r[2];
			g->m_height = r[3];
			// List order is kept, since the tie between equal regions is decided by which comes
			// first.
			m_free.push_back(g);
		}
	}
};

// Turns a rect into an array that the test macros can compare and print, in the order of rect's
// constructor arguments: both x bounds, then both y bounds.
std::array<float, 4> box(const rect& r) { return {r.m_x_min, r.m_x_max, r.m_y_min, r.m_y_max}; }

rect boundsOf(const texture_cache& atlas, const texture_cache::region* r)
{
	rect b;
	atlas.get_region_bounds(r, b);
	return b;
}

TEST(TextureCache, SizesRoundToCellsAndTheFirstRegionSplitsRightAndBelow)
{
	int w = 11, h = 13;
	// Both sizes are rounded up in place to whole 16-pixel cells, with one cell as the minimum: 11
	// and 13 become 16, 33 becomes 48, and even 0 becomes 16.
	texture_cache::get_region_size_requirement(w, h);
	EXPECT_EQ(16, w);
	EXPECT_EQ(16, h);
	w = 0, h = 33;
	texture_cache::get_region_size_requirement(w, h);
	EXPECT_EQ(16, w);
	EXPECT_EQ(48, h);

	OpenAtlas atlas(256, 256);
	texture_cache::region* r = atlas.find_available_region(16, 16);
	ASSERT_NE(nullptr, r);
	EXPECT_EQ(0.0f, boundsOf(atlas, r).m_x_min);
	EXPECT_EQ(16.0f, boundsOf(atlas, r).m_x_max);
	// The three pieces cover the atlas exactly: 16 x 16 taken, 240 x 16 beside it and 256 x 240
	// under both, 65536 pixels in all. The strip to the right is only as high as the request.
	ASSERT_EQ(2, atlas.get_free_count());
	const rect right = boundsOf(atlas, atlas.get_free(0));
	const rect below = boundsOf(atlas, atlas.get_free(1));
	EXPECT_EQ(box(rect(16, 256, 0, 16)), box(right)) << "240 x 16 to the right";
	EXPECT_EQ(box(rect(0, 256, 16, 256)), box(below)) << "256 x 240 below";
}

TEST(TextureCache, BestFitPrefersNarrowerOrShorterAndKeepsTheFirstOfEquals)
{
	struct Case
	{
		// The free regions are given in cells as setFree takes them, but the request and the
		// expected corner are in pixels, so cell column 4 is expected at x 64.
		std::initializer_list<std::array<int, 4>> free;
		int w, h;
		float expect_x, expect_y;
	};
	const Case cases[] = {
	    {{{0, 0, 2, 1}, {4, 0, 1, 2}}, 16, 16, 64, 0}, // narrower though taller wins
	    {{{0, 0, 2, 2}, {4, 0, 2, 1}}, 16, 16, 64, 0}, // shorter wins
	    {{{0, 0, 2, 1}, {4, 0, 2, 2}}, 16, 16, 0, 0},  // a larger later one does not
	    {{{0, 0, 2, 2}, {4, 0, 2, 2}}, 16, 16, 0, 0},  // an equal one does not
	    {{{0, 0, 1, 1}, {4, 0, 2, 2}}, 32, 16, 64, 0}, // the one that fits
	};
	for (const Case& c : cases) {
		// Each case gets its own atlas, because finding a region takes it from the free list and
		// may split it.
		OpenAtlas atlas(256, 256);
		atlas.setFree(c.free);
		texture_cache::region* r = atlas.find_available_region(c.w, c.h);
		ASSERT_NE(nullptr, r);
		EXPECT_EQ(c.expect_x, boundsOf(atlas, r).m_x_min);
		EXPECT_EQ(c.expect_y, boundsOf(atlas, r).m_y_min);
	}
	OpenAtlas atlas(64, 64);
	EXPECT_EQ(nullptr, atlas.find_available_region(80, 16)) << "wider than the atlas";
}

// The face is opened once for the suite and shared by its tests, so its pixel size and glyph slot
// carry over from one use to the next. A test that renders a glyph itself therefore sets the size
// first. The handler is an ordinary member, made anew for each test, so its flush count is not
// carried over.
class GlyphAtlas : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		FT_Init_FreeType(&s_library);
		FT_New_Face(s_library, flashtest::FontFolder::liberationSans().c_str(), 0, &s_face);
	}
	static void TearDownTestSuite()
	{
		// The face goes before its library, because FT_Done_FreeType also destroys the faces still
		// open in it.
		FT_Done_Face(s_face);
		FT_Done_FreeType(s_library);
	}
	flashtest::WithAtlasHandler handler;
	static FT_Library s_library;
	static FT_Face s_face;
};
FT_Library GlyphAtlas::s_library = nullptr;
FT_Face GlyphAtlas::s_face = nullptr;

TEST_F(GlyphAtlas, GlyphPixelsLandInTheirRegionAndOutlinesGrowIt)
{
	ASSERT_NE(nullptr, s_face);
	flash::glyph_texture_cache atlas(256, 256);
	auto* bitmap = static_cast<flashtest::MemoryBitmap*>(atlas.get_bitmap());
	flash::glyph_texture_cache::filter_info plain;
	rect where;
	ASSERT_TRUE(atlas.get_glyph_region('H', s_face, 1, 20, plain, where));
	// FreeType's own rendering of the glyph is what the region holds.
	FT_Set_Pixel_Sizes(s_face, 0, 20);
	FT_Load_Char(s_face, 'H', FT_LOAD_RENDER);
	// This refers to the face's own glyph slot and is not a copy: another load into the face
	// changes what it shows.
	const FT_Bitmap& bm = s_face->glyph->bitmap;
	// With no rows the loop below would pass without comparing a single pixel.
	ASSERT_GT(bm.rows, 0u);
	for (unsigned y = 0; y < bm.rows; ++y)
		for (unsigned x = 0; x < bm.width; ++x)
			ASSERT_EQ(bm.buffer[y * unsigned(bm.pitch) + x],
			          bitmap->m_pixels[(size_t(where.m_y_min) + y) * 256 + size_t(where.m_x_min) + x]);
	EXPECT_EQ(0, bitmap->m_pixels[255 * 256 + 255]) << "a fresh atlas is cleared";
	atlas.unlock();
	EXPECT_EQ(1, bitmap->m_unlocks);

	flash::glyph_texture_cache::filter_info outline;
	outline.m_outline = 2;
	rect outlined;
	ASSERT_TRUE(atlas.get_glyph_region('H', s_face, 1, 20, outline, outlined));
	EXPECT_NE(box(where), box(outlined)) << "an outlined glyph is a glyph of its own";
	// The expected size is the bitmap's pitch and rows, plus one spare pixel, plus the outline of
	// 2 on both sides. A pitch of 14, for example, gives 14 + 1 + 4 = 19, which rounds to 32.
	int w = int(bm.pitch) + 1 + 4, h = int(bm.rows) + 1 + 4;
	texture_cache::get_region_size_requirement(w, h);
	EXPECT_EQ(float(w), outlined.m_x_max - outlined.m_x_min);
	EXPECT_EQ(float(h), outlined.m_y_max - outlined.m_y_min);
	EXPECT_TRUE(atlas.verify_integrity());
}

// ImageMagick's Gaussian blur of a one-byte raster: a 1-D kernel of radius r and
// sigma r / 2 along x, then one along y, zero beyond the edges; empty when
// convert does not answer.
std::vector<uint8_t> magickBlur(const std::vector<uint8_t>& pixels, int w, int h, int rx, int ry)
{
	// The process id keeps test processes running at the same time from overwriting each other's
	// files.
	const std::string base = std::string(VYRE_TEST_BUILD_DIR) + "/glyph_blur_" + std::to_string(getpid());
	const std::string in = base + "_in.pgm", out = base + "_out.pgm";
	if (FILE* f = std::fopen(in.c_str(), "wb")) {
		std::fprintf(f, "P5\n%d %d\n255\n", w, h);
		std::fwrite(pixels.data(), 1, pixels.size(), f);
		std::fclose(f);
	}
	std::string command = "convert " + in + " -virtual-pixel black";
	// A zero radius skips its pass, so a blur of 4 x 0 runs along x only. Radius 3 yields the
	// kernel Blur:3x1.500000; the +90 in the other pass turns the kernel to run along y.
	if (rx > 0)
		command += " -morphology Convolve Blur:" + std::to_string(rx) + "x" + std::to_string(rx / 2.0);
	if (ry > 0)
		command += " -morphology Convolve Blur:" + std::to_string(ry) + "x" + std::to_string(ry / 2.0) + "+90";
	command += " -depth 8 " + out;
	std::vector<uint8_t> result;
	if (std::system(command.c_str()) == 0)
		if (FILE* f = std::fopen(out.c_str(), "rb")) {
			int rw = 0, rh = 0, max = 0;
			if (std::fscanf(f, "P5 %d %d %d", &rw, &rh, &max) == 3 && rw == w && rh == h && max == 255) {
				// Exactly one whitespace byte separates the header from the pixels. Skipping
				// whitespace in the scanf format instead could also swallow leading pixels whose
				// values happen to be whitespace characters.
				std::fgetc(f);
				result.resize(size_t(w) * size_t(h));
				// A short read gives an empty result, just like a failed command or a mismatched
				// header, so the caller need only check the size.
				if (std::fread(result.data(), 1, result.size(), f) != result.size())
					result.clear();
			}
			std::fclose(f);
		}
	std::remove(in.c_str());
	std::remove(out.c_str());
	return result;
}

TEST_F(GlyphAtlas, BlurredGlyphsAreImageMagicksGaussianOfThePlainGlyph)
{
	struct Case
	{
		int bx, by;
	};
	// One case blurs both axes by different amounts, which would expose swapped radii, and the
	// other two blur one axis alone.
	for (const Case c : {Case{3, 2}, Case{4, 0}, Case{0, 3}}) {
		SCOPED_TRACE("blur " + std::to_string(c.bx) + " x " + std::to_string(c.by));
		flash::glyph_texture_cache atlas(256, 256);
		auto* bitmap = static_cast<flashtest::MemoryBitmap*>(atlas.get_bitmap());
		flash::glyph_texture_cache::filter_info plain, blurred;
		blurred.m_blur_x = uint8_t(c.bx);
		blurred.m_blur_y = uint8_t(c.by);
		rect sharp, where;
		// A neighbour written first: the blurred region must not reach into it.
		ASSERT_TRUE(atlas.get_glyph_region('H', s_face, 1, 20, plain, sharp));
		ASSERT_TRUE(atlas.get_glyph_region('H', s_face, 1, 20, blurred, where));
		EXPECT_TRUE(atlas.verify_integrity());

		FT_Set_Pixel_Sizes(s_face, 0, 20);
		FT_Load_Char(s_face, 'H', FT_LOAD_RENDER);
		const FT_Bitmap& bm = s_face->glyph->bitmap;
		int w = int(bm.pitch) + 1 + 2 * c.bx, h = int(bm.rows) + 1 + 2 * c.by;
		texture_cache::get_region_size_requirement(w, h);
		ASSERT_EQ(float(w), where.m_x_max - where.m_x_min) << "grown by twice the blur, then rounded";
		ASSERT_EQ(float(h), where.m_y_max - where.m_y_min);

		// The plain glyph at the blur's margin of a w x h raster, blurred by ImageMagick.
		std::vector<uint8_t> glyph(size_t(w) * size_t(h), 0);
		// The raster has the size of the whole rounded region, so the same x and y index both in
		// the later comparison. For a blur of 3 x 2 the glyph's first pixel lands in row 2, column
		// 3.
		for (unsigned y = 0; y < bm.rows; ++y)
			for (unsigned x = 0; x < bm.width; ++x)
				glyph[(y + unsigned(c.by)) * unsigned(w) + x + unsigned(c.bx)] = bm.buffer[y * unsigned(bm.pitch) + x];
		const std::vector<uint8_t> reference = magickBlur(glyph, w, h, c.bx, c.by);
		ASSERT_EQ(reference.size(), glyph.size()) << "ImageMagick's convert blurs the glyph";

		// The worst difference from the reference must stay small, while the spread measures how
		// far the reference moved from the sharp glyph. Without the spread, a blur that changed
		// almost nothing could pass.
		int worst = 0, spread = 0;
		for (int y = 0; y < h - 1; ++y)
			for (int x = 0; x < w - 1; ++x) {
				const int ours =
				    bitmap->m_pixels[(size_t(where.m_y_min) + size_t(y)) * 256 + size_t(where.m_x_min) + size_t(x)];
				const int theirs = reference[size_t(y * w + x)];
				worst = std::max(worst, std::abs(ours - theirs));
				spread = std::max(spread, std::abs(theirs - int(glyph[size_t(y * w + x)])));
			}
		// Both truncate or round to bytes after each pass, and ImageMagick's kernel
		// is sampled a little differently: a few levels apart at most.
		EXPECT_LE(worst, 3);
		EXPECT_GT(spread, 60) << "the blur changes the glyph far more than that";
	}
}

TEST_F(GlyphAtlas, PixelSizesTwoHundredFiftySixApartAreTwoGlyphs)
{
	flash::glyph_texture_cache atlas(512, 512);
	flash::glyph_texture_cache::filter_info plain;
	rect small, large;
	// Sizes 10 and 266 share the low byte 10, so a lookup key that kept only eight bits of the
	// size would return the small glyph for the large one.
	ASSERT_TRUE(atlas.get_glyph_region('i', s_face, 1, 10, plain, small));
	ASSERT_TRUE(atlas.get_glyph_region('i', s_face, 1, 266, plain, large));
	EXPECT_NE(box(small), box(large));
	EXPECT_EQ(2, atlas.get_used_count());
	EXPECT_GT(large.m_y_max - large.m_y_min, 100.0f);
}

TEST_F(GlyphAtlas, AFullAtlasFlushesAndReusesTheOldestRegionWithANewGeneration)
{
	// An atlas of 32 x 32 pixels has four cells, so four glyphs of one cell each fill it and the
	// fifth must take over a region.
	flash::glyph_texture_cache atlas(32, 32);
	flash::glyph_texture_cache::filter_info plain;
	rect first, r;
	ASSERT_TRUE(atlas.get_glyph_region('a', s_face, 1, 12, plain, first));
	for (int c : {'b', 'c', 'd'})
		ASSERT_TRUE(atlas.get_glyph_region(c, s_face, 1, 12, plain, r));
	EXPECT_EQ(4, atlas.get_used_count());
	EXPECT_EQ(0, handler.handler.m_flushes);
	const uint64_t before = atlas.get_generation();
	ASSERT_TRUE(atlas.get_glyph_region('e', s_face, 1, 12, plain, r));
	EXPECT_EQ(1, handler.handler.m_flushes);
	EXPECT_EQ(box(first), box(r)) << "the region written longest ago";
	EXPECT_NE(before, atlas.get_generation());
	EXPECT_EQ(4, atlas.get_used_count());
	EXPECT_TRUE(atlas.verify_integrity());
	// Looking up an old glyph does not refresh it: 'b' is the next to go.
	rect b;
	ASSERT_TRUE(atlas.get_glyph_region('b', s_face, 1, 12, plain, b));
	// The order of writing is now b, c, d, e. Had the lookup refreshed 'b', this glyph would have
	// landed in the region of 'c'.
	ASSERT_TRUE(atlas.get_glyph_region('f', s_face, 1, 12, plain, r));
	EXPECT_EQ(box(b), box(r));
	// A glyph larger than the whole atlas fails even after a reset.
	EXPECT_FALSE(atlas.get_glyph_region('W', s_face, 1, 60, plain, r));
}

TEST_F(GlyphAtlas, ANewAtlasNeverRepeatsAnEarlierGeneration)
{
	uint64_t old_generation;
	{
		// The first atlas is destroyed before the second is built, so the numbering has to outlast
		// any single atlas; a count restarting in each one would repeat itself here.
		flash::glyph_texture_cache old_atlas(64, 64);
		old_generation = old_atlas.get_generation();
	}
	flash::glyph_texture_cache atlas(64, 64);
	EXPECT_NE(old_generation, atlas.get_generation());
	const uint64_t g = atlas.get_generation();
	atlas.reset();
	EXPECT_GT(atlas.get_generation(), g);
}

TEST_F(GlyphAtlas, BitmapGlyphsAreCopiedAsWords)
{
	flash::bitmap_glyph_texture_cache atlas(64, 64);
	auto* bitmap = static_cast<flashtest::MemoryBitmap*>(atlas.get_bitmap());
	const uint32_t pixels[2 * 3] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
	rect r;
	// The source is 2 pixels wide and 3 high with 8 bytes to a row, two words of four bytes.
	ASSERT_TRUE(atlas.get_glyph_region('A', 7, 16, pixels, 2, 3, 8, r));
	uint32_t word;
	// Reads row 2, column 1 of the region, which is source index 2 * 2 + 1 = 5, the last word. The
	// atlas rows are 64 * 4 bytes long, and the final + 4 steps over one pixel.
	std::memcpy(&word, &bitmap->m_pixels[(size_t(r.m_y_min) + 2) * 64 * 4 + size_t(r.m_x_min) * 4 + 4], 4);
	EXPECT_EQ(0xFF000006u, word);
	EXPECT_FALSE(atlas.get_glyph_region('B', 7, 16, nullptr, 0, 0, 0, r)) << "a glyph without pixels";
}

} // namespace
