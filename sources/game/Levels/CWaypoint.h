#pragma once
// One point of a route that units fly or drive and the player's route boxes
// follow: a plain record read from a "Waypoint" node of the mission scene. The
// level keeps all of them in scene order. A waypoint with an action also has a
// waypoint trigger (owned by the trigger manager, not by the record).
#include "core/quaternion.h"
#include "core/vector3d.h"

#include <cstdint>

namespace engine
{
namespace io
{
class IAttributes;
} // namespace io
namespace scene
{
class ISceneNode;
} // namespace scene
} // namespace engine

class CTriggerWaypoint;

class CWaypoint
{
public:
    CWaypoint() = default;
    CWaypoint(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);

    // Index in the level's waypoints of the first with that scene id; -1 for
    // id -1 or when none has it.
    static int GetIndexBySceneID(int id);
    // Null for id -1 and for an id no waypoint has (with a warning).
    static CWaypoint* GetBySceneID(int id);
    CWaypoint* GetNext() const { return GetBySceneID(m_next); }
    // Marks the attached trigger reached when the waypoint has an action.
    void CWaypointsTriggerAction();

    int32_t m_stageId = 0;
    int32_t m_sceneId = -1;
    int32_t m_next = -1;
    int32_t m_action = 0;
    float m_speed = 0.f;
    float m_waitTime = 0.f;
    int32_t m_type = 0;
    int32_t m_parentId = -1;
    engine::core::quaternion m_rotation;
    engine::core::vector3d<float> m_position;
    CTriggerWaypoint* m_trigger = nullptr;
};
