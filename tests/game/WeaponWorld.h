#pragma once
// A level with the demo content's models and a null driver, for tests of weapons
// and units over small scripted situations: made before each test over a clean
// slate of the game's singletons, all let go after it (ResetSpine).
#include "SpineTestSupport.h"

#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"

#include "EngineDevice.h"
#include "io/IFileSystem.h"
#include "os/Timer.h"
#include "scene/ISceneManager.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

class WeaponWorldTest : public ::testing::Test
{
protected:
    typedef engine::core::vector3d<float> vec3;

    void SetUp() override
    {
        // The fights count their kills, hits and evasions into the statistics and
        // achievements: each test counts from nothing, whatever ran before it.
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        run->AdvanceBy(1000);
        engine::SEngineCreationParameters parameters;
        parameters.DriverType = engine::video::EDT_NULL;
        parameters.WindowSize = engine::core::dimension2d<int>(800, 480);
        ASSERT_TRUE(CEngine::Init(parameters));
        const std::filesystem::path models = std::filesystem::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "models";
        ASSERT_TRUE(CEngine::s_device->getFileSystem()->addFolderFileArchive(models.string().c_str()));
        level = CLevel::GetInstance();
        level->m_running = true;
    }

    void TearDown() override
    {
        ResetSpine();
        level = nullptr;
        run.reset();
    }

    // An object of the level at a place, with a scene node of its own (homing and
    // targeting need a visible node).
    CDynamicObject* NewObject(const vec3& at, bool enemy = false)
    {
        CDynamicObject* object = new CDynamicObject();
        level->AddObj(object);
        object->m_position = object->m_prevPosition = at;
        object->m_enemy = enemy;
        object->m_refreshOrientation = true;
        object->RecomputeAxes();
        object->SetSceneNode(CEngine::s_scene->addEmptySceneNode(nullptr, -1));
        return object;
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    CLevel* level = nullptr;
};
