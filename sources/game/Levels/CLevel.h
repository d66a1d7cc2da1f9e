#pragma once
// The running mission: it loads step by step, updates and draws the mission,
// and is the handler of the game messages of its objects.
// It owns the mission's objects and controllers: objects and controllers get an
// index (never reused during a mission) and run in creation order.
// PENDING(gameplay): loading step by step, the world and the player; Load is
// done at once.
#include "game/CSingleton.h"
#include "game/Levels/CCameraControl.h"
#include "game/Messages/IMessageHandler.h"

#include "video/SColor.h"

#include <cstdint>
#include <vector>

namespace engine
{
namespace scene
{
class ISceneNode;
} // namespace scene
namespace video
{
class ITexture;
} // namespace video
} // namespace engine

class CDynamicObject;
class Minimap;
class ObjectController;

class CLevel : public IMessageHandler, public CSingleton<CLevel>
{
public:
    static const int kMultiplayerEntries = 8;

    ~CLevel() override;

    int GetSenderType() override { return 3; }
    // Message 3 from the object the camera follows sends the camera back to the player.
    void OnMessage(MsgObject* msg) override;
    // The sender as an object (a controller gives its object), or null.
    CDynamicObject* FindSenderObj(const MsgObject* msg) const;
    // The sender as a controller (an object gives its controller), or null.
    ObjectController* FindSenderController(const MsgObject* msg) const;

    // Registers the object (its index = the count of objects so far) and takes it.
    void AddObj(CDynamicObject* object);
    void AddObjController(ObjectController* controller);
    // Forgets and deletes; the others keep their order.
    void RemoveObj(CDynamicObject* object);
    void RemoveObjController(ObjectController* controller);
    // Null for a negative or unknown index, or a removed entry.
    CDynamicObject* FindObj(int index) const;
    ObjectController* FindObjController(int index) const;
    // Runs the active controllers in order, then deletes the inactive ones.
    void UpdateControllers();
    // Deletes every controller and object of the mission.
    void ClearObjects();
    const std::vector<CDynamicObject*>& GetObjects() const { return m_objects; }
    const std::vector<ObjectController*>& GetControllers() const { return m_controllers; }

    // One mission update: messages, controls, objects, camera, triggers; also
    // while paused.
    void Update(unsigned elapsedMs);
    // The mission scene and the targeting marks.
    void Render() {}
    // The current fade over the frame.
    void DrawFadeInOut() {}
    // One loading step; true once the mission is completely loaded.
    bool Load();
    // Releases the mission, unpauses the game and marks the mission sounds not needed.
    void UnLoad();

    // The player's aircraft, reached through the player's controller.
    CDynamicObject* GetPlayerAircraft() const;

    // Set by the HUD when it is ready; the next update starts the mission.
    bool m_startRequest = false;
    bool m_running = false;
    bool m_cinematic = false;
    bool m_playerDead = false;
    // The player's controller, one of the controllers.
    ObjectController* m_playerController = nullptr;
    // This frame's time step and the time at its start, in milliseconds.
    unsigned m_dt = 0;
    unsigned m_currentTime = 0;
    // Advanced only while running.
    unsigned m_missionTime = 0;
    engine::video::SColor m_fogColor{0, 0, 0, 0};
    // Set once the sky is built: the camera's fog is linear from then on.
    bool m_skyBuilt = false;

    bool m_loaded = false;
    // Frames drawn since loading; the level state counts the first two.
    int32_t m_framesSinceLoading = 0;
    // The frame's clear colour while loaded.
    engine::video::SColor m_clearColor{255, 0, 0, 0};
    // The front end's splash texture ("VYRE_splash.png").
    engine::video::ITexture* m_splashTexture = nullptr;
    // -1 before the first step and after loading.
    int32_t m_loadStep = -1;
    Minimap* m_minimap = nullptr;
    bool m_multiplayer = false;
    uint8_t m_multiplayerCount = 0;
    bool m_multiplayerEntryFlags[kMultiplayerEntries] = {};
    // Written by the level state every update while paused.
    uint32_t m_pauseTime = 0;
    engine::scene::ISceneNode* m_terrainNode = nullptr;
    CCameraControl m_cameraControl;

private:
    // Called when the mission starts running.
    void InitMission() {}

    std::vector<CDynamicObject*> m_objectsByIndex;
    std::vector<ObjectController*> m_controllersByIndex;
    // Creation order; removals keep it.
    std::vector<CDynamicObject*> m_objects;
    std::vector<ObjectController*> m_controllers;
};
