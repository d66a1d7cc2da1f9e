#pragma once
// The running mission: it loads step by step, updates and draws the mission,
// and is the handler of the game messages of its objects.
// PENDING(gameplay): the mission itself; this stand-in loads nothing (Load is
// done at once), draws nothing, and keeps the fields the game states read and
// write.
#include "game/CSingleton.h"
#include "game/Levels/CCameraControl.h"
#include "game/Messages/IMessageHandler.h"

#include "video/SColor.h"

#include <cstdint>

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

class CLevel : public IMessageHandler, public CSingleton<CLevel>
{
public:
    static const int kMultiplayerEntries = 8;

    ~CLevel() override;

    int GetSenderType() override { return 0; }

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
    CDynamicObject* GetPlayerAircraft() const { return nullptr; }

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
};
