#pragma once
// A scene manager on the engine's null driver, made once for a suite, with a
// camera at the origin looking down -Y made for each test and the scene
// cleared after it. Suites of scene nodes that need no pixels derive from it.
#include "EngineDevice.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"

#include <gtest/gtest.h>

class NullScene : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        engine::SEngineCreationParameters p;
        p.DriverType = engine::video::EDT_NULL;
        s_device = engine::createDeviceEx(p);
        ASSERT_NE(s_device, nullptr);
    }
    static void TearDownTestSuite()
    {
        if (s_device)
            s_device->drop();
        s_device = nullptr;
    }
    void SetUp() override
    {
        smgr = s_device->getSceneManager();
        camera =
            smgr->addCameraSceneNode(nullptr, engine::core::vector3df(0, 0, 0), engine::core::vector3df(0, -1000, 0));
        smgr->setActiveCamera(camera);
    }
    void TearDown() override { smgr->clear(); }
    // Hands the node to the scene's root (which keeps the only reference) and
    // places it.
    template <class T>
    T* Add(T* node)
    {
        smgr->getRootSceneNode()->addChild(node);
        node->drop();
        node->updateAbsolutePosition();
        return node;
    }

    static inline engine::EngineDevice* s_device = nullptr;
    engine::scene::ISceneManager* smgr = nullptr;
    engine::scene::ICameraSceneNode* camera = nullptr;
};
