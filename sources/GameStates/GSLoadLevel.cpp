#include "GameStates/GSLoadLevel.h"

#include "GameStates/GSLevel.h"
#include "game/CEngine.h"
#include "game/Effects/FlareFX.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Minimap.h"
#include "game/Levels/Triggers/CTriggerCinematic.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/Weapons/CPoolObjects.h"
#include "game/Scene3d.h"
#include "game/Tracking/AchievementsManager.h"
#include "menufx/RenderFX.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFInGameMenu.h"
#include "game/UI_SWF/SWFLoadMenu.h"
#include "game/VyreGame.h"

#include "CLoadingIndicator.h"
#include "Device.h"

#include <algorithm>

namespace
{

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
    m_warmStep = 0;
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
    if (m_loaded && m_warmStep >= 0 && !m_leaving) {
        // Under the loading screen drawn next: one look of the flight per frame, so that
        // no frame of the flight waits for the rasteriser to build a program and the
        // loading screen keeps its pace.
        BeginFrame(engine::video::SColor(255, 0, 0, 0));
        m_warmStep = WarmUp(m_warmStep);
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

int GSLoadLevel::WarmUp(int step)
{
    VyreGame* vyre = VyreGame::GetInstance();
    CLevel* level = CLevel::GetInstance();
    Scene3d* scene = Scene3d::GetInstance();
    // The scene with the units spawned later, under each set of the launch flashes'
    // lights (at most three lights: eight sets).
    const int lightSets = 1 << std::min(scene->HiddenLightCount(), 3);
    if (step < lightSets) {
        scene->WarmUp(unsigned(step), level->m_preloadedNodes, true);
        if (step == 0) {
            // What the scene draws only from where the flight will be or once it
            // runs: the terrain's border ring, the tracers, the cockpit image, the
            // marks, the fade.
            if (level->m_terrainNode)
                level->m_terrainNode->DrawEachMaterial();
            if (level->m_bulletPool)
                level->m_bulletPool->DrawOffScreen();
            if (GameFx* effects = GameFx::PeekInstance())
                if (effects->m_playerFlares)
                    effects->m_playerFlares->DrawOffScreen();
            level->DrawMarksOffScreen();
            level->DrawFadeOffScreen();
        }
        return step + 1;
    }
    if (step == lightSets) {
        // The cinematics' actors (loaded again when one starts) and the units as
        // loaded, unfogged.
        std::vector<engine::scene::ISceneNode*> models = level->m_preloadedNodes;
        const size_t own = models.size();
        if (CTriggerManager* triggers = level->m_triggerManager)
            triggers->ForEachTrigger([&models](CTrigger* trigger) {
                if (trigger && trigger->GetType() == TRIGGER_CINEMATIC)
                    static_cast<CTriggerCinematic*>(trigger)->LoadActorModels(models);
            });
        scene->WarmUp(0, models, false);
        for (size_t i = own; i < models.size(); ++i)
            models[i]->drop();
        return step + 1;
    }
    if (step == lightSets + 1) {
        if (vyre->m_hud)
            vyre->m_hud->RenderWithDialogBox();
        return step + 1;
    }
    // The pause screen with its map, as a pause shows it; the menu and the map are
    // left as they were.
    MenuFX* menus = vyre->m_inGameMenu->m_pMenuFX;
    if (menus && !menus->GetCurrentState()) {
        Minimap* minimap = level->m_minimap;
        const bool shown = minimap && minimap->m_shown;
        const float zoom = minimap ? minimap->m_zoom : 1.0f;
        const engine::core::rect<float> window = minimap ? minimap->GetWindowRect() : engine::core::rect<float>();
        if (minimap) {
            // The map's window on the pause screen (the pause lays it out likewise).
            minimap->LayOutForPause();
        }
        menus->PushMenu("IGMenu");
        vyre->m_inGameMenu->Render();
        menus->PopAll();
        if (minimap) {
            minimap->m_shown = shown;
            minimap->SetWindowRect(window);
            minimap->m_zoom = zoom;
        }
    }
    return -1;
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
