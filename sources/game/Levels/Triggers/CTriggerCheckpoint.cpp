/*
 * Refreshes the node's absolute transform before copying it, so the checkpoint keeps its true
 * place after the node is gone.
 */
#include "game/Levels/Triggers/CTriggerCheckpoint.h"

#include "scene/ISceneNode.h"

CTriggerCheckpoint::CTriggerCheckpoint(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
    : CTrigger(node, attributes)
{
    if (!node)
        return;
    node->updateAbsolutePosition();
    m_spawnPosition = node->getAbsolutePosition();
    m_spawnRotation = node->getRotation();
    m_position = m_spawnPosition;
}
