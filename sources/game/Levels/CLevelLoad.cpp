// The mission's loading steps, the mission scene's user data, the world and
// the player's aircraft.
#include "game/Levels/CLevel.h"

#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Effects/AfterburnerFX.h"
#include "game/Effects/GameFx.h"
#include "game/Effects/MissionSky.h"
#include "game/Effects/PlayerFx.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/Minimap.h"
#include "game/Levels/Triggers/CTriggerCheckpoint.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFInGameMenu.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/Scene3d.h"
#include "game/UI_SWF/Hangar3DScene.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/Terrain/Landscape.h"
#include "game/UI_SWF/SWFLoadMenu.h"
#include "game/VyreGame.h"
#include "gameutil/GameTime.h"
#include "platform/GamePad.h"
#include "platform/GamePadManager.h"

#include "core/aabbox3d.h"
#include "io/IAttributes.h"
#include "io/IFileSystem.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ITimelineController.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "collada/CSceneNode.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

#include <osp/Log.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Loads a mission over many calls: Load runs the step named by m_loadStep, moves on unless a tile
// load or the input block holds it, shows the progress and finally returns true. The order
// matters: old state is reset first, then the scene is read and its user data becomes terrain,
// objects, triggers and unit templates, then come sky and fog, the aircraft, and the minimap,
// which takes the player's controller. Small helpers find an aircraft's row by id, or null, bound
// the terrain's scales and turn mipmaps on for chosen steps.
const PlayerPlanesDef* FindPlane(int id)
{
    for (const PlayerPlanesDef& row : PlayerPlanes)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Terrain attributes outside these bounds are refused (a scale of 1e30 would
// put the world out of float range).
bool Reasonable(float value, float low, float high)
{
    // The finite test also refuses NaN and infinity; both bounds themselves are accepted.
    return std::isfinite(value) && value >= low && value <= high;
}

// Counted in calls of Load, not in milliseconds: step 8 takes one off per call, so it runs 200
// times before step 9 if nothing else changes the counter.
const int kInputBlockAfterLoading = 200;

// While the world loads (the scene with its buildings and units, the objects, the
// player's aircraft) its textures get their mip levels: a tower's window grid
// seen from afar then samples the mean of its texels, where level 0 alone shrank
// to a few texels a floor that crawled as the view moved. The menus' and HUD's
// textures, drawn at their size, keep none.
class WorldTextureMipmaps
{
public:
    // A null driver stands both for "off" and for "no driver", so the destructor needs only one
    // test to know whether there is an option to put back.
    explicit WorldTextureMipmaps(bool on) : m_driver(on ? CEngine::s_driver : nullptr)
    {
        if (!m_driver)
            return;
        // The earlier value is kept and restored, not simply set to false, so the guard leaves the
        // driver's option as it found it on every way out of Load.
        m_was = m_driver->getOption(engine::video::EVDO_TEXTURE_MIPMAPS);
        m_driver->setOption(engine::video::EVDO_TEXTURE_MIPMAPS, true);
    }
    ~WorldTextureMipmaps()
    {
        if (m_driver)
            m_driver->setOption(engine::video::EVDO_TEXTURE_MIPMAPS, m_was);
    }
    // A copy would restore the option a second time, at the end of its own life, so copying is
    // ruled out.
    WorldTextureMipmaps(const WorldTextureMipmaps&) = delete;
    WorldTextureMipmaps& operator=(const WorldTextureMipmaps&) = delete;

private:
    engine::video::IVideoDriver* m_driver;
    bool m_was = false;
};
} // namespace

// Gives an empty string for an unknown id, unlike CreatePlayer, which falls back to the first row.
// The name has no "_mid" or "_cockpit.png" ending; CreatePlayer adds those itself.
engine::core::stringc CLevel::GetUnitFilename(int aircraftId)
{
    const PlayerPlanesDef* row = FindPlane(aircraftId);
    return row ? engine::core::stringc(row->modelName) : engine::core::stringc();
}

// Called again and again until it returns true; each call does one step, which lets the progress
// be shown between them. After the end, further calls keep the step at 10 and return true again.
bool CLevel::Load()
{
    VyreGame* game = VyreGame::GetInstance();
    bool repeat = false;
    game->StopAllSounds();
    game->StopMusic();
    // Decided from the step on entry, before the switch can change it, and in force until the
    // function returns. Step 6, which loads the HUD's textures, is left out on purpose of the
    // list.
    const WorldTextureMipmaps mipmaps(m_loadStep == 1 || m_loadStep == 3 || m_loadStep == 5);
    switch (m_loadStep) {
    case -1:
        Scene3d::ClearScreenFlashes();
        m_cinematic = false;
        // The objects point at nodes of the scene, so they are cleared before the scene is.
        ClearObjects();
        if (CEngine::s_scene)
            CEngine::s_scene->clear();
        break;
    case 0:
        // Nothing the last mission left in file-scope state carries into this one.
        ResetMissionStatics();
        m_playerController = nullptr;
        delete m_triggerManager;
        m_triggerManager = new CTriggerManager(0);
        m_triggerManager->SetCurrentStage(0);
        // The scene held the terrain's last reference and was cleared in the step before, so the
        // old pointer must not be used. It also has to be null for CreateTerrain, which ignores a
        // terrain when one is already set.
        m_terrainNode = nullptr;
        m_cloudRing = nullptr;
        m_highestStage = 0;
        // The list may still hold the trigger manager deleted above, so it is emptied before the
        // new listeners go in.
        ClearListeners();
        // The HUD and the in-game menu first, then the mission script.
        if (game->m_hud)
            AddListener(game->m_hud);
        if (game->m_inGameMenu)
            AddListener(game->m_inGameMenu);
        AddListener(m_triggerManager);
        m_missionIndex = game->m_selectedMission;
        // The mission replaces the hangar's scene: its next visit rebuilds it.
        if (Hangar3DScene* hangar = Hangar3DScene::PeekInstance())
            hangar->ReleaseScene();
        if (!CProfileManager::GetInstance()->GetCurrentProfile())
            __App_info("CLevel", __LINE__,
                       "warning: no active profile; the mission's experience and progress are not saved");
        Scene3d::GetInstance()->Init();
        CreateWeaponPools();
        // Every mission starts with a fresh effects manager.
        delete GameFx::PeekInstance();
        // This has to happen before step 1: smoke emitters found while the scene is read are
        // handed to this manager and would be lost if it were replaced later.
        GameFx::GetInstance();
        break;
    case 1:
        // A bad index or an unreadable scene is only logged and loading goes on. CreateWorld and
        // the minimap then take row 0 of the mission table where the index is out of range.
        if (m_missionIndex < 0 || m_missionIndex >= GameDesign::kMissionCount) {
            __App_info("CLevel", __LINE__, "warning: mission %d has no scene", m_missionIndex);
        } else if (CEngine::s_scene && !CEngine::s_scene->loadScene(Missions[m_missionIndex].sceneFile, this)) {
            __App_info("CLevel", __LINE__, "warning: the mission scene \"%s\" could not be read",
                       Missions[m_missionIndex].sceneFile);
        }
        if (m_triggerManager)
            m_triggerManager->DeleteReadNodes();
        break;
    case 2:
        // The tiles load one per call; the step waits for the last.
        if (m_terrainNode && !m_terrainNode->LoadLandscapes())
            repeat = true;
        break;
    case 3:
        CreateWorld();
        InitWaveTriggers();
        PreloadNodes();
        m_flak = false;
        break;
    case 4:
        for (unsigned id : kLevelSounds)
            game->SetSoundNeeded(id, true);
        game->RefreshSounds();
        break;
    case 5:
        CreatePlayer();
        break;
    case 6:
        LoadHudTextures();
        break;
    case 7:
        delete m_minimap;
        // Built after step 5 because it is given the player's controller, which CreatePlayer
        // makes.
        m_minimap = new Minimap(
            m_playerController,
            Missions[m_missionIndex >= 0 && m_missionIndex < GameDesign::kMissionCount ? m_missionIndex : 0].minimap);
        m_minimap->m_worldScale = 2700.f;
        SetMinimapDimensions(3);
        Restart();
        game->SetInputBlockCounter(kInputBlockAfterLoading);
        // Set by hand, because the counter just raised to 200 blocks the increment below the
        // switch.
        m_loadStep = 8;
        break;
    case 8:
        if (game->GetInputBlockCounter() >= 1)
            game->SetInputBlockCounter(game->GetInputBlockCounter() - 1);
        break;
    case 9:
        m_running = false;
        // With the flag and the count cleared, UpdateCollisionBoxes skips its first two calls and
        // builds the boxes on the third, for this mission's objects.
        m_collisionBoxesBuilt = false;
        m_runningFrames = 0;
        m_loaded = true;
        // Every mission's flight opens on its two black frames, not only the process's first.
        m_framesSinceLoading = 0;
        // A second restart, after the one in step 7, takes the clock and the mission time anew, so
        // the calls spent waiting in step 8 do not count as play.
        Restart();
        SWFLoadMenu::ShowMenuString(146);
        if (m_triggerManager)
            m_triggerManager->StartTimers();
        break;
    default:
        break;
    }
    // Two things hold a step back: an input block still running and a step that asked to be
    // repeated.
    if (game->GetInputBlockCounter() < 1 && !repeat)
        ++m_loadStep;
    if (m_loadStep >= 10) {
        // The tile count given here matters only if the terrain does not know its grid size;
        // otherwise SetMinimapDimensions replaces it.
        SetMinimapDimensions(m_missionIndex == 13 ? 4 : 3);
        m_loadStep = 10;
        if (game->m_hud)
            game->m_hud->Reinit();
        m_fadeActive = false;
        return true;
    }
    // Uses the step already moved on: after step 4 has run, m_loadStep is 5 and 50 is shown. The
    // last step returns above, so 100 is not shown from here.
    const int percent = m_loadStep * 100 / 10;
    const std::string text = SWFLoadMenu::ProgressText(percent);
    const engine::core::stringw next(text.c_str());
    // Logged only when the text changes; otherwise the 200 waiting calls of step 8 would each
    // write the same line.
    if (!(next == m_loadingText))
        __App_info("CLevel", __LINE__, "loading %d%%", percent);
    m_loadingText = next;
    SWFLoadMenu::ShowProgress(text.c_str());
    return false;
}

// Receives a scene node with its user data while the mission scene is read and picks the builder
// by "!GameType". Nodes without that attribute, or with a type not listed, are left alone. Enemy
// and Ally share one builder, which gets the same user data to tell them apart.
void CLevel::OnReadUserData(engine::scene::ISceneNode* node, engine::io::IAttributes* userData)
{
    if (!node || !userData || userData->findAttribute("!GameType") < 0)
        return;
    const engine::core::stringc type = userData->getAttributeAsString("!GameType");
    if (type == "Terrain")
        CreateTerrain(node, userData);
    else if (type == "StaticObject")
        CreateStaticObject(node, userData);
    else if (type == "Trigger")
        CreateTrigger(node, userData);
    else if (type == "Waypoint")
        CreateWaypoint(node, userData);
    else if (type == "Enemy" || type == "Ally")
        CreateUnitTemplate(node, userData);
    else if (type == "SmokeFX") {
        // Read before the scene's first frame placed it.
        node->updateAbsolutePosition(false);
        GameFx::GetInstance()->SetSmokeParticles(node->getAbsolutePosition());
    }
}

// On any refusal m_terrainNode stays null and the mission loads without land: step 2 then has no
// tiles to wait for and SetMinimapDimensions returns at once.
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
    const float vertical =
        userData->findAttribute("VerticalScale") >= 0 ? userData->getAttributeAsFloat("VerticalScale") : 1.f;
    const float scale =
        userData->findAttribute("TerrainScale") >= 0 ? userData->getAttributeAsFloat("TerrainScale") : 1.f;
    // A vertical scale of 0 is allowed and gives flat land, but the terrain scale must be at least
    // 0.001, since a zero there would shrink every tile to a point.
    if (!Reasonable(vertical, 0.f, 100000.f) || !Reasonable(scale, 0.001f, 100000.f)) {
        __App_info("CLevel", __LINE__, "warning: the terrain's scales (%g, %g) are out of range", vertical, scale);
        return;
    }
    CROAMSceneNode* terrain = CROAMSceneNode::CreateROAMSceneNode(
        heightMap.c_str(), CEngine::s_device ? CEngine::s_device->getFileSystem() : nullptr, CEngine::s_driver,
        node->getPosition());
    if (!terrain) {
        __App_info("CLevel", __LINE__, "warning: the terrain's tiles for \"%s\" could not be found", heightMap.c_str());
        return;
    }
    m_terrainNode = terrain;
    CEngine::s_scene->getRootSceneNode()->addChild(terrain);
    // The root node now holds the terrain, so the reference from its creation is given up.
    // m_terrainNode is a plain pointer that lives only as long as the scene keeps the node.
    terrain->drop();
    terrain->setVerticalScale(vertical);
    terrain->setTerrainScale(scale);
    Scene3d::SetFogToAll(terrain, true);
}

// The scene's node is only a placeholder: the model named by "!ColladaFile" is loaded separately
// and takes over its position, rotation, scale and id. Without a model no object is made.
void CLevel::CreateStaticObject(engine::scene::ISceneNode* node, engine::io::IAttributes* userData)
{
    engine::core::stringc file = userData->getAttributeAsString("!ColladaFile");
    // Drops the folders and keeps the extension, so a path stored as "a/b.dae" is looked up as
    // "b.dae".
    if (CEngine::s_device && CEngine::s_device->getFileSystem())
        file = CEngine::s_device->getFileSystem()->getFileBasename(file, true);
    engine::scene::ISceneNode* model = nullptr;
    Scene3d::GetInstance()->LoadMeshSceneNode(file, model);
    if (!model)
        return;
    model->setPosition(node->getPosition());
    model->setRotation(node->getRotation());
    model->setScale(node->getScale());
    model->setID(node->getID());
    // Fog is the default; only an attribute that is present and true turns it off.
    if (userData->findAttribute("!DisableFog") < 0 || !userData->getAttributeAsBool("!DisableFog"))
        Scene3d::SetFogToAll(model, true);
    CEngine::s_scene->getRootSceneNode()->addChild(model);
    model->drop();
    CDynamicObject* object = new CDynamicObject();
    AddObj(object);
    object->SetSceneNode(model);
    if (!model->getAnimators().empty()) {
        // Only the first animator is set to loop; one without a timeline is left as it is.
        engine::scene::ISceneNodeAnimator* animator = *model->getAnimators().begin();
        if (animator->getTimelineCtrl())
            animator->getTimelineCtrl()->setLoop(true);
    }
    AddLODGroups(object, model);
    object->m_position = model->getPosition();
    object->SetSpawnPos(model->getPosition());
    object->SetSpeed(0.f);
    // Only registers the object; its box is built later by UpdateCollisionBoxes, once the level
    // has run a few frames.
    AddCollidableObj(object);
}

void CLevel::AddLODGroups(CDynamicObject* object, engine::scene::ISceneNode* model)
{
    // Every Collada node named "DynamicLODGroup..." is a group; its user property
    // is the index of its distance.
    engine::core::array<engine::scene::ISceneNode*> nodes;
    model->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_NODE),
                                 nodes);
    for (unsigned i = 0; i < nodes.size(); ++i) {
        engine::scene::ISceneNode* group = nodes[i];
        const char* name = group->getName();
        // The text may stand anywhere in the name, not just at its start.
        if (!name || !std::strstr(name, "DynamicLODGroup"))
            continue;
        CDynamicObject::LODInfo info;
        // Read before the push below, so a group's id equals its index in m_lodGroups.
        info.groupId = static_cast<int>(object->m_lodGroups.size());
        const char* property = group->getUserPropertyStr();
        // A property "2" gives distance 2; a missing property or one that does not start with a
        // number gives 0.
        info.distanceIndex = property ? std::atoi(property) : 0;
        engine::core::array<engine::scene::ISceneNode*> members;
        group->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_NODE),
                                     members);
        // The search from a node can return that node too, so the group itself is kept out of its
        // own members.
        for (unsigned m = 0; m < members.size(); ++m)
            if (members[m] != group)
                info.nodes.push_back(members[m]);
        object->m_lodGroups.push_back(info);
    }
}

// Does nothing until both the minimap and the terrain exist. The argument is a fallback for a
// terrain without a grid size.
void CLevel::SetMinimapDimensions(int tiles)
{
    if (!m_minimap || !m_terrainNode)
        return;
    // The map pictures the world the player flies over: the land's tiles (a
    // tile has as many steps as its height map, 512 for the sizes given) and,
    // when the terrain has one, its mirrored border of one tile all round (the
    // land's first tile lies one tile before the origin). With smaller tiles
    // the fixed three tiles of 512 steps reached past the border into nothing.
    const int samples = Landscape::s_MapSize > 0 ? Landscape::s_MapSize : 512;
    int before = 1;
    if (m_terrainNode->getGridSize() > 0) {
        tiles = m_terrainNode->getGridSize();
        if (m_terrainNode->getTileCount() > m_terrainNode->getNormalTileCount()) {
            // The border adds a tile on each side, so a grid of 3 becomes 5 across and the origin
            // lies two tiles in instead of one.
            tiles += 2;
            before = 2;
        }
    }
    const float tile = Landscape::s_TerrainScale * static_cast<float>(samples);
    m_minimap->Set3DLevelDimensions(tile * tiles, tile * tiles);
    m_minimap->Set3DCoordOrigin(engine::core::vector2d<float>(tile * before, tile * before));
    // The mission area is the land without its border.
    const float border = before == 2 ? tile : 0.f;
    // Example with a scale of 10 and 512 steps: a tile is 5120. A grid of 3 without a border runs
    // from -5120 to 15360 - 5120 = 10240. With a border the map is 25600 wide, and the area is
    // again 5120 - 10240 = -5120 to 25600 - 10240 - 5120 = 10240.
    const float first = border - tile * before;
    const float last = tile * tiles - tile * before - border;
    m_minimap->SetMissionArea(engine::core::rect<float>(first, first, last, last));
}

// Puts the mission back to its start: clock, objects, pad, then player and camera. It runs twice
// during loading, so it must stay repeatable. Without a player it stops before the camera, which
// would have nothing to follow.
void CLevel::Restart()
{
    m_currentTime = GetCurrentTimeMiliseconds();
    m_missionTime = 0;
    for (CDynamicObject* object : m_objects)
        object->ReInit();
    if (GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0))
        pad->Reset();
    CDynamicObject* player = GetPlayerAircraft();
    if (!player)
        return;
    // Without a checkpoint of the stage the player stays at its spawn point.
    if (const CTriggerCheckpoint* checkpoint = FindStageCheckpoint()) {
        PlacePlayerAt(checkpoint);
        // The loop above ran before the player was moved to the checkpoint, so the player is
        // initialised once more from there.
        player->ReInit();
    }
    m_cameraControl.SetControlType(1);
    m_cameraControl.SetNodeTarget(player);
}

void CLevel::CreateWorld()
{
    m_farValue = 180000.f;
    Scene3d* scene = Scene3d::GetInstance();
    scene->SetCameraFarValue(m_farValue);
    const int* fog =
        Missions[m_missionIndex >= 0 && m_missionIndex < GameDesign::kMissionCount ? m_missionIndex : 0].fogColor;
    // The fog and the clear colour share red, green and blue and differ only in alpha, so distant
    // land fades into the background. The fog colour must be set before BuildMissionSky, which
    // takes it.
    m_fogColor = engine::video::SColor(0, fog[0], fog[1], fog[2]);
    const MissionSkyRow& sky = GetMissionSkyRow(m_missionIndex);
    for (int i = 0; i < 5; ++i)
        m_postEffectFactors[i] = sky.postEffectFactors[i];
    m_cloudRing = BuildMissionSky(m_missionIndex, m_farValue, m_fogColor).parallax;
    m_skyBuilt = true;
    m_clearColor = engine::video::SColor(255, fog[0], fog[1], fog[2]);
    // With a far value of 180000 the fog starts at 90000 and is full at 178200, just before the
    // far plane cuts the geometry off.
    if (CEngine::s_driver)
        CEngine::s_driver->setFog(m_fogColor, m_skyBuilt, m_farValue * 50.f / 100.f, m_farValue * 99.f / 100.f,
                                  0.00002f, false, false);
}

// Builds the aircraft in dependent stages: model, object, effects, controller, camera extent and
// last the message to the HUD. With neither a model nor a scene it returns early and the level has
// no player.
void CLevel::CreatePlayer()
{
    const PlayerPlanesDef* plane = FindPlane(m_playerPlaneId);
    if (!plane) {
        __App_info("CLevel", __LINE__, "warning: aircraft %d is unknown; the first is flown", m_playerPlaneId);
        plane = &PlayerPlanes[0];
    }
    engine::scene::ISceneNode* node = nullptr;
    Scene3d::GetInstance()->LoadMeshSceneNode(engine::core::stringc(plane->modelName) + "_mid", node);
    if (!node) {
        if (!CEngine::s_scene)
            return;
        // A missing model still gives a flyable aircraft.
        node = CEngine::s_scene->addEmptySceneNode(nullptr, -1);
        // Removing the node from its parent drops the parent's reference, so one is taken first.
        // The node then stands like a loaded one, with a single reference that is given up after
        // it joins the root.
        node->grab();
        node->remove();
    }
    CEngine::s_scene->getRootSceneNode()->addChild(node);
    node->drop();
    CDynamicObject* object = new CDynamicObject();
    AddObj(object);
    object->SetSceneNode(node);
    m_cockpitTexture = LoadOptionalTexture(engine::core::stringc(plane->modelName) + "_cockpit.png");
    {
        engine::core::array<engine::video::SMaterial*> materials;
        Scene3d::GetMaterialAll(node, materials);
        engine::video::ITexture* reflection = LoadOptionalTexture("planeReflex.tga");
        // The reflection may be null when its file is absent; the materials are still set up,
        // without a second texture.
        for (unsigned i = 0; i < materials.size(); ++i)
            InitPlayerMaterial(materials[i], reflection);
    }
    object->m_position = node->getPosition();
    object->SetSpawnPos(node->getPosition());
    AttachPlayerEffects(object, plane->id == 8);
    object->InitParams();
    object->m_afterburner->MakeAfterburners();
    // At rest the nose points along negative Y and up is positive Z.
    object->m_forward = engine::core::vector3df(0.f, -1.f, 0.f);
    object->m_up = engine::core::vector3df(0.f, 0.f, 1.f);
    object->SetSpeed(0.f);
    object->SetPlaneSpeedState(1);
    m_cameraControl.SetNodeTarget(object);
    PlayerController* controller = new PlayerController(object);
    m_playerController = controller;
    AddObjController(controller);
    controller->SetPlaneSettings(plane->speed, plane->handling, plane->armour, plane->acceleration);
    // A pack index outside 0 to 2 falls back to the first pack.
    controller->SetWeaponPack(plane->packs[m_weaponPackIndex >= 0 && m_weaponPackIndex < 3 ? m_weaponPackIndex : 0]);
    // The aircraft's own animation, kept only when its model has a timeline.
    AnimationNode* animation = new AnimationNode();
    animation->SetTimeController(node);
    // With a timeline the animation is handed to the controller; otherwise nothing refers to it
    // and it is deleted here.
    if (animation->GetTimeline()) {
        animation->StartAnim("anim1", false);
        controller->m_animation = animation;
    } else {
        delete animation;
    }
    // The camera sits behind the model's extent.
    engine::core::aabbox3df box(1.f, 1.f, 1.f, 1.f, 1.f, 1.f);
    // The boxes read below are transformed by absolute positions, so the node and its children are
    // brought up to date first.
    node->updateAbsolutePosition(true);

    {
        engine::core::array<engine::scene::ISceneNode*> meshes;
        node->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_MESH),
                                    meshes);
        for (unsigned i = 0; i < meshes.size(); ++i)
            box.addInternalPoint(meshes[i]->getTransformedBoundingBox().MaxCorner);
    }
    // Only the largest corners count. If they reach 40 in X and 90 in Y, the extents are 40 and
    // 90, and for aircraft 3 the second then becomes 120.
    m_cameraControl.m_modelExtentX = box.MaxCorner.X;
    m_cameraControl.m_modelExtentY = box.MaxCorner.Y;
    // Long-nosed aircraft sit further from the camera.
    switch (plane->id) {
    case 3:
    case 6:
    case 10:
    case 17:
    case 24:
    case 25:
        m_cameraControl.m_modelExtentY += 30.f;
        break;
    default:
        break;
    }
    // The HUD takes the player's weapon slots.
    if (VyreGame* vyre = VyreGame::GetInstance())
        if (vyre->m_hud && m_playerController)
            m_playerController->SendMsg(MSG_PLAYER_CREATED, vyre->m_hud, 0);
}

// Returns null when the driver, the file system or the file is absent, so callers have to accept a
// null texture. The file is looked for first, so an optional one that is absent is never requested
// from the driver.
engine::video::ITexture* CLevel::LoadOptionalTexture(const engine::core::stringc& name)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    engine::io::IFileSystem* files = CEngine::s_device ? CEngine::s_device->getFileSystem() : nullptr;
    if (!driver || !files || !files->existFile(name.c_str()))
        return nullptr;
    return driver->getTexture(name);
}

void CLevel::LoadHudTextures()
{
    m_unitIcons = LoadOptionalTexture("units_icons.tga");
    m_unitIcons2 = LoadOptionalTexture("units_icons2.tga");
    m_lockArrow = LoadOptionalTexture("lockArrow.tga");
    m_allyArrow = LoadOptionalTexture("allyArrow.tga");
    m_missileArrow = LoadOptionalTexture("missileArrow.tga");
    // An arrow turns and shortens inside its fixed square, so its texture is read
    // past 0..1, and an icon's 33 pixels take one row and column past its cell:
    // repeated, both drew pieces of the next copy beside the mark.
    for (engine::video::ITexture* marks : {m_unitIcons, m_unitIcons2, m_lockArrow, m_allyArrow, m_missileArrow})
        if (marks)
            marks->setWrap(engine::video::ETC_CLAMP);
}

// Gives the aircraft's solid, textured materials their lit look. A null material, one without a
// first texture or one of another type, such as a transparent one, keeps what the model gave it.
void InitPlayerMaterial(engine::video::SMaterial* material, engine::video::ITexture* reflection)
{
    using engine::video::SColor;
    if (!material || !material->getTexture(0) || material->MaterialType != engine::video::EMT_SOLID)
        return;
    material->setDiffuseColor(SColor(255, 80, 80, 60));
    const SColor ambient(255, 0, 0, 20), emissive(0, 0, 0, 0), specular(255, 100, 100, 100);
    // These colours are written straight to the fields, so the change mask is set by hand to have
    // the driver take them up. The comparison keeps a material that already has them from being
    // marked as changed.
    if (material->AmbientColor != ambient || material->EmissiveColor != emissive ||
        material->SpecularColor != specular) {
        material->AmbientColor = ambient;
        material->EmissiveColor = emissive;
        material->SpecularColor = specular;
        material->ChangedMask |= engine::video::EMC_PARAMETERS;
    }
    material->setShininess(10.f);
    material->setFlag(engine::video::EMF_LIGHTING, true);
    material->setFlag(engine::video::EMF_BACK_FACE_CULLING, true);
    material->setMaterialType(static_cast<unsigned>(Scene3d::m_customMaterialType_Lighting));
    material->setFlag(engine::video::EMF_NORMALIZE_NORMALS, true);
    material->setFlag(engine::video::EMF_DIFFUSE_BATCHABLE, false);
    if (reflection)
        material->setTexture(1, reflection);
}
