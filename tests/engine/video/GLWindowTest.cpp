// The GL ES driver in the window host: an SDL window on a private Xvfb server,
// drawn into through its EGL window surface and read back.
#include "GLDriverTestSupport.h"

#include "../../osp/Xvfb.h"

#include <SDL.h>

namespace
{

using namespace engine;
using video::SColor;

TEST(GLWindow, TheDriverDrawsIntoTheSdlWindow)
{
	if (!osptest::haveXvfb())
		GTEST_SKIP() << "no Xvfb";
	// Declared first so that it is destroyed last, after the window and SDL's video are gone.
	osptest::Xvfb server;
	ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
	const char* oldDisplay = std::getenv("DISPLAY");
	// Copied because setenv() may overwrite the text getenv() points to; oldDisplay is later
	// tested only for null.
	const std::string saved = oldDisplay ? oldDisplay : "";
	// Must precede SDL's video start, which reads DISPLAY to choose the server.
	setenv("DISPLAY", server.display().c_str(), 1);
	ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
	SDL_Window* window = SDL_CreateWindow("driver", 0, 0, 800, 480, SDL_WINDOW_SHOWN);
	ASSERT_NE(nullptr, window) << SDL_GetError();
	// Comes before the driver is made, so that its EGL surface belongs to this window.
	ASSERT_TRUE(osp::gl::useSdlWindow(window)) << osp::gl::failure();

	videotest::MemoryFileSystem* files = new videotest::MemoryFileSystem();
	video::IVideoDriver* driver =
	    video::createOpenGLES1Driver(core::dimension2d<int>(800, 480), nullptr, 16, false, files, false, false);
	ASSERT_NE(nullptr, driver) << video::COpenGLESDriver::getCreationFailure();
	video::CImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<int>(8, 8));
	image->fill(SColor(255, 255, 0, 0));
	video::ITexture* red = driver->addTexture("red", image);
	image->drop();

	driver->setClearColor(SColor(255, 0, 0, 255));
	driver->beginScene();
	driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
	driver->beginScene2D();
	// The 8 x 8 image is stretched over the upper left quarter: (100, 100) is red and (600, 400)
	// keeps the clear colour.
	driver->draw2DImage(red, core::rect<int>(0, 0, 400, 240), core::rect<int>(0, 0, 8, 8));
	driver->endScene2D();
	driver->endScene();
	// Read before swapBuffers(), since EGL may leave the back buffer undefined after a swap.
	const videotest::GLDriverTest::Frame frame = videotest::GLDriverTest::readFrame();
	ASSERT_EQ(800, frame.width);
	EXPECT_TRUE(videotest::within565(frame.at(100, 100), SColor(255, 255, 0, 0)));
	EXPECT_TRUE(videotest::within565(frame.at(600, 400), SColor(255, 0, 0, 255)));
	EXPECT_TRUE(driver->swapBuffers());

	driver->drop();
	files->drop();
	// EGL lets go of the window before SDL destroys it; later tests get the surfaceless display
	// again.
	videotest::destroyEgl();
	osp::gl::useSurfacelessEgl();
	SDL_DestroyWindow(window);
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	if (oldDisplay)
		setenv("DISPLAY", saved.c_str(), 1);
	else
		unsetenv("DISPLAY");
}

} // namespace
