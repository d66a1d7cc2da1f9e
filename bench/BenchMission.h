// The demo mission loaded and started on a headless run, for the benchmarks that
// time mission frames. Needs the game's content (the game_content target) in the
// build tree and VYRE_CONTENT_DIR naming it.
#pragma once

#include "RiviDeru11.h"

#include "game/Levels/CLevel.h"

#include <osp/HostControl.h>

#include <filesystem>
#include <memory>

// Frames run before a mission frame is timed: the first ones upload textures and
// have the rasteriser compile a shader for each new state (a second or more in
// all), which would otherwise be timed as the first samples. Count them by the
// mission's own seconds, never by how fast the machine is. The benchmark's
// function runs once per trial of an iteration count; done keeps the warm-up to
// its first run.
constexpr int kWarmUpFrames = 90;

template <class Frame>
void WarmUp(bool& done, Frame&& frame)
{
	for (int i = 0; i < kWarmUpFrames && !done; ++i)
		frame();
	done = true;
}

struct BenchMission
{
	std::unique_ptr<osp::control::HeadlessRun> run;
	// The level loaded, running and over its terrain.
	bool started = false;

	BenchMission() : run(new osp::control::HeadlessRun())
	{
		namespace fs = std::filesystem;
		const fs::path content = VYRE_CONTENT_DIR;
		std::error_code error;
		for (const char* archive : {"data.bar", "vyre_strings.bar"})
			fs::copy_file(content / archive, fs::path(run->home()) / archive, error);
		if (!run->Initialize(RiviDeru11::CreateInstance))
			return;
		run->Foreground();
		CLevel* level = CLevel::GetInstance();
		for (int step = 0; step < 1000 && !level->Load(); ++step) {
		}
		level->m_startRequest = true;
		level->Update(10);
		started = level->m_running && level->m_terrainNode;
	}
};
