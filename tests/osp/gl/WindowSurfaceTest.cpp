// The window host's EGL: a real window surface on the SDL window's X11 side, on a private
// Xvfb server.
#include "GlTestContext.h"
#include "../Xvfb.h"

#include <SDL.h>

#include <cstdlib>

namespace {

TEST(WindowSurface, SdlWindowGetsAWindowSurfaceOfItsSize)
{
    if (!osptest::haveXvfb())
        GTEST_SKIP() << "no Xvfb";
    osptest::Xvfb server;
    ASSERT_FALSE(server.display().empty());
    setenv("DISPLAY", server.display().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("gl test", 0, 0, 800, 480, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    osp::gl::clearFailure();
    ASSERT_TRUE(osp::gl::useSdlWindow(window)) << osp::gl::failure();
    EXPECT_FALSE(osp::gl::isHeadless());
    {
        osp_gl_test::GlContext gl;
        gl.headless = false;
        ASSERT_TRUE(gl.create()) << osp::gl::failure();
        EGLint w = 0, h = 0, type = 0;
        eglQuerySurface(gl.display, gl.surface, EGL_WIDTH, &w);
        eglQuerySurface(gl.display, gl.surface, EGL_HEIGHT, &h);
        eglGetConfigAttrib(gl.display, gl.config, EGL_SURFACE_TYPE, &type);
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 480);
        EXPECT_TRUE(type & EGL_WINDOW_BIT);
        glClearColor_1(0, 1, 0, 1);
        glClear_1(GL_COLOR_BUFFER_BIT);
        std::vector<uint8_t> frame;
        int fw = 0, fh = 0;
        ASSERT_TRUE(osp::gl::readFrame(frame, fw, fh));
        EXPECT_EQ(osp_gl_test::pixelAt(frame, fw, 5, 5), (osp_gl_test::Rgba{0, 255, 0, 255}));
        EXPECT_TRUE(sglSwapBuffers(gl.display, gl.surface));
        EXPECT_FALSE(osp::gl::failed()) << osp::gl::failure();
    }
    osp::gl::useSurfacelessEgl();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
