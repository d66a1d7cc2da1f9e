#pragma once
// PENDING(platform): no on-screen keyboard is shown here; only its state is kept.
// The on-screen keyboard service. This platform shows no keyboard, so showing,
// hiding and setting the text change nothing but the flag.

class CKeyboard
{
public:
    void SetEnabled(bool on)
    {
        if (on != m_enabled) {
            m_enabled = on;
            // The platform would show or hide its keyboard here.
        }
    }
    bool IsEnabled() const { return m_enabled; }
    void SetText(const char16_t* text) {}

private:
    bool m_enabled = false;
};
