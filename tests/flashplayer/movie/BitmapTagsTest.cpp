// Bitmap tags: lossless bitmaps decoded through zlib into the images the
// renderer is given, the native image tag, JPEG tags as empty bitmaps, and what
// a bitmap character answers.
#include "../support/MovieFixture.h"
#include "../support/NullRenderHandler.h"

#include "base/membuf.h"
#include "flash/generic_character.h"
#include "flash/image.h"
#include "flash/movie_def_impl.h"
#include "flash/render.h"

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

	std::vector<std::vector<int>> images;
	std::vector<unsigned char> native;
	int empties = 0;
	flash::rect drawn;
	flash::rgba drawn_color;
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
	ASSERT_EQ(m_handler.images.size(), 4u);
	const std::vector<int> expected_mapped = {10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50, 60, 40, 50, 60, 0, 0, 0};
	const std::vector<int> expected_words = {248, 0, 0, 0, 252, 0, 0, 0, 248};
	const std::vector<int> expected_argb = {127, 63, 0, 128, 0, 0, 0, 0};
	const std::vector<int> expected_xrgb = {1, 2, 3};
	EXPECT_EQ(m_handler.images[0], expected_mapped);
	EXPECT_EQ(m_handler.images[1], expected_words);
	EXPECT_EQ(m_handler.images[2], expected_argb);
	EXPECT_EQ(m_handler.images[3], expected_xrgb);
	EXPECT_EQ(m->get_bitmap_info_count(), 4);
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
