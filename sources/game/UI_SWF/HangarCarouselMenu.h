#pragma once
// The base of the two front-end screens over the 3D hangar (the aircraft and
// their weapon packs): a carousel strip (touch rectangle 0) dragged and snapped
// under the selector bar, while a finger anywhere else turns the aircraft. Each
// update puts an interrupted screen back on its option, keeps the hangar's
// music playing, steps a snap, or else lets the screen act on its state, and
// then moves the hangar's camera. The screens give their own numbers to the
// carousel's states. The holder owns the screen; it owns no character.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuCarousel.h"

class HangarCarouselMenu : public AbstractMenu
{
public:
    // The screen's numbers for its carousel's states; dragging -1: a grab
    // leaves the state as it is.
    struct States
    {
        int idle, dragging, snapping, settled;
    };

    HangarCarouselMenu(const char* name, const char* carouselState, MenuCarouselScreen::Strip strip, States states)
        : AbstractMenu(name), m_carousel(carouselState, strip), m_states(states), m_state(states.idle)
    {}

    void Update(int ms) override;
    void OnTouch(int x, int y, int rectId) override;
    void OnUnTouch(int x, int y, int rectId) override;
    void OnMoveTouch(int x, int y, int rectId) override;
    void OnGameInterrupt() override { m_interrupted = true; }

    void SelectOption(int option) { m_carousel.ShowOption(m_holder, option); }

    MenuCarouselScreen m_carousel;
    const States m_states;
    int m_state;
    int m_currentOption = -1;
    bool m_firstSettleDone = false;
    bool m_interrupted = false;
    // The finger went more than 10 pixels along the strip since it came down.
    bool m_movedFar = false;

protected:
    // The screen's part of an update in any state but the snap.
    virtual void UpdateState() = 0;
};
