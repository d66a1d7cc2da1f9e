#pragma once
// The game's static access to the 3D engine: the one engine device, its video
// driver and its scene manager, made once at start-up.
#include "EngineDevice.h"
#include "SEngineCreationParameters.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

class CEngine
{
public:
    // Creates the engine device and keeps it with its driver and scene manager.
    // False when the device could not be created; the game cannot start then.
    static bool Init(const engine::SEngineCreationParameters& parameters);

    // The scene manager's active camera, possibly null.
    static engine::scene::ICameraSceneNode* GetCamera();

    static engine::EngineDevice* s_device;
    static engine::video::IVideoDriver* s_driver;
    static engine::scene::ISceneManager* s_scene;
    // The third word of the driver's exposed video data.
    static void* s_hwnd;
};
