// Text fields over Liberation Sans through the FreeType provider: layout against
// Pillow's reading of the same font, wrapping, alignment, keys on UTF-8 text,
// members, variables, drawing and its render cache.
#include "AtlasHandler.h"
#include "FontFolder.h"
#include "../support/MovieFixture.h"
#include "flash/as_function.h"
#include "flash/flash_as_classes/as_textformat.h"
#include "flash/movie_definition.h"
#include "menufx/FlashUtils.h"
#include "menufx/RenderFX.h"
#include "render/render_cache.h"
#include "text/edit_text.h"
#include "text/glyph_provider.h"
#include "text/texture_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <sstream>

namespace
{

using flash::edit_text_character;
using flash::edit_text_character_def;
using flash::smart_ptr;

class TextRecorder : public flashtest::AtlasHandler
{
public:
	struct quad
	{
		flash::matrix m;
		flash::rect coords;
		flash::rect uv;
		flash::rgba color;
	};
	void draw_bitmap(const flash::matrix& m, flash::bitmap_info*, const flash::rect& coords, const flash::rect& uv,
	                 flash::rgba color) override
	{
		quads.push_back({m, coords, uv, color});
	}
	void draw_line_strip(const void* coords, int count) override
	{
		const float* f = static_cast<const float*>(coords);
		lines.emplace_back(f, f + count * 2);
	}
	void line_style_color(flash::rgba c) override { line_colors.push_back(c); }
	void draw(flash::render_cache* cache) override { replays += cache ? 1 : 0; }
	std::vector<quad> quads;
	std::vector<std::vector<float>> lines;
	std::vector<flash::rgba> line_colors;
	int replays = 0;
};

class TextField : public flashtest::MovieTest
{
protected:
	void SetUp() override
	{
		flashtest::MovieTest::SetUp();
		flash::s_render_handler = &recorder;
		m_context = new flash::player_context;
		m_context->m_glyph_provider = new flash::glyph_provider(256, 256, true);
		m_player = new flash::player(m_context.get_ptr());
	}
	void TearDown() override
	{
		flashtest::MovieTest::TearDown();
		m_context = nullptr;
		flash::s_render_handler = nullptr;
	}

	// A run-time field of width x height pixels with 20-pixel text.
	smart_ptr<edit_text_character> field(int width, int height, const char* text = "", int size_px = 20)
	{
		smart_ptr<edit_text_character_def> def(new edit_text_character_def(m_player.get_ptr(), width, height));
		def->m_text_height = float(size_px * 20);
		def->m_multiline = true;
		smart_ptr<edit_text_character> f(new edit_text_character(m_player.get_ptr(), nullptr, def.get_ptr(), 0));
		f->set_text(text, false);
		return f;
	}

	struct line
	{
		std::string text;
		std::vector<float> xs; // pixels
		float y = 0.0f;
	};
	// The laid-out lines: records grouped by their y, glyph pen positions in pixels.
	static std::vector<line> lines(const edit_text_character& f)
	{
		std::vector<line> out;
		for (int r = 0; r < f.get_records().size(); ++r) {
			const flash::text_glyph_record& rec = f.get_records()[r];
			if (out.empty() || out.back().y != rec.m_style.m_y_offset) {
				out.push_back(line());
				out.back().y = rec.m_style.m_y_offset;
			}
			float x = rec.m_style.m_x_offset;
			for (int i = 0; i < rec.m_glyphs.size(); ++i) {
				flash::fl_string s;
				s.append_wide_char(uint32_t(rec.m_glyphs[i].m_code));
				out.back().text += s.c_str();
				out.back().xs.push_back(x / 20.0f);
				x += rec.m_glyphs[i].m_advance;
			}
		}
		while (!out.empty() && out.back().text.empty())
			out.pop_back();
		return out;
	}

	flashtest::FontFolder fonts;
	TextRecorder recorder;
	smart_ptr<flash::player_context> m_context;
};

// Pillow (Debian's python3-pil) wraps the words greedily at the same limit (the
// field's width less 4 pixels) with its own FreeType reading of the font, and
// prints each line with the pen position of each character.
std::vector<std::pair<std::string, std::vector<float>>> pillowLines(const std::string& text, int size, int limit)
{
	const std::string script =
	    "import sys\n"
	    "from PIL import ImageFont\n"
	    "f = ImageFont.truetype(sys.argv[1], int(sys.argv[2]))\n"
	    "limit = float(sys.argv[3])\n"
	    "lines, cur = [], ''\n"
	    "for w in sys.argv[4].split(' '):\n"
	    "    cand = (cur + ' ' + w) if cur else w\n"
	    "    if cur and f.getlength(cand) >= limit:\n"
	    "        lines.append(cur)\n"
	    "        cur = w\n"
	    "    else:\n"
	    "        cur = cand\n"
	    "lines.append(cur)\n"
	    "for l in lines:\n"
	    "    print(l.replace(' ', '_') + ' ' + ' '.join('%.2f' % f.getlength(l[:i]) for i in range(len(l))))\n";
	const std::string path = std::string(VYRE_TEST_BUILD_DIR) + "/pillow_lines.py";
	if (FILE* out = std::fopen(path.c_str(), "w")) {
		std::fputs(script.c_str(), out);
		std::fclose(out);
	}
	const std::string command = "/usr/bin/python3 " + path + " " + flashtest::FontFolder::liberationSans() + " " +
	                            std::to_string(size) + " " + std::to_string(limit) + " '" + text + "'";
	std::vector<std::pair<std::string, std::vector<float>>> result;
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return result;
	char buffer[4096];
	while (std::fgets(buffer, sizeof(buffer), pipe)) {
		std::istringstream in(buffer);
		std::string words;
		in >> words;
		for (char& c : words)
			if (c == '_')
				c = ' ';
		std::vector<float> xs;
		float x;
		while (in >> x)
			xs.push_back(x);
		result.emplace_back(words, xs);
	}
	pclose(pipe);
	return result;
}

TEST_F(TextField, WrappedLinesMatchPillowsLayoutOfTheSameFont)
{
	// Lower case: Pillow applies the font's kerning pairs, which a movie's font
	// tag carries and a run-time field's font does not.
	const std::string text = "the quick brown fox jumps over the lazy dog while our pilots "
	                         "fly low from the radar and climb after each wave";
	const int width = 300;
	const auto f = field(width, 200, text.c_str());
	const auto ref = pillowLines(text, 20, width - 4);
	ASSERT_GT(ref.size(), 2u) << "python3-pil lays the text out";
	const auto got = lines(*f);
	ASSERT_EQ(got.size(), ref.size());
	for (size_t i = 0; i < ref.size(); ++i) {
		std::string mine = got[i].text;
		while (!mine.empty() && mine.back() == ' ')
			mine.pop_back();
		EXPECT_EQ(mine, ref[i].first) << "line " << i;
		// Each glyph's advance within a pixel; ours are FreeType's hinted whole
		// pixels and Pillow's fractional ones, which drift apart by up to 2.3
		// pixels over a line of 25 glyphs.
		const std::vector<float>& xs = ref[i].second;
		for (size_t k = 1; k < xs.size() && k < got[i].xs.size(); ++k) {
			EXPECT_NEAR(got[i].xs[k] - got[i].xs[k - 1], xs[k] - xs[k - 1], 1.0f) << "line " << i << " glyph " << k;
			EXPECT_NEAR(got[i].xs[k], xs[k], 3.0f) << "line " << i << " glyph " << k;
		}
	}
	// Lines are one line height apart.
	for (size_t i = 1; i < got.size(); ++i)
		EXPECT_NEAR(got[i].y - got[i - 1].y, got[1].y - got[0].y, 0.01f);
}

TEST_F(TextField, WrappingBreaksWordsSpacesAndNewLines)
{
	struct
	{
		const char* text;
		int width;
		std::vector<std::string> expect;
	} cases[] = {
	    // A word longer than the line breaks before the character that overflows.
	    {"WWWWWWWWWW", 100, {"WWWWW", "WWWWW"}},
	    // The space at the wrap point ends its line and is dropped from it.
	    {"AAA BBB", 70, {"AAA", "BBB"}},
	    {"one\ntwo", 300, {"one", "two"}},
	    // Narrower than the gutter: every glyph takes a line of its own.
	    {"abc", 0, {"a", "b", "c"}},
	};
	for (const auto& c : cases) {
		const auto f = field(c.width, 100, c.text);
		std::vector<std::string> got;
		for (const auto& l : lines(*f)) {
			std::string s = l.text;
			while (!s.empty() && s.back() == ' ')
				s.pop_back();
			if (!s.empty())
				got.push_back(s);
		}
		EXPECT_EQ(got, c.expect) << c.text << " in " << c.width;
	}
}

// Japanese text has no spaces: a line breaks at the glyph that overflows, but
// never before a closing mark or a small kana, nor after an opening bracket.
// IPAGothic's full-width glyphs are 20 pixels at 20-pixel text: five to a line
// of 110 pixels.
TEST_F(TextField, JapaneseLinesNeverStartWithAClosingMark)
{
	flashtest::FontFolder japanese(flashtest::FontFolder::ipaGothic(), "fonts-ja-");
	struct
	{
		const char* text;
		std::vector<std::string> expect;
	} cases[] = {
	    {"あいうえおかきくけこ", {"あいうえお", "かきくけこ"}},
	    {"あいうえおかきくけこ。さし", {"あいうえお", "かきくけ", "こ。さし"}},
	    {"あいうえおかきくけ、」さ", {"あいうえお", "かきく", "け、」さ"}},
	    {"あいうえおかきくけこっさ", {"あいうえお", "かきくけ", "こっさ"}},
	    {"あいうえ「おかき」", {"あいうえ", "「おかき」"}},
	    // Nothing but closing marks: the line breaks where it overflowed.
	    {"。。。。。。。", {"。。。。。", "。。"}},
	};
	for (const auto& c : cases) {
		const auto f = field(110, 200, c.text);
		std::vector<std::string> got;
		for (const auto& l : lines(*f))
			got.push_back(l.text);
		EXPECT_EQ(got, c.expect) << c.text;
	}
}

TEST_F(TextField, AlignmentMovesEachLineByWhatIsLeftOfTheWidth)
{
	const auto left = field(200, 40, "Wave");
	const float end = left->get_text_bounds().m_x_max;
	struct
	{
		int alignment;
		float shift;
	} cases[] = {{edit_text_character_def::ALIGN_RIGHT, 4000 - end - 80},
	             {edit_text_character_def::ALIGN_CENTER, (4000 - end - 80) / 2},
	             {edit_text_character_def::ALIGN_JUSTIFY, 0}};
	for (const auto& c : cases) {
		const auto f = field(200, 40);
		f->m_alignment = c.alignment;
		f->set_text("Wave", false);
		EXPECT_NEAR(f->get_records()[0].m_style.m_x_offset, c.shift, 0.01f) << c.alignment;
	}
}

TEST_F(TextField, SettingTheSameTextLaysNothingOutAgain)
{
	const auto f = field(200, 40, "same");
	EXPECT_FALSE(f->get_render_cache().is_valid(0, 0)); // reset by the layout
	EXPECT_TRUE(f->get_render_cache().is_valid(0, 0));
	f->set_text("same", false);
	EXPECT_TRUE(f->get_render_cache().is_valid(0, 0));
	f->set_text("other", false);
	EXPECT_FALSE(f->get_render_cache().is_valid(0, 0));
}

TEST_F(TextField, KeysEditWholeCharactersOfUtf8Text)
{
	const auto f = field(400, 40);
	const std::string text = "\xe6\x97\xa5\xe6\x9c\xac"
	                         "caf\xc3\xa9"; // Japanese, then an accented word
	f->set_text(text.c_str(), false);
	f->on_event(flash::event_id(flash::event_id::SETFOCUS));
	EXPECT_TRUE(f->has_focus());
	EXPECT_EQ(f->get_cursor(), 6);
	const auto key = [&](int code) { f->on_event(flash::event_id(flash::event_id::KEY_PRESS, uint8_t(code))); };
	key(8); // backspace removes the two bytes of the accented letter
	EXPECT_EQ(std::string(f->get_text().c_str()), "\xe6\x97\xa5\xe6\x9c\xac"
	                                              "caf");
	key(34); // to the start
	EXPECT_EQ(f->get_cursor(), 0);
	key(46); // delete removes the three bytes of the first character
	EXPECT_EQ(std::string(f->get_text().c_str()), "\xe6\x9c\xac"
	                                              "caf");
	key(39);
	key(0xE9); // a key of 128 and above is inserted as its character
	EXPECT_EQ(std::string(f->get_text().c_str()), "\xe6\x9c\xac\xc3\xa9"
	                                              "caf");
	EXPECT_EQ(f->get_cursor(), 2);
	key(33); // to the end
	EXPECT_EQ(f->get_cursor(), 5);
	key(37);
	EXPECT_EQ(f->get_cursor(), 4);
	f->on_event(flash::event_id(flash::event_id::KILLFOCUS));
	EXPECT_FALSE(f->has_focus());
}

TEST_F(TextField, MembersReadAndChangeTheField)
{
	const auto f = field(200, 40, "abc");
	flash::as_value v;
	ASSERT_TRUE(f->get_member("text", &v));
	EXPECT_STREQ(v.to_string(), "abc");
	f->set_member("textColor", flash::as_value(0x123456));
	ASSERT_TRUE(f->get_member("textColor", &v));
	EXPECT_EQ(v.to_int(), 0x123456);
	EXPECT_EQ(f->get_records()[0].m_style.m_color.m_g, 0x34);
	// Not a number: black, not undefined behaviour.
	f->set_member("textColor", flash::as_value(std::nan("")));
	ASSERT_TRUE(f->get_member("textColor", &v));
	EXPECT_EQ(v.to_int(), 0);
	ASSERT_TRUE(f->get_member("type", &v));
	EXPECT_STREQ(v.to_string(), "input");
	f->set_member("type", flash::as_value("Dynamic"));
	EXPECT_TRUE(f->get_def()->m_readonly);
	EXPECT_FALSE(f->can_handle_mouse_event());
	ASSERT_TRUE(f->get_member("textWidth", &v));
	EXPECT_NEAR(v.to_number(), f->get_text_bounds().width() / 20.0, 0.01);
	ASSERT_TRUE(f->get_member("getTextFormat", &v));
	EXPECT_NE(nullptr, v.to_object());
	// The character's own members still answer.
	f->set_member("_x", flash::as_value(12));
	EXPECT_FLOAT_EQ(f->get_matrix().m_[0][2], 240.0f);
}

TEST_F(TextField, TextFormatSetAndReadBack)
{
	const auto f = field(200, 40, "abc");
	smart_ptr<flash::as_textformat> format(new flash::as_textformat(m_player.get_ptr()));
	format->set_member("size", flash::as_value(12));
	format->set_member("align", flash::as_value("center"));
	format->set_member("color", flash::as_value(0xFF0000));
	format->set_member("bold", flash::as_value(true));
	f->reset_format(format.get_ptr());
	EXPECT_FLOAT_EQ(f->m_text_height, 240.0f);
	EXPECT_EQ(f->m_alignment, edit_text_character_def::ALIGN_CENTER);
	ASSERT_TRUE(f->m_font);
	EXPECT_TRUE(f->m_font->is_bold());

	flash::as_value result;
	flash::as_value self(f.get_ptr());
	flash::as_environment env(m_player.get_ptr());
	flash::get_textformat(flash::fn_call(&result, self, &env, 0, 0));
	flash::as_object* got = result.to_object();
	ASSERT_NE(nullptr, got);
	flash::as_value v;
	ASSERT_TRUE(got->get_member("size", &v));
	EXPECT_EQ(v.to_int(), 12);
	ASSERT_TRUE(got->get_member("align", &v));
	EXPECT_STREQ(v.to_string(), "center");
	ASSERT_TRUE(got->get_member("color", &v));
	EXPECT_EQ(uint32_t(v.to_number()), 0xFFFF0000u);
}

TEST_F(TextField, VariableBindingWritesAndReadsTheParentsMember)
{
	ASSERT_NE(nullptr, load(flashtest::Movie()));
	flash::sprite_instance* clip = timeline();
	clip->set_member("score", flash::as_value("ready"));
	smart_ptr<edit_text_character_def> def(new edit_text_character_def(m_player.get_ptr(), 100, 20));
	def->m_default_name = "score";
	def->m_default_text = "initial";
	smart_ptr<flash::character> made(def->create_character_instance(clip, 1));
	edit_text_character* f = static_cast<edit_text_character*>(made.get_ptr());
	// A variable that already holds a value wins over the initial text.
	EXPECT_STREQ(f->get_text().c_str(), "ready");
	f->set_text_value("42", false);
	flash::as_value v;
	ASSERT_TRUE(clip->get_member("score", &v));
	EXPECT_STREQ(v.to_string(), "42");
	clip->set_member("score", flash::as_value("changed"));
	f->advance(0.0f);
	EXPECT_STREQ(f->get_text().c_str(), "changed");
}

TEST_F(TextField, CreateTextFieldPlacesAFieldOfThatSize)
{
	ASSERT_NE(nullptr, load(flashtest::Movie()));
	flash::character* made = timeline()->create_text_field("label", 16384 + 3, 10, 20, 150, 30);
	ASSERT_NE(nullptr, made);
	ASSERT_TRUE(made->is(flash::AS_EDIT_TEXT));
	EXPECT_STREQ(made->get_name().c_str(), "label");
	EXPECT_FLOAT_EQ(made->get_matrix().m_[0][2], 200.0f);
	EXPECT_FLOAT_EQ(made->get_matrix().m_[1][2], 400.0f);
	flash::rect b;
	made->get_bound(&b);
	EXPECT_FLOAT_EQ(b.width(), 3000.0f);
	EXPECT_FLOAT_EQ(b.height(), 600.0f);
	flash::as_value ctor;
	ASSERT_TRUE(m_player->get_global()->get_member("TextField", &ctor));
	EXPECT_NE(nullptr, ctor.to_object());
}

TEST_F(TextField, DrawsAtlasQuadsAndReplaysItsRenderCache)
{
	const auto f = field(300, 40, "Hi");
	m_player->set_render_caching(true);
	f->display();
	ASSERT_EQ(recorder.quads.size(), 2u);
	const auto& q = recorder.quads[0];
	EXPECT_GT(q.coords.width(), 0.0f);
	EXPECT_GT(q.uv.m_x_max, q.uv.m_x_min);
	EXPECT_LE(q.uv.m_x_max, 1.0f);
	EXPECT_EQ(q.color.m_a, 255);
	// Writing glyphs into the atlas does not change its generation: the next
	// frames replay.
	recorder.quads.clear();
	EXPECT_EQ(recorder.replays, 0);
	for (int i = 0; i < 3; ++i)
		f->display();
	EXPECT_EQ(recorder.replays, 3);
	EXPECT_TRUE(recorder.quads.empty());
	// A new text, or a new matrix, records again.
	f->set_text("Hey", false);
	f->display();
	EXPECT_EQ(recorder.quads.size(), 3u);
	f->set_member("_x", flash::as_value(5));
	f->display();
	EXPECT_EQ(recorder.quads.size(), 6u);
	EXPECT_EQ(recorder.replays, 3);
}

TEST_F(TextField, FocusDrawsTheCursorInRed)
{
	const auto f = field(300, 40, "ab");
	f->on_event(flash::event_id(flash::event_id::SETFOCUS));
	recorder.lines.clear();
	recorder.line_colors.clear();
	f->display();
	ASSERT_FALSE(recorder.lines.empty());
	const std::vector<float>& cursor = recorder.lines.back();
	ASSERT_EQ(cursor.size(), 4u);
	EXPECT_FLOAT_EQ(cursor[0], cursor[2]);
	EXPECT_FLOAT_EQ(cursor[3] - cursor[1], 400.0f);
	EXPECT_EQ(recorder.line_colors.back().m_r, 255);
	EXPECT_EQ(recorder.line_colors.back().m_g, 0);
	// The cursor sits after the last glyph.
	EXPECT_NEAR(cursor[0], f->get_text_bounds().m_x_max, 1.0f);
}

TEST_F(TextField, HtmlParagraphsFontsAndStyles)
{
	const auto f = field(400, 100);
	f->set_text("<p>one</p><p>two</p>", true);
	auto got = lines(*f);
	ASSERT_EQ(got.size(), 2u);
	EXPECT_EQ(got[0].text, "one");
	EXPECT_EQ(got[1].text, "two");

	f->set_text("<font size=\"+2\" color=\"#FF0000\">big</font><b>bold</b>plain", true);
	const auto& recs = f->get_records();
	ASSERT_GE(recs.size(), 3);
	EXPECT_FLOAT_EQ(recs[0].m_style.m_text_height, 440.0f);
	EXPECT_EQ(recs[0].m_style.m_color.m_r, 255);
	EXPECT_EQ(recs[0].m_style.m_color.m_a, 255);
	EXPECT_TRUE(recs[1].m_style.m_font->is_bold());
	// After the bold element the field's own font again.
	EXPECT_EQ(recs[2].m_style.m_font.get_ptr(), f->m_font.get_ptr());
	// The taller run moved the line's other records down to its baseline.
	EXPECT_FLOAT_EQ(recs[1].m_style.m_y_offset, recs[0].m_style.m_y_offset);

	f->set_text("a&nbsp;b <u>under</u>", true);
	got = lines(*f);
	ASSERT_EQ(got.size(), 1u);
	EXPECT_EQ(got[0].text, "a b under");
	EXPECT_TRUE(f->get_records().back().m_style.m_underline || f->get_records()[1].m_style.m_underline);
}

TEST_F(TextField, MissingFontLaysNothingOut)
{
	const auto f = field(200, 40);
	f->m_font = nullptr;
	f->set_text("abc", false);
	EXPECT_EQ(f->get_records().size(), 0);
}

TEST_F(TextField, WrittenMovieReadsFontNamesTextSettingsAndFields)
{
	std::ifstream in(std::string(VYRE_RENDER_MOVIES) + "/text.swf", std::ios::binary);
	const flashtest::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_FALSE(bytes.empty());
	addFile("text.swf", bytes);
	m_root = m_player->load_file("text.swf");
	ASSERT_TRUE(m_root);
	flash::movie_definition* def = timeline()->get_movie_definition();
	// The font name tag names the font and clears the style it declared.
	flash::character_def* named = def->get_font(2);
	ASSERT_TRUE(named && named->is(flash::AS_FONT));
	EXPECT_STREQ(static_cast<flash::font*>(named)->get_name().c_str(), "Arial");
	EXPECT_FALSE(static_cast<flash::font*>(named)->is_bold());
	flash::character_def* text = def->get_character_def(3);
	ASSERT_NE(nullptr, text);
	EXPECT_EQ(static_cast<flash::text_character_def*>(text)->m_grid_fit, 2);
	EXPECT_EQ(static_cast<flash::text_character_def*>(text)->get_records().size(), 2);

	flash::as_value v;
	ASSERT_TRUE(timeline()->get_member("field", &v));
	ASSERT_TRUE(v.to_object() && v.to_object()->is(flash::AS_EDIT_TEXT));
	edit_text_character* f = static_cast<edit_text_character*>(v.to_object());
	const edit_text_character_def* fd = f->get_def();
	EXPECT_TRUE(fd->m_border);
	EXPECT_TRUE(fd->m_readonly);
	EXPECT_EQ(fd->m_max_length, 12);
	EXPECT_EQ(fd->m_alignment, edit_text_character_def::ALIGN_RIGHT);
	EXPECT_FLOAT_EQ(fd->m_left_margin, 40.0f);
	EXPECT_FLOAT_EQ(fd->m_text_height, 400.0f);
	EXPECT_STREQ(fd->m_default_name.c_str(), "label");
	EXPECT_TRUE(f->m_font);
	// Bound: text set from a script reaches the field, cut to its maximum length.
	timeline()->set_member("label", flash::as_value("a longer label than twelve"));
	play();
	EXPECT_STREQ(f->get_text().c_str(), "a longer lab");
}

TEST_F(TextField, FiltersDrawExtraGlyphPasses)
{
	struct
	{
		uint8_t kind;
		size_t quads; // for the two glyphs of "Hi"
		bool plain_pass;
	} cases[] = {
	    {flash::filter::GLOW, 4, true}, {flash::filter::DROP_SHADOW, 4, true}, {flash::filter::BLUR, 2, false}};
	for (const auto& c : cases) {
		const auto f = field(300, 40, "Hi");
		flash::effect e;
		flash::filter fl;
		fl.m_id = c.kind;
		fl.m_blur_x = 2;
		fl.m_blur_y = 3;
		fl.m_strength = 10;
		fl.m_color = flash::rgba(0, 200, 0, 255);
		e.m_filters.push_back(fl);
		f->set_effect(e);
		recorder.quads.clear();
		f->display();
		ASSERT_EQ(recorder.quads.size(), c.quads) << int(c.kind);
		// The filter pass comes first, shifted up and left by the blur.
		const auto& first = recorder.quads[0];
		if (c.kind != flash::filter::BLUR) {
			EXPECT_EQ(first.color.m_g, 200) << int(c.kind);
		}
		if (c.plain_pass) {
			EXPECT_EQ(recorder.quads.back().color.m_g, 0) << int(c.kind);
		}
		if (c.kind == flash::filter::GLOW) {
			EXPECT_FLOAT_EQ(first.m.m_[1][2], recorder.quads.back().m.m_[1][2] - 60.0f);
		}
	}
}

// A blur or a drop shadow samples its glyphs' blurred images, each within its
// own region of the atlas, never the sharp glyph nor a neighbouring cell.
TEST_F(TextField, BlurredPassesSampleOnlyTheirBlurredGlyphs)
{
	for (uint8_t kind : {flash::filter::BLUR, flash::filter::DROP_SHADOW}) {
		SCOPED_TRACE(int(kind));
		const auto f = field(300, 40, "Hi");
		flash::effect e;
		flash::filter fl;
		fl.m_id = kind;
		fl.m_blur_x = 2;
		fl.m_blur_y = 3;
		fl.m_strength = 1;
		fl.m_color = flash::rgba(0, 0, 0, 255);
		e.m_filters.push_back(fl);
		f->set_effect(e);
		recorder.quads.clear();
		f->display();
		ASSERT_GE(recorder.quads.size(), 2u);
		flash::glyph_texture_cache* atlas = m_context->m_glyph_provider->get_texture_cache();
		auto* pixels = static_cast<flashtest::MemoryBitmap*>(atlas->get_bitmap());
		flash::face_entity* face = m_context->m_glyph_provider->get_face_entity(f->m_font->get_name(), false, false);
		ASSERT_NE(face, nullptr);
		flash::glyph_texture_cache::filter_info plain, blurred;
		blurred.m_blur_x = 2;
		blurred.m_blur_y = 3;
		for (int i = 0; i < 2; ++i) {
			const int code = "Hi"[i];
			flash::rect region, sharp;
			ASSERT_TRUE(atlas->find(flash::glyph_texture_cache::make_key(code, face->m_serial, 20, blurred), region));
			ASSERT_TRUE(atlas->find(flash::glyph_texture_cache::make_key(code, face->m_serial, 20, plain), sharp));
			const flash::rect& uv = recorder.quads[size_t(i)].uv;
			const float x0 = uv.m_x_min * 256.0f, x1 = uv.m_x_max * 256.0f;
			const float y0 = uv.m_y_min * 256.0f, y1 = uv.m_y_max * 256.0f;
			EXPECT_GE(x0, region.m_x_min - 0.01f) << char(code);
			EXPECT_LE(x1, region.m_x_max + 0.01f) << char(code);
			EXPECT_GE(y0, region.m_y_min - 0.01f) << char(code);
			EXPECT_LE(y1, region.m_y_max + 0.01f) << char(code);
			// The sampled texels are softer than the sharp glyph's.
			auto peak = [&](const flash::rect& r) {
				int best = 0;
				for (int y = int(r.m_y_min); y < int(r.m_y_max); ++y)
					for (int x = int(r.m_x_min); x < int(r.m_x_max); ++x)
						best = std::max(best, int(pixels->m_pixels[size_t(y) * 256 + size_t(x)]));
				return best;
			};
			const int sharp_peak = peak(sharp);
			const int sampled_peak = peak(flash::rect(x0, x1, y0, y1));
			EXPECT_GT(sampled_peak, 0) << char(code);
			EXPECT_LT(sampled_peak, sharp_peak - 20) << char(code);
		}
	}
}

// The menu layer on this fixture's context.
class ContextMenu : public RenderFX
{
public:
	explicit ContextMenu(flash::player_context* context) { m_playerContext = context; }
};

// Preloading a field's glyphs reserves what drawing it asks the atlas for: its
// own size, and the margin of each filter it is drawn with.
TEST_F(TextField, PreloadingReservesWhatTheFieldDraws)
{
	struct
	{
		const char* what;
		int kind; // -1: no filter
		uint8_t outline, blur_x, blur_y;
	} cases[] = {{"plain", -1, 0, 0, 0},
	             {"glow", flash::filter::GLOW, 3, 0, 0},
	             {"drop shadow", flash::filter::DROP_SHADOW, 0, 2, 3},
	             {"blur", flash::filter::BLUR, 0, 2, 3}};
	ContextMenu menu(m_context.get_ptr());
	flash::glyph_provider* provider = m_context->m_glyph_provider;
	flash::glyph_texture_cache* atlas = provider->get_texture_cache();
	ASSERT_NE(atlas, nullptr);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		const auto f = field(300, 60, "Hi", 30);
		ASSERT_NE(f->m_font.get_ptr(), nullptr);
		flash::effect e;
		if (c.kind >= 0) {
			flash::filter fl;
			fl.m_id = uint8_t(c.kind);
			fl.m_blur_x = 2.5f;
			fl.m_blur_y = 3.0f;
			fl.m_strength = 10;
			fl.m_color = flash::rgba(0, 200, 0, 255);
			e.m_filters.push_back(fl);
		}
		f->set_effect(e);
		atlas->reset();
		EXPECT_EQ(FlashUtils::PreloadGlyph(nullptr, f.get_ptr(), &menu), 2) << "the field's own text";
		flash::face_entity* face = provider->get_face_entity(f->m_font->get_name(), false, false);
		ASSERT_NE(face, nullptr);
		flash::glyph_texture_cache::filter_info fi;
		fi.m_outline = c.outline;
		fi.m_blur_x = c.blur_x;
		fi.m_blur_y = c.blur_y;
		flash::rect region;
		for (int code : {'H', 'i'})
			EXPECT_TRUE(atlas->find(flash::glyph_texture_cache::make_key(code, face->m_serial, 30, fi), region))
			    << char(code);
		const int reserved = atlas->get_used_count();
		recorder.quads.clear();
		f->display();
		EXPECT_FALSE(recorder.quads.empty());
		EXPECT_EQ(atlas->get_used_count(), reserved) << "drawing needs nothing more";
	}
	EXPECT_EQ(FlashUtils::PreloadGlyph("abc", nullptr, &menu), 0);
}

TEST_F(TextField, BufferedTextWaitsForTheRootsFlush)
{
	ASSERT_NE(nullptr, load(flashtest::Movie()));
	flash::character* made = timeline()->create_text_field("f", 16384, 0, 0, 200, 40);
	ASSERT_NE(nullptr, made);
	static_cast<edit_text_character*>(made)->set_text("ab", false);
	m_root->set_text_buffering(true);
	recorder.quads.clear();
	made->display();
	EXPECT_TRUE(recorder.quads.empty());
	m_root->flush_buffered_text();
	EXPECT_EQ(recorder.quads.size(), 2u);
}

TEST_F(TextField, TinyTextIsLaidOutAtOnePixel)
{
	// Under 20 twips the pixel size would be 0: it is held at 1.
	const auto f = field(300, 40);
	f->m_text_height = 10.0f;
	f->set_text("tiny", false);
	ASSERT_EQ(f->get_records().size(), 1);
	for (int i = 0; i < f->get_records()[0].m_glyphs.size(); ++i)
		EXPECT_EQ(f->get_records()[0].m_glyphs[i].m_pixel_size, 1);
	f->display();
	for (const auto& q : recorder.quads) {
		EXPECT_TRUE(std::isfinite(q.coords.m_x_max));
		EXPECT_TRUE(std::isfinite(q.uv.m_x_max));
	}
}

TEST_F(TextField, SingleLineFieldsStillWrapAndAreCentredOnTheirFirstLine)
{
	const auto f = field(70, 40);
	f->get_def()->m_multiline = false;
	f->set_text("AAA BBB", false);
	const auto got = lines(*f);
	ASSERT_EQ(got.size(), 2u);
	// Every record moved by the first record's y less half its height and half the
	// lowest line's y, so the two lines keep their distance.
	const float line = got[1].y - got[0].y;
	EXPECT_GT(line, 0.0f);
	const auto g = field(70, 40, "AAA BBB");
	const auto multi = lines(*g);
	ASSERT_EQ(multi.size(), 2u);
	const float d = multi[0].y - 200.0f - multi[1].y * 0.5f;
	EXPECT_NEAR(got[0].y, multi[0].y + d, 0.01f);
	EXPECT_NEAR(got[1].y, multi[1].y + d, 0.01f);
}

// Pillow's ink box of each character at the baseline origin (anchor "ls"), in pixels.
std::vector<std::vector<float>> pillowInk(const std::string& text, int size)
{
	const std::string command = "/usr/bin/python3 -c \"import sys; from PIL import ImageFont; "
	                            "f = ImageFont.truetype(sys.argv[1], int(sys.argv[2])); "
	                            "[print(*f.getbbox(c, anchor='ls')) for c in sys.argv[3]]\" " +
	                            flashtest::FontFolder::liberationSans() + " " + std::to_string(size) + " '" + text +
	                            "'";
	std::vector<std::vector<float>> out;
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return out;
	char buffer[256];
	while (std::fgets(buffer, sizeof(buffer), pipe)) {
		std::istringstream in(buffer);
		std::vector<float> box(4);
		if (in >> box[0] >> box[1] >> box[2] >> box[3])
			out.push_back(box);
	}
	pclose(pipe);
	return out;
}

TEST_F(TextField, DrawnGlyphsCoverPillowsInkBoxes)
{
	const std::string text = "Vyre pilots: 0123 &?";
	const auto f = field(600, 40, text.c_str());
	const auto ref = pillowInk(text, 20);
	ASSERT_EQ(ref.size(), text.size()) << "python3-pil measures the text";
	f->display();
	const flash::text_glyph_record& rec = f->get_records()[0];
	float pen = rec.m_style.m_x_offset;
	size_t q = 0;
	for (int i = 0; i < rec.m_glyphs.size(); ++i) {
		const std::vector<float>& box = ref[size_t(i)];
		const bool inked = box[2] > box[0] && box[3] > box[1];
		if (inked) {
			ASSERT_LT(q, recorder.quads.size());
			const auto& quad = recorder.quads[q++];
			flash::point a, b;
			quad.m.transform(&a, flash::point(quad.coords.m_x_min, quad.coords.m_y_min));
			quad.m.transform(&b, flash::point(quad.coords.m_x_max, quad.coords.m_y_max));
			const float base = rec.m_style.m_y_offset;
			EXPECT_NEAR((a.m_x - pen) / 20.0f, box[0], 2.0f) << "glyph " << i;
			EXPECT_NEAR((b.m_x - pen) / 20.0f, box[2], 2.0f) << "glyph " << i;
			EXPECT_NEAR((a.m_y - base) / 20.0f, box[1], 2.0f) << "glyph " << i;
			EXPECT_NEAR((b.m_y - base) / 20.0f, box[3], 2.0f) << "glyph " << i;
		}
		pen += rec.m_glyphs[i].m_advance;
	}
	EXPECT_EQ(q, recorder.quads.size());
}

TEST_F(TextField, HitTestTakesThePointIntoTheFieldsSpace)
{
	const auto f = field(100, 20, "x");
	flash::matrix m;
	m.m_[0][2] = 1000;
	m.m_[1][2] = 2000;
	f->set_matrix(m);
	EXPECT_TRUE(f->hit_test(1000, 2000));
	EXPECT_TRUE(f->hit_test(3000, 2400));
	EXPECT_FALSE(f->hit_test(999, 2000));
	EXPECT_FALSE(f->hit_test(1500, 2401));
	f->set_visible(false);
	EXPECT_FALSE(f->hit_test(1500, 2200));
}

} // namespace
