#include "GameStates/GSUnloadLevel.h"

#include "GameStates/GSMenuSWF.h"
#include "game/Levels/CLevel.h"
#include "menufx/RenderFX.h"
#include "game/VyreGame.h"

#include "CLoadingIndicator.h"
#include "Device.h"

#include "collada/CResFileManager.h"

#include "CSoundPackDef.h"

#include <malloc.h>

void GSUnloadLevel::OnEnter(IGame* game, unsigned now)
{
    Device::GetInstance()->GetLoadingIndicator()->SetVisible(true);
    VyreGame::GetInstance()->SetProcessTouches(false);
}

void GSUnloadLevel::Update(IGame* game, unsigned elapsedMs)
{
    VyreGame* vyre = VyreGame::GetInstance();
    switch (m_step++) {
    case 0:
        CLevel::GetInstance()->UnLoad();
        break;
    case 1:
        if (vyre->SWFDeinit())
            RenderFX::Finalize();
        SetSoundsNeeded({soundrow::kMenuBack, soundrow::kMenuChoose, soundrow::kMenuBrowse}, false);
        break;
    case 2:
        // The mission's scene files nobody holds any more.
        if (engine::collada::CResFileManager::s_Inst)
            engine::collada::CResFileManager::s_Inst->unloadAll();
        break;
    default:
        // The front end's reading, states, texts and backdrop, each in a frame of
        // its own and in the mission's freed memory; then the heap's free pages
        // back to the system: the front end runs in what it had before the mission.
        if (!m_frontEndReady) {
            m_frontEndReady = GSMenuSWF::PrepareStep();
        } else if (!m_trimmed) {
            malloc_trim(0);
            m_trimmed = true;
        } else {
            vyre->SetNextState(new GSMenuSWF());
        }
        break;
    }
}

void GSUnloadLevel::Render(IGame* game)
{
    // Nothing of the mission or its menus is drawn while they go.
    BeginFrame(engine::video::SColor(255, 0, 0, 0));
    EndFrame();
}

void GSUnloadLevel::OnExit(IGame* game)
{
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->SetProcessTouches(true);
    vyre->ClearInputs();
}
