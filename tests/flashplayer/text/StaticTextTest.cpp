// The glyph-record drawing that static text and text fields share, on a recording
// handler: pen movement, skipped runs, underlines, the empty-character box and
// colour overrides.
#include "../render/RenderRecorder.h"
#include "../support/MovieFixture.h"
#include "flash/generic_character.h"
#include "text/text.h"

#include <gtest/gtest.h>

namespace
{

using flash::text_glyph_record;

class GlyphRecords : public flashtest::MovieTest
{
protected:
	// An index of -1 stands for a character without a glyph, which is drawn as a box outline; the
	// advance is in the same units as the pen position and is not scaled by the text height.
	flash::glyph glyph(int index, float advance)
	{
		flash::glyph g;
		g.m_glyph_index = index;
		g.m_advance = advance;
		return g;
	}
	// Text height 1024 draws a glyph's em at scale 1, so a test that sets 512 expects 0.5. The
	// font is not looked up by id here, which keeps the run from being skipped although no font is
	// set.
	text_glyph_record record(std::initializer_list<flash::glyph> glyphs)
	{
		text_glyph_record r;
		r.m_style.m_font_by_id = false;
		r.m_style.m_text_height = 1024.0f;
		r.m_style.m_color = flash::rgba(10, 20, 30, 255);
		for (const auto& g : glyphs)
			r.m_glyphs.push_back(g);
		return r;
	}
	flash::smart_ptr<flash::character> instance(const flash::matrix& m)
	{
		flash::smart_ptr<flash::text_character_def> def(new flash::text_character_def(m_player.get_ptr(), nullptr));
		flash::smart_ptr<flash::character> ch(
		    new flash::generic_character(m_player.get_ptr(), def.get_ptr(), nullptr, 0));
		ch->set_matrix(m);
		return ch;
	}
	flashtest::RenderRecorder recorder;
};

TEST_F(GlyphRecords, UndefinedFontsSkipTheirRunAndUnderlinesComeFirst)
{
	flash::array<text_glyph_record> records;
	// The advance of 999 is there to show up: had the skipped run moved the pen, the next run's
	// underline would start at 999 instead of 0.
	text_glyph_record missing = record({glyph(0, 999)});
	missing.m_style.m_font_by_id = true;
	missing.m_style.m_font_id = 7;
	records.push_back(missing);
	text_glyph_record under = record({glyph(0, 100), glyph(-1, 50)});
	under.m_style.m_underline = true;
	records.push_back(under);
	const auto ch = instance(flash::matrix());
	flash::display_glyph_records(nullptr, ch.get_ptr(), records, nullptr);
	// The skipped run drew nothing and moved no pen: the underline starts at 0.
	ASSERT_EQ(recorder.lines.size(), 2u);
	// Strips are flat x, y pairs. This one runs from (0, 60) to (100, 60), the first glyph's
	// advance; the 50 of the -1 glyph adds nothing to it.
	EXPECT_EQ(recorder.lines[0], (std::vector<float>{0, 60, 100, 60}));
	// Ten floats are five points: the box's four corners and the return to the first.
	EXPECT_EQ(recorder.lines[1].size(), 10u);
	ASSERT_EQ(recorder.matrices.size(), 2u);
	EXPECT_FLOAT_EQ(recorder.matrices[1].m_[0][2], 100.0f);
	EXPECT_EQ(recorder.calls[0], "line color 10,20,30,255");
}

TEST_F(GlyphRecords, PlainAndScaledMatricesPlaceGlyphsAlike)
{
	flash::array<text_glyph_record> records;
	text_glyph_record r = record({glyph(-1, 300), glyph(-1, 0)});
	r.m_style.m_has_x_offset = true;
	r.m_style.m_x_offset = 40;
	r.m_style.m_has_y_offset = true;
	r.m_style.m_y_offset = 200;
	r.m_style.m_text_height = 512.0f;
	records.push_back(r);
	flash::matrix plain;
	plain.m_[0][2] = 1000;
	plain.m_[1][2] = 500;
	flash::matrix scaled = plain;
	scaled.m_[0][0] = 2;
	scaled.m_[1][1] = 2;
	for (const flash::matrix& m : {plain, scaled}) {
		// The recorder keeps adding to its list, so without this the second pass would count four
		// matrices.
		recorder.matrices.clear();
		const auto ch = instance(m);
		flash::display_glyph_records(nullptr, ch.get_ptr(), records, nullptr);
		ASSERT_EQ(recorder.matrices.size(), 2u);
		for (int i = 0; i < 2; ++i) {
			flash::point got, want;
			recorder.matrices[size_t(i)].transform(&got, flash::point(0, 0));
			// The second glyph's origin is (340, 200) in text space: (1340, 700) under the plain
			// matrix, (1680, 900) under the scaled one.
			m.transform(&want, flash::point(40.0f + 300.0f * float(i), 200.0f));
			EXPECT_NEAR(got.m_x, want.m_x, 0.01f);
			EXPECT_NEAR(got.m_y, want.m_y, 0.01f);
			// Half-height text: the glyph's em is scaled by 0.5 on top of the matrix.
			EXPECT_NEAR(recorder.matrices[size_t(i)].m_[0][0], m.m_[0][0] * 0.5f, 1e-6f);
		}
	}
}

TEST_F(GlyphRecords, ColourOverrideTakesItsColourAndScalesAlpha)
{
	flash::array<text_glyph_record> records;
	records.push_back(record({glyph(-1, 10)}));
	const auto ch = instance(flash::matrix());
	// The record's own alpha is 255, so scaling leaves the override's 128 as it is.
	const flash::rgba over(200, 100, 50, 128);
	flash::display_glyph_records(nullptr, ch.get_ptr(), records, nullptr, &over);
	ASSERT_FALSE(recorder.calls.empty());
	EXPECT_EQ(recorder.calls[0], "line color 200,100,50,128");
}

} // namespace
