/*
 * Counts m_timer down while the run flag is set and turns done once it has passed zero. StartTimer
 * sets the flag, update and wasTriggered test it, and wasTriggered clears it on firing, after
 * which StartTimer refuses a restart.
 */
#include "game/Levels/Triggers/CTriggerTimer.h"

#include "gameutil/GameTime.h"

#include "io/IAttributes.h"

CTriggerTimer::CTriggerTimer(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
    : CTrigger(node, attributes)
{
    if (attributes) {
        if (attributes->findAttribute("Display_in_HUD") >= 0)
            m_showOnHud = attributes->getAttributeAsBool("Display_in_HUD");
        if (attributes->findAttribute("AutoStartInStage") >= 0)
            m_startStage = attributes->getAttributeAsInt("AutoStartInStage");
        if (attributes->findAttribute("AutoStopInStage") >= 0)
            m_stopStage = attributes->getAttributeAsInt("AutoStopInStage");
    }
    // Equal stages mean the stages never start it.
    if (m_startStage == m_stopStage)
        m_startStage = m_stopStage = -1;
}

void CTriggerTimer::update(int dt)
{
    if (m_running)
        m_timer -= dt;
}

bool CTriggerTimer::wasTriggered()
{
    // Zero itself does not fire: from 10 in steps of 5, the third update brings -5 and the
    // trigger.
    if (m_running && m_timer < 0) {
        m_running = false;
        m_done = true;
    }
    return m_done;
}

void CTriggerTimer::DoAction(ACTION_TYPE action)
{
    if (action == ACTION_START_TIMER)
        StartTimer();
}

void CTriggerTimer::StartTimer()
{
    if (m_done)
        return;
    m_startTime = GetCurrentTimeMiliseconds();
    m_running = true;
}

void CTriggerTimer::ResumeTimer(int t)
{
    // Zero keeps the present countdown; other values replace it without starting the timer.
    if (t != 0)
        m_timer = t;
}
