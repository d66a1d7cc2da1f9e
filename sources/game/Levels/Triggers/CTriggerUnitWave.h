#pragma once
// A wave of enemy or allied units: action 1 spawns its units from their
// templates; it fires when all of them are gone (or, with a timer, when the
// time runs out: an enemy wave then kills the player). Objects read its
// spawned flag to know whether they are shown. The templates belong to the level.
#include "game/Levels/Triggers/CSelfBackup.h"
#include "game/Levels/Triggers/CTrigger.h"

#include "core/array.h"

class UnitTemplate;

class CTriggerUnitWave : public CTrigger, public CSelfBackup<CTriggerUnitWave>
{
public:
    CTriggerUnitWave(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);

    int GetType() override { return TRIGGER_UNIT_WAVE; }
    void update(int dt) override;
    bool wasTriggered() override;
    void DoAction(ACTION_TYPE action) override;
    void saveState() override;
    void loadState() override;
    virtual void Spawn(bool first);
    using CTrigger::Spawn;

    void AddUnit(UnitTemplate* unit) { m_units.push_back(unit); }
    void SetDefend();
    bool IsDefend() const { return m_spawned && m_defend; }
    void UnitDestroyed() { --m_unitsCount; }

    bool m_selfFailing = false;
    engine::core::array<UnitTemplate*> m_units;
    int32_t m_unitsCount = 0;
    bool m_defend = false;
    int32_t m_defendStartStage = 0;
    int32_t m_defendEndStage = 0;
    int32_t m_currentEnergy = 0;
    int32_t m_initialEnergy = 0;
    bool m_enemy = false;
    engine::core::stringc m_spawnTriggerName;
    bool m_hasSpawnTrigger = false;
};
