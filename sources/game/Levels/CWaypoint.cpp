/*
 * Copies a scene node's attributes and placement into a waypoint record, and resolves scene ids to
 * records by a linear search through the current level's list. Links are kept as ids and looked up
 * on use, so a record can be built before the one it names.
 */
#include "game/Levels/CWaypoint.h"

#include "game/Levels/AttributeOr.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerWaypoint.h"

#include "io/IAttributes.h"
#include "scene/ISceneNode.h"

#include <osp/Log.h>

using sceneattr::IntOr;
using sceneattr::FloatOr;

CWaypoint::CWaypoint(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
{
    m_stageId = IntOr(attributes, "StageID", 0);
    m_next = IntOr(attributes, "^Next", -1);
    m_action = IntOr(attributes, "$WaypointAction", 0);
    m_speed = FloatOr(attributes, "Speed", 0.f);
    m_waitTime = FloatOr(attributes, "Wait_Time", 0.f);
    m_type = IntOr(attributes, "WaypointType", 0);
    m_parentId = IntOr(attributes, "#ParentID", -1);
    // Without a node the scene id stays -1, which the lookups refuse, so such a record cannot be
    // found.
    if (node) {
        m_sceneId = node->getID();
        m_rotation = node->getRotation();
        m_position = node->getPosition();
    }
}

int CWaypoint::GetIndexBySceneID(int id)
{
    CLevel* level = CLevel::PeekInstance();
    if (id == -1 || !level)
        return -1;
    const std::vector<CWaypoint>& waypoints = level->m_waypoints;
    for (size_t i = 0; i < waypoints.size(); ++i)
        if (waypoints[i].m_sceneId == id)
            return static_cast<int>(i);
    return -1;
}

CWaypoint* CWaypoint::GetBySceneID(int id)
{
    if (id == -1)
        return nullptr;
    const int index = GetIndexBySceneID(id);
    if (index < 0) {
        // A "^Next" naming no waypoint would otherwise reach before the array.
        __App_info("CWaypoint", __LINE__, "warning: no waypoint has the scene id %d", id);
        return nullptr;
    }
    // Points into the level's vector, so it holds only until that vector reallocates. An index of
    // 0 or more proves that the level exists.
    return &CLevel::PeekInstance()->m_waypoints[index];
}

void CWaypoint::CWaypointsTriggerAction()
{
    if (m_action != 0 && m_trigger)
        m_trigger->m_reached = true;
}
