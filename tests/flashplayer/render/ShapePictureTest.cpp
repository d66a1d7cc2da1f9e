// Movies written by swf_writer drawn headless on Mesa through the render handler
// over the GL ES driver, against rsvg-convert's pictures of their SVG twins: at
// most 2 % of the pixels may differ by more than 24 in a channel.
#include "../support/MemoryFile.h"
#include "base/log.h"
#include "flash/as_standard_member.h"
#include "flash/player.h"
#include "flash/root.h"
#include "flash/tag_loaders.h"
#include "render/render_handler_engine.h"
#include "EglTeardown.h"
#include "video/COpenGLESDriver.h"
#include "video/IVideoDriver.h"

#include <osp/GlSupport.h>
#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

// A file that can't be opened gives an empty vector rather than an error; openMovie and compare
// both check for that.
std::vector<unsigned char> readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string s_movie_dir;
// Static because the opened file is handed this object's address; each openMovie call replaces the
// contents, so one movie is held at a time.
flashtest::MemorySource s_source;

// Resolves names against s_movie_dir, so that must be set before load_file runs.
flash::fl_file* openMovie(const char* name)
{
	s_source = flashtest::MemorySource();
	s_source.bytes = readFile(s_movie_dir + "/" + name);
	return s_source.bytes.empty() ? nullptr : flashtest::openMemoryFile(&s_source);
}

} // namespace

class ShapePictures : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_host.reset(new osp::control::HeadlessRun());
		s_driver = engine::video::createOpenGLES1Driver(engine::core::dimension2d<int>(800, 480), nullptr, 16, false,
		                                                nullptr, false, false);
		// Without a driver no handler is made, and the assertion in SetUp then fails each test
		// before it draws.
		if (s_driver)
			s_handler.reset(new flash::render_handler_engine(s_driver));
	}

	static void TearDownTestSuite()
	{
		// Teardown runs from user to used: the global pointer goes before the handler it points
		// at, the handler before the driver it was built on, and the host last.
		flash::s_render_handler = nullptr;
		s_handler.reset();
		if (s_driver)
			s_driver->drop();
		s_driver = nullptr;
		// The driver leaves EGL to the application.
		testsupport::destroyEgl();
		s_host.reset();
	}

	void SetUp() override
	{
		ASSERT_NE(nullptr, s_driver);
		flash::s_render_handler = s_handler.get();
		flash::standard_method_map_init();
		flash::register_file_opener_callback(openMovie);
		s_movie_dir = std::string(VYRE_TEST_BUILD_DIR) + "/shape_pictures";
	}

	void TearDown() override
	{
		// The root and player are released while the render handler is still installed, and before
		// the method map and tag loaders are cleared.
		m_root = nullptr;
		m_player = nullptr;
		flash::s_render_handler = nullptr;
		flash::register_file_opener_callback(nullptr);
		flash::clear_standard_method_map();
		flash::clears_tag_loaders();
	}

	// Writes the movie and its SVG twin from the description, draws frame 0 at
	// the movie's size and compares it with rsvg-convert's picture; answers the
	// share of pixels that differ. The drawn frame and the root stay for more
	// checks.
	double compare(const std::string& name)
	{
		const std::string dir = s_movie_dir;
		const std::string svg_dir = dir + "/" + name;
		// The raw RGBA output has no header, so its length must be exactly w * h * 4. The shell
		// reports only the status of convert, the last command in the pipe.
		const std::string write = "mkdir -p '" + svg_dir + "' && /usr/bin/python3 '" + VYRE_SOURCE_DIR +
		                          "/tools/swf_writer' '" + VYRE_TEST_DATA_DIR + "/shapes/" + name + ".json' '" + dir +
		                          "/" + name + ".swf' --svg '" + svg_dir + "' && rsvg-convert '" + svg_dir +
		                          "/frame_0.svg' | convert png:- -depth 8 rgba:'" + svg_dir + "/expected.rgba'";
		EXPECT_EQ(0, std::system(write.c_str())) << write;

		m_player = new flash::player();
		m_root = m_player->load_file((name + ".swf").c_str());
		flash::root* root = m_root.get_ptr();
		EXPECT_TRUE(root);
		// 1.0 means every pixel differs, so a failed load can't pass a caller's 0.02 limit.
		if (!root)
			return 1.0;
		const int w = root->get_movie_width();
		const int h = root->get_movie_height();
		// One movie pixel maps to one frame pixel, which lets the two pictures be compared without
		// scaling.
		root->set_display_viewport(0, 0, w, h);
		s_driver->setClearColor(engine::video::SColor(255, 255, 255, 255));
		s_driver->beginScene();
		s_driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
		root->display();
		s_driver->endScene();
		std::vector<uint8_t>& frame = m_frame;
		int& fw = m_frame_width;
		int fh = 0;
		// Read before swapBuffers, since the back buffer's contents need not survive the swap.
		EXPECT_TRUE(osp::gl::readFrame(frame, fw, fh));
		osp::gl::writeFramePng(svg_dir + "/drawn.png");
		s_driver->swapBuffers();

		const std::vector<unsigned char> expected = readFile(svg_dir + "/expected.rgba");
		EXPECT_EQ(size_t(w * h * 4), expected.size());
		// The frame may be larger than the movie but not smaller, or the indexing below would run
		// outside it.
		if (expected.size() != size_t(w * h * 4) || fw < w || fh < h)
			return 1.0;
		int differing = 0;
		for (int y = 0; y < h; ++y)
			for (int x = 0; x < w; ++x) {
				// The row strides differ: with fw 800 and w 200, pixel (10, 2) starts at byte 6440
				// in the frame and 1640 in the expected picture.
				const uint8_t* a = &frame[(size_t(y) * size_t(fw) + size_t(x)) * 4];
				const uint8_t* b = &expected[(size_t(y) * size_t(w) + size_t(x)) * 4];
				// Alpha is ignored. A difference of 24 still matches, 25 does not, and the break
				// counts a pixel once however many channels differ.
				for (int c = 0; c < 3; ++c)
					if (std::abs(int(a[c]) - int(b[c])) > 24) {
						++differing;
						break;
					}
			}
		return double(differing) / double(w * h);
	}

	// Whether the drawn pixel is not the white background.
	bool painted(int x, int y) const
	{
		// Valid only after compare has filled m_frame; colours with all channels at 200 or above
		// count as background.
		const uint8_t* p = &m_frame[(size_t(y) * size_t(m_frame_width) + size_t(x)) * 4];
		return p[0] < 200 || p[1] < 200 || p[2] < 200;
	}

	flash::smart_ptr<flash::player> m_player;
	flash::smart_ptr<flash::root> m_root;
	std::vector<uint8_t> m_frame;
	int m_frame_width = 0;

	static std::unique_ptr<osp::control::HeadlessRun> s_host;
	static engine::video::IVideoDriver* s_driver;
	static std::unique_ptr<flash::render_handler_engine> s_handler;
};

std::unique_ptr<osp::control::HeadlessRun> ShapePictures::s_host;
engine::video::IVideoDriver* ShapePictures::s_driver = nullptr;
std::unique_ptr<flash::render_handler_engine> ShapePictures::s_handler;

TEST_F(ShapePictures, CurvesGradientsAndLines) { EXPECT_LE(compare("curves"), 0.02); }

TEST_F(ShapePictures, SelfIntersectingAndNestedFills)
{
	EXPECT_LE(compare("crossing"), 0.02);
	// The point test against the drawn picture on 1,000 random points, away
	// from the edges.
	ASSERT_TRUE(m_root);
	flash::character* movie = m_root->get_root_movie();
	std::mt19937 random(29);
	// 1 to 198 keeps the 3 x 3 neighbourhood below within pixels 0 to 199.
	std::uniform_int_distribution<int> coordinate(1, 198);
	int compared = 0, wrong = 0;
	for (int i = 0; i < 1000; ++i) {
		const int x = coordinate(random), y = coordinate(random);
		bool uniform = true;
		for (int dy = -1; dy <= 1; ++dy)
			for (int dx = -1; dx <= 1; ++dx)
				uniform = uniform && painted(x + dx, y + dy) == painted(x, y);
		if (!uniform)
			continue;
		++compared;
		// Tests the pixel's centre in twips, 20 to a pixel: x = 10 becomes 210.
		const bool hit = movie->get_topmost_mouse_entity((x + 0.5f) * 20.0f, (y + 0.5f) * 20.0f) != nullptr;
		wrong += hit != painted(x, y);
	}
	// Keeps the test from passing merely because most points were skipped as near an edge.
	EXPECT_GT(compared, 800);
	EXPECT_EQ(0, wrong);
}

// compare draws only frame 0, so every ratio to be checked has to appear in that frame.
TEST_F(ShapePictures, MorphAtRatiosZeroHalfAndOne) { EXPECT_LE(compare("morph"), 0.02); }

TEST_F(ShapePictures, DrawingApiShapes) { EXPECT_LE(compare("drawing"), 0.02); }
