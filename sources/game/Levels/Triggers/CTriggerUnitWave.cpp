/*
 * Spawns a group of units from their templates and follows them through their live controllers.
 * Spawn loads the units and sums their energy; update drops the templates whose controller is
 * gone, lowers the count and works out energy and position again; wasTriggered turns an empty
 * count or a spent timer into the done state. saveState stores the survivors in their templates,
 * and loadState spawns them from there.
 */
#include "game/Levels/Triggers/CTriggerUnitWave.h"

#include "game/Controllers/ObjectController.h"
#include "game/Levels/AttributeOr.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"

#include "core/aabbox3d.h"
#include "io/IAttributes.h"
#include "scene/ISceneNode.h"

namespace
{
using sceneattr::IntOr;

// The unit's controller while it exists and runs, else null.
ObjectController* LiveController(const UnitTemplate* unit)
{
    CLevel* level = CLevel::PeekInstance();
    ObjectController* controller = level && unit ? level->FindObjController(unit->m_spawnedControllerIndex) : nullptr;
    // An inactive controller counts as missing, so callers treat its unit as gone.
    return controller && controller->m_active ? controller : nullptr;
}
} // namespace

CTriggerUnitWave::CTriggerUnitWave(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
    : CTrigger(node, attributes)
{
    m_unitsCount = IntOr(attributes, "UnitsCount", 0);
    m_defend = attributes && attributes->findAttribute("Defend") >= 0 && attributes->getAttributeAsBool("Defend");
    m_defendStartStage = IntOr(attributes, "StartDefendStage", 0);
    m_defendEndStage = IntOr(attributes, "EndDefendStage", 0);
    m_enemy = attributes && attributes->findAttribute("!TriggerType") >= 0 &&
              attributes->getAttributeAsString("!TriggerType") == "EnemyWave";
    if (attributes && attributes->findAttribute("_SpawnTrigger") >= 0)
        m_spawnTriggerName = attributes->getAttributeAsString("_SpawnTrigger");
    m_hasSpawnTrigger = m_spawnTriggerName.size() > 0;
    m_icon = IntOr(attributes, "$Icon", m_icon);
    if (node) {
        // The absolute position is a stored value, so it is refreshed before it is read.
        node->updateAbsolutePosition();
        m_position = node->getAbsolutePosition();
    }
}

void CTriggerUnitWave::update(int dt)
{
    CLevel* level = CLevel::PeekInstance();
    if (level)
        m_timer -= static_cast<int32_t>(level->m_dt);
    // Before the spawn a unit need not have a controller, and the loop below would count it as
    // lost.
    if (!m_spawned || m_units.empty())
        return;
    m_currentEnergy = 0;
    engine::core::array<UnitTemplate*> kept;
    engine::core::aabbox3d<float> box(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f);
    bool first = true;
    for (unsigned i = 0; i < m_units.size(); ++i) {
        ObjectController* controller = LiveController(m_units[i]);
        if (!controller) {
            // The template is not copied to kept, so the next update does not count the same unit
            // out again.
            --m_unitsCount;
            continue;
        }
        kept.push_back(m_units[i]);
        // The sum is cut to an integer at every step: two units of 10.6 give 10, then 20, not 21.
        m_currentEnergy = static_cast<int32_t>(static_cast<float>(m_currentEnergy) + controller->m_energy);
        const engine::core::vector3d<float> p = controller->GetPosition();
        // The first survivor replaces the starting box, which would otherwise pull the centre
        // towards the origin. Survivors at X 100 and 300 put the wave at X 200.
        if (first)
            box.reset(p);
        else
            box.addInternalPoint(p);
        first = false;
    }
    m_position = first ? engine::core::vector3d<float>() : box.getCenter();
    if (kept.size() != m_units.size())
        m_units = kept;
}

bool CTriggerUnitWave::wasTriggered()
{
    if (m_hasTimer && m_timer <= 0) {
        m_done = true;
        // Not destroyed in time.
        if (m_enemy)
            m_actionType = ACTION_KILL_PLAYER;
    }
    if (m_unitsCount <= 0) {
        m_done = true;
        m_currentEnergy = 0;
        // Tested after the timer, so this action replaces one set above in the same call.
        // CTriggerMultiWave::Spawn sets m_selfFailing on its single defended wave.
        if (m_defend && m_selfFailing)
            m_actionType = ACTION_MISSION_FAILED;
    }
    return m_done;
}

void CTriggerUnitWave::DoAction(ACTION_TYPE action)
{
    if (action == ACTION_SPAWN_WAVE) {
        Spawn(true);
        return;
    }
    if (action != ACTION_STOP_UNITS && action != ACTION_RESUME_UNITS)
        return;
    for (unsigned i = 0; i < m_units.size(); ++i) {
        ObjectController* controller = LiveController(m_units[i]);
        CDynamicObject* object = controller ? controller->GetObject() : nullptr;
        // Resuming returns to the object's default speed, not to the speed it had before the stop.
        if (object)
            object->SetSpeedToReach(action == ACTION_STOP_UNITS ? 0.f : object->m_defaultSpeed);
    }
}

void CTriggerUnitWave::Spawn(bool first)
{
    m_spawned = true;
    // A restore passes false and keeps the initial energy of the first spawn.
    if (first)
        m_initialEnergy = 0;
    // Has to come before the loop, which copies m_defend to every controller.
    SetDefend();
    CLevel* level = CLevel::PeekInstance();
    for (unsigned i = 0; i < m_units.size(); ++i) {
        if (level)
            level->LoadObject(m_units[i]);
        ObjectController* controller = LiveController(m_units[i]);
        if (!controller)
            continue;
        controller->m_defended = m_defend;
        const int32_t energy = static_cast<int32_t>(controller->m_energy);
        if (first)
            m_initialEnergy += energy;
        m_currentEnergy += energy;
    }
}

void CTriggerUnitWave::SetDefend()
{
    CLevel* level = CLevel::PeekInstance();
    const int stage = level && level->m_triggerManager ? level->m_triggerManager->m_currentStage : 0;
    // The end stage is excluded: 2 and 4 defend during stages 2 and 3, and the defaults of 0 and 0
    // defend in none.
    m_defend = m_defendStartStage <= stage && stage < m_defendEndStage;
}

void CTriggerUnitWave::saveState()
{
    if (m_spawned) {
        // Trims the list to live enemies and allies before makeBackup below, so that the wave is
        // backed up with the units that have a stored state.
        engine::core::array<UnitTemplate*> kept;
        for (unsigned i = 0; i < m_units.size(); ++i) {
            ObjectController* controller = LiveController(m_units[i]);
            if (!controller)
                continue;
            const int type = controller->GetControllerType();
            if (type != CONTROLLER_ENEMY && type != CONTROLLER_ALLY)
                continue;
            m_units[i]->makeBackup(controller);
            kept.push_back(m_units[i]);
        }
        m_units = kept;
    }
    makeBackup();
}

void CTriggerUnitWave::loadState()
{
    if (!restoreBackup())
        return;
    // Checked after the restore, so a wave that had not spawned at the checkpoint stays unspawned.
    if (m_spawned && !m_units.empty())
        Spawn(false);
}
