/*
 * Builds triggers from scene attributes and drives them frame by frame. AddTrigger files each one
 * under its stage, its name and, for clocks and waves, a typed list; InitWaveTriggers then links
 * waves by name, so it has to follow the last AddTrigger. Update polls the triggers and hands
 * those that fire to DoAction, which finds the target by name and may enter GoToStage, which calls
 * DoAction again for the stage's own trigger. m_currentStage is shared by Update, the timer
 * windows and the wave setup. A checkpoint passing through DoAction saves all trigger states, and
 * LoadTriggerState restores them and replays that checkpoint.
 */
#include "game/Levels/Triggers/CTriggerManager.h"

#include "GameStates/GSDebriefing.h"
#include "game/Controllers/ObjectController.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/AttributeOr.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerCheckpoint.h"
#include "game/Levels/Triggers/CTriggerCinematic.h"
#include "game/Levels/Triggers/CTriggerDialog.h"
#include "game/Levels/Triggers/CTriggerERS.h"
#include "game/Levels/Triggers/CTriggerMultiWave.h"
#include "game/Levels/Triggers/CTriggerTimer.h"
#include "game/Levels/Triggers/CTriggerTutorial.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Levels/Triggers/CTriggerWaypoint.h"
#include "game/Levels/Triggers/CTriggerZone.h"
#include "game/Messages/MissionMessages.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"
#include "gameutil/GameMath.h"

#include "io/IAttributes.h"
#include "scene/ISceneNode.h"

#include <osp/Host.h>

#include <osp/Log.h>

namespace
{
using sceneattr::StringOr;

// Actions that need no target trigger.
bool IsOwnAction(int action)
{
    // DoAction uses the target without a null check in the cases that need one, so an action may
    // be listed here only if its case leaves the target alone. An action that needs no target but
    // is missing here is dropped when its object name is not found.
    switch (action) {
    case 0:
    case 5:
    case 6:
    case 9:
    case 13:
    case 14:
    case 15:
    case 16:
    case 20:
        return true;
    default:
        return false;
    }
}
} // namespace

// The host hears of every stage the mission runs, for scripted runs' waits.
CTriggerManager::CTriggerManager(int currentStage) : m_currentStage(currentStage)
{
    osp::host::reportStage(m_currentStage);
}

CTriggerManager::~CTriggerManager()
{
    // Stages accepted by AddTrigger run from 0 to 255, so -1 cannot be mistaken for a running
    // stage.
    osp::host::reportStage(-1);
    // The stage lists are the owning ones. m_timers, m_unitWaves, m_multiWaves and m_names point
    // at the same triggers and must not delete them again.
    ForEachTrigger([](CTrigger* trigger) { delete trigger; });
    for (engine::scene::ISceneNode* node : m_nodesToDelete)
        node->drop();
}

CTrigger* CTriggerManager::AddTrigger(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
{
    // A node without a StageID belongs to stage 0, which Update runs from the start.
    const int stage =
        attributes && attributes->findAttribute("StageID") >= 0 ? attributes->getAttributeAsInt("StageID") : 0;
    if (stage < 0 || stage > kMaxStage) {
        // Stages are small numbers; a huge one would make that many empty stages,
        // and stage changes nest one call per stage.
        __App_info("CTriggerManager", __LINE__, "warning: a trigger of stage %d is ignored", stage);
        return nullptr;
    }
    const engine::core::stringc type = StringOr(attributes, "!TriggerType");
    CTrigger* trigger = nullptr;
    if (type == "Checkpoint") {
        trigger = new CTriggerCheckpoint(node, attributes);
        // The extra reference keeps the node alive until DeleteReadNodes or the destructor drops
        // it.
        if (node) {
            node->grab();
            m_nodesToDelete.push_back(node);
        }
    } else if (type == "Timer") {
        CTriggerTimer* timer = new CTriggerTimer(node, attributes);
        m_timers.push_back(timer);
        trigger = timer;
    } else if (type == "Zone") {
        trigger = new CTriggerZone(node, attributes);
    } else if (type == "MultiWave") {
        CTriggerMultiWave* wave = new CTriggerMultiWave(node, attributes);
        m_multiWaves.push_back(wave);
        trigger = wave;
    } else if (type == "EnemyWave" || type == "AllyWave") {
        CTriggerUnitWave* wave = new CTriggerUnitWave(node, attributes);
        m_unitWaves.push_back(wave);
        trigger = wave;
    } else if (type == "Dialog") {
        trigger = new CTriggerDialog(node, attributes);
    } else if (type == "Cinematic") {
        trigger = new CTriggerCinematic(node, attributes);
    } else if (type == "ERS") {
        trigger = new CTriggerERS(node, attributes, this);
    } else if (StringOr(attributes, "!GameType") == "Waypoint") {
        // Waypoints are recognised by their game type, not their trigger type. The order of the
        // tests matters: a node that matches an earlier trigger type never gets here.
        trigger = new CTriggerWaypoint(node, attributes);
    } else if (type == "Tutorial") {
        trigger = new CTriggerTutorial(node, attributes, this);
    } else {
        // Leaves before the stage bookkeeping, so a node that makes no trigger cannot raise
        // m_highestStageId or add empty stages.
        return nullptr;
    }
    if (stage > m_highestStageId)
        m_highestStageId = stage;
    // Fills gaps with empty lists so that a stage number is also its index: a first trigger of
    // stage 3 creates lists 0 to 3.
    while (static_cast<int>(m_stages.size()) <= stage)
        m_stages.push_back(engine::core::array<CTrigger*>());
    m_stages[stage].push_back(trigger);
    // The first of a name keeps it.
    m_names.emplace(trigger->m_name.c_str(), trigger);
    return trigger;
}

void CTriggerManager::DeleteReadNodes()
{
    // Out of the scene with what hangs below it; a node listed again (a
    // second checkpoint on it, or one below another) is held by its own
    // reference until its turn.
    for (engine::scene::ISceneNode* node : m_nodesToDelete) {
        // Detach first: the drop may release the last reference, after which the node cannot be
        // touched.
        node->remove();
        node->drop();
    }
    // Emptied so that neither a second call nor the destructor drops the same references again.
    m_nodesToDelete.clear();
}

CTrigger* CTriggerManager::FindTriggerByName(const engine::core::stringc& name) const
{
    auto it = m_names.find(name.c_str());
    return it == m_names.end() ? nullptr : it->second;
}

// Checks only the one trigger registered under the name. If a trigger of another kind took the
// name first, the answer is null even when a later one has the right kind.
CTrigger* CTriggerManager::FindTriggerByNameType(const engine::core::stringc& name, int kind) const
{
    CTrigger* trigger = FindTriggerByName(name);
    return trigger && trigger->GetType() == kind ? trigger : nullptr;
}

void CTriggerManager::Update(int dt)
{
    // Zone hits pass by default, so a mission with no live route in the stages reached is not
    // gated.
    bool gate = true;
    // The HUD shows the first running clock; a clock stopped with its stage, or
    // one that has fired, leaves the screen.
    bool clockRunning = false;
    int clock = -1;
    // A stage reached during this frame runs from the next one.
    const int current = m_currentStage;
    for (unsigned s = 0; s < m_stages.size() && static_cast<int>(s) <= current; ++s) {
        for (unsigned i = 0; i < m_stages[s].size(); ++i) {
            CTrigger* trigger = m_stages[s][i];
            if (trigger->m_done)
                continue;
            // Update comes before the question whether it fired, so a trigger that fires during
            // this step acts in the same frame.
            trigger->update(dt);
            const int kind = trigger->GetType();
            if (trigger->wasTriggered())
                DoAction(trigger);
            // Looked at after DoAction, so a clock that its own action has just stopped or
            // finished is no longer picked.
            if (kind == TRIGGER_TIMER && !clockRunning) {
                const CTriggerTimer* timer = static_cast<CTriggerTimer*>(trigger);
                if (timer->m_showOnHud && timer->m_running && !timer->m_done) {
                    clockRunning = true;
                    clock = timer->m_timer;
                }
            }
            if (kind == TRIGGER_ERS)
                gate = static_cast<CTriggerERS*>(trigger)->m_hitsEnabled;
            if (kind == TRIGGER_ZONE) {
                CTriggerZone* zone = static_cast<CTriggerZone*>(trigger);
                if (zone->IsHitZone())
                    m_zoneHit = zone->playerIsInside() && zone->HitPlayer();
            }
        }
    }
    // The second condition sends one closing -1. If the HUD last had 1200 and no clock runs now,
    // this frame sends -1, and later frames send nothing until a clock starts.
    if (clockRunning || m_hudClock >= 0) {
        m_hudClock = clockRunning ? clock : -1;
        if (Hud()) {
            const ExtraMsg extra = {m_hudClock};
            SendMsg(MSG_TIME_LEFT, Hud(), &extra);
        }
    }
    if (!m_zoneHit || !gate)
        return;
    // The countdown moves only while a zone hits and the gate is open; otherwise it keeps its
    // value. From the initial 500 with steps of 33, it is 5 after fifteen steps and the sixteenth
    // brings the hit.
    m_zoneHitCountdown -= dt;
    if (m_zoneHitCountdown > 0)
        return;
    CLevel* level = CLevel::PeekInstance();
    ObjectController* player = level ? level->m_playerController : nullptr;
    const int r = getRand(0, 100);
    if (player) {
        if (r <= 80)
            player->MissileHit();
        else
            player->CannonHit(-1);
    }
    // Drawn afresh even when there was no player to hit; the overshoot below zero is not carried
    // over.
    m_zoneHitCountdown = getRand(350, 800);
}

// Only sets the number and tells the host. Unlike GoToStage it runs no action, starts or stops no
// timers and leaves the level's highest stage alone.
void CTriggerManager::SetCurrentStage(int stage)
{
    m_currentStage = stage;
    osp::host::reportStage(stage);
}

void CTriggerManager::GoToStage(CTrigger* target)
{
    // Runs before the stage moves and before the early return, so the timers are compared with the
    // stage being left, even if the target's stage was already reached.
    StopTimers();
    CLevel* level = CLevel::PeekInstance();
    // Stages only advance: with a highest stage of 3, a target of stage 3 or lower is ignored.
    // This also ends a chain of triggers that send the mission back to each other.
    if (!level || level->m_highestStage >= target->m_stageId)
        return;
    m_currentStage = target->m_stageId;
    osp::host::reportStage(m_currentStage);
    // Has to be raised before DoAction below, since a nested GoToStage compares with it.
    level->m_highestStage = m_currentStage;
    __App_info("CTriggerManager", __LINE__, "stage %d at %u ms", m_currentStage, level->m_currentTime);
    // Stage 0 is not announced. The message carries 1 for the mission's last stage and 0
    // otherwise.
    if (m_currentStage >= 1 && Hud()) {
        const ExtraMsg extra = {m_currentStage == m_highestStageId ? 1 : 0};
        SendMsg(MSG_NEW_STAGE, Hud(), &extra);
    }
    CheckDefendableWaves();
    // The target's own action may move on to a further stage. StartTimers comes afterwards and so
    // works with the last stage reached.
    DoAction(target);
    StartTimers();
}

namespace
{
// The level's clock, for the log lines of a mission's ending.
double MissionSeconds(const CLevel* level)
{
    return level ? level->m_currentTime / 1000.0 : 0.0;
}
} // namespace

void CTriggerManager::DoAction(CTrigger* trigger)
{
    if (!trigger)
        return;
    const int a = trigger->m_actionType;
    // Saved before the checkpoint's own action runs, so the saved state lacks its effects;
    // LoadTriggerState runs the action again to bring them back.
    if (trigger->GetType() == TRIGGER_CHECKPOINT)
        SaveTriggerState(trigger);
    CTrigger* target = nullptr;
    // An unresolved name ends the call here, so the trigger's dialogue and objective text are not
    // shown either.
    if (!IsOwnAction(a)) {
        target = FindTriggerByName(trigger->m_actionObject);
        if (!target)
            return;
    }
    CLevel* level = CLevel::PeekInstance();
    switch (a) {
    case ACTION_SPAWN_WAVE:
    case ACTION_START_TIMER:
    case ACTION_SHOW_DIALOG:
    case ACTION_SPAWN_MULTI_WAVE:
    case ACTION_COMPLETE_ROUTE:
    case ACTION_START_TUTORIAL:
    case ACTION_RESET_ROUTE:
        target->DoAction(static_cast<ACTION_TYPE>(a));
        break;
    case ACTION_GOTO_STAGE:
        GoToStage(target);
        break;
    case ACTION_MISSION_FAILED:
        __App_info("CTriggerManager", __LINE__, "mission failed (trigger \"%s\") at %.1f s of the mission",
                   trigger->m_name.c_str(), MissionSeconds(level));
        if (level)
            level->ForceMissionFail();
        break;
    case ACTION_KILL_PLAYER:
        __App_info("CTriggerManager", __LINE__, "the player is killed (trigger \"%s\") at %.1f s of the mission",
                   trigger->m_name.c_str(), MissionSeconds(level));
        if (level)
            level->ForcePlayerDeath();
        break;
    case ACTION_START_CINEMATIC:
        target->DoAction(ACTION_START_CINEMATIC);
        // This is the target's dialogue; the firing trigger's own one is handled after the switch.
        if (target->m_dialogId >= 0 && Hud())
            Hud()->ShowDialog(target->m_dialogId);
        break;
    case ACTION_MISSION_COMPLETE: {
        __App_info("CTriggerManager", __LINE__, "mission complete (trigger \"%s\") at %.1f s of the mission",
                   trigger->m_name.c_str(), MissionSeconds(level));
        if (level)
            level->m_highestStage = -1;
        VyreGame* game = VyreGame::GetInstance();
        if (game) {
            game->m_hudEnabled = true;
            game->SetNextState(new GSDebriefing());
            game->StopAllSounds();
        }
        // Skips the dialogue and objective part below, as the game is on its way to the
        // debriefing.
        return;
    }
    case ACTION_START_ROUTE:
        // Every route is reset, the target included, so the start has to come last or it would be
        // undone.
        ForEachTrigger([](CTrigger* t) {
            if (t->GetType() == TRIGGER_ERS)
                t->DoAction(ACTION_RESET_ROUTE);
        });
        target->DoAction(ACTION_START_ROUTE);
        break;
    case ACTION_STOP_UNITS:
        // Triggers of earlier stages are still updated, but with a highest stage of 3 one of stage
        // 2 can no longer stop units. Marking the trigger done takes it out of Update; if the test
        // fails it stays live.
        if (level && trigger->m_stageId >= level->m_highestStage) {
            target->DoAction(ACTION_STOP_UNITS);
            trigger->m_done = true;
        }
        break;
    case ACTION_RESUME_UNITS:
        if (level && trigger->m_stageId >= level->m_highestStage)
            target->DoAction(ACTION_RESUME_UNITS);
        break;
    case ACTION_START_AUTOPILOT:
    case ACTION_END_AUTOPILOT:
        // Sent to the firing trigger itself, not to a target.
        trigger->DoAction(static_cast<ACTION_TYPE>(a));
        break;
    case ACTION_FLAK_ON:
    case ACTION_FLAK_ON_MODE1:
        if (level)
            level->m_flak = true;
        GameFx::GetInstance()->m_flakMode = a == ACTION_FLAK_ON_MODE1 ? 1 : 0;
        break;
    case ACTION_FLAK_OFF:
        if (level)
            level->m_flak = false;
        break;
    default:
        break;
    }
    if (trigger->GetType() == TRIGGER_CINEMATIC)
        return;
    SWFHudMenu* hud = Hud();
    if (!hud)
        return;
    // Dialogue ids count from 0, objective texts from 1, so 0 is a valid dialogue but means no
    // objective.
    if (trigger->m_dialogId >= 0)
        hud->ShowDialog(trigger->m_dialogId);
    if (trigger->m_objectiveTextId >= 1)
        hud->SetObjectiveText(trigger->m_objectiveTextId, trigger->m_objectiveObject);
}

void CTriggerManager::StartTimers()
{
    for (unsigned i = 0; i < m_timers.size(); ++i) {
        CTriggerTimer* timer = m_timers[i];
        // The window includes the start stage and excludes the stop stage: start 2 and stop 4
        // cover stages 2 and 3. A negative stop stage is never started here. Running clocks are
        // skipped so they are not restarted.
        if (timer->m_startStage <= m_currentStage && m_currentStage < timer->m_stopStage && timer->m_stopStage >= 0 &&
            !timer->m_running)
            timer->StartTimer();
    }
}

void CTriggerManager::StopTimers()
{
    for (unsigned i = 0; i < m_timers.size(); ++i) {
        CTriggerTimer* timer = m_timers[i];
        // A clock with a negative stop stage is not stopped by stage changes.
        if (timer->m_running && timer->m_stopStage >= 0 && timer->m_stopStage < m_currentStage)
            timer->m_running = false;
    }
}

void CTriggerManager::CheckDefendableWaves()
{
    for (unsigned i = 0; i < m_unitWaves.size(); ++i)
        if (!m_unitWaves[i]->m_enemy)
            m_unitWaves[i]->SetDefend();
}

void CTriggerManager::InitWaveTriggers()
{
    for (unsigned i = 0; i < m_unitWaves.size(); ++i) {
        CTriggerUnitWave* wave = m_unitWaves[i];
        if (wave->m_hasSpawnTrigger) {
            CTrigger* multi = FindTriggerByNameType(wave->m_spawnTriggerName, TRIGGER_MULTI_WAVE);
            if (multi)
                static_cast<CTriggerMultiWave*>(multi)->AddWave(wave);
        }
        // For a mission that begins at a later stage: beginning at 3, allied waves of stages 0 to
        // 2 are spawned now, while those of stage 3 are left to their triggers.
        if (!wave->m_enemy && wave->m_stageId < m_currentStage)
            wave->Spawn(true);
    }
    ReportUnresolvedReferences();
}

int CTriggerManager::ReportUnresolvedReferences() const
{
    int warnings = 0;
    bool completes = false;
    ForEachTrigger([this, &warnings, &completes](CTrigger* trigger) {
        const int a = trigger->m_actionType;
        completes = completes || a == ACTION_MISSION_COMPLETE;
        // The same test as in DoAction, so what is reported here is what DoAction would drop when
        // the trigger fires.
        if (!IsOwnAction(a) && !FindTriggerByName(trigger->m_actionObject)) {
            __App_info("CTriggerManager", __LINE__,
                       "warning: trigger \"%s\" (stage %d): action %d names \"%s\", which the mission does not have",
                       trigger->m_name.c_str(), trigger->m_stageId, a, trigger->m_actionObject.c_str());
            ++warnings;
        }
        if (trigger->m_objectiveObject.size() > 0 && !FindTriggerByName(trigger->m_objectiveObject)) {
            __App_info(
                "CTriggerManager", __LINE__,
                "warning: trigger \"%s\" (stage %d): its objective names \"%s\", which the mission does not have",
                trigger->m_name.c_str(), trigger->m_stageId, trigger->m_objectiveObject.c_str());
            ++warnings;
        }
    });
    for (unsigned i = 0; i < m_unitWaves.size(); ++i) {
        const CTriggerUnitWave* wave = m_unitWaves[i];
        // Looks up by kind as InitWaveTriggers does, so a name that belongs to another kind of
        // trigger is reported too.
        if (wave->m_hasSpawnTrigger && !FindTriggerByNameType(wave->m_spawnTriggerName, TRIGGER_MULTI_WAVE)) {
            __App_info("CTriggerManager", __LINE__,
                       "warning: wave \"%s\" is spawned by \"%s\", which is no multi-wave trigger of the mission",
                       wave->m_name.c_str(), wave->m_spawnTriggerName.c_str());
            ++warnings;
        }
    }
    if (!completes && !m_stages.empty()) {
        __App_info("CTriggerManager", __LINE__, "warning: no trigger of the mission completes it");
        ++warnings;
    }
    return warnings;
}

// Covers the triggers' states only; the manager's own fields, such as m_currentStage, are not
// saved here.
void CTriggerManager::SaveTriggerState(CTrigger* checkpoint)
{
    ForEachTrigger([](CTrigger* trigger) { trigger->saveState(); });
    for (unsigned i = 0; i < m_timers.size(); ++i)
        m_timers[i]->saveState();
    m_checkpointTrigger = checkpoint;
}

void CTriggerManager::LoadTriggerState()
{
    ForEachTrigger([](CTrigger* trigger) { trigger->loadState(); });
    for (unsigned i = 0; i < m_timers.size(); ++i)
        m_timers[i]->loadState();
    // Reads m_currentStage, which is not restored here, so a different stage has to be set before
    // this call. Replaying the checkpoint afterwards also saves the state anew, with these clocks
    // started.
    StartTimers();
    // Without a checkpoint (none ran yet) the triggers stay as restored.
    if (m_checkpointTrigger)
        DoAction(m_checkpointTrigger);
}

void CTriggerManager::Render()
{
    // Unlike Update, this reaches triggers of later stages and finished ones as well.
    ForEachTrigger([](CTrigger* trigger) { trigger->render(); });
}
