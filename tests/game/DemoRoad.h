#pragma once
// The tests that play the demo road fly the first mission's training and fight,
// not the straight minute and more of its route of rings, nor the stick step's
// own time (the first mission's campaign script flies both): once the stick's
// box is closed its step counts as done; once the route's box has been read and
// closed, the player is put at the route's end, heading on along it, and the
// route is told that it has been flown to there. The script's own waits for the
// next box and for the fight's stage then go on at once.
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerERS.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Tracking/TutorialTracking.h"
#include "game/UI_SWF/SWFHudMenu.h"

// Held by a test for its run of the road.
struct DemoRoadShortcuts
{
    bool stickBoxShown = false;
    bool routeSkipped = false;

    // Called every frame.
    void Frame()
    {
        CLevel* level = CLevel::PeekInstance();
        if (!level || !level->m_running || !level->m_triggerManager)
            return;
        TutorialTracking* tracking = TutorialTracking::GetInstance();
        if (tracking->m_step != TutorialTracking::STEP_PITCH_ROLL)
            stickBoxShown = false;
        else if (SWFHudMenu::m_bShowingTutorial)
            stickBoxShown = true;
        else if (stickBoxShown)
            tracking->m_complete = true;
        if (SWFHudMenu::m_bShowingTutorial)
            return;
        CTriggerManager* manager = level->m_triggerManager;
        auto* route = static_cast<CTriggerERS*>(manager->FindTriggerByNameType("rings", TRIGGER_ERS));
        CTrigger* box = manager->FindTriggerByNameType("tut_rings", TRIGGER_TUTORIAL);
        CDynamicObject* player = level->GetPlayerAircraft();
        if (!route || !box || !player || !route->m_started || route->m_done || !box->m_done)
            return;
        engine::scene::ISceneNode* last = route->GetBox(route->m_lastBox);
        if (!last)
            return;
        // At the route's last box, flown past its middle, the route ends on its next update.
        player->m_position = player->m_prevPosition = last->getPosition();
        route->DoAction(ACTION_COMPLETE_ROUTE);
        route->m_currentBox = route->m_lastBox;
        routeSkipped = true;
    }
};
