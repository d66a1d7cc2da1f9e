/*
 * Takes one engine device through its whole life on the OpenGL ES 1 driver inside a headless host:
 * creation, three cleared and presented frames, and teardown. Each frame is checked by reading
 * back its centre pixel, and the host's count of presented frames is checked against the swaps
 * made. The driver's EGL handles are static members that outlive the device, so the test destroys
 * EGL itself, after the device is dropped.
 */
#include "EngineDevice.h"
#include "os/Printer.h"
#include "video/COpenGLESDriver.h"

#include "../os/CapturingLogger.h"
#include "EglTeardown.h"

#include <osp/HostControl.h>
#include <osp/GlSupport.h>
#include <osp/gles.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using engine::video::COpenGLESDriver;

// What the application does at exit: the driver leaves EGL to it.
void destroyGL() { testsupport::destroyEgl(); }

// The colour at the centre of the frame, as red, green, blue bytes.
std::vector<int> centre()
{
	std::vector<uint8_t> rgba;
	int width = 0;
	int height = 0;
	// The size check keeps the index below inside the buffer. An empty result differs from the
	// three-value colours the test expects, so a failed read fails the comparison.
	if (!osp::gl::readFrame(rgba, width, height) || width <= 0 || height <= 0)
		return {};
	// Row height / 2, column width / 2, four bytes a pixel: a 4 by 2 frame gives (1 * 4 + 2) * 4 =
	// 24.
	const size_t at =
	    (static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(width / 2)) * 4;
	return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

TEST(OpenGLESDriver, DeviceSetsUpEGLClearsAndPresents)
{
	osp::control::HeadlessRun host;
	enginetest::CapturingLogger* logger = new enginetest::CapturingLogger();
	engine::os::Printer::setLogger(logger);

	engine::SEngineCreationParameters parameters;
	parameters.DriverType = engine::video::EDT_OGLES1;
	engine::EngineDevice* device = engine::createDeviceEx(parameters);
	ASSERT_NE(nullptr, device) << COpenGLESDriver::getCreationFailure();
	EXPECT_STREQ("", COpenGLESDriver::getCreationFailure());

	engine::video::IVideoDriver* driver = device->getVideoDriver();
	ASSERT_NE(nullptr, driver);
	EXPECT_EQ(engine::video::EDT_OGLES1_DRIVER, driver->getDriverType());
	EXPECT_NE(EGL_NO_DISPLAY, COpenGLESDriver::GLDisplay);
	EXPECT_NE(EGL_NO_SURFACE, COpenGLESDriver::GLSurface);
	EXPECT_NE(EGL_NO_CONTEXT, COpenGLESDriver::GLContext);
	const engine::video::SExposedVideoData& exposed = driver->getExposedVideoData();
	EXPECT_EQ(COpenGLESDriver::GLDisplay, exposed.Display);
	EXPECT_EQ(COpenGLESDriver::GLSurface, exposed.Surface);
	EXPECT_EQ(COpenGLESDriver::GLContext, exposed.Context);
	EXPECT_NE(nullptr, device->getSceneManager());

	const struct
	{
		engine::video::SColor colour;
		std::vector<int> expected;
	} frames[] = {
	    {engine::video::SColor(255, 255, 0, 0), {255, 0, 0}},
	    {engine::video::SColor(255, 0, 255, 255), {0, 255, 255}},
	    {engine::video::SColor(255, 255, 255, 255), {255, 255, 255}},
	};
	int presented = 0;
	for (const auto& frame : frames) {
		driver->setClearColor(frame.colour);
		EXPECT_TRUE(frame.colour == driver->getClearColor());
		EXPECT_TRUE(driver->beginScene());
		driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
		EXPECT_EQ(frame.expected, centre());
		EXPECT_TRUE(driver->endScene());
		EXPECT_TRUE(driver->swapBuffers(0));
		++presented;
	}
	EXPECT_EQ(presented, host.framesPresented());

	// Clearing nothing leaves the frame as it is.
	driver->setClearColor(engine::video::SColor(255, 0, 0, 0));
	// The clear colour is now black while the last frame was white, so a clear that ignored the
	// empty mask would show up as black.
	driver->clearBuffers(0);
	EXPECT_EQ(frames[2].expected, centre());

	device->drop();
	// The driver leaves EGL to the application.
	EXPECT_NE(EGL_NO_CONTEXT, COpenGLESDriver::GLContext);
	destroyGL();
	// The printer lets go of the logger before the test drops its reference.
	engine::os::Printer::setLogger(nullptr);
	logger->drop();
}

} // namespace
