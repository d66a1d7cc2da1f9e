#pragma once
// The mission script: owns every trigger of the running mission, grouped by
// stage; each frame runs the triggers of the stages up to the current one and
// performs the actions of those that fire, moves the mission from stage to
// stage, saves the script state at a checkpoint and puts it back after a
// death, and ends the mission. Triggers act on the mission only through these
// numbered actions, the HUD's dialogue and objective calls and its messages.
// The level owns the manager (one per loaded mission).
#include "game/Levels/Triggers/CTrigger.h"
#include "game/Messages/IMessageListener.h"

#include "core/array.h"

#include <map>
#include <string>
#include <vector>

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

class CTriggerTimer;
class CTriggerUnitWave;
class CTriggerMultiWave;

class CTriggerManager : public IMessageListener
{
public:
    // Triggers of a higher or a negative stage are refused with a warning.
    static const int kMaxStage = 255;

    explicit CTriggerManager(int currentStage);
    // Deletes every trigger; scene nodes still waiting for deletion are released.
    ~CTriggerManager() override;

    int GetSenderType() override { return 0; }

    // The trigger of a node of the mission scene, or null when it makes none.
    CTrigger* AddTrigger(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);
    // Deletes the scene nodes the triggers were read from and no longer need
    // (checkpoints); called once the scene file has been read, since the scene
    // reader still uses a node after handing over its user data.
    void DeleteReadNodes();

    void Update(int dt);
    void Render();
    void DoAction(CTrigger* trigger);

    CTrigger* FindTriggerByName(const engine::core::stringc& name) const;
    CTrigger* FindTriggerByNameType(const engine::core::stringc& name, int kind) const;

    void StartTimers();
    void StopTimers();
    void CheckDefendableWaves();
    // Links the waves to their multi-wave triggers, then reports the references
    // the mission cannot resolve (ReportUnresolvedReferences).
    void InitWaveTriggers();
    // One warning for each action, objective or wave spawn that names a trigger
    // the mission does not have, and one when no trigger completes the mission
    // (a scene cut short loses its later triggers): such a mission plays on and
    // can never be completed. Answers how many warnings.
    int ReportUnresolvedReferences() const;
    void SaveTriggerState(CTrigger* checkpoint);
    void LoadTriggerState();
    void SetCurrentStage(int stage);

    // Every trigger in stage order.
    template <class F>
    void ForEachTrigger(F f) const
    {
        for (unsigned s = 0; s < m_stages.size(); ++s)
            for (unsigned i = 0; i < m_stages[s].size(); ++i)
                f(m_stages[s][i]);
    }

    engine::core::array<engine::core::array<CTrigger*>> m_stages;
    int32_t m_highestStageId = -1;
    engine::core::array<CTriggerTimer*> m_timers;
    engine::core::array<CTriggerUnitWave*> m_unitWaves;
    engine::core::array<CTriggerMultiWave*> m_multiWaves;
    std::map<std::string, CTrigger*> m_names;
    int32_t m_currentStage = 0;
    int32_t m_zoneHitCountdown = 500;
    // The clock the HUD was last given, -1 once none runs.
    int32_t m_hudClock = -1;
    CTrigger* m_checkpointTrigger = nullptr;
    bool m_zoneHit = false;

private:
    void GoToStage(CTrigger* target);

    // Grabbed until DeleteReadNodes.
    std::vector<engine::scene::ISceneNode*> m_nodesToDelete;
};
