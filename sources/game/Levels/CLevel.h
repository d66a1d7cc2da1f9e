#pragma once
// The running mission: it loads step by step, updates and draws the mission,
// and is the handler of the game messages of its objects.
// It owns the mission's objects and controllers: objects and controllers get an
// index (never reused during a mission) and run in creation order.
//
// Its members are defined over nine files, by concern:
//   CLevel.cpp           objects and controllers by index, messages, the frame's
//                        update and render, unloading
//   CLevelLoad.cpp       loading step by step: the scene file, terrain, world,
//                        player, static objects, LOD groups, the HUD's textures
//   CLevelUnits.cpp      unit templates, preloaded models, units spawned and cleared
//   CLevelTriggers.cpp   the mission script's side: checkpoints, triggers,
//                        waypoints, forced failure and death
//   CLevelWeapons.cpp    missiles, bombs, the weapons' collision test, the bullet
//                        and animation pools
//   CLevelCollisions.cpp collidable objects' data and boxes
//   CLevelFrame.cpp      debug keys, the detail globals that follow the frame rate,
//                        cinematic phases, the screen fade
//   CLevelMarks.cpp      targeting marks: icons, arrows, the reticule
//   CLevelLife.cpp       the player's respawn at a checkpoint
#include "game/CSingleton.h"
#include "game/Levels/CCameraControl.h"
#include "game/Levels/CWaypoint.h"
#include "game/Messages/IMessageHandler.h"
#include "game/UI_SWF/HudLayout.h"

#include "scene/ISceneUserDataSerializer.h"
#include "core/array.h"
#include "core/position2d.h"
#include "core/quaternion.h"
#include "core/string.h"
#include "core/vector3d.h"

#include "video/SColor.h"

#include "CSoundPackDef.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{
namespace scene
{
class CSkyDomeParallax;
class ISceneNode;
} // namespace scene
namespace video
{
class ITexture;
class SMaterial;
} // namespace video
} // namespace engine

// Detail globals of the dynamic frame-rate rule: the LOD distance factor, the
// terrain's split distance (gROAMDist, Landscape.h), the LOD distance offset,
// the cloud amount (g_cloudAmount, GameFx.h), the shells drawn per bullet
// (g_maxVisualBullets, CPoolObjects.h) and the missiles' lights.
extern float gLODmult;
extern float gDistOffset;
extern bool g_bEnableMissileLights;

// The player's aircraft look: only solid materials with a texture change; the
// reflection (may be null) goes into layer 1.
void InitPlayerMaterial(engine::video::SMaterial* material, engine::video::ITexture* reflection);

class AnimationManager;
class CDynamicObject;
class CTriggerCinematic;
class CPoolObjects;
class CROAMSceneNode;
class CTriggerCheckpoint;
class CTriggerManager;
class CollisionData;
class Minimap;
class ObjectController;
class UnitTemplate;

class CLevel : public CSingleton<CLevel>, public engine::scene::ISceneUserDataSerializer, public IMessageHandler
{
public:
    static const int kMultiplayerEntries = 8;
    // The sounds a mission needs (indexes of the sound table), marked needed by
    // the loading and released by the unloading in this order.
    static constexpr int kLevelSoundCount = 18;
    static constexpr unsigned kLevelSounds[kLevelSoundCount] = {
        soundrow::kPlaneBrakes,  soundrow::kPlaneNormalThrust, soundrow::kPlaneAfterburner,
        soundrow::kEnemyLaunch,  soundrow::kEnemyLock1,        soundrow::kEnemyLock2,
        soundrow::kPlaneMissile, soundrow::kPlaneDamage,       soundrow::kPlaneExplosion,
        soundrow::kPlaneBomb,    soundrow::kEnemyBomb3,        soundrow::kPlaneGun,
        soundrow::kPlaneGunEnd,  soundrow::kPlaneGunHit,       soundrow::kPlaneFlares,
        soundrow::kFlakFire,     soundrow::kPlaneSoundBarrier, soundrow::kPlaneIncomingRadioMessage};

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
    void Render();
    // The screen fade over the frame (after the HUD): out to black, held black
    // while a cinematic runs, then in again; a fade out with respawn-after-fade
    // set asks for the respawn once black.
    void DrawFadeInOut();
    // Fade-out from the current alpha: active, not black, fade-in not done.
    void StartFadeOut();
    // One step of max(1, 0.4 x dt) alpha; true once fully black (out) or clear (in).
    bool UpdateFadeOut();
    bool UpdateFadeIn();
    bool m_respawnAfterFade = false;
    bool m_hudHiddenByFade = false;
    bool m_fadeActive = false;
    bool m_fadeFullyBlack = false;
    bool m_fadeInDone = false;
    bool m_fadeFinished = false;
    int32_t m_fadeAlpha = 0;

    // The frame's debug keys (the pad's keys released this frame): 27 the
    // debriefing, 30 every enemy killed, 23 the post-process, 16 the terrain's
    // wireframe.
    void UpdateDebugKeys();
    void KillAll();
    // The detail globals follow the frame rate: state 0 below the low
    // threshold lowers them, 2 above the high one raises them, 1 keeps them.
    void UpdateDynamicFPS(int state);
    // The detail globals back at a fresh process's values.
    static void ResetFrameRateDetail();
    // What one mission leaves in file-scope state for the next (the frame rate's
    // detail, the terrain's parameters, the clouds' amount, the shells drawn, the
    // screen flashes) back at a fresh process's values: each mission's loading
    // starts with it, so that a mission looks the same whatever was flown before.
    static void ResetMissionStatics();
    // 0, 1 or 2 for a frame rate against the thresholds (both included in 1).
    int FrameRateState(int fps) const { return fps < m_fpsLow ? 0 : (fps <= m_fpsHigh ? 1 : 2); }
    // A cinematic takes the camera (type 7) and the player's place; its end
    // gives both back.
    void StartCinematicPhase(CTriggerCinematic* trigger);
    void EndCinematicPhase();
    // The player sits on the cinematic's target dummy (none: nothing moves).
    void UpdateCinematicPlayer();
    CTriggerCinematic* m_cinematicTrigger = nullptr;
    engine::core::vector3df m_cinematicSavedPosition;
    engine::core::quaternion m_cinematicSavedRotation;
    int m_savedCameraType = 1;

    // The 2D marks over the mission picture: cockpit image, unit icons, the
    // arrows to an off-screen target, incoming missiles, allied waves and
    // route starts, and the HUD's target read-out. Nothing during a cinematic
    // or in the lose camera (Render decides).
    void DrawTargetingReticule();
    // What the last picture's marks showed, one entry per icon or arrow drawn:
    // what a player reads off the screen (a test pilot reads it, nothing in the
    // game does).
    struct HudMark
    {
        enum Kind
        {
            kEnemy,
            kAlly,
            kMissile,
            kBomb,
            kDefended,
            kRoute
        };
        Kind kind = kEnemy;
        int object = -1;            // the object drawn (for the allied waves and routes: -1)
        int unitKind = 0;           // the unit's kind, as its model on screen shows it
        engine::core::vector3df at; // the point the mark stands for
        bool arrow = false;         // an arrow at the screen's edge: the point is out of view
        int x = 0, y = 0;           // the icon's centre, or the arrow's direction from the centre
        bool marked = false;        // the player's target
        bool locked = false;        // drawn locked (red)
        int label = -1;             // the label's distance (hundreds of units), or -1
        float length = 1.f;         // the arrow's drawn length (the missile arrow grows with distance)
    };
    const std::vector<HudMark>& HudMarks() const { return m_hudMarks; }
    std::vector<HudMark> m_hudMarks;
    // The marks' looks drawn once, wherever they fall (the loading's off-screen draw):
    // the cockpit image, a locked unit icon, an arrow.
    void DrawMarksOffScreen();
    // The screen fade's look drawn once (the loading's off-screen draw).
    void DrawFadeOffScreen();
    // An arrow about radius pixels from the screen centre pointing toward
    // target: slid along its ring (then out) off the player's jet, the aim and
    // the arrows already drawn, so that arrows pointing the same way lie side
    // by side rather than piled on the jet's nose.
    void DrawTargetArrow(engine::video::ITexture* texture, const engine::core::vector3df& target,
                         const engine::video::SColor& colour, int radius, bool scaled, bool byDistance);
    // One 32-pixel cell of an icon sheet centred on a screen point.
    void DrawTargetIcon(engine::video::ITexture* sheet, int column, int row, engine::core::position2d<int> centre,
                        const engine::video::SColor& colour, float scale, bool locked);
    // Where an arrow of that size goes for a direction from the screen's
    // centre (a unit vector, screen y down): radius pixels out, else the
    // nearest place along the ring (then a wider one) that meets none of the
    // boxes; with none, where it was asked.
    static HudLayout::Box ArrowPlace(float dx, float dy, float radius, float width, float height,
                                     const std::vector<HudLayout::Box>& avoid, float screenW, float screenH);
    // The player's aircraft on the screen with a margin and its flames (an
    // empty box when not in view: the cockpit, the lose camera, a cinematic).
    HudLayout::Box PlayerJetBox() const;
    // What the marks drew this frame that the HUD leaves in view (the icons,
    // the arrows, the lock marker and the player's jet), handed to the HUD
    // (SWFHudMenu::SetKeepOut) once they are all drawn.
    std::vector<HudLayout::Box> m_markBoxes;
    // The arrows drawn this frame, and what they keep off (the jet, the aim).
    std::vector<HudLayout::Box> m_arrowAvoid;
    // The icons, arrows, bombs and the lock marker drawn this frame, drawn again
    // over those of the HUD's banners (their boxes) that they lie under, each
    // clipped to its banner: a banner holds its place while shown, so a mark
    // that passes under it would be hidden by its plate. Called after the HUD
    // is drawn; draws nothing where no mark was drawn this frame.
    void DrawMarksOver(const std::vector<HudLayout::Box>& banners);
    // The banners' boxes that this frame's marks were drawn over.
    const std::vector<HudLayout::Box>& MarksDrawnOver() const { return m_marksDrawnOver; }
    // A mark as DrawTargetingReticule drew it (through MarkIcon, MarkArrow,
    // MarkBomb), to draw it again the same way: an arrow with what it kept off.
    struct MarkDraw
    {
        enum Kind
        {
            kIcon,
            kArrow,
            kBomb
        };
        Kind kind = kIcon;
        engine::video::ITexture* texture = nullptr;
        int column = 0, row = 0, radius = 0;
        engine::core::position2d<int> centre;
        engine::core::vector3df target;
        engine::video::SColor colour;
        float scale = 1.f;
        bool locked = false, scaled = false, byDistance = false;
        std::vector<HudLayout::Box> avoid;
        HudLayout::Box box;
    };
    std::vector<MarkDraw> m_markDraws;
    std::vector<HudLayout::Box> m_marksDrawnOver;
    void MarkIcon(engine::video::ITexture* sheet, int column, int row, engine::core::position2d<int> centre,
                  const engine::video::SColor& colour, float scale, bool locked);
    void MarkArrow(engine::video::ITexture* texture, const engine::core::vector3df& target,
                   const engine::video::SColor& colour, int radius, bool scaled, bool byDistance);
    void MarkBomb(engine::core::position2d<int> centre);
    // The marks' textures (loading step 6); null when missing.
    engine::video::ITexture* m_unitIcons = nullptr;
    engine::video::ITexture* m_unitIcons2 = nullptr;
    engine::video::ITexture* m_cockpitTexture = nullptr;
    engine::video::ITexture* m_lockArrow = nullptr;
    engine::video::ITexture* m_allyArrow = nullptr;
    engine::video::ITexture* m_missileArrow = nullptr;
    void LoadHudTextures();
    // The texture of that file, or null without a warning when there is none.
    static engine::video::ITexture* LoadOptionalTexture(const engine::core::stringc& name);
    // One loading step; true once the mission is completely loaded. A scene
    // that cannot be read or describes no terrain still loads to the end.
    bool Load();
    // The loading screen's text after the last step ("<string 216> 40%").
    const engine::core::stringw& GetLoadingText() const { return m_loadingText; }

    // The mission scene's callbacks: nodes with game data become the terrain
    // and the mission's objects.
    void OnCreateNode(engine::scene::ISceneNode* node) override {}
    void OnReadUserData(engine::scene::ISceneNode* node, engine::io::IAttributes* userData) override;
    engine::io::IAttributes* createUserData(engine::scene::ISceneNode* node) override { return nullptr; }

    // The model base name of an aircraft, empty for an unknown id.
    static engine::core::stringc GetUnitFilename(int aircraftId);
    // Releases the mission, unpauses the game and marks the mission sounds not needed.
    void UnLoad();

    // Makes the object collidable: collision data for its model parts.
    void AddCollidableObj(CDynamicObject* object);
    // The segment against the collidable objects in creation order; the first
    // hit gives its point and normal.
    bool CheckCollisionData(const engine::core::vector3df& from, const engine::core::vector3df& to,
                            engine::core::vector3df& hit, engine::core::vector3df& normal);
    // Counts running frames and builds the collision boxes on the third, once
    // per load (the objects have been placed and animated twice by then).
    void UpdateCollisionBoxes();
    void DeleteCollisionData();
    // The minimap's world: a square of that many terrain tiles of 512 samples,
    // its origin one tile in; nothing without a terrain.
    void SetMinimapDimensions(int tiles);
    // Owned, in creation order.
    std::vector<CollisionData*> m_collisionData;
    bool m_collisionBoxesBuilt = false;
    int32_t m_runningFrames = 0;

    // The player's aircraft, reached through the player's controller.
    CDynamicObject* GetPlayerAircraft() const;

    // The mission script's ends: the mission is lost (the death message, the
    // player counted dead), or the player is killed outright.
    void ForceMissionFail();
    void ForcePlayerDeath();
    // Spawns one unit of a wave from its template (its preloaded models are
    // reused, not copied). A template without a main model gives a warning and
    // no unit.
    void LoadObject(UnitTemplate* unit);
    // Loads every preload name, the missile and the bomb last (loading step 3);
    // preloaded node i belongs to preload name i, null when it failed.
    void PreloadNodes();
    // The model base name of an aircraft with "_mid" or "_low"; empty for an unknown id.
    static engine::core::stringc GetUnitFilename(int aircraftId, bool mid);
    // The aircraft's name string id, -1 for an unknown id.
    static int GetUnitStringID(int aircraftId);
    // Gives every unit wave its templates, then lets the trigger manager link
    // its waves (loading step 3).
    void InitWaveTriggers();
    // The trigger manager's current stage.
    int GetCheckpointID() const;
    void SetCheckpointID(int stage);

    // The mission script; made at loading step 0, deleted with the objects.
    CTriggerManager* m_triggerManager = nullptr;
    // The highest stage the script has reached: 0 from loading, -1 once the
    // mission is complete.
    int32_t m_highestStage = -1;
    // Flak guns fire while set (the script's actions 14 to 16).
    bool m_flak = false;
    // The mission's waypoints in scene order.
    std::vector<CWaypoint> m_waypoints;
    // The mission's unit templates, owned.
    std::vector<UnitTemplate*> m_unitTemplates;
    // Models the templates need, loaded at step 3, and their nodes (held by the level).
    std::vector<engine::core::stringc> m_preloadNames;
    std::vector<engine::scene::ISceneNode*> m_preloadedNodes;
    // Units past the mission's limit, left out with one warning.
    int32_t m_unitsLeftOut = 0;

    // A new object for a missile or a bomb, added to the level: the model
    // "missile" or "bomb" when withMesh (an empty node when it cannot be
    // loaded), else an empty node; never null.
    void CreateMissile(CDynamicObject*& out, bool withMesh);
    void CreateBomb(CDynamicObject*& out, bool withMesh);
    // The segment from -> to against the terrain, then the objects' collision
    // data; the first hit gives its point and normal.
    bool CheckCollision(const engine::core::vector3df& from, const engine::core::vector3df& to,
                        engine::core::vector3df& hit, engine::core::vector3df& normal, bool& hitTerrain);
    // The terrain's height under the point; false where no terrain lies.
    bool TerrainHeight(const engine::core::vector3df& point, float& height) const;
    // Creates (loading) and deletes (unloading) the bullet pool and the
    // animation manager.
    void CreateWeaponPools();
    void DeleteWeaponPools();
    // The frame's effect animations and shells.
    void UpdateWeaponPools(unsigned dt);

    // Owned; null outside a mission.
    CPoolObjects* m_bulletPool = nullptr;
    AnimationManager* m_animationManager = nullptr;
    // When a missile last hit the player (or a flash started); 0 for none.
    unsigned m_flashStartTime = 0;
    // The player back at the current stage's checkpoint, every unit, missile
    // and bomb gone and the templates ready to spawn again (multiplayer keeps the units).
    void Respawn();
    // Set by the retry or the fade; the next running update respawns.
    bool m_respawnRequest = false;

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
    // The sky's cloud ring (the scene's), which drifts with the mission's time.
    engine::scene::CSkyDomeParallax* m_cloudRing = nullptr;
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
    // The multiplayer screens' seats (no transport fills them from elsewhere).
    struct SPlayerData
    {
        std::string name;   // shown up to its first "|"
        uint8_t option = 0; // hangar carousel option
        uint8_t team = 0;
        uint8_t ready = 0;
    };
    static constexpr int kMultiplayerSeats = 4;
    SPlayerData m_playerData[kMultiplayerSeats];
    uint8_t m_multiplayerBoardRows = 0;
    uint8_t m_numPlayers = 1;
    // The link screen's choice (Wi-Fi or Bluetooth), cleared when it shows.
    uint8_t m_multiplayerLink[2] = {};
    // Written by the level state every update while paused.
    uint32_t m_pauseTime = 0;
    // Dynamic frame-rate thresholds (frames per second); the pause menu moves them.
    int m_fpsLow = 15;
    int m_fpsHigh = 25;
    // The mission's terrain, held by the scene; null without one.
    CROAMSceneNode* m_terrainNode = nullptr;
    CCameraControl m_cameraControl;

    // Chosen by the menus before loading.
    int m_playerPlaneId = 0;
    int m_weaponPackIndex = 0;
    int m_missionIndex = 0;
    float m_farValue = 180000.f;
    // Bloom pass factors of the mission: two colour factors, two bloom factors, threshold.
    float m_postEffectFactors[5] = {1.f, 1.f, 0.8f, 0.8f, 0.3f};

private:
    // Clears the owner of every controller that names the dying controller.
    void ForgetOwner(ObjectController* controller);
    // Called when the mission starts running: the player goes to the
    // checkpoint of the current stage, whose action runs.
    void InitMission();
    void CreateTrigger(engine::scene::ISceneNode* node, engine::io::IAttributes* userData);
    // The trigger "Checkpoint_" + the current stage, or null.
    CTriggerCheckpoint* FindStageCheckpoint() const;
    void PlacePlayerAt(const CTriggerCheckpoint* checkpoint);
    void CreateWaypoint(engine::scene::ISceneNode* node, engine::io::IAttributes* userData);
    // Puts the player back at the start checkpoint.
    void Restart();
    void CreateWorld();
    void CreatePlayer();
    void CreateTerrain(engine::scene::ISceneNode* node, engine::io::IAttributes* userData);
    void CreateStaticObject(engine::scene::ISceneNode* node, engine::io::IAttributes* userData);
    // The model's "DynamicLODGroup" nodes become the object's LOD groups.
    void AddLODGroups(CDynamicObject* object, engine::scene::ISceneNode* model);
    // Reads an "Enemy" or "Ally" node into a template; bad attributes give defaults
    // or, for a unit that cannot be built, no template, with one warning.
    void CreateUnitTemplate(engine::scene::ISceneNode* node, engine::io::IAttributes* userData);
    void CreateUnit(engine::scene::ISceneNode* node, UnitTemplate* unit,
                    const engine::core::array<engine::scene::ISceneNode*>& lodNodes,
                    const engine::core::array<int>& lodDistances, bool enemy);
    // Drops the preloaded nodes and the templates.
    void ClearUnits();

    engine::core::stringw m_loadingText;

    std::vector<CDynamicObject*> m_objectsByIndex;
    std::vector<ObjectController*> m_controllersByIndex;
    // Creation order; removals keep it.
    std::vector<CDynamicObject*> m_objects;
    std::vector<ObjectController*> m_controllers;
};
