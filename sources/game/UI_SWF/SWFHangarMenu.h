#pragma once
// The front end's hangar screen (state "HangarMenu"): a carousel of the 26
// aircraft dragged under a selector bar, over the 3D hangar scene, where a drag
// elsewhere turns the aircraft. "Next" stores the aircraft for the mission and
// opens the weapon packs. Locked aircraft cannot be taken.
// Constructed with its state name; the front end's holder owns it. It points
// at characters of the holder's movie and owns none.
#include "game/UI_SWF/HangarCarouselMenu.h"
#include "game/UI_SWF/MenuStates.h"

class HangarMenu : public HangarCarouselMenu
{
public:
    enum CarouselState
    {
        kIdle = 0,
        kDragging = 1,
        kSnapping = 2,
        kLoading = 3,
        kSettled = 4,
    };
    // The carousel strip's touch rectangle (id 0).
    static const int kStripX = 0, kStripY = 320, kStripWidth = 800, kStripHeight = 90;

    explicit HangarMenu(const char* name = frontendstate::HangarMenu)
        : HangarCarouselMenu(name, frontendstate::HangarMenu, {kStripX, kStripY, kStripWidth, kStripHeight, false},
                             {kIdle, kDragging, kSnapping, kSettled})
    {}

    void Create() override;
    void GotFocus() override;
    void OnFSCommand(const char* command, const char* argument) override;
    void createTouchRects() override;
    void Render() override;

    // Places a character at screen pixels and gives it the touch rectangle id
    // (0: the carousel strip; others: the character's bounds).
    void SetCharacterPosition(flash::character* character, float x, float y, int id)
    {
        m_carousel.Place(m_holder, character, x, y, id);
    }
    void SetCharacterTouchRect(flash::character* character, int id)
    {
        m_carousel.SetTouchRect(m_holder, character, id);
    }
    void SelectRecommendedPlane(int planeId);
    void LockPlanes();
    // The option under the selector bar, -1 when none.
    int GetSelectedPlane();
    // The option's aircraft name, figures, recommended mark and Next button (none
    // under the bar: no name, no mark, Next disabled).
    void ShowOption(int option);

    // Whether the aircraft is locked in the current profile (none: open).
    static bool IsPlaneLocked(int planeId);

    flash::character* m_nextButton = nullptr;
    flash::character* m_loading = nullptr;
    flash::character* m_recommended = nullptr;
    flash::character* m_stats = nullptr;
    int m_optionCount = 26;
    int m_confirmedOption = 0;
    int m_menuStrings = -1;
    int m_nameStrings = -1;

protected:
    // Once the carousel settles on another option: the name, sheet, recommended mark
    // and Next, the loading clip over the hall and the aircraft shown, then the
    // aircraft loaded in the next update. The screen's focus loads its first aircraft.
    void UpdateState() override;

private:
    // The current option's aircraft into the hall (touches held meanwhile), the
    // loading clip hidden.
    void LoadCurrentPlane();
};
