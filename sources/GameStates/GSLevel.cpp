#include "GameStates/GSLevel.h"

#include "game/CEngine.h"
#include "game/CSettings.h"
#include "game/Controls.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Minimap.h"
#include "menufx/RenderFX.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFInGameMenu.h"
#include "game/VyreGame.h"
#include "gameutil/GameTime.h"

#include "Device.h"

namespace
{

const engine::video::SColor kBlack(255, 0, 0, 0);

// The minimap's window on the pause screen.
void LayOutForPause(Minimap* minimap)
{
    minimap->m_dragLock = false;
    minimap->SetWindowRect(Minimap::PauseWindowRect());
}

bool PauseMenuShown(VyreGame* vyre)
{
    return vyre->IsPauseMenuEnabled() && vyre->IsPaused();
}

} // namespace

void GSLevel::OnEnter(IGame* game, unsigned now)
{
    Device* device = Device::GetInstance();
    VyreGame::GetInstance()->SetProcessTouches(true);
    device->SetMultipleTouchEnabled(true);
    device->SetAutoDetectLandscapeOrientation(false);
    device->SetIdleTimer(false);
}

void GSLevel::Update(IGame* game, unsigned elapsedMs)
{
    VyreGame* vyre = VyreGame::GetInstance();
    CLevel* level = CLevel::GetInstance();
    level->Update(elapsedMs);
    if (vyre->IsPaused())
        level->m_pauseTime = GetCurrentTimeMiliseconds();
    if (PauseMenuShown(vyre))
        vyre->m_inGameMenu->Update(elapsedMs);
    else if (vyre->m_hudEnabled)
        vyre->m_hud->Update(elapsedMs);
}

void GSLevel::Render(IGame* game)
{
    VyreGame* vyre = VyreGame::GetInstance();
    CLevel* level = CLevel::GetInstance();
    if (!level->m_loaded)
        level->m_framesSinceLoading = 0;
    // The level draws its scene only once the flight runs; until then (the calibration
    // tap waits, or the start asked for comes with the next update) the frame is black.
    const bool scene = level->m_loaded && level->m_running;
    BeginFrame(scene ? level->m_clearColor : kBlack);

    if (PauseMenuShown(vyre)) {
        vyre->m_inGameMenu->Render();
        if (level->m_minimap && vyre->m_inGameMenu->m_pMenuFX && vyre->m_inGameMenu->m_pMenuFX->Find("mcMinimap")) {
            LayOutForPause(level->m_minimap);
            level->m_minimap->m_shown = true;
        }
    } else if (scene) {
        level->Render();
        if (vyre->m_hudEnabled) {
            vyre->m_hud->Render();
            // The marks stay in view over the banners' plates.
            level->DrawMarksOver(vyre->m_hud->ShownBannerBoxes());
        }
        level->DrawFadeInOut();
    } else if (vyre->m_hudEnabled && Controls::GetInstance()->GetControlType() == Controls::kTiltControl &&
               vyre->m_hud->CoversScreen()) {
        // The calibration screen, on its own black: it waits for the tap that starts
        // the flight, loaded or not. Without its black the HUD waits for the scene.
        vyre->m_hud->Render();
    }

    // The first two frames after loading are black.
    if (level->m_loaded && level->m_framesSinceLoading < 2) {
        ++level->m_framesSinceLoading;
        if (engine::video::IVideoDriver* driver = CEngine::s_driver) {
            driver->setClearColor(kBlack);
            driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
        }
    }
    EndFrame();
}

SWFMenu* GSLevel::GetCurrentMenu()
{
    VyreGame* vyre = VyreGame::GetInstance();
    if (PauseMenuShown(vyre))
        return vyre->m_inGameMenu;
    return vyre->m_hud;
}

void GSLevel::OnGameResume()
{
    VyreGame* vyre = VyreGame::GetInstance();
    if (vyre->IsPaused())
        return;
    CLevel* level = CLevel::GetInstance();
    level->m_cameraControl.SetControlType(1);
    level->m_cameraControl.SetNodeTarget(level->GetPlayerAircraft());
    if (Minimap* minimap = level->m_minimap) {
        LayOutForPause(minimap);
        minimap->LayOutForPause();
        minimap->m_centerX = 512;
        minimap->m_centerY = 512;
        minimap->m_enabled = true;
    }
    vyre->SetPause(true);
    Device::GetInstance()->SetStatusBarVisible(true);
}

void GSLevel::OnExit(IGame* game)
{
    Device* device = Device::GetInstance();
    device->SetAutoDetectLandscapeOrientation(CSettings::GetInstance()->GetReorientation());
    device->SetIdleTimer(true);
    device->SetMultipleTouchEnabled(false);
}
