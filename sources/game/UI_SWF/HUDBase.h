#pragma once
// The HUD's menu states ("VYREhud.swf"): the two control schemes (tilt,
// "HUD_ACCEL"; on-screen joystick, "HUD_MIX_1") that turn touches on fixed
// screen rectangles into game-pad key bits, joystick values and camera changes
// and show the alerts, hit messages, pop-ups, time left, weapon slots and
// cooldowns; the cinematic screen; the calibration screen (also the tutorial
// screen). The HUD holder owns them; their characters are the movie's and are
// looked up again whenever they are needed, never kept past the movie.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuStates.h"

#include <cstdint>

class HUDBase : public AbstractMenu
{
public:
    // Rectangle ids of the touch controls.
    enum RectId
    {
        RECT_JOYSTICK = 0,
        RECT_SPEED = 2,
        RECT_CAMERA = 3,
        RECT_YAW_LEFT = 4,
        RECT_YAW_RIGHT = 5,
        RECT_CANNON = 6,
        RECT_FLARES = 7,
        RECT_WEAPONS = 8,
    };
    // Game-pad key bits the controls press.
    static const uint32_t kKeyYawRight = 128;
    static const uint32_t kKeyYawLeft = 256;
    static const uint32_t kKeyAfterburner = 512;
    static const uint32_t kKeyBrake = 1024;
    static const uint32_t kKeyFire = 0x2000;
    static const uint32_t kKeyCannon = 0x4000;
    static const uint32_t kKeyExtra = 0x10000;
    // Dialogue string ids of the alert and hit messages, by message type 0 to 11.
    static const int ALERT_MESSAGES_TEXTS[12];
    static const int kKnobX = 615;

    // Set by every touch or move on a HUD state, cleared by every control-state update.
    static bool touchingScreen;
    static void ResetStatics() { touchingScreen = false; }

    HUDBase(const char* name, int scheme) : AbstractMenu(name), m_scheme(scheme) {}

    void Create() override;
    // A control scheme's clip is shown by the menu stack only.
    void Show() override {}
    void GotFocus() override {}
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;
    void createTouchRects() override;
    void OnTouch(int x, int y, int rectId) override;
    void OnUnTouch(int x, int y, int rectId) override;
    void OnMoveTouch(int x, int y, int rectId) override;

    virtual void DisplayMissileMessage(int type);
    virtual void DisplayPopupMessage(int number);
    virtual void DisplayTimeLeftMessage(int ms);
    // 0 for the alerts (types up to 6), 1 for the hit messages (7 to 11), else -1.
    virtual int GetMessageGroupType(int type) const;
    virtual void ReInit();

    // The weapon slots from the player's weapon pack (message 16).
    void InitWeapon();
    // Turns the slots by the last swipe's direction.
    void SwitchWeapon();
    void UpdateJoystick(int x, int y);
    void UpdateCooldownMask();
    // Weapon types 1 to 5 give icon frames 0 to 4, others -1.
    static int GetWeaponIconIndex(int type);
    void ResetJoystickPosition() { OnUnTouch(0, 0, RECT_JOYSTICK); }
    // Origin of the character at screen pixel (x, y); a rectangle id other than
    // -1 moves that touch rectangle onto the character's new bounds.
    void SetCharacterPosition(flash::character* character, int x, int y, int rectId);
    // The cooldown mask frame for the elapsed time (0 to frames - 1); a cooldown
    // of 0 counts as over.
    static int CooldownFrame(int elapsed, int cooldown, int frames);
    // A character below this state's clip (dotted path), or null.
    flash::character* Child(const char* path) const;
    // True while a pop-up of this state is up.
    bool IsShowingPopup() const { return m_popupStart >= 0; }
    void ClearMessages();

    int m_scheme;
    int m_weaponSlots[4] = {0, 0, 0, 0};
    bool m_weaponSwipe = true;
    // Joystick.
    int m_homeX = 0, m_homeY = 0, m_knobX = 0, m_knobY = 0, m_originX = 0, m_originY = 0;
    float m_radius = 0.0f;
    bool m_joystickActive = false;
    // Swipe and hold-to-fire.
    int m_swipeX = -1, m_swipeY = -1;
    int m_swipeDirection = 0;
    int m_holdStart = -1;
    bool m_keyHeld = false;
    bool m_releaseNextFrame = false;
    // Messages: current alert and hit message types (-1 none) with their start
    // times, the pop-up's start, the time-left display.
    int m_alert = -1, m_alertStart = 0;
    int m_hit = -1, m_hitStart = 0;
    int m_popupStart = -1;
    bool m_timeLeftShown = false;
    int m_rewardSum = 0;
    int m_lastSpeedState = -1;

    // The cockpit view lays the touch controls clear of the cockpit's
    // instruments (its dials under the weapons, its display under the
    // joystick): the right column (speed bar, cannon, flares, weapons), the
    // joystick and the target button (less, under the target display) rise by
    // these many pixels; the arrows lie over the panel's plain plates and
    // stay. Applied by Update as the cockpit shows or goes. The right column
    // rises no higher than leaves the speed bar a clear gap under the pause
    // button (at -105 the two touched) and its foot above the dials.
    static const int kCockpitRightDy = -95;
    static const int kCockpitLeftDy = -66;
    static const int kCockpitTargetDy = -56;
    void LayOutForCockpit(bool cockpit);
    bool m_cockpitLayout = false;
    int m_rightDy = 0, m_leftDy = 0;
    // A speed knob position (the plain layout's y) in the current layout.
    int KnobY(int y) const { return y + m_rightDy; }

protected:
    void Text(const char* path, const char* text, bool html = false);
    void Visible(const char* path, bool visible);
    void PlaceKnob(int y);
    const char* Dialogue(int id) const;
    const char* MenuText(int id) const;
};

// Tilt control.
class HUDAccel : public HUDBase
{
public:
    HUDAccel() : HUDBase(hudstate::HUD_ACCEL, 0) {}
};

// The on-screen joystick.
class HUDMix1 : public HUDBase
{
public:
    HUDMix1() : HUDBase(hudstate::HUD_MIX_1, 3) {}
    void createTouchRects() override;
};

// Letterbox bars with the skip button while a cinematic runs.
class HUDCinematic : public AbstractMenu
{
public:
    HUDCinematic() : AbstractMenu(hudstate::HUD_CINEMATIC) {}
    void OnFSCommand(const char* command, const char* argument) override;
};

// The calibration screen before a flight with tilt control; the death screen
// and, under the name "tutorial", the tutorial messages.
class HUDCalibrate : public AbstractMenu
{
public:
    explicit HUDCalibrate(const char* name) : AbstractMenu(name) {}
    void OnFSCommand(const char* command, const char* argument) override;
    void OnUnTouch(int x, int y, int rectId) override;
};

// The pause button's and the cinematic's "enterIGM": the pause menu over the
// mission (the HUD's alerts are cleared when clearMessages is set).
void EnterInGameMenu(bool clearMessages);
