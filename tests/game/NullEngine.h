#pragma once
// The game's engine (CEngine) on the null driver, made once for a suite, with the
// scene wrapper's singleton deleted and the engine's device released after it.
// Suites of the game's own scene code that need no pixels derive from it.
#include "game/CEngine.h"
#include "game/Scene3d.h"

#include "EngineDevice.h"

#include <gtest/gtest.h>

class NullEngine : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        engine::SEngineCreationParameters parameters;
        parameters.DriverType = engine::video::EDT_NULL;
        parameters.WindowSize = engine::core::dimension2d<int>(800, 480);
        ASSERT_TRUE(CEngine::Init(parameters));
    }
    static void TearDownTestSuite()
    {
        delete Scene3d::PeekInstance();
        if (CEngine::s_device)
            CEngine::s_device->drop();
        CEngine::s_device = nullptr;
        CEngine::s_driver = nullptr;
        CEngine::s_scene = nullptr;
    }
};
