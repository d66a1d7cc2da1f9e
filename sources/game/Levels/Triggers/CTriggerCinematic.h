#pragma once
// A cinematic: action 8 starts it; it fires once its animation has ended and
// its dialogue is over. Its scene node is the cinematic scene the level loaded
// at the trigger's place.
// Its camera, target and player dummies (nodes of that scene, held by the
// scene, not by the trigger) steer the cinematic camera while it runs.
// PENDING(animation): the animation node that plays the cinematic and its
// actors; until then a started cinematic ends at its next update.
#include "game/Levels/Triggers/CSelfBackup.h"
#include "game/Levels/Triggers/CTrigger.h"

class CTriggerCinematic : public CTrigger, public CSelfBackup<CTriggerCinematic>
{
public:
    CTriggerCinematic(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);

    int GetType() override { return TRIGGER_CINEMATIC; }
    void update(int dt) override;
    bool wasTriggered() override;
    void DoAction(ACTION_TYPE action) override;
    void saveState() override { makeBackup(); }
    void loadState() override { restoreBackup(); }

    void Start();
    // Finds the dummies below the cinematic's scene node.
    void InitCinematic();
    // The HUD's skip request: the animation ends 1000 ms later.
    void EndCinematic();

    engine::scene::ISceneNode* m_cinematicNode = nullptr;
    engine::scene::ISceneNode* m_cameraDummy = nullptr;
    engine::scene::ISceneNode* m_targetDummy = nullptr;
    engine::scene::ISceneNode* m_playerDummy = nullptr;
    bool m_started = false;
    bool m_finished = false;
    bool m_skipRequested = false;
    int32_t m_skipCountdown = 0;
};
