// The demo mission loaded and started on a headless run, for the benchmarks that
// time mission frames. Needs the game's content (the game_content target) in the
// build tree and VYRE_CONTENT_DIR naming it.
#pragma once

#include "RiviDeru11.h"

#include "game/Levels/CLevel.h"

#include <osp/HostControl.h>

#include <filesystem>
#include <memory>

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
