#include "SpineTestSupport.h"

#include "game/CEngine.h"

#include "collada/CResFileManager.h"
#include "os/CProcessBufferHeap.h"

#include <gtest/gtest.h>

namespace
{

// CEngine keeps process-wide pointers; each test starts and ends without them.
class CEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetSpine(); }
    void TearDown() override { ResetSpine(); }

    static engine::SEngineCreationParameters NullDriver()
    {
        engine::SEngineCreationParameters parameters;
        parameters.DriverType = engine::video::EDT_NULL;
        parameters.WindowSize = engine::core::dimension2d<int>(800, 480);
        return parameters;
    }
    static void ExpectNoEngine()
    {
        EXPECT_EQ(nullptr, CEngine::s_device);
        EXPECT_EQ(nullptr, CEngine::s_driver);
        EXPECT_EQ(nullptr, CEngine::s_scene);
        EXPECT_EQ(nullptr, CEngine::s_hwnd);
        EXPECT_EQ(nullptr, CEngine::GetCamera());
    }
};

TEST_F(CEngineTest, InitKeepsTheDeviceItsDriverAndItsSceneManager)
{
    ASSERT_TRUE(CEngine::Init(NullDriver()));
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
    ExpectNoEngine();
}

// Shutdown lets go of the one reference Init made, and clears the statics also when
// a scene was lent to them; a second call and a call without an engine do nothing.
TEST_F(CEngineTest, ShutdownDropsTheDeviceOnceAndClearsTheStatics)
{
    ASSERT_TRUE(CEngine::Init(NullDriver()));
    engine::EngineDevice* device = CEngine::s_device;
    device->grab();
    CEngine::s_hwnd = device; // any word: Shutdown forgets it
    CEngine::Shutdown();
    ExpectNoEngine();
    EXPECT_EQ(1, device->getReferenceCount()) << "only this test's reference is left";
    CEngine::Shutdown();
    ExpectNoEngine();

    CEngine::s_scene = device->getSceneManager();
    CEngine::s_driver = device->getVideoDriver();
    CEngine::Shutdown();
    ExpectNoEngine();
    EXPECT_EQ(1, device->getReferenceCount()) << "a lent scene is not the engine's to drop";
    device->drop();
}

} // namespace
