#pragma once
// The player's options. For now they live in memory only; reading and writing
// the settings file come with the settings.
#include "game/CSingleton.h"

class CSettings : public CSingleton<CSettings>
{
public:
    // Answers -1: no settings file is read yet, so the fields keep their values.
    int Load();
    // Answers -1: nothing is written yet.
    int Save();

    const char* GetLanguage() const { return m_language; }
    int GetControlType() const { return m_controlType; }
    float GetSensibility() const { return m_sensitivity; }
    bool GetReorientation() const { return m_reorientation; }

    // Upper-cases the caller's text in place, then stores it.
    void SetLanguage(char* code);
    void SetControlType(int type);

private:
    char m_language[4] = {0, 0, 0, 0};
    int m_controlType = 0;
    float m_sensitivity = 2.0f;
    bool m_reorientation = true;
    bool m_changed = false;
};
