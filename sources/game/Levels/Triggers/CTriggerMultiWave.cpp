/*
 * Totals the energy of the defended waves each frame and turns its loss into a failed mission.
 * Spawn starts every wave and settles who judges the loss: this trigger when two or more are
 * defended, the wave itself when there is one. update then rebuilds the totals that wasTriggered
 * reads, so the verdict is as fresh as the last update.
 */
#include "game/Levels/Triggers/CTriggerMultiWave.h"

#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"

#include "scene/ISceneNode.h"

CTriggerMultiWave::CTriggerMultiWave(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
    : CTrigger(node, attributes)
{
    if (node)
        m_position = node->getPosition();
}

void CTriggerMultiWave::update(int dt)
{
    CLevel* level = CLevel::PeekInstance();
    if (level)
        m_timer -= static_cast<int32_t>(level->m_dt);
    // Rebuilt from zero on each call, so the amounts Spawn added are not counted twice.
    m_initialEnergy = m_currentEnergy = 0;
    m_allDefendedLost = false;
    if (!m_defendMode)
        return;
    int defended = 0;
    for (unsigned i = 0; i < m_waves.size(); ++i) {
        CTriggerUnitWave* wave = m_waves[i];
        if (!wave->IsDefend())
            continue;
        ++defended;
        m_initialEnergy += wave->m_initialEnergy;
        m_currentEnergy += wave->m_currentEnergy;
    }
    // Zero energy alone is not enough, since a frame with no defended wave also sums to zero.
    if (m_currentEnergy <= 0 && defended >= 1)
        m_allDefendedLost = true;
}

bool CTriggerMultiWave::wasTriggered()
{
    if (m_hasTimer && m_timer < 1)
        m_done = true;
    if (m_currentEnergy < 1 && m_defendMode && m_allDefendedLost) {
        m_done = true;
        m_currentEnergy = 0;
        m_actionType = ACTION_MISSION_FAILED;
    }
    return m_done;
}

void CTriggerMultiWave::DoAction(ACTION_TYPE action)
{
    if (action == ACTION_SPAWN_MULTI_WAVE)
        Spawn();
}

void CTriggerMultiWave::Spawn()
{
    m_spawned = true;
    CTriggerUnitWave* lastDefended = nullptr;
    int defended = 0;
    for (unsigned i = 0; i < m_waves.size(); ++i) {
        CTriggerUnitWave* wave = m_waves[i];
        wave->Spawn(true);
        if (!wave->IsDefend())
            continue;
        ++defended;
        lastDefended = wave;
        m_initialEnergy += wave->m_initialEnergy;
        m_currentEnergy += wave->m_currentEnergy;
    }
    if (defended > 1) {
        m_defendMode = true;
    } else if (defended == 1) {
        lastDefended->m_selfFailing = true;
        m_defendMode = false;
    }
}
