#include "game/CSettings.h"

#include <cctype>
#include <cstring>

const char* const CSettings::FILE_NAME = "Settings";

int CSettings::Load()
{
    // PENDING(platform): read once the atomic file replacement has landed.
    return -1;
}

int CSettings::Save()
{
    // PENDING(platform): written once the atomic file replacement has landed.
    return -1;
}

void CSettings::SetLanguage(char* code)
{
    for (char* c = code; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // Codes are two letters, as the file keeps them.
    std::memset(m_language, 0, sizeof(m_language));
    std::strncpy(m_language, code, 2);
    m_changed = true;
}
