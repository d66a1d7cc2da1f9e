/*
 * Collects flight input from three sources into one flat list. Update empties the list and appends
 * in a fixed order: pressed keys, held keys with the joystick's values among them, released keys
 * and, in tilt control, the phone's tilt. The joystick reaches it in two parts: SetJoystick stores
 * the offset and raises a bit on pad 0, and Update looks at the offset only while that bit is
 * held. Tilt is measured against the calibration angles, which use the same conversion from
 * radians to degrees.
 */
#include "game/Controls.h"

#include "game/CSettings.h"
#include "platform/CTouchScreen.h"
#include "platform/GamePadManager.h"

#include "core/engineMath.h"

#include <cmath>

namespace
{

const float kPi = 3.1415927f;

// One pad bit and the action it produces.
struct KeyAction
{
    uint32_t key;
    uint8_t action;
    int32_t value;
};

const KeyAction kPressedKeys[] = {
    {0x2000, 4, 0}, {0x4000, 5, 0},      {0x200, 6, 0},       {0x400, 8, 0},
    {0x1000, 9, 0}, {0x10000000, 10, 0}, {0x20000000, 11, 0},
};
// The joystick comes between these two runs.
const KeyAction kHeldKeys[] = {
    {0x2000, 4, 0},  {0x4000, 5, 0}, {0x8, 2, 100}, {0x80, 1, -250},
    {0x100, 1, 250}, {0x4, 2, -100}, {0x1, 3, 150}, {0x2, 3, -150},
};
const KeyAction kHeldKeysAfterJoystick[] = {{0x400, 8, 0}, {0x200, 6, 0}};
const KeyAction kReleasedKeys[] = {{0x4000, 5, 0}, {0x2000, 4, 0}, {0x200, 6, 0}, {0x400, 8, 0}, {0x800, 7, 0}};

// A mask with its top bit set counts as empty, as does 0.
uint32_t Usable(uint32_t mask)
{
    // One set top bit discards the whole mask: 0x80002000 is negative as a signed number, so its
    // 0x2000 is not seen either.
    return static_cast<int32_t>(mask) > 0 ? mask : 0u;
}

// Offsets within 8 pixels of the centre do nothing; beyond, the response grows
// with the square of the distance past the dead zone.
bool JoystickValue(int offset, float factor, int32_t& value)
{
    if (offset >= -8 && offset <= 8)
        return false;
    const int past = offset > 0 ? offset - 8 : offset + 8;
    const float f = static_cast<float>(past);
    // Only one of the two factors loses its sign, so the square keeps the direction: an offset of
    // 108 with factor 0.6 gives 100 * (1.0 * 0.6) = 60, and -108 gives -60.
    value = engine::core::toS32(f * ((std::fabs(f) * 0.01f) * factor));
    return true;
}

// Degrees of tilt past calibration, damped.
float TiltDegrees(float rotation, float calibration)
{
    // The calibration is subtracted before the damping, so it has to be stored undamped. A real
    // tilt of 10 degrees from neutral comes out as 7.5.
    return (rotation * -180.0f / kPi - calibration) * 0.75f;
}

} // namespace

void Controls::Add(uint8_t kind, uint8_t action, int32_t value)
{
    m_inputs.push_back(ControlInput{kind, action, value});
}

void Controls::Update(unsigned elapsedMs)
{
    m_inputs.clear();

    const GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
    const uint32_t pressed = Usable(pad->GetKeysPressed());
    const uint32_t held = Usable(pad->GetKeysHold());
    const uint32_t released = Usable(pad->GetKeysReleased());

    for (const KeyAction& k : kPressedKeys)
        if (pressed & k.key)
            Add(ControlInput::PRESSED, k.action);

    for (const KeyAction& k : kHeldKeys)
        if (held & k.key)
            Add(ControlInput::HELD, k.action, k.value);
    // The offset outlives the touch, so this bit alone decides whether it counts. Y feeds action 2
    // and X action 3, which held keys can also produce; the list may then hold several entries for
    // one action.
    if (held & kJoystickKey) {
        int32_t value = 0;
        if (JoystickValue(m_joystickY, 0.6f, value))
            Add(ControlInput::HELD, 2, value);
        if (JoystickValue(m_joystickX, 0.9f, value))
            Add(ControlInput::HELD, 3, value);
    }
    for (const KeyAction& k : kHeldKeysAfterJoystick)
        if (held & k.key)
            Add(ControlInput::HELD, k.action, k.value);

    for (const KeyAction& k : kReleasedKeys)
        if (released & k.key)
            Add(ControlInput::RELEASED, k.action);

    // Tilt is added to the pad's entries and does not replace them.
    if (m_controlType == kTiltControl)
        AddTilt();
}

void Controls::AddTilt()
{
    const float sensitivity = CSettings::GetInstance()->GetSensibility();

    const float r = TiltDegrees(CTouchScreen::GetPhoneRotLeftRight(), m_rollCalibration);
    if (std::fabs(r) > 0.25f) {
        // A twentieth of the degrees serves as an angle in radians, so the response starts gently:
        // r = 20.25 gives a = 1 and 1 - cos(1) = 0.46, which at a sensitivity of 5 becomes 100 *
        // 0.46 = 46. Cosine drops the sign of a, hence the separate factor.
        const float a = (r - 0.25f) * 3.0f / 60.0f;
        const float sign = a > 0.0f ? 1.0f : -1.0f;
        // The sensitivity comes unchecked from the settings file: the conversion saturates.
        Add(ControlInput::HELD, 3, engine::core::toS32((50.0f + sensitivity * 10.0f) * (1.0f - std::cos(a)) * sign));
    }

    const float p = TiltDegrees(CTouchScreen::GetPhoneRotFwdBack(), m_pitchCalibration);
    if (std::fabs(p) > 0.25f) {
        const float a = (p - 0.25f) * 3.0f / 60.0f;
        // The sign is the reverse of the roll's: a positive p gives a negative value. With p =
        // 20.25 and a sensitivity of 5, 300 * -0.46 = -138 is cut to -80.
        const float t = (1.0f - std::cos(a)) * (a > 0.0f ? -1.0f : 1.0f);
        // Diving is capped harder than climbing.
        const float value = t > 0.0f ? std::fmin((140.0f + sensitivity * 20.0f) * t, 50.0f)
                                     : std::fmax((200.0f + sensitivity * 20.0f) * t, -80.0f);
        Add(ControlInput::HELD, 2, engine::core::toS32(value));
    }
}

void Controls::SetControlType(int type)
{
    // The member keeps only the low 8 bits while the settings get the whole int, so the two agree
    // only for types from 0 to 255.
    m_controlType = static_cast<uint8_t>(type);
    CSettings* settings = CSettings::GetInstance();
    settings->SetControlType(type);
    settings->Save();
}

void Controls::CalibrateAccelerometer()
{
    m_pitchCalibration = CTouchScreen::GetPhoneRotFwdBack() * -180.0f / kPi;
    m_rollCalibration = CTouchScreen::GetPhoneRotLeftRight() * -180.0f / kPi;
}

void Controls::SetJoystick(int x, int y)
{
    m_joystickX = x;
    m_joystickY = y;
    GamePadManager::GetInstance()->GetGamePad(0)->KeyboardKeyPressed(kJoystickKey);
}

void Controls::ReleaseJoystick()
{
    GamePadManager::GetInstance()->GetGamePad(0)->KeyboardKeyReleased(kJoystickKey);
}
