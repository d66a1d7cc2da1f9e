/*
 * Creates the engine device and caches its driver and scene manager in statics, which stay null
 * until Init succeeds and become null again in Shutdown.
 */
#include "game/CEngine.h"

engine::EngineDevice* CEngine::s_device = nullptr;
engine::video::IVideoDriver* CEngine::s_driver = nullptr;
engine::scene::ISceneManager* CEngine::s_scene = nullptr;
void* CEngine::s_hwnd = nullptr;

bool CEngine::Init(const engine::SEngineCreationParameters& parameters)
{
    s_device = engine::createDeviceEx(parameters);
    if (!s_device)
        return false;
    s_driver = s_device->getVideoDriver();
    s_scene = s_device->getSceneManager();
    // A device without a driver leaves this null, and Init still succeeds.
    s_hwnd = s_driver ? s_driver->getExposedVideoData().Context : nullptr;
    return true;
}

void CEngine::Shutdown()
{
    if (s_device)
        s_device->drop();
    s_device = nullptr;
    s_driver = nullptr;
    s_scene = nullptr;
    s_hwnd = nullptr;
}

engine::scene::ICameraSceneNode* CEngine::GetCamera()
{
    return s_scene ? s_scene->getActiveCamera() : nullptr;
}
