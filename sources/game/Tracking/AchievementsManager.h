#pragma once
// The achievements.
// PENDING(gameplay): the achievements; this stand-in keeps the scale and
// evaluates nothing.
#include "game/CSingleton.h"

class AchievementsManager : public CSingleton<AchievementsManager>
{
public:
    bool CheckDangerousDave(float value, bool flag) { return value * m_measurementScale > 10.0f; }
    void CheckStory() {}
    void CheckSurvivalist() {}
    // With true at the start of loading, with false for a finished mission.
    void CheckImmortal(bool start) {}
    void CheckUndying(bool start) {}
    void ResetSessionAchievements() {}

    float m_measurementScale = 1.0f;
};
