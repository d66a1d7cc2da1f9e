#include "game/Levels/CLevel.h"

#include "game/Levels/Minimap.h"
#include "game/VyreGame.h"

CLevel::~CLevel()
{
    delete m_minimap;
}

void CLevel::Update(unsigned elapsedMs)
{
    SendDelayedMessages();
    // PENDING(gameplay): Controls::Update, objects, controllers, collisions,
    // camera, effects and triggers.
}

bool CLevel::Load()
{
    // PENDING(gameplay): one step of the mission per call.
    m_loaded = true;
    return true;
}

void CLevel::UnLoad()
{
    ClearListeners();
    m_loaded = false;
    m_loadStep = -1;
    delete m_minimap;
    m_minimap = nullptr;
    VyreGame* game = VyreGame::GetInstance();
    if (game && game->IsPaused()) {
        game->INeedToUnpauseGame();
        game->SetPause(false);
    }
    // PENDING(gameplay): the scene, objects, effects and the mission sounds.
}
