#include "GameStates/GSLoadLevel.h"

#include "GameStates/GSLevel.h"
#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/Scene3d.h"
#include "game/Tracking/AchievementsManager.h"
#include "menufx/RenderFX.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFInGameMenu.h"
#include "game/UI_SWF/SWFLoadMenu.h"
#include "game/VyreGame.h"

#include "CLoadingIndicator.h"
#include "Device.h"

namespace {

void ShowLoadingIndicator(bool visible)
{
    Device::GetInstance()->GetLoadingIndicator()->SetVisible(visible);
}

} // namespace

void GSLoadLevel::OnEnter(IGame* game, unsigned now)
{
    VyreGame* vyre = VyreGame::GetInstance();
    CLevel* level = CLevel::GetInstance();
    vyre->StopMusic();
    level->m_loadStep = -1;
    ReleaseScene();
    Scene3d::GetInstance()->m_postEffectTexturesLoaded = false;
    // The front end's splash went with the textures: it loads it again.
    level->m_splashTexture = nullptr;
    if (!level->m_multiplayer) {
        AchievementsManager::GetInstance()->CheckImmortal(true);
        AchievementsManager::GetInstance()->CheckUndying(true);
    }
    InitializeFlash(256);
    vyre->SWFInit();
    m_loaded = false;
    m_leaving = false;
    m_warm = false;
    if (level->m_multiplayer)
        for (bool& flag : level->m_multiplayerEntryFlags)
            flag = false;
    vyre->SetProcessTouches(false);
}

void GSLoadLevel::Update(IGame* game, unsigned elapsedMs)
{
    VyreGame* vyre = VyreGame::GetInstance();
    CLevel* level = CLevel::GetInstance();
    vyre->m_loadingMenu->Update(elapsedMs);
    if (!m_loaded)
        m_loaded = level->Load();
    if (m_loaded) {
        level->m_loadStep = -1;
        ShowLoadingIndicator(false);
    }
    if (m_loaded && !vyre->GetProcessTouches()) {
        vyre->SetProcessTouches(true);
        vyre->ClearInputs();
        vyre->SetInputBlockCounter(kInputBlockUpdates);
    }
    if (vyre->GetInputBlockCounter() > 0)
        vyre->SetInputBlockCounter(vyre->GetInputBlockCounter() - 1);
}

void GSLoadLevel::Render(IGame* game)
{
    VyreGame* vyre = VyreGame::GetInstance();
    ShowLoadingIndicator(false);
    if (m_loaded && !m_warm && !m_leaving) {
        // Once, under the loading screen drawn next: the mission and its HUD, so that
        // no frame of the flight waits for the rasteriser to build a program.
        m_warm = true;
        BeginFrame(engine::video::SColor(255, 0, 0, 0));
        Scene3d::GetInstance()->WarmUp();
        if (vyre->m_hud)
            vyre->m_hud->Render();
        if (engine::video::IVideoDriver* driver = CEngine::s_driver)
            driver->endScene();
    }
    BeginFrame(engine::video::SColor(255, 0, 0, 0));
    if (!m_leaving) {
        vyre->m_inGameMenu->Render();
        vyre->m_loadingMenu->Render();
    }
    EndFrame();
}

void GSLoadLevel::OnTouchUp(int x, int y, uintptr_t id)
{
    VyreGame* vyre = VyreGame::GetInstance();
    if (vyre->GetInputBlockCounter() > 0 || CLevel::GetInstance()->m_multiplayer || !m_loaded)
        return;
    vyre->m_loadingMenu->FreeResources();
    vyre->SetNextState(new GSLevel());
    vyre->ClearInputs();
    m_leaving = true;
}

void GSLoadLevel::OnExit(IGame* game)
{
    VyreGame* vyre = VyreGame::GetInstance();
    ShowLoadingIndicator(false);
    if (MenuFX* menus = vyre->m_inGameMenu->m_pMenuFX) {
        menus->PopAll();
        menus->PushMenu("IGMenu");
    }
    vyre->SetProcessTouches(true);
    vyre->ClearInputs();
}
