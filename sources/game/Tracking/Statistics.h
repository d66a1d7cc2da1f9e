#pragma once
// What the player has done over all missions of the active profile. The player's
// controller feeds it, the achievements read it, and it is saved inside the
// active profile's file as a 198-byte block (WriteBlock/ReadBlock).
// Must not write files itself: the profile owns the file.
#include "game/CSingleton.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Messages/MsgObject.h"

#include <cstdint>

class CDynamicObject;

class Statistics : public CSingleton<Statistics>
{
public:
    static const int kKillKinds = 6;
    static const int kCategoryCount = 6;
    static const int kRingSize = 10;
    static const int kMissionCounters = 6;
    // Bytes of the block in the profile file.
    static const int BLOCK_SIZE = 198;

    void OnMissileEvaded(const MsgObject* msg);
    void OnMissileEvadedByFlare(const MsgObject* msg);
    void OnMissileHit(const MsgObject* msg);
    void OnPlayerDeath();
    void OnStartAfterBurner();
    void OnStopAfterBurner();
    // Message types 10 and 19 to 23 count; any other changes nothing.
    void OnTargetDestroyed(const MsgObject* msg);
    // Adds the distance the object moved in its last step.
    void UpdateFlyDistance(const CDynamicObject* object);
    void UpdateFlyTime(unsigned long ms, int aircraft);
    // Accumulated flight distance x the scale / 60.3504.
    float GetMilesFlown() const { return m_flyDistance * m_distanceScale / 60.3504f; }
    // Clears what a profile reset clears (missile hits taken are kept).
    void Reset();
    // This mission's kills and scores (the debriefing reads and clears them).
    void ResetMissionCounters()
    {
        for (int& counter : m_missionCounters)
            counter = 0;
    }

    // The saved block over bytes[0 .. BLOCK_SIZE); answers BLOCK_SIZE.
    int WriteBlock(unsigned char* bytes) const;
    int ReadBlock(const unsigned char* bytes);

    uint32_t m_aircraftFlyTime[GameDesign::kAircraftCount] = {};
    int32_t m_ownedCounters[4] = {};
    int32_t m_missilesEvaded = 0;
    int32_t m_missilesEvadedByFlare = 0;
    int32_t m_missileHits = 0;
    int32_t m_deaths = 0;
    // Kill message kinds 10, 19, 20, 21, 22, 23.
    int32_t m_destroyedTargets[kKillKinds] = {};
    int32_t m_conquerorCounter = 0;
    int32_t m_hatTrickCounter = 0;
    int32_t m_leaderCounter = 0;
    int32_t m_killingSpreeCounter = 0;
    float m_flyDistance = 0.0f;
    uint32_t m_afterburnerTime = 0;
    uint32_t m_totalFlyTime = 0;
    // Kills per class (0-2) then score per class (3-5) of this mission.
    int m_missionCounters[kMissionCounters] = {};
    uint8_t m_afterburnerRunning = 0;
    int32_t m_achievementCategories[kCategoryCount] = {};
    uint8_t m_perfectMissions[GameDesign::kMissionCount] = {};
    uint32_t m_hitTimes[kRingSize] = {};
    uint32_t m_evasionTimes[kRingSize] = {};
    float m_distanceScale = 1.0f;
    // Zero until the afterburner first starts, so a stop before any start is defined.
    uint32_t m_afterburnerStart = 0;
};
