// A text field's render cache through the engine's render handler on a
// recording null driver: what a replayed frame hands the driver is what the
// recorded frame handed it, whatever kind of drawing the text needed.
#include "FontTagBody.h"
#include "../render/RecordingDriver.h"
#include "../support/MovieFixture.h"
#include "flash/movie_def_impl.h"
#include "render/render_cache.h"
#include "render/render_handler_engine.h"
#include "text/edit_text.h"
#include "text/font.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using flashtest::RecordingDriver;

class TextRenderCache : public flashtest::MovieTest
{
protected:
	void SetUp() override
	{
		flashtest::MovieTest::SetUp();
		driver = new RecordingDriver;
		handler.reset(new flash::render_handler_engine(driver));
		flash::s_render_handler = handler.get();
	}
	void TearDown() override
	{
		flashtest::MovieTest::TearDown();
		flash::s_render_handler = nullptr;
		handler.reset();
		driver->drop();
	}

	// One frame of the field; answers what reached the driver.
	std::vector<RecordingDriver::Draw> frame(flash::edit_text_character* field)
	{
		driver->Draws.clear();
		handler->begin_display(flash::rgba(), 0, 0, 800, 480, 0.0f, 16000.0f, 0.0f, 9600.0f);
		field->display();
		handler->end_display();
		return driver->Draws;
	}

	RecordingDriver* driver = nullptr;
	std::unique_ptr<flash::render_handler_engine> handler;
};

TEST_F(TextRenderCache, ReplayedFramesDrawUnderlinesEmptyBoxesAndGlyphShapes)
{
	// A movie font with shapes for 'A' and 'B' and no glyph provider: the two
	// letters are shapes, '?' the empty-character box, and the underline runs
	// under the letters.
	flashtest::Timeline t;
	t.tag(48, flashtest::fontBody(1, true)).showFrame();
	ASSERT_NE(nullptr, load(flashtest::Movie(t)));
	flash::character_def* def = m_root->get_movie_definition()->get_font(1);
	ASSERT_TRUE(def && def->is(flash::AS_FONT));

	flash::smart_ptr<flash::edit_text_character_def> field_def(
	    new flash::edit_text_character_def(m_player.get_ptr(), 300, 40));
	field_def->m_text_height = 400.0f;
	field_def->m_multiline = true;
	flash::smart_ptr<flash::edit_text_character> field(
	    new flash::edit_text_character(m_player.get_ptr(), nullptr, field_def.get_ptr(), 0));
	field->m_font = static_cast<flash::font*>(def);
	field->m_color = flash::rgba(200, 40, 10, 255);
	field->set_text("<u>AB</u>?", true);
	flash::matrix m;
	m.m_[0][2] = 200.0f;
	m.m_[1][2] = 100.0f;
	field->set_matrix(m);

	m_player->set_render_caching(true);
	const std::vector<RecordingDriver::Draw> recorded = frame(field.get_ptr());
	ASSERT_TRUE(field->get_render_cache().is_valid(0, 0)) << "the next frame replays";
	int lines = 0, shapes = 0;
	for (const auto& d : recorded)
		(d.type == engine::scene::EPT_LINE_STRIP ? lines : shapes) += 1;
	EXPECT_EQ(lines, 3) << "two underlines and one empty box";
	EXPECT_GT(shapes, 0) << "the letters' shapes";

	for (int replay = 0; replay < 2; ++replay) {
		const std::vector<RecordingDriver::Draw> again = frame(field.get_ptr());
		ASSERT_EQ(again.size(), recorded.size()) << "replay " << replay;
		for (size_t i = 0; i < recorded.size(); ++i) {
			const auto& a = recorded[i];
			const auto& b = again[i];
			EXPECT_EQ(a.type, b.type) << i;
			EXPECT_EQ(a.primitives, b.primitives) << i;
			EXPECT_EQ(a.positions, b.positions) << i;
			EXPECT_EQ(a.colors, b.colors) << i;
			EXPECT_EQ(a.material.Thickness, b.material.Thickness) << i;
			EXPECT_EQ(a.material.getTexture(0), b.material.getTexture(0)) << i;
		}
	}

	// A new colour transform is drawn at once, not replayed in the old colours.
	flash::cxform halve;
	halve.m_[0][0] = 0.5f;
	field->set_cxform(halve);
	const std::vector<RecordingDriver::Draw> recoloured = frame(field.get_ptr());
	ASSERT_EQ(recoloured.size(), recorded.size());
	for (size_t i = 0; i < recorded.size(); ++i) {
		ASSERT_FALSE(recoloured[i].colors.empty());
		EXPECT_EQ(recoloured[i].colors[0].getRed(), recorded[i].colors[0].getRed() / 2) << i;
	}
}

} // namespace
