// The mission's loading steps, the mission scene's user data, the world and
// the player's aircraft.
#include "game/Levels/CLevel.h"

#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Levels/Minimap.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/VyreGame.h"

#include "core/aabbox3d.h"
#include "io/IAttributes.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/ITerrainSceneNode.h"
#include "collada/CSceneNode.h"

#include <osp/Log.h>

#include <cmath>
#include <cstdio>

namespace
{
// PENDING(tables): the game-design tables replace these rows.
struct MissionRow
{
    const char* scene;
    int fog[3];
};
const MissionRow kMissions[] = {{"caribbean.scn", {80, 133, 159}}};
const int kMissionRowCount = sizeof(kMissions) / sizeof(kMissions[0]);
struct PlaneRow
{
    int id;
    const char* model;
    float armour, handling, speed, acceleration;
};
const PlaneRow kPlanes[] = {{0, "Dassault_Rafale_M", 1.2f, 1.2f, 0.95f, 1.0f}};

const PlaneRow* FindPlane(int id)
{
    for (const PlaneRow& row : kPlanes)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Terrain attributes outside these bounds are refused (a scale of 1e30 would
// put the world out of float range).
bool Reasonable(float value, float low, float high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

const int kInputBlockAfterLoading = 200;
} // namespace

engine::core::stringc CLevel::GetUnitFilename(int aircraftId)
{
    const PlaneRow* row = FindPlane(aircraftId);
    return row ? engine::core::stringc(row->model) : engine::core::stringc();
}

bool CLevel::Load()
{
    VyreGame* game = VyreGame::GetInstance();
    // PENDING(sounds): every step stops the sounds and the music first.
    switch (m_loadStep) {
    case -1:
        m_cinematic = false;
        ClearObjects();
        if (CEngine::s_scene)
            CEngine::s_scene->clear();
        break;
    case 0:
        m_hasStart = false;
        m_playerController = nullptr;
        m_terrainNode = nullptr;
        ClearListeners();
        // PENDING(menus): the HUD and the in-game menu register first;
        // PENDING(triggers): then the trigger manager, at stage 0.
        m_missionIndex = game->m_selectedMission;
        Scene3d::GetInstance()->Init();
        break;
    case 1:
        if (m_missionIndex < 0 || m_missionIndex >= kMissionRowCount) {
            __App_info("CLevel", __LINE__, "warning: mission %d has no scene", m_missionIndex);
        } else if (CEngine::s_scene && !CEngine::s_scene->loadScene(kMissions[m_missionIndex].scene, this)) {
            __App_info("CLevel", __LINE__, "warning: the mission scene \"%s\" could not be read",
                       kMissions[m_missionIndex].scene);
        }
        break;
    case 2:
        // PENDING(terrain): the landscape loads in several steps.
        break;
    case 3:
        CreateWorld();
        // PENDING(triggers): wave triggers and the preloaded unit models.
        break;
    case 4:
        // PENDING(sounds): the mission's 18 sounds are marked needed.
        break;
    case 5:
        CreatePlayer();
        break;
    case 6:
        // PENDING(hud): the HUD's icon and arrow textures.
        break;
    case 7:
        delete m_minimap;
        m_minimap = new Minimap();
        Restart();
        game->SetInputBlockCounter(kInputBlockAfterLoading);
        m_loadStep = 8;
        break;
    case 8:
        if (game->GetInputBlockCounter() >= 1)
            game->SetInputBlockCounter(game->GetInputBlockCounter() - 1);
        break;
    case 9:
        m_running = false;
        m_loaded = true;
        Restart();
        // PENDING(triggers): the trigger timers start.
        break;
    default:
        break;
    }
    if (game->GetInputBlockCounter() < 1)
        ++m_loadStep;
    if (m_loadStep >= 10) {
        m_loadStep = 10;
        // PENDING(hud): the HUD is re-initialised for the mission.
        return true;
    }
    char text[32];
    std::snprintf(text, sizeof(text), " %d%%", m_loadStep * 100 / 10);
    // PENDING(menus): the text goes to "mcLoading.text" of the loading movie,
    // after menu string 216.
    m_loadingText = engine::core::stringw(text);
    __App_info("CLevel", __LINE__, "loading %d%%", m_loadStep * 100 / 10);
    return false;
}

void CLevel::OnReadUserData(engine::scene::ISceneNode* node, engine::io::IAttributes* userData)
{
    if (!node || !userData || userData->findAttribute("!GameType") < 0)
        return;
    const engine::core::stringc type = userData->getAttributeAsString("!GameType");
    if (type == "Terrain")
        CreateTerrain(node, userData);
    else if (type == "StaticObject")
        CreateStaticObject(node, userData);
    else if (type == "Trigger" && userData->getAttributeAsString("!TriggerType") == "Checkpoint" && !m_hasStart) {
        // PENDING(triggers): the checkpoint trigger itself; its place is where the player starts.
        m_hasStart = true;
        m_startPosition = node->getPosition();
        m_startRotation = node->getRotation();
    }
    // PENDING(gameplay): smoke, enemy and ally templates, triggers and waypoints.
}

void CLevel::CreateTerrain(engine::scene::ISceneNode* node, engine::io::IAttributes* userData)
{
    if (m_terrainNode) {
        __App_info("CLevel", __LINE__, "warning: a second terrain in the mission scene is ignored");
        return;
    }
    if (userData->findAttribute("HeightMap") < 0) {
        __App_info("CLevel", __LINE__, "warning: the terrain names no height map");
        return;
    }
    const engine::core::stringc heightMap = userData->getAttributeAsString("HeightMap");
    const float vertical = userData->findAttribute("VerticalScale") >= 0
                               ? userData->getAttributeAsFloat("VerticalScale") : 1.f;
    const float scale = userData->findAttribute("TerrainScale") >= 0
                            ? userData->getAttributeAsFloat("TerrainScale") : 1.f;
    if (!Reasonable(vertical, 0.f, 100000.f) || !Reasonable(scale, 0.001f, 100000.f)) {
        __App_info("CLevel", __LINE__, "warning: the terrain's scales (%g, %g) are out of range", vertical, scale);
        return;
    }
    // PENDING(terrain): the game's own terrain node; the engine's terrain
    // (Y up) stands in, turned to the game's Z up. It turns about its own
    // centre, so it is made once to learn where it lands, then made again
    // where the scene node gives the centre of its ground and its lowest point.
    const engine::core::vector3df turn(1.5707964f, 0.f, 0.f);
    const engine::core::vector3df scales(scale, vertical, scale);
    const engine::video::SColor ground(255, 96, 128, 72);
    engine::scene::ITerrainSceneNode* probe = CEngine::s_scene->addTerrainSceneNode(
        heightMap.c_str(), nullptr, -1, engine::core::vector3df(), turn, scales, ground);
    if (!probe) {
        __App_info("CLevel", __LINE__, "warning: the terrain's height map \"%s\" could not be read",
                   heightMap.c_str());
        return;
    }
    probe->updateAbsolutePosition();
    engine::core::aabbox3df box = probe->getTransformedBoundingBox();
    probe->remove();
    const engine::core::vector3df target = node->getPosition();
    const engine::core::vector3df place(target.X - (box.MinCorner.X + box.MaxCorner.X) / 2.f,
                                        target.Y - (box.MinCorner.Y + box.MaxCorner.Y) / 2.f,
                                        target.Z - box.MinCorner.Z);
    engine::scene::ITerrainSceneNode* terrain =
        CEngine::s_scene->addTerrainSceneNode(heightMap.c_str(), nullptr, -1, place, turn, scales, ground);
    if (!terrain)
        return;
    m_terrainNode = terrain;
    terrain->updateAbsolutePosition();
    box = terrain->getTransformedBoundingBox();
    __App_info("CLevel", __LINE__, "terrain from (%.0f, %.0f, %.0f) to (%.0f, %.0f, %.0f)", box.MinCorner.X,
               box.MinCorner.Y, box.MinCorner.Z, box.MaxCorner.X, box.MaxCorner.Y, box.MaxCorner.Z);
    Scene3d::SetFogToAll(terrain, true);
    Scene3d::SetMaterialFlagAll(terrain, engine::video::EMF_LIGHTING, false);
    // Turned to Z up, its faces point down: both sides are drawn.
    Scene3d::SetMaterialFlagAll(terrain, engine::video::EMF_BACK_FACE_CULLING, false);
}

void CLevel::CreateStaticObject(engine::scene::ISceneNode* node, engine::io::IAttributes* userData)
{
    const engine::core::stringc file = userData->getAttributeAsString("!ColladaFile");
    engine::scene::ISceneNode* model = nullptr;
    Scene3d::GetInstance()->LoadMeshSceneNode(file, model);
    if (!model)
        return;
    model->setPosition(node->getPosition());
    model->setRotation(node->getRotation());
    model->setScale(node->getScale());
    model->setID(node->getID());
    if (userData->findAttribute("!DisableFog") < 0 || !userData->getAttributeAsBool("!DisableFog"))
        Scene3d::SetFogToAll(model, true);
    CEngine::s_scene->getRootSceneNode()->addChild(model);
    model->drop();
    CDynamicObject* object = new CDynamicObject();
    AddObj(object);
    object->SetSceneNode(model);
    object->m_position = model->getPosition();
    object->SetSpawnPos(model->getPosition());
    object->SetSpeed(0.f);
    // PENDING(gameplay): level-of-detail groups and collision data.
}

void CLevel::Restart()
{
    CDynamicObject* player = GetPlayerAircraft();
    if (!player || !m_hasStart)
        return;
    player->m_rotation = m_startRotation;
    player->m_refreshOrientation = true;
    player->RecomputeAxes();
    player->SetSpawnPos(m_startPosition);
    player->ReInit();
    if (player->GetSceneNode()) {
        player->GetSceneNode()->setPosition(m_startPosition);
        player->GetSceneNode()->setRotation(m_startRotation);
    }
    m_cameraControl.SetControlType(1);
    m_cameraControl.SetNodeTarget(player);
}

void CLevel::CreateWorld()
{
    m_farValue = 180000.f;
    Scene3d* scene = Scene3d::GetInstance();
    scene->SetCameraFarValue(m_farValue);
    const int* fog = kMissions[m_missionIndex >= 0 && m_missionIndex < kMissionRowCount ? m_missionIndex : 0].fog;
    m_fogColor = engine::video::SColor(0, fog[0], fog[1], fog[2]);
    // PENDING(sky): the mission's sky dome and parallax layer; the frame is
    // cleared to the sky's colour.
    m_skyBuilt = true;
    m_clearColor = engine::video::SColor(255, fog[0], fog[1], fog[2]);
    if (CEngine::s_driver)
        CEngine::s_driver->setFog(m_fogColor, m_skyBuilt, m_farValue * 50.f / 100.f, m_farValue * 99.f / 100.f,
                                  0.00002f, false, false);
    // PENDING(effects): per-mission post effects, fog layers and the sun light.
}

void CLevel::CreatePlayer()
{
    const PlaneRow* plane = FindPlane(m_playerPlaneId);
    if (!plane) {
        __App_info("CLevel", __LINE__, "warning: aircraft %d is unknown; the first is flown", m_playerPlaneId);
        plane = &kPlanes[0];
    }
    engine::scene::ISceneNode* node = nullptr;
    Scene3d::GetInstance()->LoadMeshSceneNode(engine::core::stringc(plane->model) + "_mid", node);
    if (!node) {
        if (!CEngine::s_scene)
            return;
        // A missing model still gives a flyable aircraft.
        node = CEngine::s_scene->addEmptySceneNode(nullptr, -1);
        node->grab();
        node->remove();
    }
    CEngine::s_scene->getRootSceneNode()->addChild(node);
    node->drop();
    CDynamicObject* object = new CDynamicObject();
    AddObj(object);
    object->SetSceneNode(node);
    object->m_position = node->getPosition();
    object->SetSpawnPos(node->getPosition());
    // PENDING(effects): dust trail, afterburner, damage and shadow effects.
    object->InitParams();
    object->m_forward = engine::core::vector3df(0.f, -1.f, 0.f);
    object->m_up = engine::core::vector3df(0.f, 0.f, 1.f);
    object->SetSpeed(0.f);
    object->SetPlaneSpeedState(1);
    m_cameraControl.SetNodeTarget(object);
    PlayerController* controller = new PlayerController(object);
    m_playerController = controller;
    AddObjController(controller);
    controller->SetPlaneSettings(plane->speed, plane->handling, plane->armour, plane->acceleration);
    // The camera sits behind the model's extent.
    engine::core::aabbox3df box(1.f, 1.f, 1.f, 1.f, 1.f, 1.f);
    node->updateAbsolutePosition(true);

    {
        engine::core::array<engine::scene::ISceneNode*> meshes;
        node->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_MESH), meshes);
        for (unsigned i = 0; i < meshes.size(); ++i)
            box.addInternalPoint(meshes[i]->getAbsolutePosition() + meshes[i]->getBoundingBox().MaxCorner);
    }
    m_cameraControl.m_modelExtentX = box.MaxCorner.X;
    m_cameraControl.m_modelExtentY = box.MaxCorner.Y;
    // PENDING(hud): message 16 tells the HUD the player exists.
}
