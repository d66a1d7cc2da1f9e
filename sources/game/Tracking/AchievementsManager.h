#pragma once
// The 41 achievements: each check tests one rule when the game reports its event,
// unlocks the record once, rewards experience and lists it for the debriefing.
// The table is static; the profile file keeps its 28-byte records, of which only
// the unlocked flags are read back (ids, rewards and categories stay the game's).
// Progress state lives beside the table, owned here, made anew by InitData().
#include "game/CSingleton.h"

#include <cstdint>
#include <memory>
#include <vector>

struct Achievement
{
    int32_t titleId;
    int32_t descriptionId;
    int32_t detailId;
    int32_t xp;
    int32_t trophyId;
    uint8_t category;
    uint8_t unlocked;
};

// Progress of one record between events; the records that need none have none.
struct AchievementData
{
    virtual ~AchievementData() = default;
    uint32_t times[3] = {0, 0, 0};
    int32_t startHits = 0;
    int32_t startDeaths = 0;
    uint32_t startTime = 0;
    bool timing = false;
    int32_t countA = 0, countB = 0, idA = -1, idB = -1;
};

class AchievementsManager : public CSingleton<AchievementsManager>
{
public:
    static const int kCount = 41;
    static const int RECORD_SIZE = 28;
    static const int TABLE_SIZE = kCount * RECORD_SIZE;

    AchievementsManager();

    bool CheckEvasion();
    bool CheckImmortal(bool start);
    bool CheckComboBreaker();
    bool CheckBarrelRoll();
    // The player's energy at the mission's end; without a player nothing unlocks.
    bool CheckSurvivalist();
    bool CheckTester();
    bool CheckDangerousDave(float altitude, bool active);
    bool CheckFuelBuster();
    // Flying inverted (the player's up pointing down) for 60 s in a row.
    bool CheckTopDown();
    bool CheckFrequentTraveler();
    bool CheckMassacre();
    bool CheckMultikill(int id);
    bool CheckBombsAway(int id);
    bool CheckCrossCounter(bool lockedOn);
    bool CheckJackOfAllTrades();
    bool CheckStory();
    bool CheckUndying(bool start);
    bool CheckOwned();
    bool CheckHatTrick();
    bool CheckKillingSpree();
    bool CheckLeader();
    bool CheckConqueror();
    bool CheckTactician();
    bool CheckFlightAce();
    bool CheckWreckingTruck();
    bool CheckHero();
    bool CheckAceOfAces();
    bool CheckVYREGrandMaster();
    bool CheckAchievements() { return CheckEvasion(); }

    void InitData();
    void Reset();
    void UnlockAll();
    void ResetSessionAchievements() { m_missionAchievements.clear(); }
    void IncrementUserXP(int xp);
    int GetPlanesTested() const;
    int GetPerfectMissions() const;

    // The table as the profile file keeps it, over bytes[0 .. TABLE_SIZE).
    int WriteTable(unsigned char* bytes) const;
    // Takes the unlocked flags, then makes fresh progress; answers TABLE_SIZE.
    int ReadTable(const unsigned char* bytes);

    Achievement m_achievements[kCount];
    std::unique_ptr<AchievementData> m_data[kCount];
    // Unlocked in the current mission, in unlock order.
    std::vector<Achievement> m_missionAchievements;
    float m_measurementScale = 1.0f;

private:
    bool Unlock(int index);
    // Already unlocked answers true; a record needing progress without it false.
    bool Settled(int index, bool& result) const;
};
