/*
 * Gives the effects one place to ask about the scene, the camera, the light and the ground. Each
 * answer is looked up afresh from the engine's statics or from the level and 3D scene singletons,
 * and nothing is kept between calls, so it holds only for the moment it was asked for. The helpers
 * build on one another: Lit scales by Daylight, the distance from the screen's centre comes from
 * ScreenPos, and the node form of SetEffectMaterial calls the material form.
 */
#include "game/Effects/FxCommon.h"

#include "game/CEngine.h"
#include "game/Effects/MissionSky.h"
#include "game/Levels/CLevel.h"
#include "game/Scene3d.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/VyreGame.h"

#include "scene/ICameraSceneNode.h"
#include "scene/ISceneCollisionManager.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

namespace fx
{

engine::scene::ISceneManager* Scene()
{
    return CEngine::s_scene;
}

engine::video::IVideoDriver* Driver()
{
    return CEngine::s_driver;
}

engine::video::ITexture* Texture(const char* name)
{
    return CEngine::s_driver ? CEngine::s_driver->getTexture(name) : nullptr;
}

vec3 CameraPosition()
{
    CLevel* level = CLevel::PeekInstance();
    return level ? level->m_cameraControl.m_position : vec3();
}

vec3 CameraBack()
{
    CLevel* level = CLevel::PeekInstance();
    return level ? level->m_cameraControl.m_back : vec3(0.f, 1.f, 0.f);
}

vec3 CameraUp()
{
    CLevel* level = CLevel::PeekInstance();
    return level ? level->m_cameraControl.m_up : vec3(0.f, 0.f, 1.f);
}

int CameraType()
{
    CLevel* level = CLevel::PeekInstance();
    return level ? level->m_cameraControl.GetControlType() : 0;
}

float CameraFar()
{
    Scene3d* scene = Scene3d::PeekInstance();
    engine::scene::ICameraSceneNode* camera = scene ? scene->GetCurCameraNode() : nullptr;
    if (camera)
        return camera->getFarValue();
    CLevel* level = CLevel::PeekInstance();
    return level ? level->m_farValue : 180000.f;
}

float Daylight()
{
    CLevel* level = CLevel::PeekInstance();
    return level && GetMissionSkyRow(level->m_missionIndex).night ? kNightLight : 1.f;
}

// Channels are cut down to whole numbers, not rounded: at night red 255 gives 102 and red 3 gives
// 1 (1.2 cut).
engine::video::SColor Lit(const engine::video::SColor& c)
{
    const float k = Daylight();
    return engine::video::SColor(c.getAlpha(), static_cast<unsigned>(static_cast<float>(c.getRed()) * k),
                                 static_cast<unsigned>(static_cast<float>(c.getGreen()) * k),
                                 static_cast<unsigned>(static_cast<float>(c.getBlue()) * k));
}

bool TerrainHeight(const vec3& point, float& height, vec3* normal)
{
    CLevel* level = CLevel::PeekInstance();
    // A terrain node of another class casts to null and counts as no terrain; height then keeps
    // whatever the caller put there.
    const CROAMSceneNode* terrain = level ? dynamic_cast<const CROAMSceneNode*>(level->m_terrainNode) : nullptr;
    if (!terrain)
        return false;
    if (normal)
        return terrain->checkHeight(point, height, *normal);
    return terrain->checkHeight(point, height);
}

void ScreenPos(const vec3& point, float& x, float& y)
{
    // Set before the checks, so that without a scene or an active camera the point lies far off
    // the screen: ScreenCentreDistanceSQ then answers more than 2e10, well beyond the 115600 at
    // which the sun's flares are hidden.
    x = y = -100000.f;
    engine::scene::ISceneManager* scene = Scene();
    engine::scene::ISceneCollisionManager* collision = scene ? scene->getSceneCollisionManager() : nullptr;
    if (!collision || !scene->getActiveCamera())
        return;
    const engine::core::position2d<int> p = collision->getScreenCoordinatesFrom3DPosition(point);
    x = static_cast<float>(p.X);
    y = static_cast<float>(p.Y);
}

float ScreenCentreDistanceSQ(const vec3& point)
{
    float x = 0.f, y = 0.f;
    ScreenPos(point, x, y);
    const float dx = x - static_cast<float>(VyreGame::kScreenDimensions[0] / 2);
    const float dy = y - static_cast<float>(VyreGame::kScreenDimensions[1] / 2);
    return dx * dx + dy * dy;
}

void SetEffectMaterial(engine::video::SMaterial& material, unsigned type, engine::video::ITexture* texture)
{
    material.setFlag(engine::video::EMF_LIGHTING, false);
    // Blended quads must not fill the depth buffer, or they would hide what is drawn behind them
    // later.
    material.setFlag(engine::video::EMF_ZWRITE_ENABLE, false);
    material.setMaterialType(type);
    material.setTexture(0, texture);
}

void SetEffectMaterial(engine::scene::ISceneNode* node, unsigned type, engine::video::ITexture* texture)
{
    if (!node)
        return;
    for (unsigned i = 0; i < node->getMaterialCount(); ++i)
        if (engine::video::SMaterial* material = node->getMaterial(i))
            SetEffectMaterial(*material, type, texture);
}

} // namespace fx
