#pragma once
// The game's engine (CEngine) on the null driver, made once for a suite over a
// clean slate of the game's singletons, all let go after it (ResetSpine). Suites
// of the game's own scene code that need no pixels derive from it.
#include "SpineTestSupport.h"

#include "game/CEngine.h"

#include "EngineDevice.h"

#include <gtest/gtest.h>

class NullEngine : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ResetSpine();
        engine::SEngineCreationParameters parameters;
        parameters.DriverType = engine::video::EDT_NULL;
        parameters.WindowSize = engine::core::dimension2d<int>(800, 480);
        ASSERT_TRUE(CEngine::Init(parameters));
    }
    static void TearDownTestSuite() { ResetSpine(); }
};
