/*
 * Checks font and glyph code from two sides. Glyphs rendered from a TrueType file through
 * glyph_provider are measured against fontTools and FreeType, while fonts and static text built as
 * raw SWF tags are loaded as a movie and read back through its definition. The provider tests need
 * the font folder as working directory and a render handler in place while they run. The tag tests
 * call load() first, because fontOf() searches the movie it leaves in m_root. One tag test uses
 * both sides, to show which source of glyphs wins.
 */
#include "AtlasHandler.h"
#include "FontFolder.h"
#include "FontTagBody.h"
#include "../support/MovieFixture.h"
#include "flash/movie_def_impl.h"
#include "render/shape_character_def.h"
#include "text/font.h"
#include "text/glyph_provider.h"
#include "text/text.h"
#include "text/texture_cache.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <sstream>

namespace
{

using flashtest::Bytes;

// python3-fonttools' reading (Debian's python, where the package is) of the same font: units per em, hhea ascent and
// descent, and the advance of each character.
struct FontToolsMetrics
{
	// Stays 0 if the helper could not run or printed nothing, which the caller takes as the sign
	// of failure.
	int units_per_em = 0;
	int ascent = 0;
	int descent = 0;
	// Keyed by character code, in the font's own units.
	std::map<int, int> advances;
};

FontToolsMetrics readWithFontTools(const std::string& path, const std::u16string& text)
{
	// Builds a list such as "72,101," for "He". The script strips the trailing comma, and digits
	// with commas pass through the shell as one word.
	std::string codes;
	for (char16_t c : text)
		codes += std::to_string(int(c)) + ",";
	// The script prints one line with the three face values, then a line with code and advance for
	// each character. It sits in double quotes for the shell, so the Python inside keeps to single
	// quotes. The path is a bare shell word and has to be free of spaces.
	const std::string command =
	    "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
	    "cmap = f.getBestCmap(); print(f['head'].unitsPerEm, f['hhea'].ascent, f['hhea'].descent); "
	    "[print(c, f['hmtx'][cmap[c]][0]) for c in map(int, sys.argv[2].strip(',').split(','))]\" " +
	    path + " " + codes;
	FontToolsMetrics m;
	FILE* pipe = popen(command.c_str(), "r");
	// A missing Python still opens a pipe, only with no numbers in it; both cases end with
	// units_per_em at 0.
	if (!pipe)
		return m;
	std::string out;
	char buffer[256];
	while (std::fgets(buffer, sizeof(buffer), pipe))
		out += buffer;
	pclose(pipe);
	std::istringstream in(out);
	in >> m.units_per_em >> m.ascent >> m.descent;
	int code, advance;
	// Stops at the end of the output. A repeated character, like the l in "Hello", stores the same
	// advance again.
	while (in >> code >> advance)
		m.advances[code] = advance;
	return m;
}

// Members are built in this order and destroyed in reverse. Providers are locals of the test
// bodies, so they are gone before the handler is uninstalled and the folder removed.
class GlyphProvider : public ::testing::Test
{
protected:
	flashtest::FontFolder fonts;
	flashtest::WithAtlasHandler handler;
};

TEST_F(GlyphProvider, AdvancesAscentAndDescentMatchFontToolsWithinAPixel)
{
	const std::u16string text = u"Hello, World! éàü 0123 Wij";
	const FontToolsMetrics ref = readWithFontTools(flashtest::FontFolder::liberationSans(), text);
	ASSERT_GT(ref.units_per_em, 0) << "python3-fonttools reads the font";

	// The font below has no tag behind it, so its glyphs can come only from the provider in its
	// player's context.
	flash::smart_ptr<flash::player_context> context(new flash::player_context);
	context->m_glyph_provider = new flash::glyph_provider(256, 256, true);
	flash::smart_ptr<flash::player> owner(new flash::player(context.get_ptr()));
	flash::smart_ptr<flash::font> f(new flash::font(owner.get_ptr()));
	EXPECT_EQ(ref.units_per_em, f->get_units_per_em());
	for (int size : {12, 20, 47}) {
		// Pixels per font unit. With an em of 2048 units at size 20, one pixel of tolerance is
		// about 102 units.
		const double scale = double(size) / ref.units_per_em;
		// The descent is negative, so subtracting it adds the part below the baseline: 1800 and
		// -400 make 2200.
		EXPECT_NEAR((ref.ascent - ref.descent) * scale, f->get_height() * scale, 1.0);
		flash::face_entity* face = context->m_glyph_provider->get_face_entity("Times New Roman", false, false);
		ASSERT_NE(nullptr, face);
		EXPECT_NEAR(ref.ascent * scale, face->m_face->ascender * scale, 1.0);
		EXPECT_NEAR(ref.descent * scale, face->m_face->descender * scale, 1.0);
		for (char16_t c : text) {
			flash::smart_ptr<flash::glyph> g(new flash::glyph);
			ASSERT_TRUE(f->get_glyph(g.get_ptr(), uint16_t(c), size)) << int(c);
			// -1 means the glyph is not one of a font tag's shapes but came from the provider.
			EXPECT_EQ(-1, g->m_glyph_index);
			EXPECT_EQ(context->m_glyph_provider->get_texture_cache()->get_bitmap(), g->m_bitmap.get_ptr());
			// m_advance counts 1024ths of the em whatever the font's own units are: 512 at size 20
			// is 10 pixels. The reference is in font units and uses scale instead.
			EXPECT_NEAR(ref.advances.at(int(c)) * scale, g->m_advance * size / 1024.0, 1.0)
			    << "character " << int(c) << " at " << size << " pixels";
		}
	}
}

TEST_F(GlyphProvider, StylesShareTheFaceOfOneFileAndBoundsMatchTheAtlasRegion)
{
	// Names and styles that lead to the same file must yield the same face_entity pointer, not
	// merely equal faces.
	flash::glyph_provider provider(256, 256, true);
	flash::face_entity* plain = provider.get_face_entity("Menu", false, false);
	ASSERT_NE(nullptr, plain);
	EXPECT_EQ(plain, provider.get_face_entity("Menu", true, false));
	EXPECT_EQ(plain, provider.get_face_entity("Other", true, true));

	flash::rect bounds;
	float advance = 0;
	flash::bitmap_info* atlas_bitmap = provider.get_char_image('M', "Menu", false, false, 40, &bounds, &advance);
	ASSERT_NE(nullptr, atlas_bitmap);
	// The glyph covers the part of its atlas region that the rendered image fills.
	flash::rect region;
	// A default filter asks for the plain glyph, without outline or blur, as get_char_image drew
	// it.
	flash::glyph_texture_cache::filter_info plain_filter;
	ASSERT_TRUE(
	    provider.get_texture_cache()->get_glyph_region('M', plain->m_face, plain->m_serial, 40, plain_filter, region));
	// Renders the glyph again directly, as the reference width. The face has a single glyph slot
	// that each load overwrites, so this comes after the provider and atlas calls and just before
	// the slot is read. A width of 0 means the same as the height.
	FT_Set_Pixel_Sizes(plain->m_face, 0, 40);
	FT_Load_Char(plain->m_face, 'M', FT_LOAD_RENDER);
	// bounds are fractions of the region and the region is in atlas pixels, so 0.75 of a 44-pixel
	// region is 33 pixels.
	const float drawn_width = bounds.m_x_max * (region.m_x_max - region.m_x_min);
	EXPECT_NEAR(float(plain->m_face->glyph->bitmap.width), drawn_width, 0.01f);
	EXPECT_GT(bounds.m_y_max, 0.0f);
	EXPECT_LE(bounds.m_x_max, 1.0f);

	// Sizes of 0 and below are taken as 1 pixel.
	EXPECT_NE(nullptr, provider.get_char_image('M', "Menu", false, false, 0, &bounds, &advance));
	// An advance divided by a size of 0 would be infinite or not a number.
	EXPECT_TRUE(std::isfinite(advance));
	EXPECT_NE(nullptr, provider.get_char_image('M', "Menu", false, false, -20, &bounds, &advance));
}

TEST(GlyphProviderNoFile, AMissingFontFileIsRememberedAsAbsent)
{
	// The working directory has no "Arial.ttf".
	flash::glyph_provider provider(0, 0, true);
	EXPECT_EQ(nullptr, provider.get_face_entity("Menu", false, false));
	// With no face there is nothing to report, so null for bounds and advance has to be acceptable
	// here.
	EXPECT_EQ(nullptr, provider.get_char_image('A', "Menu", false, false, 20, nullptr, nullptr));
	EXPECT_EQ(nullptr, provider.get_texture_cache());
}

TEST_F(GlyphProvider, WithoutAnAtlasEachGlyphHasABitmapOfItsOwn)
{
	// Atlas dimensions of 0 give a provider without a texture cache.
	flash::glyph_provider provider(0, 0, true);
	flash::rect bounds;
	float advance = 0;
	flash::bitmap_info* a = provider.get_char_image('A', "Menu", false, false, 20, &bounds, &advance);
	flash::bitmap_info* b = provider.get_char_image('B', "Menu", false, false, 20, &bounds, &advance);
	ASSERT_NE(nullptr, a);
	EXPECT_NE(a, b);
	// Both calls write to the same variable, so these bounds are those of 'B'.
	EXPECT_GT(bounds.m_x_max, 0.0f);
	EXPECT_LE(bounds.m_x_max, 1.0f);
}

using flashtest::fontBody;

class FontTags : public flashtest::MovieTest
{
protected:
	// Returns null when the id is unknown or names another kind of character; the is() check is
	// what makes the downcast valid. A movie must be loaded first.
	flash::font* fontOf(int id)
	{
		flash::character_def* def = m_root->get_movie_definition()->get_font(id);
		return def && def->is(flash::AS_FONT) ? static_cast<flash::font*>(def) : nullptr;
	}
};

TEST_F(FontTags, DefineFont2ReadsShapesCodesLayoutAndKerning)
{
	// Align zones for two glyphs: font id, a byte with the hint in its top two bits (0x40 >> 6 =
	// 1), then for each glyph a count, that many pairs of half floats and a mask byte.
	Bytes zones;
	flashtest::putU16(zones, 2);
	zones.push_back(0x40); // hint 1
	for (int i = 0; i < 2; ++i) {
		zones.push_back(1);
		// Half floats as the stream reads them (exponent bias 16).
		flashtest::putU16(zones, 0x4000); // 1.0
		// The exponent field is 0x4400 >> 10 = 17, and 17 - 16 = 1 gives 2 to the power 1. As the
		// second of the pair, it is read back as m_range.
		flashtest::putU16(zones, 0x4400); // 2.0
		zones.push_back(0xC0);
	}
	flashtest::Timeline t;
	// The zones name font 2 and so follow its tag. Font 3's code table offset is set 3 bytes past
	// the real end of its shapes.
	t.tag(48, fontBody(1, true)).tag(75, fontBody(2, false)).tag(73, zones).tag(48, fontBody(3, false, 3));
	t.showFrame();
	ASSERT_NE(nullptr, load(flashtest::Movie(t)));

	flash::font* f = fontOf(1);
	ASSERT_NE(nullptr, f);
	EXPECT_STREQ("Test", f->get_name().c_str());
	EXPECT_FALSE(f->is_define_font3());
	EXPECT_EQ(800, f->get_ascent());
	EXPECT_EQ(200, f->get_descent());
	EXPECT_EQ(10, f->get_leading());
	// Written as the 16-bit word 0xFFCE, so it must be read as signed. The pair is ordered, and
	// 'B' before 'A' has no adjustment.
	EXPECT_EQ(-50.0f, f->get_kerning_adjustment('A', 'B'));
	EXPECT_EQ(0.0f, f->get_kerning_adjustment('B', 'A'));
	flash::smart_ptr<flash::glyph> g(new flash::glyph);
	ASSERT_TRUE(f->get_glyph(g.get_ptr(), 'B', 20));
	EXPECT_EQ(1, g->m_glyph_index);
	// fontBody's layout gives 'A' an advance of 600 and 'B' 700.
	EXPECT_EQ(700.0f, g->m_advance);
	ASSERT_NE(nullptr, g->m_shape.get_ptr());
	flash::rect bound;
	g->m_shape->compute_bound(&bound);
	EXPECT_EQ(1024.0f, bound.m_x_max);
	EXPECT_FALSE(f->get_glyph(g.get_ptr(), 'C', 20));

	flash::font* f3 = fontOf(2);
	ASSERT_NE(nullptr, f3);
	EXPECT_TRUE(f3->is_define_font3());
	EXPECT_EQ(1, f3->get_alignzone_hint());
	ASSERT_EQ(2, f3->get_zone_records().size());
	EXPECT_EQ(2.0f, f3->get_zone_records()[1].m_zone_data[0].m_range);
	EXPECT_TRUE(f3->get_zone_records()[1].m_zone_mask_y);
	// Without layout the advance is 10240, which is 512 x 20: half an em of 1024 in units 20 times
	// finer.
	ASSERT_TRUE(f3->get_glyph(g.get_ptr(), 'A', 20));
	EXPECT_EQ(10240.0f, g->m_advance) << "no advance table: the default, in DefineFont3 units";

	// Shapes that do not end at the code table: shapes kept, no code table.
	flash::font* broken = fontOf(3);
	ASSERT_NE(nullptr, broken);
	EXPECT_EQ(2, broken->get_glyph_count());
	EXPECT_EQ(0, broken->get_code_table_size());
	// The shapes are still there, but without codes no character leads to them.
	EXPECT_FALSE(broken->get_glyph(g.get_ptr(), 'A', 20));
}

// A DefineFont3 that has no glyphs (a device font) has no align zones, yet its
// layout values are in DefineFont3 units; an HTML style's copy keeps that.
TEST_F(FontTags, ADefineFont3WithoutAlignZonesKeepsItsUnits)
{
	flashtest::Timeline t;
	t.tag(75, fontBody(1, true)).tag(48, fontBody(2, true)).showFrame();
	ASSERT_NE(nullptr, load(flashtest::Movie(t)));
	flash::font* f3 = fontOf(1);
	ASSERT_NE(nullptr, f3);
	EXPECT_TRUE(f3->get_zone_records().size() == 0);
	EXPECT_TRUE(f3->is_define_font3());
	flash::smart_ptr<flash::font> copy(new flash::font(f3->get_player()));
	copy->copy_from(f3);
	EXPECT_TRUE(copy->is_define_font3());
	EXPECT_FALSE(fontOf(2)->is_define_font3());
	// Copying over an earlier copy must clear the DefineFont3 flag as well as set it.
	copy->copy_from(fontOf(2));
	EXPECT_FALSE(copy->is_define_font3());
}

TEST_F(FontTags, ProviderGlyphsComeFirstAndDefineFont3ScalesTheirAdvance)
{
	flashtest::FontFolder fonts;
	flashtest::WithAtlasHandler handler;
	flash::smart_ptr<flash::player_context> context(new flash::player_context);
	context->m_glyph_provider = new flash::glyph_provider(256, 256, true);
	// Replaces the fixture's player before load(), so that the movie's fonts find this context's
	// provider.
	m_player = new flash::player(context.get_ptr());
	Bytes zones;
	flashtest::putU16(zones, 2);
	zones.push_back(0);
	for (int i = 0; i < 2; ++i) {
		zones.push_back(0);
		zones.push_back(0);
	}
	flashtest::Timeline t;
	t.tag(48, fontBody(1, true)).tag(75, fontBody(2, true)).tag(73, zones).showFrame();
	ASSERT_NE(nullptr, load(flashtest::Movie(t)));
	flash::smart_ptr<flash::glyph> g2(new flash::glyph), g3(new flash::glyph);
	ASSERT_TRUE(fontOf(1)->get_glyph(g2.get_ptr(), 'A', 20));
	ASSERT_TRUE(fontOf(2)->get_glyph(g3.get_ptr(), 'A', 20));
	EXPECT_EQ(-1, g2->m_glyph_index);
	EXPECT_NE(nullptr, g2->m_bitmap.get_ptr());
	EXPECT_NE(600.0f, g2->m_advance) << "the provider's advance, not the tag's";
	// The provider answers in 1024ths of the em, while a DefineFont3 em has 20 x 1024 units.
	EXPECT_FLOAT_EQ(g2->m_advance * 20.0f, g3->m_advance);
	// The fixture's members outlive this function's locals. Letting go of movie and player here
	// releases them while the handler, context and font folder still exist.
	m_root = nullptr;
	m_player = nullptr;
}

TEST_F(FontTags, FontInfoRenamesAndRestylesAFont)
{
	Bytes info;
	flashtest::putU16(info, 1);
	info.push_back(5);
	for (char c : std::string("Arial"))
		info.push_back(uint8_t(c));
	// With wide codes each of the two glyphs takes a 16-bit code.
	info.push_back(0x06 | 0x01); // italic, bold, wide codes
	flashtest::putU16(info, 0x3042);
	flashtest::putU16(info, 0x3044);
	flashtest::Timeline t;
	Bytes unknown = info;
	// The id's low byte comes first, so this turns font 1 into font 9, which the movie lacks.
	unknown[0] = 9;
	t.tag(48, fontBody(1, true)).tag(13, info).tag(13, info).tag(62, unknown).showFrame();
	ASSERT_NE(nullptr, load(flashtest::Movie(t)));
	flash::font* f = fontOf(1);
	ASSERT_NE(nullptr, f);
	EXPECT_STREQ("Arial", f->get_name().c_str());
	EXPECT_TRUE(f->is_bold());
	EXPECT_TRUE(f->is_italic());
	flash::smart_ptr<flash::glyph> g(new flash::glyph);
	// The info's codes replace the tag's: 0x3044 is second in the list and leads to glyph 1, where
	// 'B' was.
	ASSERT_TRUE(f->get_glyph(g.get_ptr(), 0x3044, 20));
	EXPECT_EQ(1, g->m_glyph_index);
	EXPECT_TRUE(warned("unknown font 9"));

	flash::smart_ptr<flash::font> copy(new flash::font(m_player.get_ptr()));
	copy->copy_from(f);
	EXPECT_STREQ("Arial", copy->get_name().c_str());
	EXPECT_TRUE(copy->is_bold());
	EXPECT_EQ(800, copy->get_ascent());
	// A copy takes name, style and metrics but no code table.
	EXPECT_EQ(0, copy->get_code_table_size());
}

} // namespace

namespace
{

TEST_F(FontTags, DefineTextReadsRecordsWhoseStyleCarriesOver)
{
	Bytes text;
	flashtest::putU16(text, 5);
	const Bytes bounds = flashtest::rectRecord(0, 2000, 0, 400);
	text.insert(text.end(), bounds.begin(), bounds.end());
	text.push_back(0x00); // identity matrix
	text.push_back(8);    // glyph-index bits
	text.push_back(10);   // advance bits
	// Font 1, red, x offset 40, height 240; two glyphs.
	text.push_back(0x8D);
	// The flags 0x8D are 0x80 for a style record, 0x08 for a font, 0x04 for a colour and 0x01 for
	// an x offset. The height comes last and is present only because the font flag is set.
	flashtest::putU16(text, 1);
	for (uint8_t c : {0xFF, 0x00, 0x00})
		text.push_back(c);
	flashtest::putU16(text, 40);
	flashtest::putU16(text, 240);
	text.push_back(2);
	// An entry takes 8 + 10 bits, so two take 36 bits and fill 5 bytes with padding; the next
	// record starts on a whole byte. Signed 10-bit advances reach from -512 to 511.
	flashtest::BitWriter bits;
	bits.put(0, 8);
	bits.puts(300, 10);
	bits.put(1, 8);
	bits.puts(-12, 10);
	const Bytes entries = bits.bytes();
	text.insert(text.end(), entries.begin(), entries.end());
	// y offset 100 only; one glyph.
	text.push_back(0x82);
	// 0x82 has only the y offset flag, so neither a font nor a height follows.
	flashtest::putU16(text, 100);
	text.push_back(1);
	flashtest::BitWriter one;
	one.put(1, 8);
	one.puts(5, 10);
	const Bytes last = one.bytes();
	text.insert(text.end(), last.begin(), last.end());
	// A record claiming 255 glyphs with nothing behind it ends the text.
	text.push_back(0x81);
	flashtest::putU16(text, 7);
	text.push_back(255);
	flashtest::Timeline t;
	t.tag(48, fontBody(1, true)).tag(11, text).showFrame();
	ASSERT_NE(nullptr, load(flashtest::Movie(t)));
	flash::character_def* def = m_root->get_movie_definition()->get_character_def(5);
	ASSERT_NE(nullptr, def);
	auto* static_text = static_cast<flash::text_character_def*>(def);
	const auto& records = static_text->get_records();
	// The unfinished third record is dropped whole, and the two before it are kept.
	ASSERT_EQ(2, records.size());
	EXPECT_EQ(1, records[0].m_style.m_font_id);
	EXPECT_EQ(255, records[0].m_style.m_color.m_r);
	EXPECT_EQ(0, records[0].m_style.m_color.m_g);
	EXPECT_TRUE(records[0].m_style.m_has_x_offset);
	EXPECT_EQ(40.0f, records[0].m_style.m_x_offset);
	EXPECT_EQ(240.0f, records[0].m_style.m_text_height);
	ASSERT_EQ(2, records[0].m_glyphs.size());
	EXPECT_EQ(300.0f, records[0].m_glyphs[0].m_advance);
	EXPECT_EQ(1, records[0].m_glyphs[1].m_glyph_index);
	EXPECT_EQ(-12.0f, records[0].m_glyphs[1].m_advance);
	EXPECT_FALSE(records[1].m_style.m_has_x_offset) << "offsets do not carry over";
	EXPECT_TRUE(records[1].m_style.m_has_y_offset);
	EXPECT_EQ(100.0f, records[1].m_style.m_y_offset);
	EXPECT_EQ(1, records[1].m_style.m_font_id) << "the font, colour and height do";
	EXPECT_EQ(255, records[1].m_style.m_color.m_r);
	EXPECT_EQ(240.0f, records[1].m_style.m_text_height);
	EXPECT_EQ(5.0f, records[1].m_glyphs[0].m_advance);
	flash::rect b;
	static_text->get_bound(&b);
	EXPECT_EQ(2000.0f, b.m_x_max);
	// The point lies inside the bounds, so a test against the rectangle alone would hit.
	EXPECT_FALSE(static_text->point_test_local(100, 100)) << "static text is never hit";
}

} // namespace
