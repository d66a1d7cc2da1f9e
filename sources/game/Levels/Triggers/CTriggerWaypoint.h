#pragma once
// The trigger of a waypoint with an action: it fires once a unit or the
// player's route has reached the waypoint (CWaypoint sets its reached flag).
#include "game/Levels/Triggers/CSelfBackup.h"
#include "game/Levels/Triggers/CTrigger.h"

class CTriggerWaypoint : public CTrigger, public CSelfBackup<CTriggerWaypoint>
{
public:
    CTriggerWaypoint(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);

    int GetType() override { return TRIGGER_WAYPOINT; }
    bool wasTriggered() override
    {
        m_done = m_reached;
        return m_done;
    }
    void saveState() override { makeBackup(); }
    void loadState() override { restoreBackup(); }

    bool m_reached = false;
};
