#pragma once
// Several unit waves spawned together by action 7 (each names it as its spawn
// trigger). With two or more defended waves it fails the mission once all of
// their energy is gone; with one, that wave fails the mission itself. The
// waves belong to the trigger manager.
#include "game/Levels/Triggers/CSelfBackup.h"
#include "game/Levels/Triggers/CTrigger.h"

#include "core/array.h"

class CTriggerUnitWave;

class CTriggerMultiWave : public CTrigger, public CSelfBackup<CTriggerMultiWave>
{
public:
    CTriggerMultiWave(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);

    int GetType() override { return TRIGGER_MULTI_WAVE; }
    void update(int dt) override;
    bool wasTriggered() override;
    void Spawn() override;
    void DoAction(ACTION_TYPE action) override;
    void saveState() override { makeBackup(); }
    void loadState() override { restoreBackup(); }

    void AddWave(CTriggerUnitWave* wave) { m_waves.push_back(wave); }

    engine::core::array<CTriggerUnitWave*> m_waves;
    int32_t m_initialEnergy = 0;
    int32_t m_currentEnergy = 0;
    bool m_defendMode = false;
    bool m_allDefendedLost = false;
};
