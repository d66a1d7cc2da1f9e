/*
 * Fills the weapon-pack screen from the aircraft table, the current profile's locks and the
 * carousel's position. Create caches the movie's characters and the string-table handles; GotFocus
 * paints the locks, the cards and the first panel; UpdateState then repaints the panel when the
 * carousel settles. The pack is worked out from what lies under the selector bar whenever it is
 * needed, and reaches the level only on "Next". The aircraft is read from CLevel's
 * m_playerPlaneId, so it has to be set before focus for the cards to show packs.
 */
#include "game/UI_SWF/SWFWeaponsMenu.h"

#include "GameStates/GSLoadLevel.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/CUserProfile.h"
#include "game/Scene3d.h"
#include "game/UI_SWF/Hangar3DScene.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"
#include "strings/MenuStringManager.h"

#include "flash/character.h"
#include "menufx/FlashUtils.h"

#include "CLoadingIndicator.h"
#include "CSoundPackDef.h"
#include "Device.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Base paths in the order of WeaponPack::m_weapons, so index k means the same slot in both. "Ammo"
// after a path gives the count's field, and ".text" after either gives its text.
const char* const kWeaponFields[4] = {"WeaponsPacksMenu.mcWeaponJoint", "WeaponsPacksMenu.mcWeaponFlares",
                                      "WeaponsPacksMenu.mcWeaponSpecialLeft", "WeaponsPacksMenu.mcWeaponSpecialRight"};

} // namespace

// The result points into the static table, so callers don't free it. Null also covers an aircraft
// not chosen yet, and the callers here test for it.
const WeaponPack* WeaponsMenu::GetPack(int planeId, int pack)
{
    if (planeId < 0 || planeId >= GameDesign::kPlayerPlaneCount || pack < 0 || pack >= kPackCount)
        return nullptr;
    return &PlayerPlanes[planeId].packs[pack];
}

bool WeaponsMenu::IsPackLocked(int planeId, int pack)
{
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    // Anything out of range counts as not locked, so a caller that needs a real pack must ask
    // GetPack as well, as ShowPack and OnFSCommand do.
    if (!profile || planeId < 0 || planeId >= GameDesign::kAircraftCount || pack < 0 || pack >= kPackCount)
        return false;
    // Pack numbers are shifted by one in the profile's row: pack 0 reads entry 1 and pack 2 reads
    // entry 3.
    return profile->m_aircraftLocked[planeId][pack + 1] != 0;
}

const char* WeaponsMenu::GetWeaponName(int type) const
{
    // Weapon names follow each other from string 631 in the order of the types, so type 3 reads
    // string 634.
    return MenuText(631 + type, m_menuStrings);
}

void WeaponsMenu::GetPackName(int planeId, int pack, int menuStrings, char* out, int size)
{
    const WeaponPack* selected = GetPack(planeId, pack);
    if (!selected) {
        std::snprintf(out, size_t(size), "%s", "");
        return;
    }
    // A non-null selected pack proves the aircraft valid, so GetPack can't return null for the
    // three indices below.
    int types[kPackCount];
    for (int k = 0; k < kPackCount; ++k)
        types[k] = GetPack(planeId, k)->m_mode;
    // Pack type names start at 628 and weapon names at 631, so only modes 0 to 2 fit; mode 3 would
    // read the first weapon's name.
    const char* type = MenuText(628 + selected->m_mode, menuStrings);
    // With types {1, 0, 1}, pack 2 gets its type's name followed by 2, while pack 1 is alone of
    // its type and gets the bare name.
    if (int number = ShownPackNumber(types, pack))
        std::snprintf(out, size_t(size), "%s %d", type, number);
    else
        std::snprintf(out, size_t(size), "%s", type);
}

int WeaponsMenu::ShownPackNumber(const int (&types)[kPackCount], int pack)
{
    if (pack < 0 || pack >= kPackCount)
        return 0;
    // The count includes the pack itself, so 1 means it is alone and needs no number.
    int same = 0;
    for (int k = 0; k < kPackCount; ++k)
        same += types[k] == types[pack];
    return same > 1 ? PackNumber(types, pack) : 0;
}

int WeaponsMenu::PackNumber(const int (&types)[kPackCount], int pack)
{
    int number = 1;
    // For types {1, 0, 1} and pack 2, only index 0 matches, which gives 2; pack 0 has nothing
    // before it and gives 1.
    for (int k = 0; k < pack && k < kPackCount; ++k)
        if (types[k] == types[pack])
            ++number;
    return number;
}

void WeaponsMenu::Create()
{
    if (!m_owner)
        return;
    for (int k = 0; k < 4; ++k) {
        char path[80];
        m_weaponNames[k] = m_owner->Find(kWeaponFields[k]);
        std::snprintf(path, sizeof(path), "%sAmmo", kWeaponFields[k]);
        m_weaponAmmo[k] = m_owner->Find(path);
        std::snprintf(path, sizeof(path), "WeaponsPacksMenu.weaponsBox1.mcSlotIcon%d", k);
        m_slotIcons[k] = m_owner->Find(path);
    }
    m_carousel.Measure(m_owner);
    m_loading = m_owner->Find("WeaponsPacksMenu.mcLoading");
    m_aircraftName = m_owner->Find("WeaponsPacksMenu.mcAircraftName");
    m_nextButton = m_owner->Find("WeaponsPacksMenu.btnNext");
    VyreGame* vyre = VyreGame::GetInstance();
    // The handles are copied once, so VyreGame::OnRun must have loaded the string tables before
    // this runs.
    m_menuStrings = vyre->m_menuStrings;
    m_textStrings = vyre->m_levelSelectionStrings;
}

void WeaponsMenu::GotFocus()
{
    VyreGame* vyre = VyreGame::GetInstance();
    Hangar3DScene* scene = Hangar3DScene::GetInstance();
    if (!scene->IsInitialised()) {
        // Switching touches off also clears the held inputs, so a press begun before the scene
        // loads isn't carried past it.
        vyre->SetProcessTouches(false);
        scene->InitScene();
        vyre->SetProcessTouches(true);
    }
    LockWeaponsPacks();
    if (m_holder)
        m_holder->CreateTouchRects();
    // Starting as settled sends the first UpdateState through the settle branch, although the
    // player hasn't moved the carousel.
    m_state = kSettled;
    // The first pack has to be in place before ShowPack below asks which one is under the bar.
    SelectRecommendedWeaponPack(0);
    scene->StartAutoRotate();
    SetWeaponsPacksIcons();
    // The selected pack's panel as the first settle leaves it, so that the screen's
    // first frame shows it rather than the next; nothing loads here (the aircraft is
    // the hangar's), so no "Loading..." either.
    ShowPack(GetSelectedWeaponPack());
    if (m_owner)
        m_owner->SetVisible(m_loading, false);
    // -1 differs from every real pack, so the first settle on pack 0 counts as a change.
    m_currentOption = -1;
    m_firstSettleDone = false;
}

void WeaponsMenu::CreateTouchRects()
{
    if (!m_holder)
        return;
    m_holder->ClearRects();
    m_holder->AddRectangle(0, kStripX, kStripY, kStripWidth, kStripHeight, true, true);
}

void WeaponsMenu::LockWeaponsPacks()
{
    if (!m_owner)
        return;
    const bool profile = CProfileManager::GetInstance()->GetCurrentProfile() != nullptr;
    const int plane = CLevel::GetInstance()->m_playerPlaneId;
    m_carousel.ForEachOption(m_owner, [&](flash::character* option, int pack) {
        // An option without a lock mark shows no lock.
        if (flash::character* lock = m_owner->Find("mcLock", option))
            m_owner->GotoFrame(lock, profile && IsPackLocked(plane, pack) ? 1 : 0, false);
    });
}

void WeaponsMenu::SetWeaponsPacksIcons()
{
    if (!m_owner)
        return;
    const int plane = CLevel::GetInstance()->m_playerPlaneId;
    // A missing pack gets -1, -2 or -3 by its index. These differ from each other, so with no
    // aircraft chosen no two cards look like the same type and none gets a number.
    int types[kPackCount] = {};
    for (int k = 0; k < kPackCount; ++k)
        types[k] = GetPack(plane, k) ? GetPack(plane, k)->m_mode : -1 - k;
    m_carousel.ForEachOption(m_owner, [&](flash::character* option, int pack) {
        const WeaponPack* p = GetPack(plane, pack);
        if (p)
            m_owner->GotoFrame(option, p->m_mode, false);
        // The card shows the weapons its pack carries, left to right, the
        // empty slots' icons blank after them.
        int shown = 0;
        // Slots are closed up: weapon types {0, 3, 0, 5} put icons 3 and 5 in the first two
        // places. Type 0 and types without an icon don't advance the position, and the loop after
        // this blanks the places left.
        for (int k = 0; k < 4 && p; ++k) {
            const int icon = GetSlotIcon(p->m_weapons[k].m_type);
            if (icon > 0)
                GotoCardIcon(option, shown++, icon);
        }
        while (shown < 4)
            GotoCardIcon(option, shown++, 0);
        // Two packs of one type are told apart by their number on the card
        // (the pack's name above gives the same number).
        if (pack < 0 || pack >= kPackCount || !m_owner->Find("txtNumber", option))
            return;
        // The text starts empty and is set even when there is no number, which wipes one left by
        // an earlier aircraft.
        char number[12] = "";
        if (int shown = ShownPackNumber(types, pack))
            std::snprintf(number, sizeof(number), "%d", shown);
        m_owner->SetText(m_owner->Find("txtNumber.text", option), number);
    });
}

// Uses m_owner unchecked, so the caller must have tested it, as SetWeaponsPacksIcons does.
void WeaponsMenu::GotoCardIcon(flash::character* option, int index, int icon)
{
    char name[24];
    std::snprintf(name, sizeof(name), "mcPackWeapon%d", index);
    // A card without that icon has nothing to show.
    if (flash::character* clip = m_owner->Find(name, option))
        m_owner->GotoFrame(clip, icon, false);
}

int WeaponsMenu::GetSelectedWeaponPack()
{
    // Asked of the carousel rather than taken from m_currentOption, which changes only at a settle
    // and can lag behind the bar.
    return m_carousel.OptionUnderSelector(m_owner, kPackCount, false);
}

// A settle on a new pack goes from kSettled to kHideLoading and, an update later, to kIdle; a
// settle on the same pack goes straight to kIdle. The other states need nothing here.
void WeaponsMenu::UpdateState()
{
    VyreGame* vyre = VyreGame::GetInstance();
    switch (m_state) {
    case kHideLoading:
        if (m_owner)
            m_owner->SetVisible(m_loading, false);
        m_state = kIdle;
        break;
    case kSettled: {
        // The first settle after focus comes from GotFocus and not from the player, so it makes no
        // browse sound.
        if (m_firstSettleDone)
            vyre->PlaySound(soundrow::kMenuBrowse, false);
        else
            m_firstSettleDone = true;
        const int pack = GetSelectedWeaponPack();
        ShowPack(pack);
        // m_currentOption still holds the previous pack here, so it may be updated only after this
        // comparison.
        m_state = pack != m_currentOption ? kHideLoading : kIdle;
        m_currentOption = pack;
        break;
    }
    default:
        break;
    }
}

void WeaponsMenu::ShowPack(int pack)
{
    if (!m_owner)
        return;
    const int plane = CLevel::GetInstance()->m_playerPlaneId;
    const WeaponPack* selected = GetPack(plane, pack);
    // No pack under the bar, or no aircraft chosen: empty slots.
    for (int k = 0; k < 4; ++k) {
        const int type = selected ? selected->m_weapons[k].m_type : -1;
        // A slot without a weapon (type 0) is left blank rather than "-" and 0.
        const bool armed = selected && type != 0;
        // Stays empty for an unarmed slot, so setting the text also clears the count of the pack
        // shown before.
        char ammo[16] = "";
        if (armed)
            std::snprintf(ammo, sizeof(ammo), "%d", selected->m_weapons[k].m_ammo);
        char path[80];
        std::snprintf(path, sizeof(path), "%s.text", kWeaponFields[k]);
        m_owner->SetText(path, armed ? GetWeaponName(type) : "");
        std::snprintf(path, sizeof(path), "%sAmmo.text", kWeaponFields[k]);
        m_owner->SetText(path, ammo);
        const int icon = GetSlotIcon(type);
        if (icon >= 0)
            m_owner->GotoFrame(m_slotIcons[k], icon, false);
    }
    char name[96];
    GetPackName(plane, pack, m_menuStrings, name, sizeof(name));
    m_owner->SetText("WeaponsPacksMenu.mcWpackName.text", name);
    // Both tests are needed, because IsPackLocked answers false for a pack that doesn't exist.
    const bool open = selected && !IsPackLocked(plane, pack);
    m_owner->GotoFrame(m_nextButton, open ? "idle" : "disabled", false);
    m_owner->SetText("WeaponsPacksMenu.btnNext.text", MenuText(211, m_menuStrings));
}

void WeaponsMenu::OnFSCommand(const char* command, const char* argument)
{
    if (command && std::strstr(command, "Next")) {
        CLevel* level = CLevel::GetInstance();
        // Read again at the press, so the pack stored is the one under the bar now, even if the
        // panel was painted for another.
        const int pack = GetSelectedWeaponPack();
        // The level needs an aircraft and one of its packs.
        if (GetPack(level->m_playerPlaneId, pack) && !IsPackLocked(level->m_playerPlaneId, pack)) {
            VyreGame* vyre = VyreGame::GetInstance();
            if (m_owner)
                m_owner->SetVisible("BG", true);
            // Stored before either way out, so the choice is already in the level when the initial
            // settings come first.
            level->m_weaponPackIndex = pack;
            // GotFocus builds the scene again if it finds it uninitialised.
            Hangar3DScene::GetInstance()->ReleaseScene();
            CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
            // A profile with its settings still pending goes to that screen instead, and no level
            // load is queued here.
            if (profile && profile->m_initialSettingsPending) {
                if (m_owner) {
                    m_owner->PopAll();
                    m_owner->PushMenu(frontendstate::initialSettings);
                }
            } else {
                Hide();
                if (m_owner)
                    m_owner->SetVisible("BG", true);
                vyre->StopAllSounds();
                vyre->StopMusic();
                Device::GetInstance()->GetLoadingIndicator()->SetVisible(true);
                // This only queues the state; VyreGame::Update switches to it after the running
                // state's update, so the base class call below still happens first.
                vyre->SetNextState(new GSLoadLevel());
            }
        }
    } else if (command && std::strstr(command, "PopMenu")) {
        if (m_owner)
            m_owner->SetVisible("BG", true);
    }
    AbstractMenu::OnFSCommand(command, argument);
}

void WeaponsMenu::Render()
{
    Scene3d::GetInstance()->Render();
}
