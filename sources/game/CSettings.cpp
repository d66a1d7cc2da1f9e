#include "game/CSettings.h"

#include <cctype>
#include <cstring>

int CSettings::Load()
{
    return -1;
}

int CSettings::Save()
{
    return -1;
}

void CSettings::SetLanguage(char* code)
{
    for (char* c = code; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    std::strncpy(m_language, code, sizeof(m_language) - 1);
    m_language[sizeof(m_language) - 1] = '\0';
    m_changed = true;
}

void CSettings::SetControlType(int type)
{
    m_controlType = type;
    m_changed = true;
}
