#pragma once
// The player's statistics.
// PENDING(gameplay): the statistics; this stand-in keeps the scale and the
// per-mission counters that the game sets and resets.
#include "game/CSingleton.h"

class Statistics : public CSingleton<Statistics>
{
public:
    static const int kMissionCounters = 6;

    // Accumulated flight distance x the scale / 60.3504.
    float GetMilesFlown() const { return m_distance * m_distanceScale / 60.3504f; }
    void ResetMissionCounters()
    {
        for (int& counter : m_missionCounters)
            counter = 0;
    }

    float m_distanceScale = 1.0f;
    float m_distance = 0.0f;
    int m_missionCounters[kMissionCounters] = {};
};
