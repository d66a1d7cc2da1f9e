// Bitmap tags: lossless bitmaps decoded through zlib into the images the
// renderer is given, the native image tag, JPEG tags as empty bitmaps, and what
// a bitmap character answers; pictures decoded once, when first drawn or used,
// within the player's budget of pixels a frame.
#include "../support/MovieFixture.h"
#include "../support/NullRenderHandler.h"
#include "../support/ShapeWriter.h"

#include "base/membuf.h"
#include "flash/generic_character.h"
#include "flash/image.h"
#include "flash/movie_def_impl.h"
#include "flash/player.h"
#include "flash/render.h"
#include "flash/root.h"

#include <cmath>
#include <string>

#include <vector>

using namespace flashtest;

namespace
{

// Keeps the pixels of every image it is given (R, G, B[, A] per pixel, rows
// without padding) and answers bitmaps of the image's size.
class ImageHandler : public NullRenderHandler
{
public:
	class sized_bitmap : public flash::bitmap_info
	{
	public:
		sized_bitmap(int w, int h) : m_w(w), m_h(h) {}
		int get_width() const override { return m_w; }
		int get_height() const override { return m_h; }
		int m_w, m_h;
	};

	flash::bitmap_info* keep(flash::image_base* image, int channels)
	{
		std::vector<int> pixels;
		for (int y = 0; y < image->m_height; ++y)
			for (int x = 0; x < image->m_width * channels; ++x)
				pixels.push_back(flash::scanline(image, y)[x]);
		images.push_back(pixels);
		return new sized_bitmap(image->m_width, image->m_height);
	}

	flash::bitmap_info* create_bitmap_info_alpha(int, int, unsigned char*) override
	{
		++empties;
		return new flash::bitmap_info;
	}
	flash::bitmap_info* create_bitmap_info_rgb(flash::image_rgb* image) override { return keep(image, 3); }
	flash::bitmap_info* create_bitmap_info_rgba(flash::image_rgba* image) override { return keep(image, 4); }
	flash::bitmap_info* create_bitmap_info_native(int w, int h, const flash::membuf* data) override
	{
		const unsigned char* p = static_cast<const unsigned char*>(data->data());
		native.assign(p, p + data->size());
		delete data;
		return new sized_bitmap(w, h);
	}
	void draw_bitmap(const flash::matrix&, flash::bitmap_info*, const flash::rect& coords, const flash::rect&,
	                 flash::rgba color) override
	{
		drawn = coords;
		drawn_color = color;
	}
	void fill_style_bitmap(int, flash::bitmap_info* bitmap, const flash::matrix&, bitmap_wrap_mode) override
	{
		drawn_sizes.push_back(bitmap->get_width());
	}

	std::vector<std::vector<int>> images;
	std::vector<unsigned char> native;
	int empties = 0;
	flash::rect drawn;
	flash::rgba drawn_color;
	// The width of each bitmap a fill drew with, in order.
	std::vector<int> drawn_sizes;
};

Bytes zlibbed(const Bytes& data)
{
	uLongf size = compressBound(uLong(data.size()));
	Bytes out(size);
	compress(out.data(), &size, data.data(), uLong(data.size()));
	out.resize(size);
	return out;
}

// DefineBitsLossless (20) or DefineBitsLossless2 (36).
Bytes lossless(int id, int format, int w, int h, const Bytes& data, int table_size = -1)
{
	Bytes b;
	putU16(b, uint32_t(id));
	b.push_back(uint8_t(format));
	putU16(b, uint32_t(w));
	putU16(b, uint32_t(h));
	if (table_size >= 0)
		b.push_back(uint8_t(table_size));
	const Bytes z = zlibbed(data);
	b.insert(b.end(), z.begin(), z.end());
	return b;
}

} // namespace

class BitmapTags : public MovieTest
{
protected:
	void SetUp() override
	{
		MovieTest::SetUp();
		flash::s_render_handler = &m_handler;
	}
	void TearDown() override
	{
		MovieTest::TearDown();
		flash::s_render_handler = nullptr;
	}
	flash::movie_def_impl* read(const Timeline& t)
	{
		addFile("b.swf", Movie(t).bytes());
		m_player->get_chardef_library().clear();
		return flash::cast_to<flash::movie_def_impl>(m_player->create_movie("b.swf"));
	}

	ImageHandler m_handler;
};

TEST_F(BitmapTags, LosslessFormatsDecodeToTheirPixels)
{
	// Format 3, 3 x 2, two table entries: 2 x 3 table bytes, then rows of 3 index
	// bytes padded to 4; an index past the table is transparent black.
	const Bytes mapped = {10, 20, 30, 40, 50, 60, 0, 1, 0, 9, 1, 1, 5, 9};
	// Format 4: 0xF800, 0x07E0 and 0x001F.
	const Bytes words = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0};
	// Format 5 with alpha: (A, R, G, B) = (128, 64, 32, 0) and (0, 9, 9, 9).
	const Bytes argb = {128, 64, 32, 0, 0, 9, 9, 9};
	// Format 5 without alpha: the first byte is dropped.
	const Bytes xrgb = {7, 1, 2, 3};
	Timeline t;
	t.tag(20, lossless(1, 3, 3, 2, mapped, 1))
	    .tag(20, lossless(2, 4, 3, 1, words))
	    .tag(36, lossless(3, 5, 2, 1, argb))
	    .tag(20, lossless(4, 5, 1, 1, xrgb));
	flash::movie_def_impl* m = read(t);
	ASSERT_NE(m, nullptr);
	for (int id = 1; id <= 4; ++id) {
		ASSERT_NE(m->get_bitmap_character(id), nullptr);
		m->get_bitmap_character(id)->get_bitmap_info();
	}
	ASSERT_EQ(m_handler.images.size(), 4u);
	const std::vector<int> expected_mapped = {10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50, 60, 40, 50, 60, 0, 0, 0};
	const std::vector<int> expected_words = {248, 0, 0, 0, 252, 0, 0, 0, 248};
	const std::vector<int> expected_argb = {127, 63, 0, 128, 0, 0, 0, 0};
	const std::vector<int> expected_xrgb = {1, 2, 3};
	EXPECT_EQ(m_handler.images[0], expected_mapped);
	EXPECT_EQ(m_handler.images[1], expected_words);
	EXPECT_EQ(m_handler.images[2], expected_argb);
	EXPECT_EQ(m_handler.images[3], expected_xrgb);
}

TEST_F(BitmapTags, NativeAndJpegTagsAndTheCharacter)
{
	Bytes native;
	putU16(native, 5);
	putU16(native, 32);
	putU16(native, 16);
	native.push_back(0);
	putU32(native, 16);
	for (int i = 0; i < 16; ++i)
		native.push_back(uint8_t(i * 3));
	Bytes jpeg2;
	putU16(jpeg2, 6);
	jpeg2.insert(jpeg2.end(), {0xFF, 0xD8, 0xFF, 0xD9});
	flash::movie_def_impl* m = read(Timeline().tag(200, native).tag(21, jpeg2));
	ASSERT_NE(m, nullptr);
	ASSERT_NE(m->get_bitmap_character(5), nullptr);
	EXPECT_TRUE(m_handler.native.empty()) << "read, not yet used";
	m->get_bitmap_character(5)->get_bitmap_info();
	ASSERT_EQ(m_handler.native.size(), 16u);
	EXPECT_EQ(m_handler.native[15], 45);
	EXPECT_EQ(m_handler.empties, 1);
	ASSERT_NE(m->get_bitmap_character(6), nullptr);

	flash::bitmap_character_def* bitmap = m->get_bitmap_character(5);
	ASSERT_NE(bitmap, nullptr);
	flash::rect bound;
	bitmap->get_bound(&bound);
	EXPECT_FLOAT_EQ(bound.m_x_max, 640.0f);
	EXPECT_FLOAT_EQ(bound.m_y_max, 320.0f);
	EXPECT_TRUE(bitmap->point_test_local(640.0f, 320.0f));
	EXPECT_FALSE(bitmap->point_test_local(641.0f, 0.0f));
}

TEST_F(BitmapTags, WithoutAHandlerBitmapsAreDummies)
{
	flash::s_render_handler = nullptr;
	flash::movie_def_impl* m = read(Timeline().tag(20, lossless(1, 4, 3, 1, Bytes(8, 0xFF))));
	ASSERT_NE(m, nullptr);
	ASSERT_NE(m->get_bitmap_character(1), nullptr);
	EXPECT_EQ(m->get_bitmap_character(1)->get_bitmap_info()->get_width(), 0);
	EXPECT_TRUE(m_handler.images.empty());
}

// A format with no decoder states no data size, so every size passed the check and
// an 11-byte tag made and cleared an image of 4096 x 4096: refused before that.
TEST_F(BitmapTags, UnknownLosslessFormatIsRefusedBeforeItsImage)
{
	for (int tag : {20, 36})
		for (int format : {0, 2, 6, 255}) {
			SCOPED_TRACE(testing::Message() << "tag " << tag << " format " << format);
			m_handler.images.clear();
			m_warnings.clear();
			Bytes b;
			putU16(b, 1);
			b.push_back(uint8_t(format));
			putU16(b, 4096);
			putU16(b, 4096);
			b.insert(b.end(), {0x78, 0x9C, 0x03, 0x00});
			flash::movie_def_impl* m = read(Timeline().tag(tag, b));
			ASSERT_NE(m, nullptr);
			EXPECT_TRUE(m_handler.images.empty());
			ASSERT_NE(m->get_bitmap_character(1), nullptr);
			EXPECT_EQ(m->get_bitmap_character(1)->get_bitmap_info()->get_width(), 0);
			EXPECT_TRUE(warned("bitmap 1 of format " + std::to_string(format) + " refused")) << m_warnings;
		}
}

// A lossless tag, last in its file, whose header claims far more bytes than the
// file holds: the picture is what the file has, and the claim is never asked of
// the allocator (a fuzzed movie made it ask for 2 GB; every test executable's
// allocator answers nothing above 1 GB, tests/AllocationCap.cpp, so the old reader
// refused the picture).
TEST_F(BitmapTags, ATagClaimingMoreThanTheFileHoldsKeepsWhatIsThere)
{
	Bytes data;
	for (int i = 0; i < 2; ++i)
		data.insert(data.end(), {255, uint8_t(10 + i), 20, 30});
	const Bytes body = lossless(1, 5, 2, 1, data);
	for (const uint32_t claim : {uint32_t(body.size() + 10000), 0x7FFFFF00u}) {
		SCOPED_TRACE(testing::Message() << "claim " << claim);
		m_handler.images.clear();
		m_warnings.clear();
		Bytes tag;
		putLongTagHeader(tag, 36, claim);
		tag.insert(tag.end(), body.begin(), body.end());
		flash::movie_def_impl* m = read(Timeline().raw(tag));
		ASSERT_NE(m, nullptr);
		ASSERT_NE(m->get_bitmap_character(1), nullptr);
		EXPECT_EQ(m->get_bitmap_character(1)->get_bitmap_info()->get_width(), 2) << m_warnings;
		ASSERT_EQ(m_handler.images.size(), 1u);
		EXPECT_EQ(m_handler.images[0], std::vector<int>({10, 20, 30, 255, 11, 20, 30, 255}));
	}
}

namespace
{

// A lossless picture (format 5, no alpha) of w x h pixels of one colour.
Bytes picture(int id, int w, int h, uint8_t r = 10, uint8_t g = 20, uint8_t b = 30)
{
	Bytes data;
	for (int i = 0; i < w * h; ++i)
		data.insert(data.end(), {255, r, g, b});
	return lossless(id, 5, w, h, data);
}

// A DefineShape of 50 x 50 pixels filled with the bitmap (clipped), as movies
// draw their pictures.
Bytes bitmapShape(int id, int bitmap)
{
	Bytes b;
	putU16(b, uint32_t(id));
	BitWriter bounds;
	bounds.fields(5, 16, {0, 1000, 0, 1000});
	const Bytes r = bounds.bytes();
	b.insert(b.end(), r.begin(), r.end());
	b.insert(b.end(), {1, 0x41});
	putU16(b, uint32_t(bitmap));
	const Bytes m = matrixRecord(0, 0);
	b.insert(b.end(), m.begin(), m.end());
	b.push_back(0); // no line styles
	const Bytes records =
	    ShapeRecords(1, 0).change(true, 0, 0, 1).lineTo(1000, 0).lineTo(1000, 1000).lineTo(0, 1000).lineTo(0, 0).end();
	b.insert(b.end(), records.begin(), records.end());
	return b;
}

} // namespace

// Reading keeps the pictures as data; the first draw decodes one, later draws and
// uses keep what it made, and any other use decodes it as well.
TEST_F(BitmapTags, APictureDecodesOnceWhenFirstDrawnOrUsedAndNotWhenRead)
{
	Timeline t;
	t.tag(20, picture(1, 3, 2, 1, 2, 3)).tag(20, picture(2, 4, 1)).tag(20, picture(3, 2, 2, 7, 8, 9));
	t.tag(2, bitmapShape(11, 1)).place(1, 11);
	load(Movie(t));
	ASSERT_NE(m_root, nullptr);
	flash::movie_def_impl* m = flash::cast_to<flash::movie_def_impl>(m_root->get_movie_definition());
	ASSERT_NE(m, nullptr);
	EXPECT_TRUE(m_handler.images.empty()) << "reading decoded a picture";
	EXPECT_EQ(m->count_bitmaps(false), 3);
	// Its size is the tag's, without decoding.
	flash::rect bound;
	m->get_bitmap_character(2)->get_bound(&bound);
	EXPECT_FLOAT_EQ(bound.m_x_max, 80.0f);
	EXPECT_FLOAT_EQ(bound.m_y_max, 20.0f);
	EXPECT_TRUE(m_handler.images.empty());

	m_root->display();
	ASSERT_EQ(m_handler.images.size(), 1u);
	EXPECT_EQ(m_handler.images[0], std::vector<int>({1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
	m_root->display();
	EXPECT_EQ(m_handler.images.size(), 1u) << "the second draw decoded again";
	EXPECT_EQ(m_handler.drawn_sizes, std::vector<int>({3, 3}));
	EXPECT_EQ(m->count_bitmaps(true), 1);

	flash::bitmap_info* used = m->get_bitmap_character(3)->get_bitmap_info();
	ASSERT_EQ(m_handler.images.size(), 2u);
	EXPECT_EQ(m_handler.images[1], std::vector<int>({7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9}));
	EXPECT_EQ(m->get_bitmap_character(3)->get_bitmap_info(), used);
	EXPECT_EQ(m_handler.images.size(), 2u);
	EXPECT_EQ(m->count_bitmaps(false), 1);
}

// Three pictures, each more than half the budget (the last larger than it all),
// one shape each.
Timeline overBudget(int* side, int* wide)
{
	*side = int(std::sqrt(double(flash::DECODE_PIXELS_PER_FRAME) * 0.6)) + 1;
	*wide = int(flash::DECODE_PIXELS_PER_FRAME / 64) + 1;
	Timeline t;
	t.tag(20, picture(1, *side, *side)).tag(20, picture(2, *side - 1, *side)).tag(20, picture(3, *wide, 64));
	t.tag(2, bitmapShape(11, 1)).tag(2, bitmapShape(12, 2)).tag(2, bitmapShape(13, 3));
	t.place(1, 11).place(2, 12).place(3, 13);
	return t;
}

// A frame decodes pictures of at most DECODE_PIXELS_PER_FRAME pixels, its first
// whatever its size; a picture past that draws as nothing until a frame has room,
// and the frame counts it.
TEST_F(BitmapTags, AFrameDecodesWithinItsBudgetAndLeavesTheRestForTheNext)
{
	int side = 0, wide = 0;
	load(Movie(overBudget(&side, &wide)));
	ASSERT_NE(m_root, nullptr);
	const std::vector<std::vector<int>> drawn_by_frame = {{side}, {side, side - 1}, {side, side - 1, wide}};
	for (size_t frame = 0; frame < drawn_by_frame.size(); ++frame) {
		SCOPED_TRACE(testing::Message() << "frame " << frame);
		m_handler.drawn_sizes.clear();
		m_root->display();
		EXPECT_EQ(m_handler.images.size(), frame + 1);
		EXPECT_EQ(m_handler.drawn_sizes, drawn_by_frame[frame]);
		EXPECT_EQ(m_player->get_decode_refusals(), int(2 - frame));
	}
}

// A frame asked to decode all (a new screen's first) draws every picture whatever
// the budget; the frame after it has its budget again.
TEST_F(BitmapTags, AFrameAskedToDecodeAllDrawsEveryPictureAndOnlyThatFrame)
{
	int side = 0, wide = 0;
	Timeline t = overBudget(&side, &wide);
	// Two more of more than half the budget, hidden while all are decoded.
	t.tag(20, picture(4, side, side)).tag(20, picture(5, side, side));
	t.tag(2, bitmapShape(14, 4)).tag(2, bitmapShape(15, 5)).place(4, 14).place(5, 15);
	load(Movie(t));
	ASSERT_NE(m_root, nullptr);
	flash::display_list& shown = timeline()->get_display_list();
	ASSERT_EQ(shown.size(), 5);
	shown.get_character(3)->set_visible(false);
	shown.get_character(4)->set_visible(false);
	m_player->decode_all_next_frame();
	m_root->display();
	EXPECT_EQ(m_handler.drawn_sizes, std::vector<int>({side, side - 1, wide}));
	EXPECT_EQ(m_player->get_decode_refusals(), 0);

	shown.get_character(3)->set_visible(true);
	shown.get_character(4)->set_visible(true);
	m_handler.drawn_sizes.clear();
	m_root->display();
	EXPECT_EQ(m_handler.drawn_sizes, std::vector<int>({side, side - 1, wide, side}));
	EXPECT_EQ(m_player->get_decode_refusals(), 1);
	EXPECT_EQ(m_handler.images.size(), 4u);
}

// Data that does not inflate to the picture's size: one line, whatever the draws,
// and the picture draws as it always has (the missing pixels blank).
TEST_F(BitmapTags, APictureThatFailsToDecodeLogsOnceAndDrawsAsBefore)
{
	Bytes bad;
	putU16(bad, 1);
	bad.push_back(5);
	putU16(bad, 2);
	putU16(bad, 1);
	bad.insert(bad.end(), {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF});
	load(Movie(Timeline().tag(20, bad).tag(2, bitmapShape(11, 1)).place(1, 11)));
	ASSERT_NE(m_root, nullptr);
	EXPECT_EQ(m_warnings, "");
	for (int frame = 0; frame < 3; ++frame)
		m_root->display();
	const std::string line = "bitmap 1: its data inflates to 0 of 8 bytes";
	EXPECT_EQ(m_warnings.find(line), m_warnings.rfind(line)) << m_warnings;
	EXPECT_TRUE(warned(line)) << m_warnings;
	ASSERT_EQ(m_handler.images.size(), 1u);
	EXPECT_EQ(m_handler.images[0], std::vector<int>(6, 0));
	EXPECT_EQ(m_handler.drawn_sizes, std::vector<int>({2, 2, 2}));
}

// The movie and its player may go before a picture is drawn: one still held
// decodes from its own copy of the data, and the others go with the movie (the
// sanitizer's leak check sees any kept).
TEST_F(BitmapTags, PicturesOutliveTheirMovieUndecodedAndGoWithIt)
{
	flash::smart_ptr<flash::bitmap_character_def> kept;
	{
		flash::movie_def_impl* m = read(Timeline().tag(20, picture(1, 2, 1, 4, 5, 6)).tag(20, picture(2, 5, 5)));
		ASSERT_NE(m, nullptr);
		kept = m->get_bitmap_character(1);
		EXPECT_TRUE(m_handler.images.empty());
	}
	m_player->clear_library();
	m_player = nullptr;
	ASSERT_NE(kept, nullptr);
	EXPECT_FALSE(kept->is_decoded());
	kept->get_bitmap_info();
	ASSERT_EQ(m_handler.images.size(), 1u);
	EXPECT_EQ(m_handler.images[0], std::vector<int>({4, 5, 6, 4, 5, 6}));
}

// A picture in a clip a script attaches decodes when it is drawn, once.
TEST_F(BitmapTags, APictureAScriptAttachesDecodesWhenDrawn)
{
	const Asm attach = Asm()
	                       .push({I(1), S("p"), S("clip"), I(3), S("_root")})
	                       .a(GetVariable)
	                       .push({S("attachMovie")})
	                       .a(CallMethod)
	                       .a(Pop);
	Timeline t;
	t.tag(20, picture(4, 6, 2)).tag(2, bitmapShape(11, 4)).sprite(12, 1, Timeline().place(1, 11).showFrame());
	load(Movie(t.exportAs(12, "clip").action(attach)));
	ASSERT_NE(m_root, nullptr);
	EXPECT_TRUE(m_handler.images.empty());
	m_root->display();
	m_root->display();
	EXPECT_EQ(m_handler.images.size(), 1u);
	EXPECT_EQ(m_handler.drawn_sizes, std::vector<int>({6, 6}));
}
