#include "GameStates/GSInit.h"

#include "game/CEngine.h"
#include "game/Controls.h"
#include "game/VyreGame.h"
#include "platform/GamePadManager.h"

#include "Device.h"

void GSInit::OnEnter(IGame* game, unsigned now)
{
    m_enterTime = now;
    // The asset archives are mounted here once the game's content is read.
    game->SendIGPInfo();
    GamePadManager::GetInstance();
    Controls::GetInstance();
    VyreGame::GetInstance()->InitFirstTime();
    Device::GetInstance()->SetMultipleTouchEnabled(false);
}

void GSInit::Update(IGame* game, unsigned elapsedMs)
{
    m_timeInState += elapsedMs;
    // The splash screens follow here once they exist.
}

void GSInit::Render(IGame* game)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver)
        return;
    driver->setClearColor(engine::video::SColor(255, 255, 255, 255));
    driver->beginScene();
    driver->clearBuffers(3);
    driver->endScene();
    driver->swapBuffers(0);
}
