#include "game/CEngine.h"

#include "collada/CResFileManager.h"
#include "os/CProcessBufferHeap.h"

#include <gtest/gtest.h>

namespace
{

// CEngine keeps process-wide pointers; each test puts them back.
class CEngineTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (CEngine::s_device)
            CEngine::s_device->drop();
        CEngine::s_device = nullptr;
        CEngine::s_driver = nullptr;
        CEngine::s_scene = nullptr;
        CEngine::s_hwnd = nullptr;
    }
};

TEST_F(CEngineTest, InitKeepsTheDeviceItsDriverAndItsSceneManager)
{
    engine::SEngineCreationParameters parameters;
    parameters.DriverType = engine::video::EDT_NULL;
    parameters.WindowSize = engine::core::dimension2d<int>(800, 480);
    ASSERT_TRUE(CEngine::Init(parameters));
    ASSERT_NE(nullptr, CEngine::s_device);
    EXPECT_EQ(CEngine::s_device->getVideoDriver(), CEngine::s_driver);
    EXPECT_EQ(CEngine::s_device->getSceneManager(), CEngine::s_scene);
    ASSERT_NE(nullptr, CEngine::s_driver);
    ASSERT_NE(nullptr, CEngine::s_scene);
    EXPECT_EQ(engine::video::EDT_NULL, CEngine::s_driver->getDriverType());
    EXPECT_EQ(nullptr, CEngine::s_hwnd); // the null driver exposes zeros
    EXPECT_EQ(nullptr, CEngine::GetCamera());
    EXPECT_NE(nullptr, engine::collada::CResFileManager::s_Inst);
}

TEST_F(CEngineTest, InitFailsWhenNoDeviceCanBeMade)
{
    engine::SEngineCreationParameters parameters;
    parameters.DriverType = engine::video::EDT_DIRECT3D9;
    EXPECT_FALSE(CEngine::Init(parameters));
    EXPECT_EQ(nullptr, CEngine::s_device);
    EXPECT_EQ(nullptr, CEngine::GetCamera());
}

} // namespace
