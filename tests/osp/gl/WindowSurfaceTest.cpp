// The window host's EGL: a real window surface on the SDL window's X11 side, on a private
// Xvfb server.
#include "GlTestContext.h"
#include "../Xvfb.h"

#include <SDL.h>
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(WindowSurface, SdlWindowGetsAWindowSurfaceOfItsSize)
{
    if (!osptest::haveXvfb()) GTEST_SKIP() << "no Xvfb";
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

// The software rasteriser's threads of this process ("llvmpipe-N"), from /proc.
int rasteriserThreads()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            char name[32] = {};
            const std::string path = std::string("/proc/self/task/") + e->d_name + "/comm";
            if (FILE* f = std::fopen(path.c_str(), "r")) {
                n += std::fgets(name, sizeof name, f) && std::strncmp(name, "llvmpipe", 8) == 0;
                std::fclose(f);
            }
        }
        closedir(d);
    }
    return n;
}

// With rasteriser threads, llvmpipe can free a flushed frame's fence while one of them
// still signals it (a long chained run in the window hung on the freed fence): the
// window draws on the calling thread unless LP_NUM_THREADS asks otherwise, and then
// the user gets the threads asked for. Fresh processes, since the driver reads the
// variable when the display is initialised.
TEST(WindowSurface, SoftwareRasteriserStartsThreadsOnlyWhenTheUserAsks)
{
    if (!osptest::haveXvfb()) GTEST_SKIP() << "no Xvfb";
    osptest::Xvfb server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    // Forked children: this process has no thread yet, and a re-executed child would
    // start a server of its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct {
        const char* asked;  // LP_NUM_THREADS, null: unset
        int threads;        // rasteriser threads after three frames
    } cases[] = {{nullptr, 0}, {"2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "unset");
        EXPECT_EXIT(
            {
                setenv("DISPLAY", server.display().c_str(), 1);
                unsetenv("LIBGL_ALWAYS_SOFTWARE");
                if (c.asked)
                    setenv("LP_NUM_THREADS", c.asked, 1);
                else
                    unsetenv("LP_NUM_THREADS");
                if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::_Exit(3);
                SDL_Window* window = SDL_CreateWindow("gl test", 0, 0, 800, 480, SDL_WINDOW_SHOWN);
                if (!window || !osp::gl::useSdlWindow(window)) std::_Exit(3);
                osp_gl_test::GlContext gl;
                gl.headless = false;
                if (!gl.create()) std::_Exit(3);
                for (int frame = 0; frame < 3; ++frame) {
                    glClearColor_1(0, 0, 1, 1);
                    glClear_1(GL_COLOR_BUFFER_BIT);
                    sglSwapBuffers(gl.display, gl.surface);
                }
                const int threads = rasteriserThreads();
                std::fprintf(stderr, "rasteriser threads after three frames: %d\n", threads);
                std::_Exit(threads == c.threads ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
