#include "AtlasHandler.h"
#include "FontFolder.h"
#include "../support/MemoryFile.h"
#include "../support/MovieFixture.h"
#include "flash/generic_character.h"
#include "flash/player.h"
#include "text/bitmap_glyph_provider.h"
#include "text/text.h"
#include "text/texture_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

void be32(Bytes& b, uint32_t v)
{
	for (int s : {24, 16, 8, 0})
		b.push_back(uint8_t(v >> s));
}

// A ".fnt" file of 4 x 2 cells, baseline 1, pixel size 16, spacing 1, first code
// 'A'; glyphs as given (empty: absent).
Bytes fntFile(const std::vector<Bytes>& glyphs, uint32_t pixel_size = 16, uint32_t count_override = 0)
{
	Bytes b(12, 0);
	be32(b, count_override ? count_override : uint32_t(glyphs.size()));
	for (uint32_t v : {4u, 2u, 1u, pixel_size, 1u, uint32_t('A')})
		be32(b, v);
	uint32_t at = uint32_t(40 + 4 * (glyphs.size() + 1));
	for (const Bytes& g : glyphs) {
		be32(b, at);
		at += uint32_t(g.size());
	}
	be32(b, at);
	for (const Bytes& g : glyphs)
		b.insert(b.end(), g.begin(), g.end());
	return b;
}

// Left 2, right 9; a run of 4 equal pixels (0x83 and one word), then a literal
// run of 4 (0x03 and four words).
Bytes glyphRecord()
{
	Bytes g = {0, 2, 0, 9, 0x83};
	be32(g, 0xFF112233);
	g.push_back(0x03);
	for (uint32_t v : {1u, 2u, 3u, 4u})
		be32(g, v);
	return g;
}

// Font files in memory, kept while their entities read them.
class FontFiles
{
public:
	flash::smart_ptr<flash::default_bitmap_font_entity> open(const Bytes& bytes, bool whole,
	                                                         flash::bitmap_glyph_provider* provider = nullptr)
	{
		m_sources.push_back(std::make_unique<flashtest::MemorySource>());
		m_sources.back()->bytes = bytes;
		return new flash::default_bitmap_font_entity(provider, "test.fnt",
		                                             flashtest::openMemoryFile(m_sources.back().get()), whole, 77);
	}

private:
	std::vector<std::unique_ptr<flashtest::MemorySource>> m_sources;
};

class BitmapFont : public ::testing::Test
{
protected:
	flash::smart_ptr<flash::default_bitmap_font_entity> open(const Bytes& bytes, bool whole,
	                                                         flash::bitmap_glyph_provider* provider = nullptr)
	{
		return m_files.open(bytes, whole, provider);
	}
	FontFiles m_files;
};

TEST_F(BitmapFont, DecodesRunsAndMetricsKeptWholeOrReadOnDemand)
{
	for (bool whole : {true, false}) {
		auto font = open(fntFile({glyphRecord(), {}}), whole);
		EXPECT_EQ(2, font->get_glyph_count());
		EXPECT_FLOAT_EQ(1024.0f / 20.0f, font->m_size_scale);
		flash::bitmap_glyph_data data;
		flash::bitmap_glyph_metrics metrics;
		ASSERT_TRUE(font->get_char_image(&data, 'A', 16, &metrics)) << whole;
		EXPECT_EQ(4, data.m_width);
		EXPECT_EQ(2, data.m_height);
		EXPECT_EQ(16, data.m_pitch);
		const std::vector<uint32_t> expect = {0xFF112233, 0xFF112233, 0xFF112233, 0xFF112233, 1, 2, 3, 4};
		EXPECT_EQ(expect, std::vector<uint32_t>(data.m_pixels, data.m_pixels + 8));
		EXPECT_EQ(2, metrics.m_left);
		EXPECT_EQ(1, metrics.m_baseline);
		EXPECT_EQ(28, metrics.m_advance) << "truncate(9 x 1024 / 320)";
		EXPECT_FALSE(font->get_char_image(&data, 'B', 16, &metrics)) << "equal offsets: absent";
		EXPECT_FALSE(font->get_char_image(&data, '@', 16, &metrics)) << "below the first code";
		EXPECT_FALSE(font->get_char_image(&data, 'C', 16, &metrics)) << "past the last glyph";
	}
}

TEST_F(BitmapFont, BadCountsOffsetsRunsAndSizesAreRefused)
{
	flash::bitmap_glyph_data data;
	flash::bitmap_glyph_metrics metrics;
	// A count far beyond the file: no glyphs at all.
	EXPECT_EQ(0, open(fntFile({glyphRecord()}, 16, 0x40000000), true)->get_glyph_count());
	// A run longer than the cell.
	Bytes longRun = {0, 0, 0, 1, 0x8F};
	be32(longRun, 7);
	EXPECT_FALSE(open(fntFile({longRun}), true)->get_char_image(&data, 'A', 16, &metrics));
	// Literal pixels past the record's end.
	Bytes shortRecord = {0, 0, 0, 1, 0x07, 1, 2, 3};
	EXPECT_FALSE(open(fntFile({shortRecord}), false)->get_char_image(&data, 'A', 16, &metrics));
	// A glyph offset past the file's end.
	Bytes offsets = fntFile({glyphRecord()});
	offsets[47] = 0xFF;
	EXPECT_FALSE(open(offsets, true)->get_char_image(&data, 'A', 16, &metrics));
	// No pixel size: metrics without a division by zero.
	auto font = open(fntFile({glyphRecord()}, 0), true);
	ASSERT_TRUE(font->get_char_image(nullptr, 'A', 0, &metrics));
	EXPECT_EQ(9 * 1024 / 20, metrics.m_advance);
	// A truncated header.
	EXPECT_EQ(0, open(Bytes(30, 1), true)->get_glyph_count());
}

TEST_F(BitmapFont, ProviderTakesOnlyFntFilesAndTheAtlasHoldsTheGlyph)
{
	flashtest::WithAtlasHandler handler;
	flash::default_bitmap_glyph_provider provider(64, 64, true);
	// The game's hook answers a TrueType file: no bitmap font.
	EXPECT_EQ(nullptr, provider.get_font_entity("Menu", false, false));
	EXPECT_EQ(nullptr, provider.get_font_entity("menu", false, false)) << "remembered, any letter case";

	auto font = open(fntFile({glyphRecord()}), true, &provider);
	flash::rect bounds;
	float advance = 0;
	flash::bitmap_info* atlas = font->get_char_image('A', 16, &bounds, &advance);
	ASSERT_NE(nullptr, atlas);
	EXPECT_EQ(provider.get_texture_cache()->get_bitmap(), atlas);
	EXPECT_EQ(560.0f, advance);
	EXPECT_FLOAT_EQ(4.0f / 16.0f, bounds.m_x_max);
	EXPECT_FLOAT_EQ(2.0f / 4.0f * bounds.m_x_max, bounds.m_x_min);
	EXPECT_FLOAT_EQ(1.0f / 2.0f * bounds.m_y_max, bounds.m_y_min);
	auto* pixels = static_cast<flashtest::MemoryBitmap*>(atlas);
	uint32_t word;
	std::memcpy(&word, &pixels->m_pixels[64 * 4 + 12], 4);
	EXPECT_EQ(4u, word) << "second row, fourth pixel";
	EXPECT_EQ(nullptr, font->get_char_image('Z', 16, &bounds, &advance));

	flash::default_bitmap_glyph_provider no_atlas(0, 0, true);
	auto lonely = open(fntFile({glyphRecord()}), true, &no_atlas);
	EXPECT_EQ(nullptr, lonely->get_char_image('A', 16, &bounds, &advance));
}

// Glyph records of a ".fnt" font drawn through the text renderer, with the
// font's atlas in the player's context.
class BitmapFontText : public flashtest::MovieTest
{
protected:
	class QuadRecorder : public flashtest::AtlasHandler
	{
	public:
		void draw_bitmap(const flash::matrix& m, flash::bitmap_info*, const flash::rect& coords, const flash::rect&,
		                 flash::rgba) override
		{
			quads.push_back({m, coords});
		}
		std::vector<std::pair<flash::matrix, flash::rect>> quads;
	};

	void SetUp() override
	{
		flashtest::MovieTest::SetUp();
		flash::s_render_handler = &recorder;
		m_context = new flash::player_context;
		m_context->m_bitmap_glyph_provider = new flash::default_bitmap_glyph_provider(64, 64, true);
		m_player = new flash::player(m_context.get_ptr());
	}
	void TearDown() override
	{
		flashtest::MovieTest::TearDown();
		m_context = nullptr;
		flash::s_render_handler = nullptr;
	}

	QuadRecorder recorder;
	FontFiles files;
	flash::smart_ptr<flash::player_context> m_context;
};

// The glyph keeps its pixels at every size: at twice the font's own size it
// steps half as many em units, so the text moves by the same pixels.
TEST_F(BitmapFontText, AtOtherSizesAGlyphKeepsItsPixelsAndItsStep)
{
	auto font = files.open(fntFile({glyphRecord()}), true, m_context->m_bitmap_glyph_provider);
	flash::smart_ptr<flash::text_character_def> def(new flash::text_character_def(m_player.get_ptr(), nullptr));
	flash::smart_ptr<flash::character> ch(new flash::generic_character(m_player.get_ptr(), def.get_ptr(), nullptr, 0));
	struct Case
	{
		int size;
		int advance; // truncate(9 x 1024 / (size x 20))
	};
	for (const Case c : {Case{16, 28}, Case{32, 14}, Case{8, 57}, Case{5, 92}}) {
		SCOPED_TRACE(c.size);
		flash::bitmap_glyph_metrics metrics;
		ASSERT_TRUE(font->get_char_image(nullptr, 'A', c.size, &metrics));
		EXPECT_EQ(c.advance, metrics.m_advance);

		flash::glyph g;
		float advance = 0.0f;
		g.m_bitmap = font->get_char_image('A', c.size, &g.m_bounds, &advance);
		ASSERT_NE(nullptr, g.m_bitmap.get_ptr());
		EXPECT_EQ(float(c.advance * 20), advance);
		// Laid out, the em units become twips of the text's height.
		const float scale = float(c.size * 20) / 1024.0f;
		g.m_advance = advance * scale;
		if (c.size == 16 || c.size == 32)
			EXPECT_FLOAT_EQ(175.0f, g.m_advance) << "8.75 pixels at the font's size and at twice it";
		g.m_entity = font.get_ptr();
		g.m_code = 'A';
		g.m_pixel_size = c.size;
		flash::text_glyph_record record;
		record.m_style.m_font_by_id = false;
		record.m_style.m_text_height = float(c.size * 20);
		record.m_glyphs.push_back(g);
		flash::array<flash::text_glyph_record> records;
		records.push_back(record);
		recorder.quads.clear();
		flash::display_glyph_records(nullptr, ch.get_ptr(), records, nullptr);
		ASSERT_EQ(1u, recorder.quads.size());
		const flash::matrix& m = recorder.quads[0].first;
		const flash::rect& q = recorder.quads[0].second;
		EXPECT_FLOAT_EQ(80.0f, q.width() * m.m_[0][0]) << "the 4-pixel cell, in twips";
		EXPECT_FLOAT_EQ(40.0f, (q.m_y_max - q.m_y_min) * m.m_[1][1]) << "2 pixels";
	}
}

} // namespace
