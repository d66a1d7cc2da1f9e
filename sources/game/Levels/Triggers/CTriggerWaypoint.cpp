/*
 * Takes the node's position as the trigger's own when a node is given.
 */
#include "game/Levels/Triggers/CTriggerWaypoint.h"

#include "scene/ISceneNode.h"

CTriggerWaypoint::CTriggerWaypoint(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
    : CTrigger(node, attributes)
{
    if (node)
        m_position = node->getPosition();
}
