#include "GameStates/GSSplash.h"

#include "GameStates/GSVideo.h"
#include "game/CEngine.h"
#include "game/VyreGame.h"

#include "BaiGlobals.h"

const SplashScreen screens[5] = {
    {90, "logo.png"}, {180, "quenmar.png"}, {270, "zazovozid.png"}, {360, "geoeye.png"}, {450, "logos.png"},
};
int32_t g_iViewTime = 0;

void GSSplash::Load()
{
    // A missing image leaves the slot empty; nothing is drawn for it.
    m_texture = CEngine::s_driver ? CEngine::s_driver->getTexture(screens[m_index].image.c_str()) : nullptr;
}

void GSSplash::Unload()
{
    if (m_texture && CEngine::s_driver)
        CEngine::s_driver->removeTexture(m_texture);
    m_texture = nullptr;
}

void GSSplash::OnEnter(IGame* game, unsigned now)
{
    bSplashInterrupt = false;
    m_enterTime = now;
    m_index = 0;
    Load();
}

void GSSplash::OnExit(IGame* game)
{
    Unload();
    m_warmUp.Finish();
}

void GSSplash::Update(IGame* game, unsigned elapsedMs)
{
    if (bSplashInterrupt)
        return;
    m_timeInState += elapsedMs;
    if (g_iViewTime <= 450)
        ++g_iViewTime;
    if (screens[m_index].limit >= g_iViewTime)
        return;
    Unload();
    if (m_index >= 4) {
        VyreGame::GetInstance()->SetNextState(new GSVideo());
        return;
    }
    ++m_index;
    Load();
}

void GSSplash::Render(IGame* game)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver)
        return;
    driver->setClearColor(engine::video::SColor(255, 255, 255, 255));
    driver->beginScene();
    // Not in the process's first frame, which has the start-up's work; the clear
    // below covers what a step draws.
    if (m_framesDrawn++ > 0)
        m_warmUp.Step();
    // Then the intro's player, which the platform readies in the next frames.
    if (m_warmUp.IsDone())
        GSVideo::PreparePlayer();
    driver->beginScene2D();
    driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
    if (m_texture)
        driver->draw2DImage(m_texture, engine::core::position2d<int>(0, 0));
    driver->endScene2D();
    EndFrame();
}
