#pragma once
// A tutorial step: any action starts it (the HUD shows its text half a second
// later); it fires once the player has done the tracked step.
// The step is watched by TutorialTracking.
#include "game/Levels/Triggers/CSelfBackup.h"
#include "game/Levels/Triggers/CTrigger.h"

class CTriggerManager;

class CTriggerTutorial : public CTrigger, public CSelfBackup<CTriggerTutorial>
{
public:
    CTriggerTutorial(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes, CTriggerManager* manager);

    int GetType() override { return TRIGGER_TUTORIAL; }
    void update(int dt) override;
    bool wasTriggered() override;
    void DoAction(ACTION_TYPE action) override;
    void saveState() override { makeBackup(); }
    void loadState() override { restoreBackup(); }

    int32_t m_tutorialAction = 0;
    int32_t m_tutorialTextId = -1;
    bool m_active = false;
    bool m_complete = false;
    CTriggerManager* m_manager = nullptr;
};
