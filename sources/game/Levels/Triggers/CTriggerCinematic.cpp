#include "game/Levels/Triggers/CTriggerCinematic.h"

#include "game/Levels/CLevel.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"

#include "collada/CSceneNode.h"
#include "core/array.h"
#include "scene/ISceneNode.h"

#include <strings.h>

CTriggerCinematic::CTriggerCinematic(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
    : CTrigger(node, attributes)
{
    if (node)
        m_position = node->getPosition();
    m_cinematicNode = node;
}

void CTriggerCinematic::InitCinematic()
{
    m_cameraDummy = m_targetDummy = m_playerDummy = nullptr;
    if (!m_cinematicNode)
        return;
    engine::core::array<engine::scene::ISceneNode*> nodes;
    m_cinematicNode->getSceneNodesFromType(
        static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_NODE), nodes);
    for (unsigned i = 0; i < nodes.size(); ++i) {
        const char* name = nodes[i]->getName();
        if (!name)
            continue;
        if (!strcasecmp(name, "Dummy_Camera"))
            m_cameraDummy = nodes[i];
        else if (!strcasecmp(name, "Dummy_Target"))
            m_targetDummy = nodes[i];
        else if (!strcasecmp(name, "Dummy_Player"))
            m_playerDummy = nodes[i];
    }
}

void CTriggerCinematic::Start()
{
    InitCinematic();
    m_started = true;
    m_skipRequested = false;
    CLevel::GetInstance()->StartCinematicPhase(this);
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
    CLevel* level = CLevel::GetInstance();
    if (level->m_cinematicTrigger == this)
        level->EndCinematicPhase();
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
