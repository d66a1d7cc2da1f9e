#pragma once
// One player profile: progress through the missions and the experience.
// PENDING(gameplay): the profile's contents and its file; this stand-in keeps
// the fields the debriefing reads and writes, and writes nothing.
#include "game/Game_Design/UnlockingScheme.h"

#include <cstdint>

class CUserProfile
{
public:
    CUserProfile()
    {
        for (uint8_t& locked : m_missionLocked)
            locked = 1;
        m_missionLocked[0] = m_missionLocked[1] = 0;
    }

    void UnlockItems(const UnlockingScheme::LevelUpUnlockItem& item) {}
    void UnlockPlane(int plane) {}
    // Saves under the file name; false when it could not be written.
    bool Save(const char* fileName) { return true; }
    void ResetSessionUnlocks() {}

    // 1 locked, 0 unlocked, per mission.
    uint8_t m_missionLocked[UnlockingScheme::kMissionCount];
    int32_t m_lastMission = 0;
    int32_t m_experienceBefore = 0;
    int32_t m_experience = 0;
    // Set for a new profile; cleared when it first finishes the last mission.
    bool m_firstCompletion = true;
};
