#include "GameStates/GSUnloadLevel.h"

#include "GameStates/GSMenuSWF.h"
#include "game/Levels/CLevel.h"
#include "menufx/RenderFX.h"
#include "game/VyreGame.h"

#include "CLoadingIndicator.h"
#include "Device.h"

void GSUnloadLevel::OnEnter(IGame* game, unsigned now)
{
    Device::GetInstance()->GetLoadingIndicator()->SetVisible(true);
    VyreGame::GetInstance()->SetProcessTouches(false);
}

void GSUnloadLevel::Update(IGame* game, unsigned elapsedMs)
{
    VyreGame* vyre = VyreGame::GetInstance();
    switch (m_step++) {
    case 1:
        CLevel::GetInstance()->UnLoad();
        break;
    case 2:
        if (vyre->SWFDeinit())
            RenderFX::Finalize();
        SetSoundsNeeded({6, 8, 7}, false);
        break;
    case 3:
        vyre->SetNextState(new GSMenuSWF());
        break;
    default:
        break;
    }
}

void GSUnloadLevel::OnExit(IGame* game)
{
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->SetProcessTouches(true);
    vyre->ClearInputs();
}
