// Glyphs FreeType gives in pixel modes other than 8-bit grey: a bitmap font (a BDF
// written here as text, its glyphs 1-bit) through the atlas, its outline and blur
// paths and the provider without an atlas; and each mode's conversion to coverage.
#include "AtlasHandler.h"
#include "FontFolder.h"
#include "flash/image.h"
#include "text/glyph_bitmap.h"
#include "text/glyph_provider.h"
#include "text/texture_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{

using flash::rect;

// 'H' is 8 x 16; 'W' is 200 x 40, a checkerboard of 8 x 8 squares (25 bytes a row).
const int kStrike = 16;
// One hex byte a row, with the leftmost pixel in the top bit. C3 is 11000011, two stems of two
// pixels; the FF rows 7 and 8 are the crossbar.
const char* const kH[16] = {"00", "00", "C3", "C3", "C3", "C3", "C3", "FF",
                            "FF", "C3", "C3", "C3", "C3", "C3", "00", "00"};
// Far larger than the 16-pixel strike, so buffers sized from the nominal size would not hold it.
const int kWideW = 200, kWideH = 40;

bool hOn(int x, int y)
{
	// At x = 1, 0xC3 >> 6 is 3 and its low bit is set; at x = 2, 0xC3 >> 5 is 6 and it is clear.
	const unsigned bits = unsigned(std::stoul(kH[y], nullptr, 16));
	return (bits >> (7 - x)) & 1;
}
// Used both to write the font and to check the atlas, so the two cannot drift apart.
bool wideOn(int x, int y) { return ((x / 8) + (y / 8)) % 2 == 0; }

// Three glyphs, matching the CHARS count. The space has an empty box; 'H' and 'W' reach 4 pixels
// below the baseline and advance one pixel more than their width.
std::string bdfFont()
{
	std::string s = "STARTFONT 2.1\nFONT -test-block-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
	                "SIZE 16 75 75\nFONTBOUNDINGBOX 200 40 0 -4\nSTARTPROPERTIES 3\nPIXEL_SIZE 16\nFONT_ASCENT 12\n"
	                "FONT_DESCENT 4\nENDPROPERTIES\nCHARS 3\n";
	s += "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n";
	s += "STARTCHAR H\nENCODING 72\nSWIDTH 500 0\nDWIDTH 9 0\nBBX 8 16 0 -4\nBITMAP\n";
	for (const char* row : kH)
		s += std::string(row) + "\n";
	s += "ENDCHAR\nSTARTCHAR W\nENCODING 87\nSWIDTH 500 0\nDWIDTH 201 0\nBBX 200 40 0 -4\nBITMAP\n";
	for (int y = 0; y < kWideH; ++y) {
		for (int byte = 0; byte < kWideW / 8; ++byte) {
			unsigned v = 0;
			// Packs eight pixels into a byte, leftmost in bit 7. Squares are 8 pixels wide, so the
			// first row runs FF, 00, FF and so on.
			for (int b = 0; b < 8; ++b)
				v |= unsigned(wideOn(byte * 8 + b, y)) << (7 - b);
			char hex[3];
			std::snprintf(hex, sizeof hex, "%02X", v);
			s += hex;
		}
		s += "\n";
	}
	s += "ENDCHAR\nENDFONT\n";
	return s;
}

// The file, library and face serve the whole suite, while the handler is installed anew for each
// test. The process id in the name keeps parallel shards apart.
class BdfFont : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_path = std::string(VYRE_TEST_BUILD_DIR) + "/block_" + std::to_string(getpid()) + ".bdf";
		// The temporary stream closes at the end of this statement, so the file is complete before
		// FreeType opens it.
		std::ofstream(s_path) << bdfFont();
		FT_Init_FreeType(&s_library);
		FT_New_Face(s_library, s_path.c_str(), 0, &s_face);
	}
	static void TearDownTestSuite()
	{
		// A face belongs to its library and reads from the file, so the face goes first and the
		// file last.
		FT_Done_Face(s_face);
		FT_Done_FreeType(s_library);
		std::remove(s_path.c_str());
	}
	flashtest::WithAtlasHandler handler;
	static std::string s_path;
	static FT_Library s_library;
	static FT_Face s_face;
};
std::string BdfFont::s_path;
FT_Library BdfFont::s_library = nullptr;
FT_Face BdfFont::s_face = nullptr;

TEST_F(BdfFont, OneBitGlyphsLandInTheAtlasAsFullCoverageAtEverySize)
{
	ASSERT_NE(nullptr, s_face);
	// Only the one strike exists, so a request for size 10 or 24 cannot be met by scaling
	// outlines.
	ASSERT_FALSE(FT_IS_SCALABLE(s_face));
	struct Case
	{
		int code, w, h;
		bool (*on)(int, int);
	};
	const Case glyphs[] = {{'H', 8, 16, hOn}, {'W', kWideW, kWideH, wideOn}};
	// The menus' sizes around the one strike: each draws the strike's glyph.
	for (int size : {10, kStrike, 24})
		for (const Case& c : glyphs) {
			SCOPED_TRACE("size " + std::to_string(size) + ", glyph " + char(c.code));
			flash::glyph_texture_cache atlas(512, 512);
			auto* bitmap = static_cast<flashtest::MemoryBitmap*>(atlas.get_bitmap());
			rect where;
			ASSERT_TRUE(atlas.get_glyph_region(c.code, s_face, 1, size, {}, where));
			// The atlas adds one pixel each way before the size rule adjusts both numbers in
			// place; 'H' starts from 9 x 17.
			int w = c.w + 1, h = c.h + 1;
			flash::texture_cache::get_region_size_requirement(w, h);
			EXPECT_EQ(float(w), where.m_x_max - where.m_x_min);
			EXPECT_EQ(float(h), where.m_y_max - where.m_y_min);
			int wrong = 0;
			for (int y = 0; y < c.h; ++y)
				for (int x = 0; x < c.w; ++x) {
					const int got =
					    bitmap->m_pixels[(size_t(where.m_y_min) + size_t(y)) * 512 + size_t(where.m_x_min) + size_t(x)];
					// A set bit must become 255, not 1. Mismatches are counted so that a bad 'W'
					// gives one failure instead of up to 8000. A pixel never written would still
					// hold MemoryBitmap's 0xCD and count as wrong.
					wrong += got != (c.on(x, y) ? 255 : 0);
				}
			EXPECT_EQ(0, wrong);
			EXPECT_TRUE(atlas.verify_integrity());
		}
}

TEST_F(BdfFont, OutlinedAndBlurredOneBitGlyphsStayInTheirRegion)
{
	struct Case
	{
		const char* name;
		int outline, bx, by;
	};
	const Case cases[] = {{"outline 2", 2, 0, 0}, {"blur 3 x 2", 0, 3, 2}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		flash::glyph_texture_cache atlas(512, 512);
		auto* bitmap = static_cast<flashtest::MemoryBitmap*>(atlas.get_bitmap());
		flash::glyph_texture_cache::filter_info fi;
		fi.m_outline = uint8_t(c.outline);
		fi.m_blur_x = uint8_t(c.bx);
		fi.m_blur_y = uint8_t(c.by);
		rect where;
		ASSERT_TRUE(atlas.get_glyph_region('H', s_face, 1, kStrike, fi, where));
		// An outline widens the glyph equally on all sides, a blur by its own radius on each axis.
		// For 'H', outline 2 asks for 13 x 21 and blur 3 x 2 for 15 x 21, before the size rule.
		const int gx = c.outline ? c.outline : c.bx, gy = c.outline ? c.outline : c.by;
		int w = 8 + 1 + 2 * gx, h = 16 + 1 + 2 * gy;
		flash::texture_cache::get_region_size_requirement(w, h);
		EXPECT_EQ(float(w), where.m_x_max - where.m_x_min);
		// The middle of the crossbar is covered (blurred, by less).
		const int crossbar =
		    bitmap->m_pixels[(size_t(where.m_y_min) + size_t(7 + gy)) * 512 + size_t(where.m_x_min) + size_t(4 + gx)];
		// This is the glyph's pixel (4, 7) moved by the margin. The crossbar is only two rows
		// thick, so blurring mixes in empty rows and the limit is lower.
		EXPECT_GT(crossbar, c.outline ? 250 : 100);
		EXPECT_TRUE(atlas.verify_integrity());
	}
}

TEST_F(BdfFont, WithoutAnAtlasTheProviderDrawsTheGlyphsOwnBitmap)
{
	// The folder stores the BDF as "Arial.ttf"; FreeType goes by a file's content, not its
	// extension.
	flashtest::FontFolder folder(s_path);
	flash::glyph_provider provider(0, 0, true);
	rect bounds;
	float advance = 0;
	ASSERT_NE(nullptr, provider.get_char_image('W', "Arial", false, false, 12, &bounds, &advance));
	// 200 x 40 in a 256 x 64 bitmap.
	EXPECT_FLOAT_EQ(200.0f / 256.0f, bounds.m_x_max);
	EXPECT_FLOAT_EQ(40.0f / 64.0f, bounds.m_y_max);
	EXPECT_GT(advance, 0.0f);
}

// A glyph slot holding a bitmap of the given mode, as FreeType's loaders leave it.
struct Slot
{
	FT_Library library = nullptr;
	FT_GlyphSlotRec rec{};
	std::vector<unsigned char> bytes;
	// The data is moved into the member before the body runs, so the buffer pointer refers to
	// storage that lives as long as the slot.
	Slot(unsigned char mode, int width, int rows, int pitch, int grays, std::vector<unsigned char> data)
	    : bytes(std::move(data))
	{
		FT_Init_FreeType(&library);
		rec.library = library;
		rec.bitmap.pixel_mode = mode;
		rec.bitmap.width = unsigned(width);
		rec.bitmap.rows = unsigned(rows);
		rec.bitmap.pitch = pitch;
		rec.bitmap.num_grays = static_cast<unsigned short>(grays);
		rec.bitmap.buffer = bytes.data();
	}
	~Slot() { FT_Done_FreeType(library); }
};

TEST(GreyGlyph, EveryPixelModeBecomesCoverageTopRowFirstOrIsRefused)
{
	struct Case
	{
		const char* name;
		unsigned char mode;
		int width, rows, pitch, grays;
		std::vector<unsigned char> bytes;
		std::vector<std::vector<int>> expect; // empty: refused
	};
	// Lower depths are stretched to 0..255. For 1-bit, 0xA5 is 10100101 and the top two bits of
	// 0xC0 complete the ten pixels. 0x1B holds 0, 1, 2, 3, each times 85; the 4-bit value 5 times
	// 17 is 85, and so is 5 of 16 grey levels. A negative pitch means the first bytes are the
	// bottom row. Black at alpha 128 covers by 128.
	const Case cases[] = {
	    // Ten pixels a row cross a byte; rows are two bytes apart with padding.
	    {"1-bit",
	     FT_PIXEL_MODE_MONO,
	     10,
	     2,
	     2,
	     2,
	     {0xA5, 0xC0, 0x00, 0x40},
	     {{255, 0, 255, 0, 0, 255, 0, 255, 255, 255}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 255}}},
	    {"2-bit", FT_PIXEL_MODE_GRAY2, 4, 1, 1, 4, {0x1B}, {{0, 85, 170, 255}}},
	    {"4-bit", FT_PIXEL_MODE_GRAY4, 3, 1, 2, 16, {0x0F, 0x50}, {{0, 255, 85}}},
	    {"8-bit, rows bottom-up", FT_PIXEL_MODE_GRAY, 2, 2, -2, 256, {1, 2, 3, 4}, {{3, 4}, {1, 2}}},
	    {"8-bit of 16 levels", FT_PIXEL_MODE_GRAY, 2, 1, 2, 16, {15, 5}, {{255, 85}}},
	    // Premultiplied BGRA: opaque black covers, opaque white and clear do not.
	    {"colour",
	     FT_PIXEL_MODE_BGRA,
	     4,
	     1,
	     16,
	     256,
	     {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 128},
	     {{255, 0, 0, 128}}},
	    {"sub-pixel", FT_PIXEL_MODE_LCD, 6, 1, 6, 256, {1, 2, 3, 4, 5, 6}, {}},
	    {"no mode", FT_PIXEL_MODE_NONE, 2, 1, 2, 256, {1, 2}, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Slot slot(c.mode, c.width, c.rows, c.pitch, c.grays, c.bytes);
		const flash::grey_glyph g(&slot.rec);
		// An empty expectation stands for a refusal, which must also come with a reason.
		ASSERT_EQ(!c.expect.empty(), g.ok());
		if (!g.ok()) {
			EXPECT_STRNE("", g.why());
			continue;
		}
		ASSERT_EQ(c.width, g.width());
		ASSERT_EQ(c.rows, g.rows());
		// Rows may be padded, so pixels are found by pitch, not width; the result's pitch is
		// positive even where the source's was negative.
		ASSERT_GE(g.pitch(), g.width());
		for (int y = 0; y < c.rows; ++y)
			for (int x = 0; x < c.width; ++x)
				EXPECT_EQ(c.expect[size_t(y)][size_t(x)], g.pixels()[y * g.pitch() + x]) << x << ", " << y;
	}
}

} // namespace
