#pragma once
// The application started on the demo archives with the first mission loaded,
// once for a whole suite (loading is the expensive part). A suite derives from
// it (one that wants another mission calls Load(mission) from its own
// SetUpTestSuite); SetUp fails a test when the application did not start.
#include "SpineTestSupport.h"

#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Objects/CDynamicObject.h"
#include "platform/GamePadManager.h"

#include "os/Timer.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

#include <osp/GlSupport.h>
#include <osp/HostControl.h>
#include <osp/sgl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

class LoadedMission : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Load(0); }
    static void Load(int mission)
    {
        namespace fs = std::filesystem;
        ResetSpine();
        s_run = new osp::control::HeadlessRun();
        const fs::path content = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content";
        for (const char* archive : {"data.bar", "vyre_strings.bar"})
            fs::copy_file(content / archive, fs::path(s_run->home()) / archive);
        s_started = s_run->Initialize(RiviDeru11::CreateInstance);
        if (!s_started)
            return;
        s_run->Foreground();
        VyreGame::GetInstance()->m_selectedMission = mission;
        CLevel* level = CLevel::GetInstance();
        for (int step = 0; step < 1000 && !level->Load(); ++step) {
        }
    }
    static void TearDownTestSuite()
    {
        if (CLevel::PeekInstance())
            CLevel::GetInstance()->UnLoad();
        ResetSpine();
        delete s_run;
        s_run = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_started) << "the application did not start";
        level = CLevel::GetInstance();
        ASSERT_TRUE(level->m_loaded);
    }

    // One frame drawn by `draw` over a cleared screen, read back (800x480 RGBA).
    static std::vector<uint8_t> DrawnFrame(engine::video::SColor clear, const std::function<void()>& draw)
    {
        engine::video::IVideoDriver* driver = CEngine::s_driver;
        driver->setClearColor(clear);
        driver->beginScene();
        driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
        draw();
        driver->endScene();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(osp::gl::readFrame(rgba, w, h)) << osp::gl::failure();
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 480);
        return rgba;
    }

    static inline osp::control::HeadlessRun* s_run = nullptr;
    static inline bool s_started = false;
    CLevel* level = nullptr;
};

// A suite about the player's aircraft in the loaded mission: the game and the
// player's controller (a test fails when the mission has none).
class LoadedMissionPlayer : public LoadedMission
{
protected:
    void SetUp() override
    {
        LoadedMission::SetUp();
        if (HasFatalFailure())
            return;
        game = VyreGame::GetInstance();
        player = static_cast<PlayerController*>(level->m_playerController);
        ASSERT_NE(player, nullptr);
    }

    // One frame as the game runs it: the game's clock (moved on without running the
    // application, whose state is not the level), the pad, the scene's animation, the level.
    void Frame(unsigned dt)
    {
        engine::os::Timer::setGameStartTime(engine::os::Timer::getGameStartTime() - dt);
        GamePadManager::GetInstance()->GetGamePad(0)->KeyboardUpdateKeys();
        CEngine::s_scene->update(static_cast<float>(dt), false);
        level->Update(dt);
    }

    // Starts the flight when the suite's level is still waiting for its start tap.
    void StartFlight()
    {
        if (!level->m_running) {
            level->m_startRequest = true;
            Frame(50);
        }
        ASSERT_TRUE(level->m_running);
    }

    VyreGame* game = nullptr;
    PlayerController* player = nullptr;
};

// The loaded mission in flight: each test starts with the level running.
class LoadedFlight : public LoadedMissionPlayer
{
protected:
    void SetUp() override
    {
        LoadedMissionPlayer::SetUp();
        if (!HasFatalFailure())
            StartFlight();
    }
};

// In flight, with the trigger stage and the player's place kept: a test may
// change both, and TearDown puts them back whatever failed, then lets the
// player's state follow (Restored).
class StagedFlight : public LoadedFlight
{
protected:
    void SetUp() override
    {
        LoadedFlight::SetUp();
        if (HasFatalFailure())
            return;
        triggers = level->m_triggerManager;
        ASSERT_NE(triggers, nullptr);
        stage = triggers->m_currentStage;
        me = player->GetObject();
        ASSERT_NE(me, nullptr);
        kept = me->m_position;
    }
    void TearDown() override
    {
        if (triggers)
            triggers->m_currentStage = stage;
        if (me) {
            me->m_position = me->m_prevPosition = kept;
            Restored();
        }
        LoadedFlight::TearDown();
    }
    // The player's state brought back in line with his place.
    virtual void Restored() {}

    CTriggerManager* triggers = nullptr;
    int stage = 0;
    CDynamicObject* me = nullptr;
    engine::core::vector3df kept;
};
