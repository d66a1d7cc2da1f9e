// The sgl EGL functions on Mesa's surfaceless platform, checked against EGL's own answers
// and, for the frame capture, against ImageMagick's reading of the PNG.
#include "GlTestContext.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

using osp_gl_test::GlContext;
using osp_gl_test::pngPixel;

namespace {

EGLint configAttrib(EGLDisplay d, EGLConfig c, EGLint name)
{
    EGLint v = -1;
    eglGetConfigAttrib(d, c, name, &v);
    return v;
}

const EGLint kBadVersion[] = {EGL_CONTEXT_CLIENT_VERSION, 9, EGL_NONE};
const EGLint kGameAttrs[] = {EGL_RED_SIZE, 5, EGL_NONE};
EGLint g_count = 0;

std::string tempPath(const char* name)
{
    return std::string(VYRE_TEST_BUILD_DIR) + "/" + name + "_" + std::to_string(getpid()) + ".png";
}

TEST(Sgl, DriverSetUpGivesTheNearestConfigAndAnEightByFourPbuffer)
{
    for (bool stencil : {false, true}) {
        SCOPED_TRACE(stencil ? "with a stencil buffer" : "without a stencil buffer");
        GlContext gl;
        gl.stencil = stencil;
        ASSERT_TRUE(gl.create()) << osp::gl::failure();
        EXPECT_FALSE(osp::gl::failed()) << osp::gl::failure();
        // The game asks for R5G6B5 with depth 16: it gets 8 bits a colour (the rasteriser does
        // not dither a 16-bit buffer as the phone's display does), and otherwise what it asked,
        // but for the depth beside a stencil buffer, which Mesa keeps only with 24 bits.
        EXPECT_EQ(configAttrib(gl.display, gl.config, EGL_RED_SIZE), 8);
        EXPECT_EQ(configAttrib(gl.display, gl.config, EGL_GREEN_SIZE), 8);
        EXPECT_EQ(configAttrib(gl.display, gl.config, EGL_BLUE_SIZE), 8);
        EXPECT_EQ(configAttrib(gl.display, gl.config, EGL_ALPHA_SIZE), 0);
        EXPECT_EQ(configAttrib(gl.display, gl.config, EGL_DEPTH_SIZE), stencil ? 24 : 16);
        EXPECT_EQ(configAttrib(gl.display, gl.config, EGL_STENCIL_SIZE), stencil ? 8 : 0);
        EGLint w = 0, h = 0;
        eglQuerySurface(gl.display, gl.surface, EGL_WIDTH, &w);
        eglQuerySurface(gl.display, gl.surface, EGL_HEIGHT, &h);
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 480);
        const char* version = reinterpret_cast<const char*>(glGetString_1(GL_VERSION));
        ASSERT_NE(version, nullptr);
        EXPECT_NE(std::string(version).find("OpenGL ES-CM 1.1"), std::string::npos) << version;
        EXPECT_EQ(sglGetError(), EGL_SUCCESS);
    }
}

TEST(Sgl, ChooseConfigRanksByDistanceAndCountsWithoutAnArray)
{
    GlContext gl;
    ASSERT_TRUE(gl.create()) << osp::gl::failure();
    const EGLint deep[] = {EGL_RED_SIZE,   8, EGL_GREEN_SIZE, 8,  EGL_BLUE_SIZE,    8,
                           EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                           EGL_NONE};
    EGLConfig c = nullptr;
    EGLint n = 0;
    ASSERT_TRUE(sglChooseConfig(gl.display, deep, &c, 1, &n));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(configAttrib(gl.display, c, EGL_RED_SIZE), 8);
    EXPECT_EQ(configAttrib(gl.display, c, EGL_ALPHA_SIZE), 8);
    EXPECT_EQ(configAttrib(gl.display, c, EGL_DEPTH_SIZE), 24);
    EXPECT_EQ(configAttrib(gl.display, c, EGL_STENCIL_SIZE), 0);

    const EGLConfig deepConfig = c;
    // Without a surface type EGL means window configurations; headless they are pbuffers.
    const EGLint plain[] = {EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5, EGL_NONE};
    ASSERT_TRUE(sglChooseConfig(gl.display, plain, &c, 1, &n));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(configAttrib(gl.display, c, EGL_GREEN_SIZE), 8);
    EXPECT_EQ(configAttrib(gl.display, c, EGL_ALPHA_SIZE), 0);
    EXPECT_EQ(configAttrib(gl.display, c, EGL_DEPTH_SIZE), 0);

    EGLint total = 0;
    ASSERT_TRUE(sglChooseConfig(gl.display, deep, nullptr, 0, &total));
    EXPECT_GT(total, 1);
    std::vector<EGLConfig> all(static_cast<size_t>(total));
    ASSERT_TRUE(sglChooseConfig(gl.display, deep, all.data(), total, &n));
    EXPECT_EQ(n, total);
    EXPECT_EQ(all[0], deepConfig);
}

TEST(Sgl, ClearedFrameReachesThePngTopRowFirst)
{
    GlContext gl;
    ASSERT_TRUE(gl.create()) << osp::gl::failure();
    glViewport_1(0, 0, 800, 480);
    glClearColor_1(1, 0, 0, 1);
    glClear_1(GL_COLOR_BUFFER_BIT);
    // GL's origin is the bottom left: a green square there must end at the PNG's bottom.
    glEnable_1(GL_SCISSOR_TEST);
    glScissor_1(0, 0, 100, 50);
    glClearColor_1(0, 1, 0, 1);
    glClear_1(GL_COLOR_BUFFER_BIT);
    glDisable_1(GL_SCISSOR_TEST);
    const std::string path = tempPath("frame");
    ASSERT_TRUE(osp::gl::writeFramePng(path)) << osp::gl::failure();
    EXPECT_EQ(osp_gl_test::runCommand("identify -format '%w %h' '" + path + "'"), "800 480");
    EXPECT_EQ(pngPixel(path, 10, 10), "srgba(255,0,0,1)");
    EXPECT_EQ(pngPixel(path, 10, 470), "srgba(0,255,0,1)");
    EXPECT_EQ(pngPixel(path, 99, 430), "srgba(0,255,0,1)");
    EXPECT_EQ(pngPixel(path, 100, 470), "srgba(255,0,0,1)");
    EXPECT_EQ(pngPixel(path, 10, 429), "srgba(255,0,0,1)");
    EXPECT_EQ(pngPixel(path, 799, 479), "srgba(255,0,0,1)");
    std::remove(path.c_str());
}

TEST(Sgl, FrameCaptureFailsCleanlyWithoutASurface)
{
    osp::gl::clearFailure();
    EXPECT_FALSE(osp::gl::writeFramePng(tempPath("nothing")));
    EXPECT_EQ(osp::gl::failure(), "GL ES: no current surface to read the frame from");
    osp::gl::clearFailure();
    GlContext gl;
    ASSERT_TRUE(gl.create());
    // A file that cannot be written is not a GL failure: its reason comes back alone.
    std::string message;
    EXPECT_FALSE(osp::gl::writeFramePng("/nonexistent-folder/x.png", &message));
    EXPECT_EQ(message, "cannot write /nonexistent-folder/x.png: No such file or directory");
    EXPECT_FALSE(osp::gl::failed()) << osp::gl::failure();
}

struct HookLog {
    int calls = 0;
    std::vector<uint8_t> frame;
    int width = 0, height = 0;
};

TEST(Sgl, SwapHookRunsBeforeEachSwapWithTheFrameStillThere)
{
    GlContext gl;
    ASSERT_TRUE(gl.create()) << osp::gl::failure();
    HookLog log;
    osp::gl::setSwapHook(
        [](void* user) {
            auto* l = static_cast<HookLog*>(user);
            ++l->calls;
            osp::gl::readFrame(l->frame, l->width, l->height);
        },
        &log);
    glClearColor_1(0, 0, 1, 1);
    glClear_1(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(sglSwapBuffers(gl.display, gl.surface));
    EXPECT_EQ(log.calls, 1);
    ASSERT_EQ(log.width, 800);
    ASSERT_EQ(log.height, 480);
    EXPECT_EQ(osp_gl_test::pixelAt(log.frame, 800, 400, 240), (osp_gl_test::Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(sglSwapBuffers(gl.display, gl.surface));
    EXPECT_EQ(log.calls, 2);
    osp::gl::setSwapHook(nullptr, nullptr);
    EXPECT_TRUE(sglSwapBuffers(gl.display, gl.surface));
    EXPECT_EQ(log.calls, 2);
}

// The threads of this process, from /proc.
int processThreads()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// The software rasteriser's threads can free a flushed frame's fence while one of them
// still signals it (a heap corruption, once in a long chained run): headless draws
// on the calling thread whatever LP_NUM_THREADS asks. A fresh process, since the
// driver reads the variable when the display is first initialised.
TEST(Sgl, HeadlessStartsNoRasteriserThreadWhateverTheEnvironmentAsks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("LP_NUM_THREADS", "2", 1);
            const int before = processThreads();
            GlContext gl;
            if (!gl.create()) std::_Exit(2);
            for (int frame = 0; frame < 3; ++frame) {
                glClearColor_1(0, 0, 1, 1);
                glClear_1(GL_COLOR_BUFFER_BIT);
                sglSwapBuffers(gl.display, gl.surface);
            }
            const int after = processThreads();
            std::fprintf(stderr, "threads: %d before the display, %d after three frames\n", before, after);
            std::_Exit(after == before ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Sgl, TearDownAndMakeCurrentAgainLikeTheApplication)
{
    GlContext gl;
    ASSERT_TRUE(gl.create()) << osp::gl::failure();
    // Background and foreground: the context is made current again with the same handles.
    EXPECT_TRUE(sglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    EXPECT_TRUE(sglMakeCurrent(gl.display, gl.surface, gl.surface, gl.context));
    EXPECT_EQ(sglGetError(), EGL_SUCCESS);
    gl.destroy();
    EXPECT_FALSE(osp::gl::failed()) << osp::gl::failure();
    // A second start in the same process works after the tear-down.
    GlContext again;
    EXPECT_TRUE(again.create()) << osp::gl::failure();
}

// Each failure answers EGL_FALSE or EGL_NO_*, leaves its error for sglGetError (read once)
// and a first line in failure().
TEST(Sgl, FailuresAnswerFalseWithTheirErrorAndNeverCrash)
{
    GlContext gl;
    ASSERT_TRUE(gl.create()) << osp::gl::failure();
    osp::gl::clearFailure();
    struct Case {
        const char* what;
        bool (*call)(GlContext&);
        EGLint error;
    };
    const Case cases[] = {
        {"initialize no display",
         [](GlContext&) { return sglInitialize(EGL_NO_DISPLAY, nullptr, nullptr) == EGL_FALSE; }, EGL_BAD_DISPLAY},
        {"context of an unknown version",
         [](GlContext& g) {
             return sglCreateContext(g.display, g.config, EGL_NO_CONTEXT, kBadVersion) == EGL_NO_CONTEXT;
         },
         EGL_BAD_MATCH},
        {"surface without config",
         [](GlContext& g) { return sglCreateWindowSurface(g.display, nullptr, 0, nullptr) == EGL_NO_SURFACE; },
         EGL_BAD_CONFIG},
        {"choose without count",
         [](GlContext& g) { return sglChooseConfig(g.display, kGameAttrs, nullptr, 0, nullptr) == EGL_FALSE; },
         EGL_BAD_PARAMETER},
        {"choose on no display",
         [](GlContext&) { return sglChooseConfig(EGL_NO_DISPLAY, kGameAttrs, nullptr, 0, &g_count) == EGL_FALSE; },
         EGL_BAD_DISPLAY},
        {"bind unknown api", [](GlContext&) { return sglBindAPI(0x1234) == EGL_FALSE; }, EGL_BAD_PARAMETER},
        {"swap no surface", [](GlContext& g) { return sglSwapBuffers(g.display, EGL_NO_SURFACE) == EGL_FALSE; },
         EGL_BAD_SURFACE},
        {"make current no display",
         [](GlContext& g) { return sglMakeCurrent(EGL_NO_DISPLAY, g.surface, g.surface, g.context) == EGL_FALSE; },
         EGL_BAD_DISPLAY},
        {"destroy no context", [](GlContext& g) { return sglDestroyContext(g.display, EGL_NO_CONTEXT) == EGL_FALSE; },
         EGL_BAD_CONTEXT},
        {"destroy no surface", [](GlContext& g) { return sglDestroySurface(g.display, EGL_NO_SURFACE) == EGL_FALSE; },
         EGL_BAD_SURFACE},
        {"terminate no display", [](GlContext&) { return sglTerminate(EGL_NO_DISPLAY) == EGL_FALSE; }, EGL_BAD_DISPLAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.call(gl));
        EXPECT_EQ(sglGetError(), c.error);
        EXPECT_EQ(sglGetError(), EGL_SUCCESS);
    }
    // The first failure is the one kept.
    EXPECT_EQ(osp::gl::failure(), "EGL: eglInitialize on the surfaceless display failed: "
                                  "EGL_BAD_DISPLAY (0x3008)");
    osp::gl::clearFailure();
    EXPECT_FALSE(osp::gl::failed());
    // The good handles still work after all that.
    EXPECT_TRUE(sglMakeCurrent(gl.display, gl.surface, gl.surface, gl.context));
    EXPECT_EQ(sglGetError(), EGL_SUCCESS);
}

TEST(Sgl, UninitialisedDisplayRefusesWork)
{
    osp::gl::useSurfacelessEgl();
    osp::gl::clearFailure();
    EGLDisplay d = sglGetDisplay(EGL_DEFAULT_DISPLAY);
    ASSERT_NE(d, EGL_NO_DISPLAY) << osp::gl::failure();
    EGLint n = 0;
    const EGLint attrs[] = {EGL_NONE};
    EXPECT_EQ(sglChooseConfig(d, attrs, nullptr, 0, &n), EGL_FALSE);
    EXPECT_EQ(sglGetError(), EGL_NOT_INITIALIZED);
    EXPECT_EQ(sglCreateWindowSurface(d, nullptr, 0, nullptr), EGL_NO_SURFACE);
    EXPECT_EQ(sglGetError(), EGL_NOT_INITIALIZED);
    EXPECT_EQ(osp::gl::failure(), "EGL: eglChooseConfig failed: EGL_NOT_INITIALIZED (0x3001)");
}

TEST(Sgl, SdlWindowWithoutAWindowIsAFailureLine)
{
    osp::gl::clearFailure();
    EXPECT_FALSE(osp::gl::useSdlWindow(nullptr));
    EXPECT_EQ(osp::gl::failure(), "EGL: no SDL window to draw in");
    EXPECT_TRUE(osp::gl::isHeadless());
}

}  // namespace
