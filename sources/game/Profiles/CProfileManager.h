#pragma once
// The profile list "Profiles" and the current profile.
// PENDING(gameplay): the profile list file and the profiles; this stand-in has
// no file, an empty list and no current profile. The current profile belongs
// to it.
#include "game/CSingleton.h"
#include "game/Profiles/CUserProfile.h"

#include "core/array.h"
#include "core/string.h"

class CProfileManager : public CSingleton<CProfileManager>
{
public:
    ~CProfileManager() override { delete m_currentProfile; }

    // Loads the list; non-zero on failure (there is no list yet).
    int LoadProfilesInfo() { return m_listMade ? 0 : 1; }
    // Makes an empty list.
    void CreateNewFile()
    {
        m_fileNames.clear();
        m_listMade = true;
    }
    CUserProfile* GetCurrentProfile() const { return m_currentProfile; }
    // The current profile's file name in the list, or null.
    const char* GetCurrentFileName() const
    {
        return m_currentIndex >= 0 && static_cast<unsigned>(m_currentIndex) < m_fileNames.size()
                   ? m_fileNames[static_cast<unsigned>(m_currentIndex)].c_str()
                   : nullptr;
    }

    CUserProfile* m_currentProfile = nullptr;
    int m_currentIndex = -1;
    engine::core::array<engine::core::stringc> m_fileNames;

private:
    bool m_listMade = false;
};
