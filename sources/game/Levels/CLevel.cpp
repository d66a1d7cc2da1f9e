/*
 * Holds the mission's objects and controllers, finds the senders of messages and drives the frame.
 * An added object or controller sits in two lists: one by index, where removal leaves an empty
 * slot, and one in creation order, which the updates walk. Update handles a pending start, then
 * messages, objects, controllers, camera, effects and triggers in that order, and Render draws the
 * state this leaves. ClearObjects empties both kinds of list, and UnLoad builds on it to release
 * the scene, textures and sounds.
 */
#include "game/Levels/CLevel.h"

#include "game/CEngine.h"
#include "game/Controllers/ObjectController.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controls.h"
#include "game/Effects/CSkyDomeSceneNodeCustom.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/Minimap.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/UI_SWF/SWFLoadMenu.h"
#include "game/VyreGame.h"
#include "gameutil/GameTime.h"

#include "core/engineMath.h"
#include "video/IVideoDriver.h"

#include "Device.h"

#include <algorithm>

CLevel::~CLevel()
{
    ClearObjects();
    DeleteWeaponPools();
    delete m_minimap;
}

CDynamicObject* CLevel::GetPlayerAircraft() const
{
    ObjectController* player = m_playerController;
    return player ? player->GetObject() : nullptr;
}

void CLevel::AddObj(CDynamicObject* object)
{
    // The index is the slot about to be filled. Since removal empties slots without erasing them,
    // numbers are not handed out twice: after objects 0, 1 and 2, removing 1 makes the next one 3,
    // and FindObj(1) stays null.
    object->m_index = static_cast<int>(m_objectsByIndex.size());
    m_objectsByIndex.push_back(object);
    m_objects.push_back(object);
    AddListener(object);
}

void CLevel::AddObjController(ObjectController* controller)
{
    controller->m_index = static_cast<int>(m_controllersByIndex.size());
    m_controllersByIndex.push_back(controller);
    m_controllers.push_back(controller);
    AddListener(controller);
}

void CLevel::RemoveObj(CDynamicObject* object)
{
    if (!object)
        return;
    // The slot is emptied only if it really holds this object, so an index that does not lead back
    // to it cannot knock out another object.
    if (object->m_index >= 0 && object->m_index < static_cast<int>(m_objectsByIndex.size()) &&
        m_objectsByIndex[object->m_index] == object)
        m_objectsByIndex[object->m_index] = nullptr;
    // A linear search keeps creation order; a sorted search would reorder by address.
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it != m_objects.end())
        m_objects.erase(it);
    delete object;
}

void CLevel::RemoveObjController(ObjectController* controller)
{
    if (!controller)
        return;
    if (controller->m_index >= 0 && controller->m_index < static_cast<int>(m_controllersByIndex.size()) &&
        m_controllersByIndex[controller->m_index] == controller)
        m_controllersByIndex[controller->m_index] = nullptr;
    auto it = std::find(m_controllers.begin(), m_controllers.end(), controller);
    if (it != m_controllers.end())
        m_controllers.erase(it);
    // The remaining references are dropped before the delete: the player pointer here, then the
    // owner links that other controllers hold to this one.
    if (m_playerController == controller)
        m_playerController = nullptr;
    ForgetOwner(controller);
    delete controller;
}

CDynamicObject* CLevel::FindObj(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_objectsByIndex.size()))
        return nullptr;
    return m_objectsByIndex[index];
}

ObjectController* CLevel::FindObjController(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_controllersByIndex.size()))
        return nullptr;
    return m_controllersByIndex[index];
}

CDynamicObject* CLevel::FindSenderObj(const MsgObject* msg) const
{
    // The message names its sender by a listener id, which is looked up again here, so a sender
    // that is no longer registered gives null. The sender type must be tested before the
    // static_cast, since it alone tells which class stands behind the interface.
    IMessageListener* sender = msg ? FindListener(msg->sender) : nullptr;
    if (!sender)
        return nullptr;
    switch (sender->GetSenderType()) {
    case SENDER_OBJECT:
        return static_cast<CDynamicObject*>(sender);
    case SENDER_CONTROLLER:
        return static_cast<ObjectController*>(sender)->GetObject();
    default:
        return nullptr;
    }
}

ObjectController* CLevel::FindSenderController(const MsgObject* msg) const
{
    IMessageListener* sender = msg ? FindListener(msg->sender) : nullptr;
    if (!sender)
        return nullptr;
    switch (sender->GetSenderType()) {
    case SENDER_CONTROLLER:
        return static_cast<ObjectController*>(sender);
    case SENDER_OBJECT:
        return static_cast<CDynamicObject*>(sender)->m_controller;
    default:
        return nullptr;
    }
}

void CLevel::OnMessage(MsgObject* msg)
{
    if (msg->type != MSG_MISSILE_HIT)
        return;
    CDynamicObject* sender = FindSenderObj(msg);
    // The null test matters: with no sender and no camera target, two nulls would compare equal
    // and switch the camera.
    if (sender && sender == m_cameraControl.GetNodeTarget()) {
        m_cameraControl.SetControlType(1);
        m_cameraControl.SetNodeTarget(GetPlayerAircraft());
    }
}

void CLevel::UpdateControllers()
{
    // By index: a controller may add others while it runs.
    for (size_t i = 0; i < m_controllers.size(); ++i)
        if (m_controllers[i]->m_active)
            m_controllers[i]->Update(m_dt);
    // Runs after all updates, so a controller that went inactive during this frame is deleted in
    // the same frame. Going backwards keeps the erase harmless to the walk: erasing entry 2 of 5
    // shifts only 3 and 4, which have been visited.
    for (size_t i = m_controllers.size(); i-- > 0;) {
        ObjectController* controller = m_controllers[i];
        if (controller->m_active)
            continue;
        if (controller->m_index >= 0 && controller->m_index < static_cast<int>(m_controllersByIndex.size()))
            m_controllersByIndex[controller->m_index] = nullptr;
        m_controllers.erase(m_controllers.begin() + i);
        if (m_playerController == controller)
            m_playerController = nullptr;
        ForgetOwner(controller);
        delete controller;
    }
}

void CLevel::ClearObjects()
{
    delete m_triggerManager;
    m_triggerManager = nullptr;
    // Controllers remove their objects as they go; the rest are deleted after.
    while (!m_controllers.empty()) {
        // Taken off the list before the delete, so the list no longer names the controller while
        // its destructor runs. The loop tests the list afresh each time rather than relying on a
        // count taken at the start.
        ObjectController* controller = m_controllers.back();
        m_controllers.pop_back();
        delete controller;
    }
    while (!m_objects.empty()) {
        CDynamicObject* object = m_objects.back();
        m_objects.pop_back();
        delete object;
    }
    // With the index tables emptied, numbering starts again at 0 for the next mission; an index
    // kept from this one must not be used after that.
    m_objectsByIndex.clear();
    m_controllersByIndex.clear();
    DeleteCollisionData();
    // The templates, then their models.
    ClearUnits();
    m_playerController = nullptr;
    m_cinematic = false;
    m_cinematicTrigger = nullptr;
    m_waypoints.clear();
    m_cameraControl.SetNodeTarget(nullptr);
}

void CLevel::Update(unsigned elapsedMs)
{
    m_dt = elapsedMs;
    m_currentTime = GetCurrentTimeMiliseconds();
    // A one-time start: the request is cleared at the end of the block, and the same update then
    // goes on to run the mission's first frame.
    if (m_startRequest) {
        m_running = true;
        CDynamicObject* player = GetPlayerAircraft();
        if (player) {
            // The double cast drops any fraction of the default speed: 310.7 would become 310.
            player->SetSpeed(static_cast<float>(static_cast<int>(player->m_defaultSpeed)));
            player->SetPlaneSpeedState(1);
        }
        m_playerDead = false;
        InitMission();
        // The view was set while loading, and every loading step silenced what played:
        // the engine starts with the flight.
        CCameraControl::UpdateEngineSounds(m_cameraControl.GetControlType());
        m_startRequest = false;
    }
    VyreGame* game = VyreGame::GetInstance();
    // Messages still flow during a pause, but a single-player mission stops here, so its time,
    // objects and camera stand still. A multiplayer mission goes on below.
    if (game && game->IsPaused()) {
        SendDelayedMessages();
        ProcessMessages();
        if (!m_multiplayer)
            return;
    }
    if (m_running) {
        m_missionTime += elapsedMs;
        if (m_cloudRing)
            m_cloudRing->setDriftTime(m_missionTime);
        UpdateCollisionBoxes();
        Controls::GetInstance()->Update(elapsedMs);
        SendDelayedMessages();
        ProcessMessages();
        UpdateDebugKeys();
        if (m_cinematic) {
            UpdateCinematicPlayer();
        } else {
            // Without a device the high threshold stands in for the frame rate. It counts as state
            // 1 (with 15 and 25, a rate of 25 is still in the middle band), so the detail is kept.
            Device* device = Device::GetInstance();
            UpdateDynamicFPS(FrameRateState(device ? device->GetCurrentFPS() : m_fpsHigh));
        }
        // By index: an update may add objects.
        for (size_t i = 0; i < m_objects.size(); ++i) {
            CDynamicObject* object = m_objects[i];
            // An object without a controller is updated too; one whose controller has gone
            // inactive is skipped. Objects keep moving in a cinematic, while the controllers below
            // wait.
            if (!object->m_controller || object->m_controller->m_active) {
                // Seconds here, milliseconds in the call below: 40 ms gives 0.04.
                object->m_frameTime = elapsedMs / 1000.f;
                object->Update(static_cast<long>(elapsedMs));
            }
        }
        if (!m_cinematic)
            UpdateControllers();
    }
    // After the objects have moved, so that the view follows this frame's positions. The camera
    // also runs before the mission starts.
    m_cameraControl.Update(elapsedMs);
    m_cameraControl.Apply();
    if (!m_running)
        return;
    GameFx::GetInstance()->Update(elapsedMs);
    UpdateWeaponPools(elapsedMs);
    // The script advances only while the player has a controller, has energy left and is not
    // counted dead.
    if (m_triggerManager && m_playerController && engine::core::isPositiveExp(m_playerController->m_energy) &&
        !m_playerDead)
        m_triggerManager->Update(static_cast<int>(elapsedMs));
    // The retry menu asks for the respawn as it pauses the game, in this same
    // update: the respawn waits for its answer (done at once, it restarted the
    // checkpoint's radio line under the menu, and again on "End mission").
    if (m_running && m_respawnRequest && !(game && game->IsPaused())) {
        Respawn();
        m_playerDead = false;
    }
}

void CLevel::Render()
{
    if (!m_running)
        return;
    Scene3d::GetInstance()->Render();
    // Emptied even when no marks follow, as in a cinematic, so that the previous frame's marks are
    // not drawn again over the banners.
    m_markDraws.clear();
    m_marksDrawnOver.clear();
    const bool marks = !m_cinematic && m_cameraControl.GetControlType() != 6;
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (marks && driver) {
        driver->beginScene2D();
        DrawTargetingReticule();
        driver->endScene2D();
    }
    if (m_triggerManager)
        m_triggerManager->Render();
    // The lock marker brackets its own 2D draw; the bomb circle is drawn in the world.
    if (marks && m_playerController && driver)
        static_cast<PlayerController*>(m_playerController)->RenderLock(m_unitIcons);
}

void CLevel::UnLoad()
{
    // The scene goes below, and the terrain node and the cloud ring with it.
    m_terrainNode = nullptr;
    m_cloudRing = nullptr;
    m_fadeActive = false;
    VyreGame* game = VyreGame::GetInstance();
    if (game)
        game->StopAllSounds();
    // Pending messages go before the objects, so none is left waiting for a listener about to be
    // deleted.
    ClearDelayedMessages();
    ClearObjects();
    // Peeked at rather than fetched; when there is no Scene3d, the engine's own scene is cleared
    // instead.
    if (Scene3d* scene = Scene3d::PeekInstance())
        scene->ClearScene();
    else if (CEngine::s_scene)
        CEngine::s_scene->clear();
    m_flak = false;
    DeleteWeaponPools();
    delete m_minimap;
    m_minimap = nullptr;
    delete GameFx::PeekInstance();
    m_playerController = nullptr;
    m_cameraControl.SetControlType(0);
    if (Scene3d* scene = Scene3d::PeekInstance())
        scene->m_postEffectTexturesLoaded = false;
    // The loading screen's picture goes with the rest (a mission left before it flew keeps it).
    if (game && game->m_loadingMenu)
        game->m_loadingMenu->FreeResources();
    if (CEngine::s_driver)
        CEngine::s_driver->removeAllTextures();
    // Every texture went with the driver's list.
    m_unitIcons = m_unitIcons2 = m_cockpitTexture = nullptr;
    m_lockArrow = m_allyArrow = m_missileArrow = nullptr;
    m_splashTexture = nullptr;
    m_loaded = false;
    m_running = false;
    // Back to the value that stands for no step taken, which the next loading starts from.
    m_loadStep = -1;
    ClearListeners();
    // Only a paused game is resumed: resuming switches touches on, which the
    // unloading keeps off.
    if (game && game->IsPaused()) {
        game->INeedToUnpauseGame();
        game->SetPause(false);
    }
    if (game) {
        // All the flags are cleared first, then a single refresh acts on the whole set.
        for (unsigned id : kLevelSounds)
            game->SetSoundNeeded(id, false);
        game->RefreshSounds();
    }
}
