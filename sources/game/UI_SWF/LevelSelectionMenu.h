#pragma once
// The front end's level selection (state "levelSelection"): the 14 missions on
// a carousel snapped under a selector bar, with lock marks and the selected
// mission's name, place, short briefing and picture; "Next" on an open mission
// chooses it and opens the briefing (state "levelBriefing", SWFBriefing.h).
// Constructed with its state name; the front end's holder owns it. It points at
// characters of the holder's movie and owns none.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuCarousel.h"
#include "game/UI_SWF/MenuStates.h"

class LevelSelectionMenu : public AbstractMenu
{
public:
    enum CarouselState
    {
        kDragging = 0,
        kSnapping = 1,
        kIdle = 2,
        kSettled = 3,
    };
    static const int kStripY = 325, kStripHeight = 90;

    explicit LevelSelectionMenu(const char* name = frontendstate::levelSelection) : AbstractMenu(name) {}

    void Create() override;
    void GotFocus() override;
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;
    void createTouchRects() override;
    void OnTouch(int x, int y, int rectId) override;
    void OnUnTouch(int x, int y, int rectId) override;
    void OnMoveTouch(int x, int y, int rectId) override;
    void OnGameInterrupt() override { m_interrupted = true; }

    // The mission whose option's centre lies under the selector bar, -1 when none.
    int getSelectedLevel();
    void setCharacterTouchRect(flash::character* character, int id)
    {
        m_carousel.SetTouchRect(m_holder, character, id);
    }
    void setCharacterPosition(flash::character* character, float x, float y, int id)
    {
        m_carousel.Place(m_holder, character, x, y, id);
    }
    void SelectOption(int mission);
    void lockLevels();

    // Whether the mission is locked in the current profile (none: open).
    static bool IsMissionLocked(int mission);

    // The strip under the slider, as wide as the slider.
    MenuCarouselScreen m_carousel{frontendstate::levelSelection, {0, kStripY, 0, kStripHeight, false}};
    flash::character* m_textLocation = nullptr;
    flash::character* m_image = nullptr;
    flash::character* m_nextButton = nullptr;
    int m_state = kIdle;
    int m_currentMission = 0;
    bool m_interrupted = false;
    bool m_firstSettleDone = false;
    bool m_movedFar = false;
    int m_menuStrings = -1;
    int m_textStrings = -1;

private:
    // The name, place, short briefing, top line and picture of mission m.
    void ShowMission(int m);
    void SetTopText(int m);
    // The Next button's frame (disabled on a locked mission) and its text, for mission m.
    void ShowNextButton(int m);
};
