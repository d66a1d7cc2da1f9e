#include "game/Levels/Triggers/CTriggerCinematic.h"

#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"

#include "scene/ISceneNode.h"

CTriggerCinematic::CTriggerCinematic(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
    : CTrigger(node, attributes)
{
    if (node)
        m_position = node->getPosition();
}

void CTriggerCinematic::Start()
{
    InitCinematic();
    m_started = true;
    m_skipRequested = false;
}

void CTriggerCinematic::DoAction(ACTION_TYPE action)
{
    if (action == ACTION_START_CINEMATIC)
        Start();
}

void CTriggerCinematic::update(int dt)
{
    if (!m_started || m_done || m_finished)
        return;
    m_finished = true;
}

void CTriggerCinematic::EndCinematic()
{
    m_skipRequested = true;
    m_skipCountdown = 1000;
}

bool CTriggerCinematic::wasTriggered()
{
    VyreGame* game = VyreGame::GetInstance();
    const bool dialogActive = game && game->m_hud && game->m_hud->m_dialogActive;
    m_done = m_finished && !(m_dialogId >= 0 && dialogActive);
    return m_done;
}
