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
#include "game/UI_SWF/MenuStates.h"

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
    // The loading screen now; the in-game menu and the HUD in the next updates.
    vyre->SWFInitStep();
    m_loaded = false;
    m_leaving = false;
    m_warmStep = 0;
    m_warmScene.Reset();
    DropActors();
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
    if (!vyre->SWFInitStep())
        return;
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
        // Under the loading screen drawn next: a few looks of the flight per frame, so
        // that no frame of the flight waits for the rasteriser to build a program and the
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

void GSLoadLevel::DropActors()
{
    for (engine::scene::ISceneNode* actor : m_actors)
        actor->drop();
    m_actors.clear();
    m_actorsLoaded = false;
}

int GSLoadLevel::WarmUp(int step)
{
    VyreGame* vyre = VyreGame::GetInstance();
    CLevel* level = CLevel::GetInstance();
    Scene3d* scene = Scene3d::GetInstance();
    // The scene with the units spawned later, under each set of the launch flashes'
    // lights (at most three lights: eight sets); after the first, what draws lit.
    const int lightSets = 1 << std::min(scene->HiddenLightCount(), 3);
    if (step < lightSets)
        return m_warmScene.Step(unsigned(step), level->m_preloadedNodes, true,
                                step == 0 ? Scene3d::WarmUpPart::Whole : Scene3d::WarmUpPart::Lit)
                   ? step + 1
                   : step;
    if (step == lightSets) {
        // The cinematics' actors (loaded again when one starts) and the units as
        // loaded, unfogged.
        if (!m_actorsLoaded) {
            std::vector<engine::scene::ISceneNode*> loaded;
            if (CTriggerManager* triggers = level->m_triggerManager)
                triggers->ForEachTrigger([&loaded](CTrigger* trigger) {
                    if (trigger && trigger->GetType() == TRIGGER_CINEMATIC)
                        static_cast<CTriggerCinematic*>(trigger)->LoadActorModels(loaded);
                });
            m_actors = loaded;
            m_actorsLoaded = true;
            return step;
        }
        std::vector<engine::scene::ISceneNode*> models = level->m_preloadedNodes;
        models.insert(models.end(), m_actors.begin(), m_actors.end());
        if (!m_warmScene.Step(0, models, false, Scene3d::WarmUpPart::Extra))
            return step;
        DropActors();
        return step + 1;
    }
    // What the scene draws only from where the flight will be or once it runs, one a
    // frame: the terrain's border ring, the tracers, the flares, the marks, the fade.
    switch (step - lightSets) {
    case 1:
        if (level->m_terrainNode)
            level->m_terrainNode->DrawEachMaterial();
        return step + 1;
    case 2:
        if (level->m_bulletPool)
            level->m_bulletPool->DrawOffScreen();
        return step + 1;
    case 3:
        if (GameFx* effects = GameFx::PeekInstance())
            if (effects->m_playerFlares)
                effects->m_playerFlares->DrawOffScreen();
        return step + 1;
    case 4:
        level->DrawMarksOffScreen();
        return step + 1;
    case 5:
        level->DrawFadeOffScreen();
        return step + 1;
    case 6:
        if (vyre->m_hud)
            vyre->m_hud->RenderWithDialogBox();
        return step + 1;
    default:
        break;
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
        menus->PushMenu(pausestate::IGMenu);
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
    if (vyre->GetInputBlockCounter() > 0 || CLevel::GetInstance()->m_multiplayer || !m_loaded || !IsWarm())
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
    DropActors();
    if (MenuFX* menus = vyre->m_inGameMenu->m_pMenuFX) {
        menus->PopAll();
        menus->PushMenu(pausestate::IGMenu);
    }
    vyre->SetProcessTouches(true);
    vyre->ClearInputs();
}
