#pragma once
// A radio dialogue: action 3 shows it once; it fires when the HUD has closed
// the dialogue, so its own action follows the end of the line.
#include "game/Levels/Triggers/CSelfBackup.h"
#include "game/Levels/Triggers/CTrigger.h"

class CTriggerDialog : public CTrigger, public CSelfBackup<CTriggerDialog>
{
public:
    CTriggerDialog(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes) : CTrigger(node, attributes) {}

    int GetType() override { return TRIGGER_DIALOG; }
    bool wasTriggered() override;
    void DoAction(ACTION_TYPE action) override;
    void saveState() override { makeBackup(); }
    void loadState() override { restoreBackup(); }

    void Show();

    bool m_shown = false;
};
