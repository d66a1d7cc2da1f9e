/*
 * Sets the game up in one pass on entry, archives first and then the shared services, and asks for
 * the next state at the first update without testing whether any of it worked. An archive that
 * fails to mount is only logged, so start-up goes on without it.
 */
#include "GameStates/GSInit.h"

#include "GameStates/GSSplash.h"
#include "game/CEngine.h"
#include "game/Controls.h"
#include "game/Levels/CLevel.h"
#include "game/Scene3d.h"
#include "game/VyreGame.h"
#include "platform/GamePadManager.h"

#include "Device.h"
#include "io/IFileSystem.h"

#include <osp/Io.h>
#include <osp/Log.h>

#include <string>

void GSInit::OnEnter(IGame* game, unsigned now)
{
    m_enterTime = now;
    // Without a device or a file system no archive is mounted and nothing is logged; the calls
    // after this block still run.
    if (engine::io::IFileSystem* fs = CEngine::s_device ? CEngine::s_device->getFileSystem() : nullptr) {
        for (const char* archive : {"data.bar", "vyre_strings.bar"})
            if (!fs->addZipFileArchive(archive, true, true)) {
                std::string why = osp::whyNotReadable(fs->getAbsolutePath(archive).c_str());
                if (why.empty())
                    why = "it cannot be opened";
                __App_info("VYRE", __LINE__, "archive %s not mounted: %s", archive, why.c_str());
            }
    }
    game->SendIGPInfo();
    GamePadManager::GetInstance();
    Scene3d::GetInstance();
    Controls::GetInstance();
    CLevel::GetInstance();
    VyreGame::GetInstance()->InitFirstTime();
    Device::GetInstance()->SetMultipleTouchEnabled(false);
}

void GSInit::Update(IGame* game, unsigned elapsedMs)
{
    m_timeInState += elapsedMs;
    VyreGame::GetInstance()->SetNextState(new GSSplash());
}

void GSInit::Render(IGame* game)
{
    BeginFrame(engine::video::SColor(255, 255, 255, 255));
    EndFrame();
}
