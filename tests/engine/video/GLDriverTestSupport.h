#pragma once
// The GL ES driver on the headless host, for the GL driver tests: drawing on
// Mesa (frames read back with glReadPixels), or with every GL call going to
// the recorder of osp/GlRecorder.h from the driver's creation on. EGL is
// always Mesa's; the fixture tears it down as the application would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "EglTeardown.h"
#include "ImageTestSupport.h"
#include "VideoTestSupport.h"
#include "video/COpenGLESDriver.h"
#include "video/SMaterial.h"

#include <osp/GlRecorder.h>
#include <osp/GlSupport.h>
#include <osp/HostControl.h>

namespace videotest
{

//! What the application does at exit: the driver leaves EGL to it.
using testsupport::destroyEgl;

class GLDriverTest : public testing::Test
{
protected:
	enum Mode
	{
		Mesa,
		Recorded
	};

	//! Makes the driver; a recorded driver sends every GL call to rec.
	void start(Mode mode = Mesa, bool stencil = false)
	{
		Host.reset();
		Host.reset(new osp::control::HeadlessRun());
		if (mode == Recorded)
			osp::gl::useRecorder(&rec);
		Files = new MemoryFileSystem();
		engine::video::IVideoDriver* made = engine::video::createOpenGLES1Driver(
		    engine::core::dimension2d<int>(800, 480), nullptr, 16, stencil, Files, false, false);
		ASSERT_NE(nullptr, made) << engine::video::COpenGLESDriver::getCreationFailure();
		driver = static_cast<engine::video::COpenGLESDriver*>(made);
	}

	void TearDown() override
	{
		if (driver)
			driver->drop();
		driver = nullptr;
		if (Files)
			Files->drop();
		Files = nullptr;
		osp::gl::useMesa();
		destroyEgl();
		Host.reset();
	}

public:
	//! The frame, top row first, RGBA.
	struct Frame
	{
		std::vector<uint8_t> rgba;
		int width = 0;
		int height = 0;

		engine::video::SColor at(int x, int y) const
		{
			const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
			return engine::video::SColor(rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]);
		}
	};
	static Frame readFrame()
	{
		Frame frame;
		EXPECT_TRUE(osp::gl::readFrame(frame.rgba, frame.width, frame.height)) << osp::gl::failure();
		return frame;
	}

protected:
	//! A texture from a file of the test images, loaded through the driver.
	engine::video::ITexture* loadTexture(const std::string& name)
	{
		Files->add("/Home/" + name, readHostFile(imagesDir() + "/" + name));
		return driver->getTexture(name.c_str());
	}

	//! The GL calls named name since the last clearCalls.
	size_t calls(const char* name) const { return rec.count(name); }

	engine::video::COpenGLESDriver* driver = nullptr;
	MemoryFileSystem* Files = nullptr;
	osp::gl::Recorder rec;
	std::unique_ptr<osp::control::HeadlessRun> Host;
};

//! A native texture file made at build time by make_btex.sh: level i has
//! colour i of nativeLevelColours.
inline std::vector<unsigned char> nativeFile(const std::string& type, int w, int h, int levels, bool alpha = false)
{
	return readHostFile(std::string(VYRE_VIDEO_BTEX) + "/" + type + "_" + std::to_string(w) + "x" + std::to_string(h) +
	                    "_" + std::to_string(levels) + (alpha ? "_alpha" : "") + ".btex");
}
inline std::vector<engine::video::SColor> nativeLevelColours()
{
	using engine::video::SColor;
	return {SColor(255, 255, 0, 0),     SColor(255, 0, 255, 0),     SColor(255, 0, 0, 255),
	        SColor(255, 255, 255, 0),   SColor(255, 0, 255, 255),   SColor(255, 255, 0, 255),
	        SColor(255, 255, 255, 255), SColor(255, 128, 128, 128), SColor(255, 64, 64, 64)};
}

//! Channels of a and b differ by at most tolerance.
inline ::testing::AssertionResult colourNear(engine::video::SColor a, engine::video::SColor b, int tolerance,
                                             bool withAlpha = false)
{
	const int d[4] = {int(a.R) - int(b.R), int(a.G) - int(b.G), int(a.B) - int(b.B),
	                  withAlpha ? int(a.A) - int(b.A) : 0};
	for (int v : d)
		if (std::abs(v) > tolerance)
			return ::testing::AssertionFailure()
			       << "(" << int(a.R) << ", " << int(a.G) << ", " << int(a.B) << ", " << int(a.A) << ") vs ("
			       << int(b.R) << ", " << int(b.G) << ", " << int(b.B) << ", " << int(b.A) << ")";
	return ::testing::AssertionSuccess();
}

//! a is b as a 5-6-5 frame buffer keeps it: one step of 5 bits in red and
//! blue, of 6 bits in green (GL may round or cut the low bits).
inline ::testing::AssertionResult within565(engine::video::SColor a, engine::video::SColor b)
{
	if (std::abs(int(a.R) - int(b.R)) <= 8 && std::abs(int(a.G) - int(b.G)) <= 4 && std::abs(int(a.B) - int(b.B)) <= 8)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "(" << int(a.R) << ", " << int(a.G) << ", " << int(a.B) << ") vs ("
	                                     << int(b.R) << ", " << int(b.G) << ", " << int(b.B) << ")";
}

//! A 5-6-5 frame buffer's quantisation (the phone's): 5 bits of red and blue, 6
//! of green, read back with the bits repeated; the checks that use it allow for
//! the deeper buffer the platform gives here.
inline engine::video::SColor quantise565(engine::video::SColor c)
{
	const auto q = [](unsigned v, unsigned bits) {
		const unsigned max = (1u << bits) - 1;
		const unsigned level = (v * max + 127) / 255;
		return (level << (8 - bits)) | (level >> (2 * bits - 8));
	};
	return engine::video::SColor(255, q(c.R, 5), q(c.G, 6), q(c.B, 5));
}

} // namespace videotest
