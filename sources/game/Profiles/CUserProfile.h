#pragma once
// One player profile in memory, kept in a 1525-byte file in the working
// directory: name, experience, progress, locks, then the statistics block and
// the achievement table of the singletons. Owned by CProfileManager.
// Save replaces the file whole; it never leaves a cut or emptied file.
#include "game/Game_Design/GameDesign.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Game_Design/UnlockingScheme.h"

#include "core/string.h"

#include <cstdint>
#include <vector>

class CUserProfile
{
public:
    static const int FILE_SIZE = 1525;
    // Characters of a display name the file can hold.
    static const int kMaxNameLength = 10;

    CUserProfile();

    // Answers the bytes written, or -1 (nothing written) for a name of 11 or more
    // characters or when the file cannot be replaced.
    int Save(const char* fileName);
    // Answers the bytes read, or -1 with a fresh profile when the file is missing,
    // of another size or holds values out of range (one warning line).
    int Load(const char* fileName);
    void Reset();
    // Adds to the experience, which stays within 0 and the largest 32-bit count.
    void AddExperience(int64_t xp);
    void UnlockItems(const UnlockingScheme::LevelUpUnlockItem& row);
    void UnlockPlane(int plane);
    void UnlockAll();
    void ResetSessionUnlocks();
    void SetAchievementsFileName(const char* name);
    void SetStatsFileName(const char* name);

    // The whole file; the statistics and achievements come from their singletons.
    void WriteBytes(unsigned char (&bytes)[FILE_SIZE]) const;
    // False, changing nothing, when the bytes are not a sound profile.
    bool ReadBytes(const unsigned char* bytes, int size);

    // 1 locked, 0 open, per mission.
    uint8_t m_missionLocked[GameDesign::kMissionCount];
    // Per aircraft: the aircraft, weapon packs 1, 2 and 3; 1 locked, 0 open.
    uint8_t m_aircraftLocked[GameDesign::kAircraftCount][4];
    std::vector<int32_t> m_sessionAircraft;
    std::vector<int32_t> m_sessionUnused;
    std::vector<int32_t> m_sessionPack2;
    std::vector<int32_t> m_sessionPack3;
    // The next mission offered.
    int32_t m_lastMission = 0;
    // Set for a new profile; cleared when it first finishes the last mission.
    bool m_firstCompletion = true;
    char m_achievementsFileName[20] = {};
    char m_statsFileName[20] = {};
    engine::core::stringc m_name;
    int32_t m_experience = 0;
    // The experience at loading and after each debriefing.
    int32_t m_experienceBefore = 0;
    bool m_initialSettingsPending = true;

private:
    void DefaultLocks();
};
