/*
 * Splits touches between a carousel strip and the 3D view, and advances the strip's state once per
 * update. A release on the strip starts the snap, and later updates carry it to rest.
 */
#include "game/UI_SWF/HangarCarouselMenu.h"

#include "game/UI_SWF/Hangar3DScene.h"
#include "game/VyreGame.h"

#include "CSoundPackDef.h"

#include <cstdlib>

void HangarCarouselMenu::Update(int ms)
{
    if (m_interrupted) {
        m_interrupted = false;
        SelectOption(m_currentOption);
        m_state = m_states.idle;
    }
    VyreGame::GetInstance()->PlayMusic(musicrow::kBriefing, true);
    if (m_state == m_states.snapping) {
        // Once the strip rests, UpdateState sees the settled state at the next update, not in this
        // one.
        if (m_carousel.Snap(m_holder))
            m_state = m_states.settled;
    } else {
        UpdateState();
    }
    // Runs last, so a change UpdateState makes to the orbit is placed in the same update.
    Hangar3DScene::GetInstance()->UpdateCamera();
}

void HangarCarouselMenu::OnTouch(int x, int y, int rectId)
{
    if (rectId == 0) {
        if (m_states.dragging >= 0)
            m_state = m_states.dragging;
        m_carousel.Grab(x, y);
        return;
    }
    Hangar3DScene::GetInstance()->OnDragStart(x, y);
}

void HangarCarouselMenu::OnMoveTouch(int x, int y, int rectId)
{
    if (rectId == 0) {
        if (std::abs(x - m_carousel.m_downX) > 10)
            m_movedFar = true;
        m_carousel.Drag(m_holder, x);
        return;
    }
    Hangar3DScene::GetInstance()->OnDrag(x, y);
}

void HangarCarouselMenu::OnUnTouch(int x, int y, int rectId)
{
    if (rectId == 0) {
        m_carousel.Release(x);
        m_state = m_states.snapping;
    }
    Hangar3DScene::GetInstance()->OnDragEnd();
}
