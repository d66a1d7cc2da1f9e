// One frame of the demo mission in flight (the level's update and the 3D frame,
// headless on Mesa) against an empty frame (clear and present) and against the
// same amount of drawing done plainly in the same run: as many triangles as the
// mission frame draws, in one grid over the whole screen with two textures
// combined (as the terrain has them), and three blended full-screen layers (the
// sky's and the effects' see-through fill), straight through GL ES 1.1. Run
// BM_MissionFrame first: it counts the triangles the plain scene draws.
// Needs the game's content (the game_content target) in the build tree.
#include "OspMain.h"
#include "BenchMission.h"

#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/VyreGame.h"
#include "video/IVideoDriver.h"

#include <osp/HostControl.h>
#include <osp/gles.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{

struct Mission : BenchMission
{
    bool ready = started;
};

Mission& mission()
{
    static Mission m;
    return m;
}

unsigned& missionTriangles()
{
    static unsigned n = 0;
    return n;
}

// A grey noise texture of the detail's size, made once.
GLuint plainTexture(GLubyte base)
{
    std::vector<GLubyte> pixels(256 * 256 * 3);
    unsigned h = base;
    for (GLubyte& p : pixels) {
        h = h * 1103515245u + 12345u;
        p = GLubyte(base / 2 + (h >> 24) % 128);
    }
    GLuint name = 0;
    glGenTextures_1(1, &name);
    glBindTexture_1(GL_TEXTURE_2D, name);
    glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D_1(GL_TEXTURE_2D, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return name;
}

void BM_MissionFrame(benchmark::State& state)
{
    if (!mission().ready) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    CLevel* level = CLevel::GetInstance();
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    auto frame = [&] {
        level->Update(33);
        driver->setClearColor(level->m_clearColor);
        driver->beginScene();
        driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
        level->Render();
        driver->endScene();
        driver->swapBuffers(0);
    };
    // Warmed up, the figure is the steady frame.
    static bool warm = false;
    WarmUp(warm, frame);
    const unsigned before = driver->getPrimitiveCountDrawn(2);
    for (auto _ : state)
        frame();
    if (state.iterations() > 0)
        missionTriangles() = (driver->getPrimitiveCountDrawn(2) - before) / unsigned(state.iterations());
    state.counters["triangles"] = double(missionTriangles());
}
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state)
{
    if (!mission().ready) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    for (auto _ : state) {
        driver->setClearColor(engine::video::SColor(255, 0, 0, 0));
        driver->beginScene();
        driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
        driver->endScene();
        driver->swapBuffers(0);
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_PlainScene(benchmark::State& state)
{
    if (!mission().ready || missionTriangles() == 0) {
        state.SkipWithError("run BM_MissionFrame first: it counts the triangles");
        return;
    }
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    // A grid of about the mission's triangles over the screen, its vertices in
    // pixels, two texture coordinate sets and a colour each.
    int cells = 1;
    while (2 * (cells + 1) * (cells + 1) <= int(missionTriangles()))
        ++cells;
    const int side = cells + 1;
    std::vector<GLfloat> pos, uv0, uv1;
    std::vector<GLubyte> colours;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            pos.insert(pos.end(), {800.f * float(x) / float(cells), 480.f * float(y) / float(cells), 0.5f});
            uv0.insert(uv0.end(), {float(x) * 0.7f, float(y) * 0.7f});
            uv1.insert(uv1.end(), {float(x) / float(cells), float(y) / float(cells)});
            colours.insert(colours.end(), {128, 128, 128, GLubyte(128 + (x * 7 + y * 3) % 128)});
        }
    std::vector<GLushort> indices;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const GLushort a = GLushort(y * side + x), b = GLushort(a + 1), c = GLushort(a + side),
                           d = GLushort(c + 1);
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    const GLfloat quad[] = {0, 0, 0.9f, 800, 0, 0.9f, 0, 480, 0.9f, 800, 480, 0.9f};
    const GLfloat quadUv[] = {0, 0, 3, 0, 0, 2, 3, 2};
    const GLuint detail = plainTexture(90), colour = plainTexture(160);
    auto frame = [&] {
        glViewport_1(0, 0, 800, 480);
        glClearColor_1(0.3f, 0.5f, 0.8f, 1.f);
        glClear_1(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode_1(GL_PROJECTION);
        glLoadIdentity_1();
        glOrthof_1(0, 800, 480, 0, -1, 1);
        glMatrixMode_1(GL_MODELVIEW);
        glLoadIdentity_1();
        glEnable_1(GL_DEPTH_TEST);
        glDisable_1(GL_BLEND);
        glEnableClientState_1(GL_VERTEX_ARRAY);
        glEnableClientState_1(GL_COLOR_ARRAY);
        glVertexPointer_1(3, GL_FLOAT, 0, pos.data());
        glColorPointer_1(4, GL_UNSIGNED_BYTE, 0, colours.data());
        for (GLenum unit : {GLenum(GL_TEXTURE0), GLenum(GL_TEXTURE1)}) {
            glActiveTexture_1(unit);
            glClientActiveTexture_1(unit);
            glEnable_1(GL_TEXTURE_2D);
            glBindTexture_1(GL_TEXTURE_2D, unit == GL_TEXTURE0 ? detail : colour);
            glTexEnvi_1(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glEnableClientState_1(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer_1(2, GL_FLOAT, 0, unit == GL_TEXTURE0 ? uv0.data() : uv1.data());
        }
        glDrawElements_1(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
        // The see-through layers: one texture, blended, no depth writes.
        glActiveTexture_1(GL_TEXTURE1);
        glClientActiveTexture_1(GL_TEXTURE1);
        glDisable_1(GL_TEXTURE_2D);
        glDisableClientState_1(GL_TEXTURE_COORD_ARRAY);
        glActiveTexture_1(GL_TEXTURE0);
        glClientActiveTexture_1(GL_TEXTURE0);
        glDisableClientState_1(GL_COLOR_ARRAY);
        glColor4f_1(1.f, 1.f, 1.f, 0.4f);
        glEnable_1(GL_BLEND);
        glBlendFunc_1(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask_1(GL_FALSE);
        glVertexPointer_1(3, GL_FLOAT, 0, quad);
        glTexCoordPointer_1(2, GL_FLOAT, 0, quadUv);
        for (int layer = 0; layer < 3; ++layer)
            glDrawArrays_1(GL_TRIANGLE_STRIP, 0, 4);
        glDepthMask_1(GL_TRUE);
        glDisable_1(GL_BLEND);
        glColor4f_1(1.f, 1.f, 1.f, 1.f);
        glFinish_1();
        driver->swapBuffers(0);
    };
    for (int i = 0; i < 10; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.counters["triangles"] = double(indices.size() / 3 + 6);
    glDeleteTextures_1(1, &detail);
    glDeleteTextures_1(1, &colour);
}
BENCHMARK(BM_PlainScene)->Unit(benchmark::kMillisecond);

} // namespace
