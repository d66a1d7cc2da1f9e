// One frame of the demo mission in flight (the level's update and the 3D frame,
// headless on Mesa) against an empty frame (clear and present) in the same run.
// Needs the game's content (the game_content target) in the build tree.
#include "OspMain.h"
#include "BenchMission.h"

#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/VyreGame.h"
#include "video/IVideoDriver.h"

#include <osp/HostControl.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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
    for (auto _ : state)
        frame();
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

} // namespace
