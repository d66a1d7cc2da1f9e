/*
 * Turns touches on the in-flight display into pad keys, joystick values and camera modes, and
 * keeps its messages, weapon icons and speed knob up to date. createTouchRects assigns the
 * rectangle ids by which OnTouch, OnMoveTouch and OnUnTouch choose their action; a touch records
 * where it began, moves are measured from there, and the release commits the result. Update
 * finishes what depends on time: the delayed fire key, message expiry and the cockpit layout. The
 * knob position lives in the holder, so the control schemes share it, while the movie's buttons
 * arrive separately through OnFSCommand.
 */
#include "game/UI_SWF/HUDBase.h"

#include "game/Controllers/PlayerController.h"
#include "game/Controls.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Minimap.h"
#include "game/Levels/Triggers/CTriggerCinematic.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Tracking/TutorialTracking.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"
#include "gameutil/GameTime.h"
#include "menufx/FlashUtils.h"
#include "platform/CTouchScreen.h"
#include "platform/GamePadManager.h"
#include "strings/MenuStringManager.h"

#include "CSoundPackDef.h"
#include "Device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

GamePad* Pad()
{
    return GamePadManager::GetInstance()->GetGamePad(0);
}

void Press(uint32_t key)
{
    Pad()->KeyboardKeyPressed(key);
}

void Release(uint32_t key)
{
    Pad()->KeyboardKeyReleased(key);
}

// With several keys in the mask, one of them being down is enough.
bool Down(uint32_t key)
{
    return (Pad()->GetKeys() & key) != 0;
}

// Null without a level. The cast is unchecked, so the level's controller must be a
// PlayerController or null.
PlayerController* Player()
{
    CLevel* level = CLevel::PeekInstance();
    return level ? static_cast<PlayerController*>(level->m_playerController) : nullptr;
}

// Signed, so that -1 can mean "not running" in m_holdStart and m_popupStart.
int Now()
{
    return int(GetCurrentTimeMiliseconds());
}

bool CinematicRunning()
{
    CLevel* level = CLevel::PeekInstance();
    return level && level->m_cinematic;
}

// The HUD's commands act while it is shown.
bool HudShown()
{
    VyreGame* game = VyreGame::GetInstance();
    return game && game->m_hudEnabled;
}

int Clamp(int v, int lo, int hi)
{
    return std::min(std::max(v, lo), hi);
}

} // namespace

// Set by touches and moves and cleared near the end of Update, so it tells whether a touch was
// reported since the last update.
bool HUDBase::touchingScreen = false;

// Indexed by message type: 0 to 6 are lock alerts, 7 to 11 hit messages. Update repeats entries 1
// and 4 (211 and 200) as literals for its countdown, so they must change together.
const int HUDBase::ALERT_MESSAGES_TEXTS[12] = {198, 211, 211, 199, 200, 200, 200, 201, 202, 204, 205, 203};

// The path is relative to this state's own clip and is looked up again on each call. Null when the
// owner or the clip is absent, which callers must expect.
flash::character* HUDBase::Child(const char* path) const
{
    return m_owner && GetCharacter() ? m_owner->Find(path, GetCharacter()) : nullptr;
}

void HUDBase::Text(const char* path, const char* text, bool html)
{
    if (m_owner)
        m_owner->SetText(Child(path), text, html);
}

void HUDBase::Visible(const char* path, bool visible)
{
    if (flash::character* c = Child(path))
        c->set_visible(visible);
}

// A missing string becomes "", so the result can go straight into the %s formats and std::string
// joins below.
const char* HUDBase::Dialogue(int id) const
{
    const char* text = MenuStringManager::getString(id, VyreGame::GetInstance()->m_dialogStrings);
    return text ? text : "";
}

const char* HUDBase::MenuText(int id) const
{
    const char* text = MenuStringManager::getString(id, VyreGame::GetInstance()->m_menuStrings);
    return text ? text : "";
}

void HUDBase::Create()
{
    Visible("b_fire2.counter", false);
    Visible("b_fire3.counter", false);
    Visible("b_fire4.counter", false);
    Visible("btn_flares", false);
    ClearMessages();
}

// -1 marks a message as absent, which also stops its timing in Update. The pop-up's clip is not
// hidden here, and with m_popupStart cleared Update will not hide it either; EnterInGameMenu hides
// it itself.
void HUDBase::ClearMessages()
{
    m_alert = m_hit = -1;
    m_popupStart = -1;
    Visible("lock_alert_message", false);
    Visible("target_hit_message", false);
    Visible("time_left_message", false);
    m_timeLeftShown = false;
}

// Takes screen pixels, while the matrix holds twips, 20 to a pixel, relative to the parent. For x
// = 100 under a parent at 400 twips the translation becomes 2000 - 400 = 1600. Only the parent's
// position is taken out, so the parent is expected to be neither scaled nor rotated.
void HUDBase::SetCharacterPosition(flash::character* character, int x, int y, int rectId)
{
    if (!character)
        return;
    const flash::point parent = FlashUtils::GetAbsolutePosition(character->get_parent());
    flash::matrix m = character->get_matrix();
    m.m_[0][2] = x * 20.0f - parent.m_x;
    m.m_[1][2] = y * 20.0f - parent.m_y;
    character->set_matrix(m);
    // The bounds are read after the matrix is set, so the rectangle follows the new place. -1
    // means there is no rectangle to move.
    if (rectId != -1 && m_holder) {
        const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(character);
        m_holder->AdjustRectangle(rectId, int(r.m_x_min), int(r.m_y_min), int(r.m_x_max - r.m_x_min),
                                  int(r.m_y_max - r.m_y_min));
    }
}

// Stores y with the cockpit shift included; OnUnTouch takes m_rightDy off again before comparing
// it.
void HUDBase::PlaceKnob(int y)
{
    if (!m_holder)
        return;
    m_holder->m_knobX = kKnobX;
    m_holder->m_knobY = y;
    SetCharacterPosition(Child("btnSpeed"), kKnobX, y, -1);
}

void HUDBase::createTouchRects()
{
    if (!m_holder)
        return;
    // Cleared first because LayOutForCockpit builds the list again after each change of layout;
    // otherwise old rectangles would remain beside the new ones.
    m_holder->ClearRects();
    const int w = VyreGame::kScreenDimensions[0] > 0 ? VyreGame::kScreenDimensions[0] : 800;
    const int h = VyreGame::kScreenDimensions[1] > 0 ? VyreGame::kScreenDimensions[1] : 480;
    // The speed bar's band stops under the camera and pause buttons once raised.
    const int speedTop = std::max(50 + m_rightDy, 48);
    if (Child("btnSpeedBase"))
        m_holder->AddRectangle(RECT_SPEED, 680, speedTop, 120, 290 + m_rightDy - speedTop);
    m_holder->AddRectangle(RECT_WEAPONS, 590, 375 + m_rightDy, 195, 75);
    m_holder->AddRectangle(RECT_CANNON, 690, 310 + m_rightDy, 95, 70);
    if (Child("btn_flares"))
        m_holder->AddRectangle(RECT_FLARES, 595, 310 + m_rightDy, 85, 72);
    m_holder->AddRectangle(RECT_YAW_LEFT, 235, 420, 95, 60);
    m_holder->AddRectangle(RECT_YAW_RIGHT, 470, 420, 95, 60);
    // Covers the whole screen and so overlaps the others; OnTouch narrows it to a square around
    // the centre before starting free look.
    m_holder->AddRectangle(RECT_CAMERA, 0, 0, w, h, true);
    // 0 means the knob has not been placed yet. Otherwise this scheme's clip takes over the
    // position already held by the holder.
    if (m_holder->m_knobX != 0)
        SetCharacterPosition(Child("btnSpeed"), m_holder->m_knobX, m_holder->m_knobY, -1);
}

void HUDMix1::createTouchRects()
{
    // The base call must come first: it empties the list and would drop the joystick's rectangle.
    HUDBase::createTouchRects();
    flash::character* base = Child("Joystick_LeftBase");
    if (base && m_holder)
        m_holder->AddRectangle(RECT_JOYSTICK, 20, 290 + m_leftDy, 175, 155, true, true);
    const flash::rect b = FlashUtils::GetAbsoluteBoundingRect(base);
    // Half the base's width less 25 pixels: a base 150 wide lets the knob travel 50. With a radius
    // of 0 the knob stays at home and UpdateJoystick reports no values.
    m_radius = base ? (b.m_x_max - b.m_x_min) / 2.0f - 25.0f : 0.0f;
    // Read from the clip itself, so a rebuild after a cockpit shift picks up the moved home.
    // LayOutForCockpit lets go of the joystick beforehand, otherwise a deflected position would
    // become the new home.
    const flash::point home = FlashUtils::GetAbsoluteCenter(Child("Joystick_Left"));
    m_homeX = m_knobX = int(home.m_x);
    m_homeY = m_knobY = int(home.m_y);
}

void HUDBase::OnTouch(int x, int y, int rectId)
{
    touchingScreen = true;
    // A new touch cancels the fire release that the previous lift left for the next update.
    m_releaseNextFrame = false;
    CLevel* level = CLevel::PeekInstance();
    switch (rectId) {
    case RECT_JOYSTICK:
        if (Child("Joystick_Left")) {
            m_joystickActive = true;
            // Deflection is measured from where the finger landed, not from the knob's centre, so
            // the first contact gives none.
            m_originX = x;
            m_originY = y;
        }
        break;
    case RECT_SPEED:
        if (m_owner) {
            m_owner->GotoFrame(Child("btnSpeed"), 1, false);
            m_owner->GotoFrame(Child("btnSpeedBase"), 1, false);
        }
        if (m_holder) {
            // Only the stored position changes here; the clip follows on a move or on release. A
            // tap without a move therefore still selects a speed, because OnUnTouch reads the
            // stored value.
            m_holder->m_knobX = kKnobX;
            m_holder->m_knobY = Clamp(y, KnobY(185), KnobY(265));
        }
        TutorialTracking::GetInstance()->OnSpeed();
        break;
    case RECT_CAMERA:
        // Free look starts only from control type 1 and within 80 pixels of (400, 240) on both
        // axes. Type 5 then lasts until OnUnTouch restores type 1.
        if (level && std::abs(x - 400) <= 80 && std::abs(y - 240) <= 80 &&
            level->m_cameraControl.GetControlType() == 1) {
            level->m_cameraControl.SetControlType(5);
            m_originX = x;
            m_originY = y;
        }
        break;
    case RECT_YAW_LEFT:
        Press(kKeyYawLeft);
        break;
    case RECT_YAW_RIGHT:
        Press(kKeyYawRight);
        break;
    case RECT_CANNON:
        Press(kKeyCannon);
        break;
    case RECT_WEAPONS:
        m_swipeX = x;
        m_swipeY = y;
        m_swipeDirection = 0;
        // Only a touch in this middle part arms the fire key. Update presses it after 250 ms,
        // OnUnTouch presses it on an earlier lift, and a swipe disarms it.
        if (x >= 645 && x <= 730 && y >= 375 + m_rightDy && y <= 460 + m_rightDy)
            m_holdStart = Now();
        break;
    default:
        break;
    }
}

void HUDBase::OnMoveTouch(int x, int y, int rectId)
{
    touchingScreen = true;
    CLevel* level = CLevel::PeekInstance();
    switch (rectId) {
    case RECT_SPEED:
        PlaceKnob(Clamp(y, KnobY(185), KnobY(265)));
        break;
    case RECT_CAMERA:
        if (level && level->m_cameraControl.GetControlType() == 5) {
            level->m_cameraControl.m_freeLookX = x - m_originX;
            // Reversed so that moving up is positive: from y = 240 to 200 gives 40.
            level->m_cameraControl.m_freeLookY = m_originY - y;
        }
        break;
    case RECT_JOYSTICK:
        if (m_joystickActive)
            UpdateJoystick(x, y);
        break;
    case RECT_YAW_LEFT:
    case RECT_YAW_RIGHT:
        // Goes through OnTouch again, so the yaw key is pressed on moves as well as on the first
        // contact.
        OnTouch(x, y, rectId);
        break;
    case RECT_WEAPONS:
        // Once firing has begun the gesture can no longer become a swipe.
        if (!m_weaponSwipe || m_keyHeld || Down(kKeyFire))
            break;
        if (m_swipeX < 0) {
            m_swipeDirection = 0;
        } else {
            const int dx = x - m_swipeX, dy = y - m_swipeY;
            // The length is truncated: (40, 10) is 41.2 and counts, (40, 0) does not. Moving back
            // towards the start does not undo a recognised swipe.
            if (int(std::sqrt(float(dx * dx + dy * dy))) >= 41) {
                // A dx of 0 counts as left, so a purely vertical swipe goes left too.
                m_swipeDirection = dx < 1 ? -1 : 1;
                // Disarms the fire key, otherwise lifting the finger after the swipe would also
                // fire.
                m_holdStart = -1;
            }
        }
        break;
    default:
        break;
    }
}

void HUDBase::OnUnTouch(int x, int y, int rectId)
{
    CLevel* level = CLevel::PeekInstance();
    switch (rectId) {
    case RECT_JOYSTICK:
        if (m_joystickActive) {
            m_knobX = m_homeX;
            m_knobY = m_homeY;
            Controls::GetInstance()->ReleaseJoystick();
            SetCharacterPosition(Child("Joystick_Left"), m_homeX, m_homeY, -1);
            m_joystickActive = false;
        }
        break;
    case RECT_SPEED: {
        if (m_owner) {
            m_owner->GotoFrame(Child("btnSpeed"), 0, false);
            m_owner->GotoFrame(Child("btnSpeedBase"), 0, false);
        }
        // Taking the shift off lets the zones below be written in unshifted coordinates.
        const int knobY = (m_holder ? m_holder->m_knobY : KnobY(220)) - m_rightDy;
        int snapped = 220;
        // Three zones: 250 to 265 brakes, 185 to 200 lights the afterburner, and anything between
        // lets both go. A knob dropped at 255 snaps to 265. The opposite key is released before
        // the new one is pressed, so the two are not held together.
        if (knobY >= 250 && knobY <= 265) {
            snapped = 265;
            if (Down(kKeyAfterburner))
                Release(kKeyAfterburner);
            Press(kKeyBrake);
        } else if (knobY >= 185 && knobY <= 200) {
            snapped = 185;
            if (Down(kKeyBrake))
                Release(kKeyBrake);
            Press(kKeyAfterburner);
        } else {
            Release(kKeyAfterburner | kKeyBrake);
        }
        PlaceKnob(KnobY(snapped));
        break;
    }
    case RECT_CAMERA:
        if (level && level->m_cameraControl.GetControlType() == 5) {
            level->m_cameraControl.SetControlType(1);
            // The offsets are cleared with the mode, so the next free look does not begin from the
            // old angle.
            level->m_cameraControl.m_freeLookX = 0;
            level->m_cameraControl.m_freeLookY = 0;
        }
        break;
    case RECT_YAW_LEFT:
        Release(kKeyYawLeft);
        break;
    case RECT_YAW_RIGHT:
        Release(kKeyYawRight);
        break;
    case RECT_CANNON:
        Release(kKeyCannon);
        break;
    case RECT_WEAPONS:
        if (m_swipeDirection != 0 && m_owner) {
            FlashUtils::PlayAnim(m_owner, Child("weaponDrag"), m_swipeDirection < 0 ? "scroll_left" : "scroll_right");
            // Reads m_swipeDirection, so the direction is cleared only afterwards.
            SwitchWeapon();
        }
        m_swipeX = m_swipeY = -1;
        m_swipeDirection = 0;
        break;
    default:
        break;
    }
    if (Down(kKeyExtra))
        Release(kKeyExtra);
    // From here on the code runs for every rectangle, not just the weapons. If fire is already
    // down, this lift ends it and nothing is left for Update to do.
    if (m_keyHeld || Down(kKeyFire)) {
        Release(kKeyFire);
        m_keyHeld = false;
        return;
    }
    // Still armed means the finger was lifted before the 250 ms hold was noticed: a tap. Fire goes
    // down now, and m_releaseNextFrame makes the next Update let it go.
    if (m_holdStart >= 0) {
        Press(kKeyFire);
        m_keyHeld = true;
        m_holdStart = -1;
    }
    m_releaseNextFrame = true;
}

void HUDBase::UpdateJoystick(int x, int y)
{
    float dx = float(x - m_originX), dy = float(y - m_originY);
    const float length = std::sqrt(dx * dx + dy * dy);
    // Pulls the knob back onto the circle while keeping its direction. With radius 50, an offset
    // of (60, 80) has length 100 and becomes (30, 40).
    if (length > m_radius && length > 0.0f) {
        dx = dx * m_radius / length;
        dy = dy * m_radius / length;
    }
    m_knobX = m_homeX + int(dx);
    m_knobY = m_homeY + int(dy);
    SetCharacterPosition(Child("Joystick_Left"), m_knobX, m_knobY, -1);
    // Sent as percentages of the radius, measured from knob to home, so right and down are
    // negative: the offset (30, 40) with radius 50 gives -60 and -80.
    if (m_radius > 0.0f)
        Controls::GetInstance()->SetJoystick(int((m_homeX - m_knobX) / m_radius * 100.0f),
                                             int((m_homeY - m_knobY) / m_radius * 100.0f));
}

// Types 1 to 5 map to icons 0 to 4. For other types -1 tells UpdateCooldownMask to leave the icon
// as it is and the name empty.
int HUDBase::GetWeaponIconIndex(int type)
{
    return type >= 1 && type <= 5 ? type - 1 : -1;
}

int HUDBase::CooldownFrame(int elapsed, int cooldown, int frames)
{
    if (frames <= 1)
        return 0;
    // A cooldown of 0 is over at once.
    if (cooldown <= 0)
        return frames - 1;
    // With 11 frames and a cooldown of 2000, 500 elapsed gives 500 * 10 / 2000 = 2. The product is
    // 64-bit so that long times cannot overflow, and the clamp below keeps times outside the
    // cooldown on the first or last frame.
    const long long frame = (long long)elapsed * (frames - 1) / cooldown;
    return int(std::min<long long>(std::max<long long>(frame, 0), frames - 1));
}

void HUDBase::UpdateCooldownMask()
{
    PlayerController* player = Player();
    if (!player || !m_owner)
        return;
    const int cooldown = player->GetCooldownTime();
    const int elapsed = player->GetCooldownTimeElapsed();
    // Full paths reach the masks of both schemes, whichever one this state is, so they stay in
    // step.
    for (const char* path : {"HUD_ACCEL.btn_fire1.mcCooldown", "HUD_MIX_1.btn_fire1.mcCooldown"}) {
        flash::character* mask = m_owner->Find(path);
        const int frames = mask ? mask->get_frame_count() : 0;
        if (frames > 0)
            FlashUtils::GotoFrame(mask, CooldownFrame(elapsed, cooldown, frames));
    }
    for (const char* path : {"b_fire2.mcCooldown", "b_fire3.mcCooldown", "b_fire4.mcCooldown"})
        FlashUtils::GotoFrame(Child(path), 99);
    flash::character* drag = Child("weaponDrag");
    // While the swipe animation plays, icons, counter and name keep their old content; they are
    // refreshed on the first update after it stops. That is also when the counter hidden by
    // SwitchWeapon returns.
    if (drag && drag->get_play_state() != flash::character::STOP)
        return;
    const WeaponPack& pack = player->m_weaponPack;
    static const char* const kIcons[4] = {"btn_fire1.mcWIcon", "b_fire2.mcWIcon", "b_fire3.mcWIcon", "b_fire4.mcWIcon"};
    for (int i = 0; i < 4; ++i) {
        const int slot = Clamp(m_weaponSlots[i], 0, WeaponPack::kSlots - 1);
        const int icon = GetWeaponIconIndex(pack.m_weapons[slot].m_type);
        if (icon >= 0)
            FlashUtils::GotoFrame(Child(kIcons[i]), icon);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d", player->CurrentWeapon().m_ammo);
    Text("btn_fire1.counter.text", text);
    Visible("btn_fire1.counter", true);
    Visible("b_fire4.counter", false);
    const int icon = GetWeaponIconIndex(player->CurrentWeapon().m_type);
    // The names lie in icon order from string 632: type 3 has icon 2 and string 634.
    Text("weaponDrag.txtWeaponName.text", icon >= 0 ? MenuText(632 + icon) : "");
}

// Fills m_weaponSlots, the pack slots shown on the four buttons, with the selected weapon first.
// Pack slot 1 is left out of the ring.
void HUDBase::InitWeapon()
{
    PlayerController* player = Player();
    if (!player)
        return;
    int n = 0;
    for (const Weapon& w : player->m_weaponPack.m_weapons)
        if (w.m_type != WeaponType::None && w.m_type != WeaponType::Flares)
            ++n;
    // The flares count as the pack's last weapon.
    if (player->m_weaponPack.GetFlareWeapon())
        ++n;
    m_weaponSwipe = true;
    // With nothing to switch between, the side buttons are hidden in both schemes, and the cleared
    // flag makes OnMoveTouch and SwitchWeapon ignore swipes.
    if (n <= 2) {
        m_weaponSlots[0] = m_weaponSlots[1] = m_weaponSlots[2] = m_weaponSlots[3] = 0;
        m_weaponSwipe = false;
        if (m_owner)
            for (const char* path : {"HUD_ACCEL.b_fire2", "HUD_ACCEL.b_fire3", "HUD_ACCEL.b_fire4", "HUD_MIX_1.b_fire2",
                                     "HUD_MIX_1.b_fire3", "HUD_MIX_1.b_fire4"})
                m_owner->SetVisible(path, false);
    } else if (n == 3) {
        const int slots[4] = {0, 2, 2, 0};
        std::copy(slots, slots + 4, m_weaponSlots);
    } else {
        const int slots[4] = {0, 2, 3, 0};
        std::copy(slots, slots + 4, m_weaponSlots);
    }
}

void HUDBase::SwitchWeapon()
{
    PlayerController* player = Player();
    if (!player || !m_weaponSwipe)
        return;
    int n = 0;
    for (const Weapon& w : player->m_weaponPack.m_weapons)
        if (w.m_type != WeaponType::None)
            ++n;
    int* s = m_weaponSlots;
    // With three weapons the swipe's direction does not matter: the choice flips between pack
    // slots 0 and 2, depending on the one in use.
    if (n == 3) {
        if (player->m_weaponPack.m_currentWeapon != 0) {
            const int slots[4] = {0, 2, 2, 0};
            std::copy(slots, slots + 4, s);
        } else {
            const int slots[4] = {2, 0, 0, 2};
            std::copy(slots, slots + 4, s);
        }
    } else if (n >= 4) {
        // The first three entries rotate and the fourth repeats one of them. From {0, 2, 3, 0} a
        // left swipe gives {2, 3, 0, 3} and a right swipe {3, 0, 2, 2}.
        const int s1 = s[0], s2 = s[1], s3 = s[2];
        if (m_swipeDirection < 0) {
            const int slots[4] = {s2, s3, s1, s3};
            std::copy(slots, slots + 4, s);
        } else {
            const int slots[4] = {s3, s1, s2, s2};
            std::copy(slots, slots + 4, s);
        }
    } else {
        return;
    }
    // The first button decides the weapon in use, so the pack is updated from the new order. The
    // clamp keeps the index inside the pack.
    player->m_weaponPack.m_currentWeapon = Clamp(s[0], 0, WeaponPack::kSlots - 1);
    Visible("btn_fire1.counter", false);
}

int HUDBase::GetMessageGroupType(int type) const
{
    if (type >= 0 && type <= 6)
        return 0;
    if (type >= 7 && type <= 11)
        return 1;
    return -1;
}

void HUDBase::DisplayMissileMessage(int type)
{
    if (CinematicRunning() || type < 0 || type > 11)
        return;
    // These types announce nothing: they take down the alert in view.
    if (type == 2 || type == 5 || type == 6) {
        Visible("lock_alert_message", false);
        m_alert = -1;
        return;
    }
    const int group = GetMessageGroupType(type);
    if (group == 0) {
        // Higher types outrank lower ones. While alert 3 is up, type 1 is dropped and type 4
        // replaces it; the same type again restarts its five seconds.
        if (m_alert >= 0 && type < m_alert)
            return;
        m_alert = type;
        m_alertStart = Now();
        Text("lock_alert_message.text", Dialogue(ALERT_MESSAGES_TEXTS[type]));
        Visible("lock_alert_message", true);
        return;
    }
    // Hit messages are ranked among themselves and have their own timer, so they can stand beside
    // an alert.
    if (m_hit >= 0 && type < m_hit)
        return;
    m_hit = type;
    m_hitStart = Now();
    std::string text = Dialogue(ALERT_MESSAGES_TEXTS[type]);
    PlayerController* player = Player();
    if (type == 11 && player) {
        int* rewards = player->m_pendingScores;
        int last = -1;
        // Each message of type 11 takes one pending score, from the highest index down, and the
        // total is shown once entry 0 is empty. With {100, 50, 0} the first message adds 50 and
        // shows no sum; the second adds 100 and shows 150.
        for (int i = 2; i >= 0; --i)
            if (rewards[i] != 0) {
                last = i;
                break;
            }
        if (last < 0) {
            m_rewardSum = 0;
        } else {
            m_rewardSum += rewards[last];
            rewards[last] = 0;
            if (rewards[0] == 0) {
                engine::core::stringc sum;
                MenuStringManager::GetFormatedText(sum, m_rewardSum);
                text += std::string(" +") + sum.c_str() + " " + MenuText(651);
                m_rewardSum = 0;
                player->m_lastKillScore = 0;
            }
        }
    }
    Text("target_hit_message.text", text.c_str());
    Visible("target_hit_message", true);
}

void HUDBase::DisplayPopupMessage(int number)
{
    SWFHudMenu::m_iPopUpMessage = number;
    // During a cinematic only the number and the flag are recorded; neither the clip nor its timer
    // starts.
    if (CinematicRunning()) {
        SWFHudMenu::m_bIsShowingPopUp = true;
        return;
    }
    if (!m_owner)
        return;
    m_owner->SetText("HUD_POPUP.btnPopup.text", Dialogue(number == 0 ? 207 : 206));
    // Starts the clock by which Update plays the hide animation and removes the pop-up.
    m_popupStart = Now();
    m_owner->SetVisible("HUD_POPUP", true);
    FlashUtils::PlayAnim(m_owner, "btnPopup", "show");
}

void HUDBase::DisplayTimeLeftMessage(int ms)
{
    // A negative time takes the message down.
    if (ms < 0) {
        Visible("time_left_message", false);
        m_timeLeftShown = false;
        return;
    }
    char text[160];
    const int seconds = ms / 1000;
    // Part seconds are dropped and both fields are padded to two digits: 125900 ms reads 02:05.
    std::snprintf(text, sizeof text, "%s: %.2d:%.2d\n", Dialogue(197), seconds / 60, seconds % 60);
    Text("time_left_message.text", text, true);
    Visible("time_left_message", true);
    m_timeLeftShown = true;
}

void HUDBase::ReInit()
{
    // The release comes before the clean-up because its common ending can press fire for a tap
    // still pending; the lines below then let the key go and clear the flags.
    OnUnTouch(0, 0, RECT_JOYSTICK);
    Controls::GetInstance()->ReleaseJoystick();
    Release(kKeyCannon | kKeyFire);
    m_keyHeld = false;
    m_holdStart = -1;
    m_releaseNextFrame = false;
}

void HUDBase::LayOutForCockpit(bool cockpit)
{
    // Update calls this each time, so an unchanged layout must return here before anything is
    // moved or released.
    if (cockpit == m_cockpitLayout)
        return;
    m_cockpitLayout = cockpit;
    // A held joystick or knob lets go: their places move.
    if (m_joystickActive)
        OnUnTouch(m_homeX, m_homeY, RECT_JOYSTICK);
    const int right = cockpit ? kCockpitRightDy : 0;
    const int left = cockpit ? kCockpitLeftDy : 0;
    auto shift = [this](const char* path, int dy) {
        flash::character* c = Child(path);
        if (!c || dy == 0)
            return;
        // Converts twips to the nearest pixel. Rounding matters because the result is written
        // back: 1999 twips is taken as 100 pixels, where truncation would give 99 and let repeated
        // changes drift.
        const flash::point at = FlashUtils::GetAbsolutePosition(c);
        SetCharacterPosition(c, int(std::lround(at.m_x / 20.0f)), int(std::lround(at.m_y / 20.0f)) + dy, -1);
    };
    // Moves by the difference between the new and the current offset, so leaving the cockpit
    // undoes exactly what entering it did.
    for (const char* path : {"btnSpeedBase", "speedHighlightUp", "speedHighlightDown", "btn_flares", "btnGun",
                             "btn_fire1", "b_fire2", "b_fire3", "b_fire4", "weaponPlate", "weaponDrag"})
        shift(path, right - m_rightDy);
    for (const char* path : {"Joystick_LeftBase", "Joystick_Left"})
        shift(path, left - m_leftDy);
    // The target button between the target display above and the joystick below.
    shift("btnTarget", (cockpit ? kCockpitTargetDy : 0) - (m_leftDy ? kCockpitTargetDy : 0));
    // The knob (the holder's, shared by both schemes) is placed again for the
    // aircraft's speed by this update.
    m_lastSpeedState = -1;
    // Stored only after the shifts, which need the old offsets; btnTarget's shift even reads
    // m_leftDy to tell whether the cockpit layout was in force. They must be in place before
    // createTouchRects uses them.
    m_rightDy = right;
    m_leftDy = left;
    SWFHudMenu* hud = Hud();
    // The rectangles belong to the shared holder, so only the active scheme may rebuild them.
    if (hud && hud->GetActiveState() == this)
        createTouchRects();
}

void HUDBase::Update(int ms)
{
    const int now = Now();
    // The cockpit's instruments stay in view under the touch controls.
    CLevel* flight = CLevel::PeekInstance();
    // Comes before the speed check further down, which puts the knob back after a change of
    // layout.
    LayOutForCockpit(flight && flight->m_cameraControl.m_cockpitVisible && flight->m_cockpitTexture);
    // Alerts, hit messages and the pop-up.
    if (m_alert >= 0) {
        const int elapsed = now - m_alertStart;
        if (elapsed > 5000 || m_alert == 2 || m_alert == 5) {
            Visible("lock_alert_message", false);
            m_alert = -1;
        } else if (m_alert == 0 || m_alert == 3) {
            Text("lock_alert_message.text", Dialogue(ALERT_MESSAGES_TEXTS[m_alert]));
            // The alarm is held only while a missile homes on the player: the
            // alert outlives the missile it announced (a hit, a decoy).
            PlayerController* player = Player();
            const bool homing = player && !player->m_lockedMissiles.empty();
            // The status test keeps the alarm from being started again while its status is 0.
            if (m_alert == 0 && homing && VyreGame::GetInstance()->GetSoundStatus(soundrow::kEnemyLaunch) != 0)
                VyreGame::GetInstance()->PlaySound(soundrow::kEnemyLaunch, true);
        } else if (m_alert == 1 || m_alert == 4) {
            char text[160];
            // Counts down in whole seconds: 5 at the start, 3 after 2300 ms, and 0 at exactly 5000
            // ms, the last moment before the alert expires.
            const int left = 5 - elapsed / 1000;
            std::snprintf(text, sizeof text, m_alert == 1 ? "%s %d" : "%s: %d", Dialogue(m_alert == 1 ? 211 : 200),
                          left);
            Text("lock_alert_message.text", text);
        }
    }
    if (m_hit >= 0 && now - m_hitStart > 5000) {
        Visible("target_hit_message", false);
        m_hit = -1;
    }
    if (!m_timeLeftShown)
        Visible("time_left_message", false);
    if (m_popupStart >= 0 && now - m_popupStart > SWFHudMenu::kPopupMs) {
        m_popupStart = -1;
        if (m_owner) {
            FlashUtils::PlayAnim(m_owner, "btnPopup", "hide");
            m_owner->SetVisible("HUD_POPUP", false);
        }
    }

    UpdateCooldownMask();
    PlayerController* player = Player();
    if (player) {
        Weapon* flares = player->m_weaponPack.GetFlareWeapon();
        char text[32];
        std::snprintf(text, sizeof text, "%d", flares ? flares->m_ammo : 0);
        Text("btn_flares.counter.text", text);
        CDynamicObject* aircraft = player->GetObject();
        const int speedState = aircraft ? aircraft->m_planeSpeedState : -1;
        // Acts only on a change, so a knob being dragged is not pulled back on each update. The
        // three heights are the ones OnUnTouch snaps to.
        if (speedState != m_lastSpeedState && speedState >= 0 && speedState <= 2) {
            static const int kKnobY[3] = {265, 220, 185};
            PlaceKnob(KnobY(kKnobY[speedState]));
        }
        m_lastSpeedState = speedState;
    }
    touchingScreen = false;
    // A finger held for more than 250 ms starts continuous fire, which lasts until a lift.
    if (m_holdStart >= 0 && now - m_holdStart > 250) {
        Press(kKeyFire);
        m_keyHeld = true;
        m_holdStart = -1;
    }
    // Ends the tap that OnUnTouch began, so the fire key stays down until an update has run.
    if (m_releaseNextFrame) {
        if (m_keyHeld || Down(kKeyFire)) {
            Release(kKeyFire);
            m_keyHeld = false;
        }
        m_releaseNextFrame = false;
    }
}

void EnterInGameMenu(bool clearMessages)
{
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->StopMusic();
    CLevel* level = CLevel::PeekInstance();
    if (Minimap* minimap = level ? level->m_minimap : nullptr)
        minimap->LayOutForPause();
    SWFHudMenu* hud = Hud();
    if (hud && hud->m_pMenuFX) {
        hud->m_pMenuFX->SetVisible("HUD_POPUP", false);
        FlashUtils::PlayAnim(hud->m_pMenuFX, "btnPopup", "hide");
        // Both schemes are cleared, not just the active one, so neither brings back an old message
        // later. The cinematic state passes false and leaves the messages alone.
        if (clearMessages)
            for (HUDBase* state : {hud->GetActiveState(), hud->GetInactiveState()})
                if (state)
                    state->ClearMessages();
    }
    vyre->SetPause(true);
    vyre->PlaySound(soundrow::kMenuSelect, false);
    Device::GetInstance()->SetStatusBarVisible(true);
    // Pending touches end.
    CTouchScreen::GetInstance()->PadTouchEvent(500, 500, 0, 1234);
    CTouchScreen::GetInstance()->PadUntouchEvent(500, 500, 1234);
}

void HUDBase::OnFSCommand(const char* command, const char* argument)
{
    // With the HUD disabled even the shared commands of the base class are ignored.
    if (!command || !HudShown())
        return;
    CLevel* level = CLevel::PeekInstance();
    if (Has(command, "DialogClick")) {
        // After a multiplayer game has ended, a click no longer skips the dialogue.
        if (!(level && level->m_multiplayer && VyreGame::GetInstance()->m_multiplayerEnded))
            if (SWFHudMenu* hud = Hud())
                hud->SkipDialog();
    }
    AbstractMenu::OnFSCommand(command, argument);
    if (Has(command, "enterIGM")) {
        EnterInGameMenu(true);
    } else if (Has(command, "OffModeCam")) {
        VyreGame::GetInstance()->PlaySound(soundrow::kMenuSelect, false);
        if (level) {
            // Cycles 1, 8, 2 and back to 1. Other types, such as 5 during free look, are left
            // unchanged.
            const int type = level->m_cameraControl.GetControlType();
            if (type == 1)
                level->m_cameraControl.SetControlType(8);
            else if (type == 8)
                level->m_cameraControl.SetControlType(2);
            else if (type == 2)
                level->m_cameraControl.SetControlType(1);
        }
    } else if (Has(command, "ChangeTarget")) {
        VyreGame::GetInstance()->PlaySound(soundrow::kMenuSelect, false);
        if (PlayerController* player = Player())
            player->ChangeTarget();
    } else if (Has(command, "UseFlares")) {
        if (PlayerController* player = Player())
            player->FireFlares();
    }
}

void HUDCinematic::OnFSCommand(const char* command, const char* argument)
{
    if (!command)
        return;
    // Unlike the flight HUD, this state does not ask whether the HUD is enabled, so its commands
    // also work while that is off.
    AbstractMenu::OnFSCommand(command, argument);
    SWFHudMenu* hud = Hud();
    if (Has(command, "DialogClick") && hud)
        hud->SkipDialog();
    if (Has(command, "enterIGM"))
        EnterInGameMenu(false);
    if (Has(command, "SkipCinematic")) {
        CLevel* level = CLevel::PeekInstance();
        CTriggerManager* triggers = level ? level->m_triggerManager : nullptr;
        if (triggers)
            triggers->ForEachTrigger([](CTrigger* t) {
                // The type is checked before the cast, and every cinematic trigger of the level is
                // ended, not just one.
                if (t->GetType() == TRIGGER_CINEMATIC)
                    static_cast<CTriggerCinematic*>(t)->EndCinematic();
            });
        if (hud)
            hud->HideDialog();
    }
}

void HUDCalibrate::OnFSCommand(const char* command, const char* argument)
{
    CLevel* level = CLevel::PeekInstance();
    // Once the level is running, calibration commands are ignored.
    if (!command || !HudShown() || (level && level->m_running))
        return;
    AbstractMenu::OnFSCommand(command, argument);
    if (!Has(command, "Start") || !m_owner)
        return;
    SWFHudMenu* hud = Hud();
    // Popped first, so that the touch rectangles are rebuilt with this screen already off the
    // stack.
    m_owner->PopMenu();
    if (hud)
        hud->CreateTouchRects();
    m_owner->SetVisible("BGBlack", false);
    Controls::GetInstance()->CalibrateAccelerometer();
    // The level's next update gives the aircraft its cruise speed and starts the mission.
    if (hud)
        hud->m_startPending = true;
    SWFHudMenu::m_bIsShowingCalibrate = false;
}

void HUDCalibrate::OnUnTouch(int x, int y, int rectId)
{
    SWFHudMenu* hud = Hud();
    if (!SWFHudMenu::m_bShowingTutorial || !hud)
        return;
    // A lift inside this area closes the tutorial message; one elsewhere sets its shown time back
    // to zero.
    if (x >= 601 && x <= 689 && y >= 351 && y <= 399)
        hud->HideTutorialMessage();
    else
        hud->m_tutorialShownMs = 0;
}
