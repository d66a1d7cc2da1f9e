#pragma once
// The HUD's on-screen joystick holder.
// PENDING(menus): the HUD's touch controls.
class HUDBase
{
public:
    // Puts the joystick back to its centre.
    void ResetJoystickPosition() { ++m_resets; }
    int GetResetCount() const { return m_resets; }

private:
    int m_resets = 0;
};
