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
    // Drops the device and nulls the statics (all four, whether Init made them or
    // not). Whatever keeps the engine's nodes, cameras or driver (the level, the
    // effects, the hangar scene, the scene wrapper, the movies' renderer) must be
    // let go first: after this they would point into freed memory.
    static void Shutdown();

    // The scene manager's active camera, possibly null.
    static engine::scene::ICameraSceneNode* GetCamera();

    static engine::EngineDevice* s_device;
    static engine::video::IVideoDriver* s_driver;
    static engine::scene::ISceneManager* s_scene;
    // The third word of the driver's exposed video data.
    static void* s_hwnd;
};
