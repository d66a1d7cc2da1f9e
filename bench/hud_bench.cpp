// One frame of the HUD movie during the demo mission (the holder's update:
// messages, the movie's advance, the controls' texts and masks; then its draw),
// headless on Mesa, beside the same frame of the 3D view alone. Each is timed
// after frames of warm-up (BenchMission.h).
// Needs the game's content (the game_content target) in the build tree.
#include "BenchMission.h"
#include "OspMain.h"
#include "RiviDeru11.h"

#include "GameStates/GameState.h"
#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"
#include "video/IVideoDriver.h"

#include <osp/HostControl.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace
{

// The Flash layer as the loading state starts it.
struct FlashStarter : GameState
{
	static void Start() { InitializeFlash(256); }
};

struct Flight
{
	std::unique_ptr<osp::control::HeadlessRun> run;
	bool ready = false;

	Flight() : run(new osp::control::HeadlessRun())
	{
		namespace fs = std::filesystem;
		const fs::path content = VYRE_CONTENT_DIR;
		std::error_code error;
		for (const char* archive : {"data.bar", "vyre_strings.bar"})
			fs::copy_file(content / archive, fs::path(run->home()) / archive, error);
		fs::copy_file(content / "movies" / "VYREhud.swf", fs::path(run->home()) / "VYREhud.swf", error);
		if (!run->Initialize(RiviDeru11::CreateInstance))
			return;
		run->Foreground();
		VyreGame* game = VyreGame::GetInstance();
		FlashStarter::Start();
		game->SWFInit();
		CLevel* level = CLevel::GetInstance();
		for (int step = 0; step < 1000 && !level->Load(); ++step) {
		}
		SWFHudMenu* hud = game->m_hud;
		if (!hud || !hud->m_pMenuFX || !hud->m_pMenuFX->GetFlashRoot())
			return;
		// The calibration screen's start, then a dialogue and an objective on screen.
		hud->m_pMenuFX->OnFSCommand("Start", "");
		hud->Update(33);
		level->Update(33);
		hud->ShowDialog(0);
		hud->SetObjectiveText(3, "");
		ready = level->m_running;
	}
};

Flight& flight()
{
	static Flight f;
	return f;
}

void Frame(bool withHud)
{
	CLevel* level = CLevel::GetInstance();
	engine::video::IVideoDriver* driver = CEngine::s_driver;
	SWFHudMenu* hud = VyreGame::GetInstance()->m_hud;
	level->Update(33);
	if (withHud)
		hud->Update(33);
	driver->setClearColor(level->m_clearColor);
	driver->beginScene();
	driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
	level->Render();
	if (withHud)
		hud->Render();
	driver->endScene();
	driver->swapBuffers(0);
}

void BM_MissionFrameWithHud(benchmark::State& state)
{
	if (!flight().ready) {
		state.SkipWithError("the demo mission or the HUD movie did not load");
		return;
	}
	static bool warm = false;
	WarmUp(warm, [] { Frame(true); });
	for (auto _ : state)
		Frame(true);
}
BENCHMARK(BM_MissionFrameWithHud)->Unit(benchmark::kMillisecond);

void BM_MissionFrameWithoutHud(benchmark::State& state)
{
	if (!flight().ready) {
		state.SkipWithError("the demo mission or the HUD movie did not load");
		return;
	}
	static bool warm = false;
	WarmUp(warm, [] { Frame(false); });
	for (auto _ : state)
		Frame(false);
}
BENCHMARK(BM_MissionFrameWithoutHud)->Unit(benchmark::kMillisecond);

// The HUD alone: its update and its draw over whatever the frame holds.
void BM_HudFrame(benchmark::State& state)
{
	if (!flight().ready) {
		state.SkipWithError("the demo mission or the HUD movie did not load");
		return;
	}
	engine::video::IVideoDriver* driver = CEngine::s_driver;
	SWFHudMenu* hud = VyreGame::GetInstance()->m_hud;
	auto frame = [&] {
		driver->beginScene();
		hud->Update(33);
		hud->Render();
		driver->endScene();
		driver->swapBuffers(0);
	};
	static bool warm = false;
	WarmUp(warm, frame);
	for (auto _ : state)
		frame();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond);

} // namespace
