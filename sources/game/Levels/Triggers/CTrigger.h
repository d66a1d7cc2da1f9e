#pragma once
// One trigger of the mission script: a named condition of one stage that, when
// it holds, performs a numbered action on itself or on the trigger it names.
// Every trigger kind derives from it; the trigger manager owns all of them.
// A trigger keeps no reference to its scene node beyond construction, except
// where a kind says so; it never deletes scene nodes it did not make.
#include "core/string.h"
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

// The actions a trigger performs when it fires (values are fixed by the scenes).
enum ACTION_TYPE : uint8_t
{
    ACTION_NONE = 0,
    ACTION_SPAWN_WAVE = 1,
    ACTION_START_TIMER = 2,
    ACTION_SHOW_DIALOG = 3,
    ACTION_GOTO_STAGE = 4,
    ACTION_MISSION_FAILED = 5,
    ACTION_KILL_PLAYER = 6,
    ACTION_SPAWN_MULTI_WAVE = 7,
    ACTION_START_CINEMATIC = 8,
    ACTION_MISSION_COMPLETE = 9,
    ACTION_START_ROUTE = 10,
    ACTION_STOP_UNITS = 11,
    ACTION_RESUME_UNITS = 12,
    ACTION_START_AUTOPILOT = 13,
    ACTION_FLAK_ON = 14,
    ACTION_FLAK_ON_MODE1 = 15,
    ACTION_FLAK_OFF = 16,
    ACTION_COMPLETE_ROUTE = 17,
    ACTION_START_TUTORIAL = 18,
    ACTION_RESET_ROUTE = 19,
    ACTION_END_AUTOPILOT = 20,
};

// Trigger kinds as GetType answers them.
enum ETriggerKind
{
    TRIGGER_TIMER = 0,
    TRIGGER_ZONE = 1,
    TRIGGER_UNIT_WAVE = 2,
    TRIGGER_MULTI_WAVE = 3,
    TRIGGER_DIALOG = 4,
    TRIGGER_CHECKPOINT = 5,
    TRIGGER_CINEMATIC = 6,
    TRIGGER_WAYPOINT = 7,
    TRIGGER_ERS = 8,
    TRIGGER_TUTORIAL = 9,
};

class CTrigger
{
public:
    // Reads the attributes every kind shares; attributes may be null (all defaults).
    CTrigger(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);
    CTrigger(const CTrigger&) = default;
    CTrigger& operator=(const CTrigger&) = default;
    virtual ~CTrigger() = default;

    virtual int GetType() = 0;
    virtual void update(int dt) {}
    virtual void render() {}
    virtual bool wasTriggered() { return false; }
    virtual void Spawn() {}
    virtual engine::core::vector3d<float> GetPosition() { return m_position; }
    virtual void DoAction(ACTION_TYPE action) {}
    virtual void saveState() {}
    virtual void loadState() {}

    // The trigger name a reference attribute holds: the text from two
    // characters after its first "-", or from its second character without one.
    static engine::core::stringc ReferenceName(const engine::core::stringc& value);
    // The index of a string identifier in the in-mission string table; -1 for
    // an empty or unknown identifier.
    static int StringId(const engine::core::stringc& identifier);

    engine::core::stringc m_name;
    ACTION_TYPE m_actionType = ACTION_NONE;
    int32_t m_timer = 0;
    bool m_hasTimer = false;
    int32_t m_stageId = 0;
    engine::core::stringc m_actionObject;
    int32_t m_dialogId = -1;
    int32_t m_failMissionDialogId = -1;
    int32_t m_objectiveTextId = -1;
    engine::core::stringc m_objectiveObject;
    bool m_done = false;
    bool m_spawned = false;
    engine::core::vector3d<float> m_position;
    int32_t m_icon = 0;
};
