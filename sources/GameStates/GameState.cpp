/*
 * Holds the steps the game's states share: passing touches on, framing a 3D frame, drawing a
 * full-screen image, starting Flash, switching sounds and emptying the scene. They work on the
 * engine's shared driver, scene and device in CEngine. BeginFrame and EndFrame form a pair around
 * a state's drawing, and both do nothing without a driver.
 */
#include "GameStates/GameState.h"

#include "game/CEngine.h"
#include "game/Scene3d.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Minimap.h"
#include "menufx/RenderFX.h"
#include "menufx/player_hooks.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"
#include "scene/IMeshCache.h"

#include "EngineDevice.h"

namespace
{

// Null without a level or when the level has no minimap, so a touch outside a level reaches the
// menu alone.
Minimap* LevelMinimap()
{
    CLevel* level = CLevel::PeekInstance();
    return level ? level->m_minimap : nullptr;
}

} // namespace

void GameState::OnTouchDown(int x, int y, uintptr_t id)
{
    // The menu does not consume the touch: the minimap gets the same event with the same id,
    // whatever the menu did with it.
    if (SWFMenu* menu = GetCurrentMenu())
        menu->OnTouch(x, y, id);
    if (Minimap* minimap = LevelMinimap())
        minimap->OnMouseButtonDown(x, y, id);
}

void GameState::OnTouchUp(int x, int y, uintptr_t id)
{
    if (SWFMenu* menu = GetCurrentMenu())
        menu->OnUnTouch(x, y, id);
    if (Minimap* minimap = LevelMinimap())
        minimap->OnMouseButtonUp(x, y, id);
}

void GameState::OnTouchMoved(int x, int y, uintptr_t id)
{
    if (SWFMenu* menu = GetCurrentMenu())
        menu->OnMoveTouch(x, y, id);
    if (Minimap* minimap = LevelMinimap())
        minimap->OnMouseDrag(x, y, id);
}

void GameState::BeginFrame(const engine::video::SColor& color)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver)
        return;
    driver->setClearColor(color);
    driver->beginScene();
    driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
}

void GameState::EndFrame()
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver)
        return;
    driver->endScene();
    driver->swapBuffers(0);
}

void GameState::DrawFullScreen(engine::video::ITexture* texture)
{
    // Both checks come before beginScene2D, so a 2D pass that is opened is also closed.
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver || !texture)
        return;
    driver->beginScene2D();
    driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
    driver->draw2DImage(texture, engine::core::position2d<int>(0, 0));
    driver->endScene2D();
}

void GameState::InitializeFlash(int glyphSize)
{
    // The file system is handed over before the first Initialize; later calls leave it alone but
    // still run Initialize with their own glyph size.
    RenderFX::InitializationParameters parameters;
    parameters.driver = CEngine::s_driver;
    parameters.glyphTextureWidth = glyphSize;
    parameters.glyphTextureHeight = glyphSize;
    parameters.flag = true;
    // Movies and the font file are read from the engine's working directory.
    if (!RenderFX::IsInitialized() && CEngine::s_device)
        SetPlayerFileSystem(CEngine::s_device->getFileSystem());
    RenderFX::Initialize(parameters);
    SWFMenu::InstallFlashLog();
}

void GameState::SetSoundsNeeded(std::initializer_list<unsigned> sounds, bool needed)
{
    VyreGame* vyre = VyreGame::GetInstance();
    // The marks are set for the whole list first, so one refresh handles them together.
    for (unsigned sound : sounds)
        vyre->SetSoundNeeded(sound, needed);
    vyre->RefreshSounds();
}

void GameState::ReleaseScene()
{
    // Nodes go before the mesh cache, and textures last, so users are released before what they
    // use.
    if (engine::scene::ISceneManager* scene = CEngine::s_scene) {
        scene->clear();
        scene->getMeshCache()->clear();
    }
    if (CEngine::s_driver)
        CEngine::s_driver->removeAllTextures();
    // The post-process stage's textures went with the others: the next 3D frame loads them again.
    if (Scene3d* scene = Scene3d::PeekInstance())
        scene->m_postEffectTexturesLoaded = false;
}
