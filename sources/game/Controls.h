#pragma once
// The flight controls: once per level update, the virtual pad's key edges and
// held keys (the HUD's buttons and the on-screen joystick) and, in the tilt
// control type, the phone's tilt become a list of control inputs that the
// player's aircraft controller reads. The list belongs to Controls and is
// rebuilt at every Update; readers must not keep pointers into it.
#include "game/CSingleton.h"

#include "core/array.h"

#include <cstdint>

struct ControlInput
{
    enum Kind
    {
        PRESSED = 0,
        HELD = 1,
        RELEASED = 2
    };

    uint8_t kind;
    uint8_t action;
    // Meaning depends on the action; 0 where it has none.
    int32_t value;
};

class Controls : public CSingleton<Controls>
{
public:
    // Control type 0: tilt steers; any other type (the menus use 3) only the pad
    // and the joystick.
    static const int kTiltControl = 0;
    // The joystick's pad bit.
    static const uint32_t kJoystickKey = 0x10;

    // Rebuilds the input list from pad 0 and, for tilt control, the tilt.
    void Update(unsigned elapsedMs);

    // Stores the type in the settings and saves them.
    void SetControlType(int type);
    int GetControlType() const { return m_controlType; }

    // The phone's present attitude becomes neutral.
    void CalibrateAccelerometer();
    float GetRollCalibration() const { return m_rollCalibration; }
    float GetPitchCalibration() const { return m_pitchCalibration; }

    // The joystick's offset from its centre, in pixels; reports its pad bit
    // pressed. The offset stays as last set.
    void SetJoystick(int x, int y);
    // Reports the joystick's pad bit released.
    void ReleaseJoystick();

    const engine::core::array<ControlInput>& GetInputs() const { return m_inputs; }

private:
    void Add(uint8_t kind, uint8_t action, int32_t value = 0);
    void AddTilt();

    engine::core::array<ControlInput> m_inputs;
    float m_rollCalibration = 0.0f;
    float m_pitchCalibration = 0.0f;
    int m_joystickX = 0;
    int m_joystickY = 0;
    uint8_t m_controlType = 0;
};
