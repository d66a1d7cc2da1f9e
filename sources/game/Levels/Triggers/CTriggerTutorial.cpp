/*
 * Starts a tracked tutorial step and reports when the tracker calls it complete. DoAction queues
 * the text for the HUD and starts the tracking; update then passes the time to the shared tracker
 * and copies its answer, which wasTriggered hands on. Before DoAction has run, both return early.
 */
#include "game/Levels/Triggers/CTriggerTutorial.h"

#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Messages/MissionMessages.h"
#include "game/Tracking/TutorialTracking.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/SWFHudMenu.h"

#include "io/IAttributes.h"

CTriggerTutorial::CTriggerTutorial(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes,
                                   CTriggerManager* manager)
    : CTrigger(node, attributes), m_manager(manager)
{
    if (attributes && attributes->findAttribute("$TutorialAction") >= 0)
        m_tutorialAction = attributes->getAttributeAsInt("$TutorialAction");
    if (attributes && attributes->findAttribute("$TutorialText") >= 0)
        m_tutorialTextId = StringId(attributes->getAttributeAsString("$TutorialText"));
}

void CTriggerTutorial::DoAction(ACTION_TYPE action)
{
    m_active = true;
    VyreGame* game = VyreGame::GetInstance();
    // Without a manager or HUD only the text is skipped; tracking still starts below.
    if (m_manager && game && game->m_hud) {
        const ExtraMsg extra = {m_tutorialTextId};
        m_manager->SendDelayedMsg(MSG_TUTORIAL, 500, game->m_hud, &extra);
    }
    TutorialTracking::GetInstance()->StartTrackingAction(m_tutorialAction);
}

void CTriggerTutorial::update(int dt)
{
    if (!m_active)
        return;
    TutorialTracking* tracking = TutorialTracking::GetInstance();
    tracking->Update(dt);
    m_complete = tracking->IsActionComplete();
}

bool CTriggerTutorial::wasTriggered()
{
    if (!m_active)
        return false;
    // Follows the tracker's latest answer instead of latching it.
    m_done = m_complete;
    return m_done;
}
