#pragma once
// A countdown: started by action 2 or by the stages it names, it fires once
// its countdown has passed below zero. It may show its time on the HUD.
#include "game/Levels/Triggers/CSelfBackup.h"
#include "game/Levels/Triggers/CTrigger.h"

class CTriggerTimer : public CTrigger, public CSelfBackup<CTriggerTimer>
{
public:
    CTriggerTimer(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);

    int GetType() override { return TRIGGER_TIMER; }
    void update(int dt) override;
    bool wasTriggered() override;
    void DoAction(ACTION_TYPE action) override;
    void saveState() override { makeBackup(); }
    void loadState() override { restoreBackup(); }

    // Ignored when done.
    void StartTimer();
    void ResumeTimer(int t);

    bool m_showOnHud = false;
    uint32_t m_startTime = 0;
    // -1 when never started or stopped by stage.
    int32_t m_startStage = -1;
    int32_t m_stopStage = -1;
    bool m_running = false;
};
