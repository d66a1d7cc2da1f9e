/*
 * Runs the main menu movie and covers its start with a splash picture. OnEnter opens the movie and
 * sets VyreGame's input block counter; Update counts it down while clearing inputs, and Render
 * reads the same counter to choose between splash and menu. The splash pointer is kept in CLevel,
 * so it outlives this state until GSLoadLevel clears it for a mission. PrepareStep can do part of
 * the entry's work beforehand; OnExit closes the movie, then the Flash layer.
 */
#include "GameStates/GSMenuSWF.h"

#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "menufx/RenderFX.h"
#include "game/UI_SWF/SWFMainMenu.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"

#include "CLoadingIndicator.h"
#include "CSoundPackDef.h"
#include "Device.h"

#include <cstring>

bool bFakeSplashDone = false;

namespace
{

const char kSplashImage[] = "VYRE_splash.png";
const engine::video::SColor kBlack(255, 0, 0, 0);

SWFMainMenu* FrontEnd()
{
    return VyreGame::GetInstance()->m_mainMenu;
}

// The name of the main menu's current menu state, or "".
const char* CurrentMenuName()
{
    // Falls back to an empty string, not null, because Render passes the result straight to
    // strstr.
    SWFMainMenu* menu = FrontEnd();
    MenuFX::State* state = menu && menu->m_pMenuFX ? menu->m_pMenuFX->GetCurrentState() : nullptr;
    return state ? state->GetName() : "";
}

void LoadSplash(CLevel* level)
{
    if (CEngine::s_driver)
        level->m_splashTexture = CEngine::s_driver->getTexture(kSplashImage);
}

} // namespace

void GSMenuSWF::OnEnter(IGame* game, unsigned now)
{
    VyreGame* vyre = VyreGame::GetInstance();
    CLevel* level = CLevel::GetInstance();
    InitializeFlash(256);
    if (!bFakeSplashDone) {
        // Shown while the menu movie loads: the movie is read before it shows, its
        // states and texts after, so that neither frame does both.
        LoadSplash(level);
        FrontEnd()->PrepareStep();
        BeginFrame(kBlack);
        DrawFullScreen(level->m_splashTexture);
        EndFrame();
    }

    FrontEnd()->Init();

    // The menu sounds: select, back, choose, browse.
    SetSoundsNeeded({soundrow::kMenuSelect, soundrow::kMenuBack, soundrow::kMenuChoose, soundrow::kMenuBrowse}, true);

    vyre->SetProcessTouches(true);
    Device::GetInstance()->SetMultipleTouchEnabled(false);
    // The first update leaves 209; the 210th leaves 0 but still clears inputs, so the 211th is the
    // first to let them through.
    vyre->SetInputBlockCounter(kInputBlockUpdates);

    // Null here when a mission load cleared it and PrepareStep has not loaded it since, or when
    // the load above failed.
    if (!level->m_splashTexture)
        LoadSplash(level);
    bFakeSplashDone = true;
}

bool GSMenuSWF::PrepareStep()
{
    CLevel* level = CLevel::GetInstance();
    // A call that has to set up Flash or the splash ends there, leaving the movie's parts to later
    // calls.
    if (!RenderFX::IsInitialized() || !level->m_splashTexture) {
        InitializeFlash(256);
        if (!level->m_splashTexture)
            LoadSplash(level);
        return false;
    }
    return FrontEnd()->PrepareStep();
}

void GSMenuSWF::OnExit(IGame* game)
{
    VyreGame* vyre = VyreGame::GetInstance();
    FrontEnd()->Deinit();
    RenderFX::Finalize();
    SetSoundsNeeded({soundrow::kMenuBack, soundrow::kMenuChoose, soundrow::kMenuBrowse}, false);
    Device::GetInstance()->SetMultipleTouchEnabled(true);
    vyre->ClearInputs();
}

void GSMenuSWF::Update(IGame* game, unsigned elapsedMs)
{
    VyreGame* vyre = VyreGame::GetInstance();
    if (vyre->GetInputBlockCounter() > 0) {
        vyre->SetInputBlockCounter(vyre->GetInputBlockCounter() - 1);
        vyre->ClearInputs();
    }
    FrontEnd()->Update(elapsedMs);
}

void GSMenuSWF::Render(IGame* game)
{
    VyreGame* vyre = VyreGame::GetInstance();
    const int blocked = vyre->GetInputBlockCounter();
    engine::video::ITexture* splash = CLevel::GetInstance()->m_splashTexture;
    BeginFrame(kBlack);

    const char* name = CurrentMenuName();
    if (std::strstr(name, frontendstate::HangarMenu) || std::strstr(name, frontendstate::WeaponsPacksMenu))
        FrontEnd()->GetTopState()->Render();

    // A match means a current state was found, so m_pMenuFX is not null in this branch.
    if (std::strstr(name, frontendstate::btnSplashMenu)) {
        DrawFullScreen(splash);
        // The copyright and the menu bar appear once inputs are taken.
        MenuFX* menus = FrontEnd()->m_pMenuFX;
        menus->SetVisible("btnSplashMenu.copyright", blocked <= 0);
        menus->SetVisible("btnSplashMenu.mmbar", blocked <= 0);
        menus->SetVisible("btnSplashMenu.loading", blocked > 0);
        FrontEnd()->Render();
    } else if (std::strstr(name, frontendstate::MainMenu) && blocked > 0) {
        DrawFullScreen(splash);
    } else {
        FrontEnd()->Render();
    }

    // The counter reaches 29 at the 181st update and 26 at the 184th, so the hiding is repeated
    // over that span.
    if (blocked >= 26 && blocked <= 29)
        Device::GetInstance()->GetLoadingIndicator()->SetVisible(false);
    EndFrame();
}

SWFMenu* GSMenuSWF::GetCurrentMenu()
{
    return FrontEnd();
}

void GSMenuSWF::OnGameInterrupt()
{
    FrontEnd()->OnGameInterrupt();
}
