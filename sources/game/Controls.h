#pragma once
// The flight controls; for now only the control type, kept in the settings.

class Controls
{
public:
    static Controls* GetInstance();
    static Controls* PeekInstance() { return s_instance; }
    ~Controls();

    // Stores the type in the settings and saves them.
    void SetControlType(int type);
    int GetControlType() const { return m_controlType; }

private:
    static Controls* s_instance;
    int m_controlType = 0;
};
