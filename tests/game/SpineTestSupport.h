#pragma once
// Helpers for tests of the application spine: a clean slate of the process-wide
// singletons, and probes that log what the runtime does.
#include "AccelerometerPlayer.h"
#include "OspMain.h"
#include "RiviDeru11.h"

#include "game/CEngine.h"
#include "game/CSettings.h"
#include "game/Controls.h"
#include "game/Controllers/PlayerController.h"
#include "game/Effects/AfterburnerFX.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/IMessageHandler.h"
#include "game/Messages/MsgObject.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/CUserProfile.h"
#include "game/Scene3d.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Statistics.h"
#include "game/Tracking/TutorialTracking.h"
#include "game/UI_SWF/HUDBase.h"
#include "game/UI_SWF/Hangar3DScene.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFLoadMenu.h"
#include "game/VyreGame.h"
#include "game/Weapons/WeaponMath.h"
#include "gameutil/GameMath.h"
#include "GameStates/GSMenuSWF.h"
#include "GameStates/GSSplash.h"
#include "GameStates/GSVideo.h"
#include "GameStates/bada_video_player/BVideoPlayer.h"
#include "GameStates/GameState.h"
#include "platform/CTouchScreen.h"
#include "platform/GamePadManager.h"
#include "strings/MenuStringManager.h"

#include "BaiGlobals.h"
#include "Device.h"
#include "EngineDevice.h"
#include "io/CFileSystem.h"
#include "flash/player.h"
#include "flash/render.h"
#include "menufx/RenderFX.h"
#include "os/Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The application never deletes its singletons; tests do, so that every test
// starts the way a fresh process does. ResetSpine is the one teardown of the game's
// singletons and of its engine: a fixture that touches them calls it when it
// starts and when it ends, and lists nothing of its own to delete before it.

// What the test world holds: each entry names the thing, tells whether it is held
// and lets it go. ResetSpine lets them go in this order and NothingLeftBehind.cpp
// fails a suite that ends with one still held, so a thing added here is both let
// go and checked. The order matters: what holds scene nodes, cameras or the driver
// goes before the engine (a scene wrapper left holding the cameras of a dropped
// scene was met by a later test).
struct HeldThing
{
    const char* name;
    bool (*isHeld)();
    void (*letGo)();
};

inline constexpr HeldThing kTestWorld[] = {
    {"the game", [] { return VyreGame::GetInstance() != nullptr; }, [] { delete VyreGame::GetInstance(); }},
    {"the touch screen", [] { return CTouchScreen::PeekInstance() != nullptr; },
     [] { delete CTouchScreen::PeekInstance(); }},
    {"the game pads", [] { return GamePadManager::PeekInstance() != nullptr; },
     [] { delete GamePadManager::PeekInstance(); }},
    {"the controls", [] { return Controls::PeekInstance() != nullptr; }, [] { delete Controls::PeekInstance(); }},
    {"the settings", [] { return CSettings::PeekInstance() != nullptr; }, [] { delete CSettings::PeekInstance(); }},
    {"the level", [] { return CLevel::PeekInstance() != nullptr; }, [] { delete CLevel::PeekInstance(); }},
    // These hold scene nodes and cameras: they go before the engine.
    {"the effects", [] { return GameFx::PeekInstance() != nullptr; }, [] { delete GameFx::PeekInstance(); }},
    {"the hangar scene", [] { return Hangar3DScene::PeekInstance() != nullptr; },
     [] { delete Hangar3DScene::PeekInstance(); }},
    {"the scene wrapper", [] { return Scene3d::PeekInstance() != nullptr; }, [] { delete Scene3d::PeekInstance(); }},
    {"the delayed messages", [] { return masterDelayedMessage != nullptr; },
     [] { IMessageHandler::ClearDelayedMessages(); }},
    // The profile manager saves its current profile as it goes, with the statistics
    // and achievements in it: after them it would save empty ones, made anew.
    {"the profile manager", [] { return CProfileManager::PeekInstance() != nullptr; },
     [] { delete CProfileManager::PeekInstance(); }},
    {"the statistics", [] { return Statistics::PeekInstance() != nullptr; }, [] { delete Statistics::PeekInstance(); }},
    {"the achievements", [] { return AchievementsManager::PeekInstance() != nullptr; },
     [] { delete AchievementsManager::PeekInstance(); }},
    {"the tutorial tracking", [] { return TutorialTracking::PeekInstance() != nullptr; },
     [] { delete TutorialTracking::PeekInstance(); }},
    {"the video player", [] { return GSVideo::pBPlayer != nullptr; },
     [] {
         delete GSVideo::pBPlayer;
         GSVideo::pBPlayer = nullptr;
     }},
    {"the string tables", [] { return MenuStringManager::HoldsTables(); }, [] { MenuStringManager::ReleaseAll(); }},
    {"the platform device", [] { return Device::s_instance != nullptr; }, [] { delete Device::s_instance; }},
    {"the accelerometer player", [] { return __pAccelPlayer != nullptr; },
     [] {
         delete __pAccelPlayer;
         __pAccelPlayer = nullptr;
     }},
    // The movies' renderer holds the driver it was made with: a game started after
    // this one must not draw its movies through that old driver.
    {"the Flash context", [] { return RenderFX::IsInitialized() || flash::s_render_handler != nullptr; },
     [] { RenderFX::Finalize(); }},
    // The movies' opener outlives the context: a suite that reads movies from a folder
    // of its own must not leave the next one reading from it.
    {"the movie opener", [] { return flash::get_file_opener_callback() != nullptr; },
     [] { flash::register_file_opener_callback(nullptr); }},
    // Last, once nothing above holds its nodes, cameras or driver; the statics are
    // nulled also when a test lent them a scene of its own.
    {"the engine", [] { return CEngine::s_device || CEngine::s_driver || CEngine::s_scene; },
     [] { CEngine::Shutdown(); }},
};

// The entries of kTestWorld held now, by name: "the level, the engine"; empty when none.
inline std::string HeldNow()
{
    std::string names;
    for (const HeldThing& thing : kTestWorld)
        if (thing.isHeld())
            names += (names.empty() ? "" : ", ") + std::string(thing.name);
    return names;
}

inline void ResetSpine()
{
    for (const HeldThing& thing : kTestWorld)
        thing.letGo();
    // Then the game's file-scope values go back to their first ones, each by the
    // reset beside it: what one mission leaves for the next by the game's own
    // loading (CLevel::ResetMissionStatics), the rest here. They are values, not
    // things made and held, so they stay out of the table; put back after it, so
    // that no destructor above sets one again.
    // Not reset: state every use sets first (the terrain's triangle pool, SWFMenu's
    // last movie warning, the shadow's vertex arrays, the application frame and start
    // time, set by each start), tables no code writes, and the once-made banner moves.
    CLevel::ResetMissionStatics();
    VyreGame::ResetScreenDimensions();
    ResetScreenScale();
    PlayerController::ResetSalvos();
    SWFHudMenu::ResetStatics();
    HUDBase::ResetStatics();
    SWFLoadMenu::ResetStatics();
    weapons::ResetLastPositionedSound();
    ResetEngineSoundMix();
    g_iViewTime = 0;
    bFakeSplashDone = false;
    engine::os::Timer::setGameStartTime(0);
    isFirstTime = false;
    ResetBaiGlobals();
    // The game's one generator starts where a fresh process starts it: a mission's
    // fight must not depend on what ran before it in the shard.
    g_nRandomSeed = 0;
    // A release that does not let go, or one that makes anew a thing let go before
    // it (an entry out of order), leaves that thing for the next test.
    const std::string left = HeldNow();
    if (!left.empty())
        ADD_FAILURE() << "ResetSpine could not let go of: " << left;
}

// Lends the profile manager a test's own profile (or none) as the current one for
// the guard's life; the one before comes back whatever failed meanwhile. The
// manager saves and deletes its current profile when it goes, so a test's profile
// must never be left in it.
class LentProfile
{
public:
    explicit LentProfile(CUserProfile* profile)
        : m_manager(CProfileManager::GetInstance()), m_before(m_manager->m_currentProfile)
    {
        m_manager->m_currentProfile = profile;
    }
    ~LentProfile()
    {
        if (CProfileManager::PeekInstance() == m_manager)
            m_manager->m_currentProfile = m_before;
    }
    LentProfile(const LentProfile&) = delete;
    LentProfile& operator=(const LentProfile&) = delete;

private:
    CProfileManager* m_manager;
    CUserProfile* m_before;
};

// One shared record of what happened, in order.
struct EventLog
{
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    int Count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l == line;
        return n;
    }
};

// A game state that logs its life and runs optional hooks.
class ProbeState : public GameState
{
public:
    ProbeState(const char* name, EventLog& log) : GameState(name), m_log(log) { m_log.Add(Tag("created")); }
    ~ProbeState() override { m_log.Add(Tag("deleted")); }

    void OnEnter(IGame* game, unsigned now) override { m_log.Add(Tag("enter")); }
    void OnExit(IGame* game) override { m_log.Add(Tag("exit")); }
    void OnSuspend(IGame* game, unsigned now) override { m_log.Add(Tag("suspend")); }
    void Update(IGame* game, unsigned elapsedMs) override
    {
        m_log.Add(Tag("update"));
        if (onUpdate)
            onUpdate();
    }
    void Render(IGame* game) override { m_log.Add(Tag("render")); }
    void OnTouchDown(int x, int y, uintptr_t id) override
    {
        m_log.Add(Tag("touch"));
        touches.push_back(Touch("down", x, y, id));
        if (onTouchDown)
            onTouchDown();
    }
    void OnTouchUp(int x, int y, uintptr_t id) override
    {
        m_log.Add(Tag("touch up"));
        touches.push_back(Touch("up", x, y, id));
    }
    void OnTouchMoved(int x, int y, uintptr_t id) override
    {
        m_log.Add(Tag("touch moved"));
        touches.push_back(Touch("moved", x, y, id));
    }
    void OnGameInterrupt() override { m_log.Add(Tag("interrupt")); }
    void OnGameResume() override { m_log.Add(Tag("resume")); }

    std::function<void()> onUpdate;
    std::function<void()> onTouchDown;
    // Every touch the state received: "down 10,20 #1".
    std::vector<std::string> touches;

    static std::string Touch(const char* kind, int x, int y, uintptr_t id)
    {
        return std::string(kind) + " " + std::to_string(x) + "," + std::to_string(y) + " #" + std::to_string(id);
    }

private:
    std::string Tag(const char* what) const { return std::string(GetName()) + " " + what; }
    EventLog& m_log;
};
