#pragma once
// Movies drawn through the player and the engine render handler on the GL ES
// driver, headless on Mesa, read back as RGBA; and the reference pictures that
// rsvg-convert drew from the SVG twins of the movies tools/swf_writer wrote.
#include "../../engine/video/VideoTestSupport.h"
#include "../support/MovieFixture.h"
#include "flash/root.h"
#include "render/render_handler_engine.h"
#include "EglTeardown.h"
#include "video/COpenGLESDriver.h"

#include <osp/GlRecorder.h>
#include <osp/GlSupport.h>
#include <osp/HostControl.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace flashtest
{

inline std::vector<unsigned char> readBuildFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MovieDrawTest : public MovieTest
{
protected:
	static constexpr int WIDTH = 800;
	static constexpr int HEIGHT = 480;

	void SetUp() override
	{
		MovieTest::SetUp();
		m_host.reset(new osp::control::HeadlessRun());
		m_files = new videotest::MemoryFileSystem();
		engine::video::IVideoDriver* made = engine::video::createOpenGLES1Driver(
		    engine::core::dimension2d<int>(WIDTH, HEIGHT), nullptr, 16, false, m_files, false, false);
		ASSERT_NE(nullptr, made) << engine::video::COpenGLESDriver::getCreationFailure();
		m_driver = made;
		m_handler.reset(new flash::render_handler_engine(m_driver));
		flash::s_render_handler = m_handler.get();
	}

	void TearDown() override
	{
		// The player's bitmaps go before the handler and the driver that made them.
		MovieTest::TearDown();
		flash::s_render_handler = nullptr;
		m_handler.reset();
		if (m_driver)
			m_driver->drop();
		m_driver = nullptr;
		if (m_files)
			m_files->drop();
		m_files = nullptr;
		testsupport::destroyEgl();
		m_host.reset();
	}

	static std::string moviePath(const std::string& name) { return std::string(VYRE_RENDER_MOVIES) + "/" + name; }

	// Loads the written movie NAME.swf.
	flash::root* loadWritten(const std::string& name)
	{
		addFile(name + ".swf", readBuildFile(moviePath(name + ".swf")));
		m_root = m_player->load_file((name + ".swf").c_str());
		return m_root.get_ptr();
	}

	// Clears to the colour, displays the root, answers the frame (top row first, RGBA).
	std::vector<unsigned char> drawFrame(engine::video::SColor clear)
	{
		m_driver->setClearColor(clear);
		m_driver->beginScene();
		m_driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
		m_root->display();
		m_driver->endScene();
		std::vector<unsigned char> rgba;
		int w = 0, h = 0;
		EXPECT_TRUE(osp::gl::readFrame(rgba, w, h)) << osp::gl::failure();
		EXPECT_EQ(w, WIDTH);
		EXPECT_EQ(h, HEIGHT);
		return rgba;
	}

	// The share of pixels of which some channel differs by more than tolerance.
	static double differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
	                        int tolerance = 24)
	{
		if (a.size() != b.size() || a.empty())
			return 1.0;
		size_t count = 0;
		for (size_t i = 0; i + 3 < a.size(); i += 4)
			for (int c = 0; c < 3; ++c)
				if (std::abs(int(a[i + size_t(c)]) - int(b[i + size_t(c)])) > tolerance) {
					++count;
					break;
				}
		return double(count) / double(a.size() / 4);
	}

	std::unique_ptr<osp::control::HeadlessRun> m_host;
	videotest::MemoryFileSystem* m_files = nullptr;
	engine::video::IVideoDriver* m_driver = nullptr;
	std::unique_ptr<flash::render_handler_engine> m_handler;
};

} // namespace flashtest
