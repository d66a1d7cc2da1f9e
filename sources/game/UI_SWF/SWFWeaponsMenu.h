#pragma once
// The front end's weapon-packs screen (state "WeaponsPacksMenu"): a carousel of
// the chosen aircraft's three packs under a selector bar, the selected pack's
// four weapons with their ammunition and slot icons, and the hangar's 3D
// aircraft behind the movie. "Next" stores the pack and starts the mission
// (through the initial settings for a new profile).
// Constructed with its state name; the front end's holder owns it. It points
// at characters of the holder's movie and owns none.
#include "game/UI_SWF/HangarCarouselMenu.h"
#include "game/UI_SWF/MenuStates.h"

struct WeaponPack;

class WeaponsMenu : public HangarCarouselMenu
{
public:
    enum CarouselState
    {
        kSnapping = 1,
        kIdle = 2,
        kHideLoading = 3,
        kSettled = 4,
    };
    static const int kPackCount = 3;
    static const int kStripX = 0, kStripY = 320, kStripWidth = 800, kStripHeight = 90;

    explicit WeaponsMenu(const char* name = frontendstate::WeaponsPacksMenu)
        : HangarCarouselMenu(name, frontendstate::WeaponsPacksMenu, {kStripX, kStripY, kStripWidth, kStripHeight, true},
                             {kIdle, -1, kSnapping, kSettled})
    {}

    void Create() override;
    void GotFocus() override;
    void OnFSCommand(const char* command, const char* argument) override;
    void Render() override;
    // Clears the rectangles and adds the carousel strip; nothing calls it.
    virtual void CreateTouchRects();

    void SetWeaponsPacksIcons();
    // The option card's weapon icon of that index ("mcPackWeapon<index>") to
    // the slot icon's frame.
    void GotoCardIcon(flash::character* option, int index, int icon);
    void SetCharacterTouchRect(flash::character* character, int id)
    {
        m_carousel.SetTouchRect(m_holder, character, id);
    }
    void SetCharacterPosition(flash::character* character, float x, float y, int id)
    {
        m_carousel.Place(m_holder, character, x, y, id);
    }
    // Always the first pack.
    void SelectRecommendedWeaponPack(int id) { SelectOption(0); }
    void LockWeaponsPacks();
    // The pack under the selector bar, -1 when none.
    int GetSelectedWeaponPack();
    // The pack's name, its weapons with their counts and the Next button (no pack
    // under the bar, or no aircraft chosen: empty slots, Next disabled).
    void ShowPack(int pack);
    // Weapon types 0..6 have an icon frame of that number; others -1.
    static int GetSlotIcon(int type) { return type >= 0 && type <= 6 ? type : -1; }
    // The weapon type's name in the menu strings.
    const char* GetWeaponName(int type) const;
    // The pack's name: its type's name and, when the aircraft has another pack
    // of that type, its number among them ("Air-to-air 2"), as on its card.
    static void GetPackName(int planeId, int pack, int menuStrings, char* out, int size);
    // 1 + the packs before this one of the same type.
    static int PackNumber(const int (&types)[kPackCount], int pack);
    // The number the card and the name show: PackNumber, or 0 (none) for a
    // pack alone of its type.
    static int ShownPackNumber(const int (&types)[kPackCount], int pack);

    // The pack of an aircraft, null for an aircraft or pack outside the table.
    static const WeaponPack* GetPack(int planeId, int pack);
    // Whether the pack is locked in the current profile (none: open).
    static bool IsPackLocked(int planeId, int pack);

    flash::character* m_weaponNames[4] = {};
    flash::character* m_weaponAmmo[4] = {};
    flash::character* m_slotIcons[4] = {};
    flash::character* m_loading = nullptr;
    flash::character* m_aircraftName = nullptr;
    flash::character* m_nextButton = nullptr;
    bool m_onStrip = false;
    int m_menuStrings = -1;
    int m_textStrings = -1;

protected:
    // The selected pack's weapons, name and Next once the carousel settles;
    // the loading clip hidden an update after a new pack.
    void UpdateState() override;
};
