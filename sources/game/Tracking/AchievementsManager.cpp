/*
 * Tests one unlock rule per call against the counters in Statistics, the progress objects in
 * m_data or the live level, and pays out when the rule holds. A check first goes through Settled,
 * which ends it early for an unlocked record or one that lacks its progress object. Unlock then
 * sets the flag, adds the XP and runs the check of the record's group; a group record leads on in
 * the same way to the last record, index 40. CheckStory does its own unlocking. Records that keep
 * progress cannot unlock until InitData or ReadTable has run. The array index is the identity of a
 * record throughout, so the order of the table is fixed.
 */
#include "game/Tracking/AchievementsManager.h"

#include "game/Controllers/ObjectController.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Tracking/FileBytes.h"
#include "game/Tracking/Saturating.h"
#include "game/Tracking/Statistics.h"
#include "game/VyreGame.h"
#include "gameutil/GameTime.h"

namespace
{

// Columns follow the fields of Achievement: three text ids, xp, trophyId (-1 for no trophy),
// category, unlocked. The checks address rows by number: 0-4, 5-9, 10-14, 15-29 and 30-34 are the
// groups, 35-39 their group records and 40 the final one. Moving a row would also attach saved
// flags to a different record.
const Achievement kTable[AchievementsManager::kCount] = {
    {6, 48, 91, 100, -1, 0, 0},    {7, 49, 92, 200, -1, 0, 0},    {8, 50, 93, 100, -1, 0, 0},
    {9, 51, 94, 300, 1, 0, 0},     {10, 52, 95, 200, -1, 0, 0},   {11, 53, 96, 100, -1, 1, 0},
    {12, 54, 97, 200, -1, 1, 0},   {13, 55, 98, 100, -1, 1, 0},   {14, 56, 99, 200, -1, 1, 0},
    {15, 57, 100, 300, 0, 1, 0},   {16, 58, 101, 200, -1, 2, 0},  {17, 59, 102, 100, 2, 2, 0},
    {18, 60, 103, 200, -1, 2, 0},  {19, 61, 104, 100, -1, 2, 0},  {20, 62, 105, 300, -1, 2, 0},
    {21, 63, 106, 150, -1, 3, 0},  {22, 64, 107, 160, -1, 3, 0},  {23, 65, 108, 170, -1, 3, 0},
    {24, 66, 109, 180, -1, 3, 0},  {25, 67, 110, 190, -1, 3, 0},  {26, 68, 111, 210, -1, 3, 0},
    {27, 69, 112, 220, -1, 3, 0},  {28, 70, 113, 230, -1, 3, 0},  {29, 71, 114, 240, -1, 3, 0},
    {30, 72, 115, 250, -1, 3, 0},  {31, 73, 116, 260, -1, 3, 0},  {32, 74, 117, 270, -1, 3, 0},
    {33, 75, 118, 285, -1, 3, 0},  {34, 76, 119, 300, 3, 3, 0},   {35, 77, 120, 300, 4, 3, 0},
    {37, 79, 122, 100, 5, 4, 0},   {38, 80, 123, 200, -1, 4, 0},  {39, 81, 124, 200, 6, 4, 0},
    {40, 82, 125, 100, -1, 4, 0},  {41, 83, 126, 300, 7, 4, 0},   {42, 84, 127, 1000, 8, 5, 0},
    {43, 85, 128, 1000, 9, 5, 0},  {44, 86, 129, 1000, 10, 5, 0}, {45, 87, 130, 1000, 11, 5, 0},
    {46, 88, 131, 1000, 12, 5, 0}, {47, 89, 132, 0, 13, 5, 0},
};

// Records that keep progress.
bool NeedsData(int i)
{
    // An index whose check dereferences m_data must be listed here, because Settled tests for a
    // missing object only on listed indices. Records 13, 15-28 and 35-40 work without one.
    return (i >= 0 && i <= 12) || i == 14 || (i >= 29 && i <= 34);
}

// Without a game the answer is -1, which matches no mission number and fails the range tests in
// CheckStory and CheckUndying.
int CurrentMission()
{
    VyreGame* game = VyreGame::GetInstance();
    return game ? game->m_currentMission : -1;
}

// Both ends are included: (0, 4) tests five records.
bool AllUnlocked(const Achievement* table, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (!table[i].unlocked)
            return false;
    return true;
}

} // namespace

// m_data stays empty here, so until InitData runs the checks of records with progress answer
// false.
AchievementsManager::AchievementsManager()
{
    for (int i = 0; i < kCount; ++i)
        m_achievements[i] = kTable[i];
}

// Replaces existing progress objects too, so running clocks, start snapshots and kill counts are
// lost and begin again from their defaults.
void AchievementsManager::InitData()
{
    for (int i = 0; i < kCount; ++i)
        m_data[i].reset(NeedsData(i) ? new AchievementData() : nullptr);
}

// Answers whether the check is already decided; result is written only in that case. The unlocked
// test comes first, so an unlocked record answers true even without its progress object. After a
// false return, m_data[index] is non-null for every index that NeedsData lists.
bool AchievementsManager::Settled(int index, bool& result) const
{
    if (m_achievements[index].unlocked) {
        result = true;
        return true;
    }
    if (NeedsData(index) && !m_data[index]) {
        result = false;
        return true;
    }
    return false;
}

// Must be reached through Settled, as nothing here stops a second payout. The flag is set before
// the group check because AllUnlocked reads it. With records 0-3 unlocked, Unlock(4) adds 200 XP,
// then CheckTactician finds 0-4 complete and unlocks 35 for another 1000, which in turn tries
// record 40.
bool AchievementsManager::Unlock(int index)
{
    Achievement& a = m_achievements[index];
    a.unlocked = 1;
    if (a.trophyId >= 0)
        if (VyreGame* game = VyreGame::GetInstance())
            game->UnlockTrophy(a.trophyId);
    // Copied after the flag is set, so the listed record also shows as unlocked.
    m_missionAchievements.push_back(a);
    // Paid before the group checks, since CheckVYREGrandMaster compares the profile's experience
    // with its limit.
    IncrementUserXP(a.xp);
    // Category order of the statistics' counters.
    int counter = -1;
    // The counter numbers differ from the table's category column in two groups: rows 15-29 have
    // category 3 but count in slot 4, rows 30-34 have category 4 but count in slot 3. Index 40
    // matches no branch and is not counted.
    if (index <= 4) {
        CheckTactician();
        counter = 0;
    } else if (index <= 9) {
        CheckFlightAce();
        counter = 1;
    } else if (index <= 14) {
        CheckWreckingTruck();
        counter = 2;
    } else if (index <= 29) {
        CheckHero();
        counter = 4;
    } else if (index <= 34) {
        CheckAceOfAces();
        counter = 3;
    } else if (index <= 39) {
        CheckVYREGrandMaster();
        counter = 5;
    }
    if (counter >= 0) {
        int32_t& category = Statistics::GetInstance()->m_achievementCategories[counter];
        category = saturating::Add(category, 1);
    }
    // Of the unlocks made here, those with a trophy also write the profile to its file; the others
    // wait for a later save.
    if (a.trophyId >= 0) {
        CProfileManager* profiles = CProfileManager::GetInstance();
        if (CUserProfile* profile = profiles->GetCurrentProfile())
            if (const char* name = profiles->GetCurrentFileName())
                profile->Save(name);
    }
    return true;
}

// Returns from the calling check when the record is settled. It has to stand before any use of
// *m_data[i], which may be null until then. The do/while (0) makes the macro a single statement
// that takes a semicolon.
#define SETTLED(i)                                                                                                     \
    do {                                                                                                               \
        bool settled_ = false;                                                                                         \
        if (Settled(i, settled_))                                                                                      \
            return settled_;                                                                                           \
    } while (0)

bool AchievementsManager::CheckEvasion()
{
    SETTLED(0);
    return Statistics::GetInstance()->m_missilesEvaded >= 10 ? Unlock(0) : false;
}

// Called with start true to note the hit and death totals, and with false to compare them.
// Starting at 7 hits and 2 deaths, the record unlocks if the totals are still 7 and 2; one more of
// either prevents it.
bool AchievementsManager::CheckImmortal(bool start)
{
    SETTLED(1);
    if (CurrentMission() != 6)
        return false;
    Statistics* stats = Statistics::GetInstance();
    AchievementData& d = *m_data[1];
    if (start) {
        d.startHits = stats->m_missileHits;
        d.startDeaths = stats->m_deaths;
        return false;
    }
    return d.startHits == stats->m_missileHits && d.startDeaths == stats->m_deaths ? Unlock(1) : false;
}

bool AchievementsManager::CheckComboBreaker()
{
    SETTLED(2);
    return Statistics::GetInstance()->m_missilesEvadedByFlare >= 10 ? Unlock(2) : false;
}

// Each call is one roll. The last three times are kept, oldest first, and a 0 in the oldest slot
// means fewer than three rolls so far. Rolls at 1000, 5000 and 11999 ms span 10999 ms and unlock;
// a third at 12000 ms would not.
bool AchievementsManager::CheckBarrelRoll()
{
    SETTLED(3);
    AchievementData& d = *m_data[3];
    const uint32_t now = GetCurrentTimeMiliseconds();
    d.times[0] = d.times[1];
    d.times[1] = d.times[2];
    d.times[2] = now;
    return d.times[0] != 0 && now - d.times[0] < 11000u ? Unlock(3) : false;
}

bool AchievementsManager::CheckSurvivalist()
{
    SETTLED(4);
    const CLevel* level = CLevel::PeekInstance();
    const ObjectController* player = level ? level->m_playerController : nullptr;
    if (!player)
        return false;
    // The cast drops the fraction, so an energy of 9.9 counts as 9 and passes, while 10.0 does
    // not.
    return static_cast<int>(player->m_energy) < 10 ? Unlock(4) : false;
}

bool AchievementsManager::CheckTester()
{
    SETTLED(5);
    return GetPlanesTested() >= GameDesign::kAircraftCount ? Unlock(5) : false;
}

// The scaled altitude has to stay at 10 or below for 10 seconds; one active call above that stops
// the clock. The first low call only starts it, so unlocking takes at least two calls. Whole
// seconds are compared: 9999 ms gives 9 and fails, 10000 ms gives 10.
bool AchievementsManager::CheckDangerousDave(float altitude, bool active)
{
    SETTLED(6);
    if (!active)
        return false;
    AchievementData& d = *m_data[6];
    const float a = altitude * m_measurementScale;
    const uint32_t now = GetCurrentTimeMiliseconds();
    if (a > 10.0f) {
        d.timing = false;
        return false;
    }
    if (!d.timing) {
        d.startTime = now;
        d.timing = true;
        return false;
    }
    return (now - d.startTime) / 1000u >= 10u ? Unlock(6) : false;
}

// The limit is 1200000 ms, or 20 minutes. The total grows when the afterburner stops, so a burn
// still running is not in it yet.
bool AchievementsManager::CheckFuelBuster()
{
    SETTLED(7);
    return Statistics::GetInstance()->m_afterburnerTime >= 1200000u ? Unlock(7) : false;
}

bool AchievementsManager::CheckTopDown()
{
    SETTLED(8);
    const CLevel* level = CLevel::PeekInstance();
    const CDynamicObject* player = level ? level->GetPlayerAircraft() : nullptr;
    if (!player)
        return false;
    AchievementData& d = *m_data[8];
    // Upright, or inverted by less than the smallest normal float, stops the clock.
    if (!(player->m_up.Z <= -1.17549435e-38f)) {
        d.timing = false;
        return false;
    }
    const uint32_t now = GetCurrentTimeMiliseconds();
    if (!d.timing) {
        d.startTime = now;
        d.timing = true;
        return false;
    }
    return (now - d.startTime) / 1000u >= 60u ? Unlock(8) : false;
}

bool AchievementsManager::CheckFrequentTraveler()
{
    SETTLED(9);
    return static_cast<long long>(Statistics::GetInstance()->GetMilesFlown()) >= 20000 ? Unlock(9) : false;
}

bool AchievementsManager::CheckMassacre()
{
    SETTLED(10);
    return Statistics::GetInstance()->m_destroyedTargets[0] >= 250 ? Unlock(10) : false;
}

namespace
{
// Counts kills by the same source id over the two most recent ids.
bool CountSameSource(AchievementData& d, int id)
{
    // Empty slots hold id -1, so a negative id must not reach the comparisons; such a call just
    // tests the counts.
    if (id >= 0) {
        if (id == d.idA) {
            ++d.countA;
        } else if (id == d.idB) {
            ++d.countB;
        } else {
            d.idB = d.idA;
            d.countB = d.countA;
            d.idA = id;
            d.countA = 1;
        }
    }
    return d.countA > 3 || d.countB > 3;
}
} // namespace

bool AchievementsManager::CheckMultikill(int id)
{
    SETTLED(11);
    return CountSameSource(*m_data[11], id) ? Unlock(11) : false;
}

bool AchievementsManager::CheckBombsAway(int id)
{
    SETTLED(12);
    return CountSameSource(*m_data[12], id) ? Unlock(12) : false;
}

bool AchievementsManager::CheckCrossCounter(bool lockedOn)
{
    SETTLED(13);
    return lockedOn ? Unlock(13) : false;
}

bool AchievementsManager::CheckJackOfAllTrades()
{
    SETTLED(14);
    const Statistics* stats = Statistics::GetInstance();
    // Starts at 1 because kind 0 has its own record in CheckMassacre. Every other kind needs 100,
    // so the lowest count decides.
    for (int i = 1; i < Statistics::kKillKinds; ++i)
        if (stats->m_destroyedTargets[i] < 100)
            return false;
    return Unlock(14);
}

// Missions 0-13 map to records 15-28. Unlike Unlock, this saves the profile for every mission,
// although only mission 13 (record 28) carries a trophy.
bool AchievementsManager::CheckStory()
{
    const int mission = CurrentMission();
    // A mission index outside the campaign names no record.
    if (mission < 0 || mission >= 14)
        return false;
    const int index = 15 + mission;
    SETTLED(index);
    Achievement& a = m_achievements[index];
    a.unlocked = 1;
    if (mission == 13)
        if (VyreGame* game = VyreGame::GetInstance())
            game->UnlockTrophy(a.trophyId);
    m_missionAchievements.push_back(a);
    IncrementUserXP(a.xp);
    // Runs after the flag is set; the Hero group also contains record 29, which CheckUndying
    // unlocks.
    CheckHero();
    int32_t& stories = Statistics::GetInstance()->m_achievementCategories[4];
    stories = saturating::Add(stories, 1);
    CProfileManager* profiles = CProfileManager::GetInstance();
    if (CUserProfile* profile = profiles->GetCurrentProfile())
        if (const char* name = profiles->GetCurrentFileName())
            profile->Save(name);
    return true;
}

// The start call notes the death total; the end call marks the current mission perfect if the
// total has not moved, then counts the marks. With no valid mission, no mark is written.
bool AchievementsManager::CheckUndying(bool start)
{
    SETTLED(29);
    Statistics* stats = Statistics::GetInstance();
    AchievementData& d = *m_data[29];
    if (start) {
        d.startDeaths = stats->m_deaths;
        return false;
    }
    const int mission = CurrentMission();
    if (mission >= 0 && mission < GameDesign::kMissionCount)
        stats->m_perfectMissions[mission] = d.startDeaths == stats->m_deaths ? 1 : 0;
    return GetPerfectMissions() == 13 ? Unlock(29) : false;
}

bool AchievementsManager::CheckOwned()
{
    SETTLED(30);
    for (int32_t n : Statistics::GetInstance()->m_ownedCounters)
        if (n >= 10)
            return Unlock(30);
    return false;
}

bool AchievementsManager::CheckHatTrick()
{
    SETTLED(31);
    return Statistics::GetInstance()->m_hatTrickCounter >= 3 ? Unlock(31) : false;
}

bool AchievementsManager::CheckKillingSpree()
{
    SETTLED(32);
    return Statistics::GetInstance()->m_killingSpreeCounter >= 5 ? Unlock(32) : false;
}

bool AchievementsManager::CheckLeader()
{
    SETTLED(33);
    return Statistics::GetInstance()->m_leaderCounter >= 10 ? Unlock(33) : false;
}

bool AchievementsManager::CheckConqueror()
{
    SETTLED(34);
    return Statistics::GetInstance()->m_conquerorCounter >= 100 ? Unlock(34) : false;
}

bool AchievementsManager::CheckTactician()
{
    SETTLED(35);
    return AllUnlocked(m_achievements, 0, 4) ? Unlock(35) : false;
}

bool AchievementsManager::CheckFlightAce()
{
    SETTLED(36);
    return AllUnlocked(m_achievements, 5, 9) ? Unlock(36) : false;
}

bool AchievementsManager::CheckWreckingTruck()
{
    SETTLED(37);
    return AllUnlocked(m_achievements, 10, 14) ? Unlock(37) : false;
}

bool AchievementsManager::CheckHero()
{
    SETTLED(38);
    return AllUnlocked(m_achievements, 15, 29) ? Unlock(38) : false;
}

bool AchievementsManager::CheckAceOfAces()
{
    SETTLED(39);
    return AllUnlocked(m_achievements, 30, 34) ? Unlock(39) : false;
}

// Unlock calls this after one of the records 35-39, whose flag and XP are already in place by
// then. All five and 40000 experience are needed; without a profile the answer is false.
bool AchievementsManager::CheckVYREGrandMaster()
{
    SETTLED(40);
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    if (!profile || profile->m_experience < 40000 || !AllUnlocked(m_achievements, 35, 39))
        return false;
    return Unlock(40);
}

#undef SETTLED

// Clears the flags alone; progress objects and the mission list are left as they are.
void AchievementsManager::Reset()
{
    for (Achievement& a : m_achievements)
        a.unlocked = 0;
}

// Bypasses Unlock, so no trophies are awarded, no category counters move and nothing is saved.
// Clearing the list first leaves exactly one entry per record.
void AchievementsManager::UnlockAll()
{
    m_missionAchievements.clear();
    for (Achievement& a : m_achievements) {
        a.unlocked = 1;
        m_missionAchievements.push_back(a);
        IncrementUserXP(a.xp);
    }
}

void AchievementsManager::IncrementUserXP(int xp)
{
    if (CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile())
        profile->AddExperience(xp);
}

// An aircraft counts as tested after 60000 ms, one minute, of flight.
int AchievementsManager::GetPlanesTested() const
{
    if (!m_data[5])
        return 0;
    int tested = 0;
    for (uint32_t t : Statistics::GetInstance()->m_aircraftFlyTime)
        if (t >= 60000u)
            ++tested;
    return tested;
}

int AchievementsManager::GetPerfectMissions() const
{
    int perfect = 0;
    const Statistics* stats = Statistics::GetInstance();
    // Mission 0 is left out, so the 13 that CheckUndying asks for are missions 1 to 13.
    for (int m = 1; m < GameDesign::kMissionCount; ++m)
        if (stats->m_perfectMissions[m])
            ++perfect;
    return perfect;
}

// The caller provides TABLE_SIZE = 41 * 28 = 1148 bytes. Each record has five 32-bit fields,
// category at 20, the flag at 21, two zero bytes and a zero word at 24. A trophyId of -1 is stored
// as four 0xFF bytes.
int AchievementsManager::WriteTable(unsigned char* bytes) const
{
    for (int i = 0; i < kCount; ++i) {
        unsigned char* r = bytes + RECORD_SIZE * i;
        const Achievement& a = m_achievements[i];
        filebytes::PutU32(r + 0, static_cast<uint32_t>(a.titleId));
        filebytes::PutU32(r + 4, static_cast<uint32_t>(a.descriptionId));
        filebytes::PutU32(r + 8, static_cast<uint32_t>(a.detailId));
        filebytes::PutU32(r + 12, static_cast<uint32_t>(a.xp));
        filebytes::PutU32(r + 16, static_cast<uint32_t>(a.trophyId));
        r[20] = a.category;
        r[21] = a.unlocked ? 1 : 0;
        r[22] = r[23] = 0;
        // The progress reference means nothing on disk.
        filebytes::PutU32(r + 24, 0);
    }
    return TABLE_SIZE;
}

int AchievementsManager::ReadTable(const unsigned char* bytes)
{
    // Offset 21 must match WriteTable: the flag of record 2 is at 28 * 2 + 21 = 77. Any non-zero
    // byte counts as unlocked.
    for (int i = 0; i < kCount; ++i)
        m_achievements[i].unlocked = bytes[RECORD_SIZE * i + 21] ? 1 : 0;
    // Keeps progress gathered before the load from counting towards the loaded records.
    InitData();
    return TABLE_SIZE;
}
