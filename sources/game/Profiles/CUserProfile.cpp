/*
 * Holds one player's progress and converts it to and from a fixed-size record with each field at a
 * set offset. Save builds the record with WriteBytes and replaces the file; Load reads the file
 * and hands it to ReadBytes, which checks it before taking any field. The record also carries the
 * blocks of the Statistics and AchievementsManager singletons, so loading or resetting a profile
 * changes that shared state, and saving writes whatever it holds at the time. The unlock methods
 * clear lock flags and note what was newly opened in the session lists.
 */
#include "game/Profiles/CUserProfile.h"

#include "game/Profiles/ProfileFiles.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/FileBytes.h"
#include "game/Tracking/Saturating.h"
#include "game/Tracking/Statistics.h"

#include <osp/Log.h>

#include <algorithm>
#include <cstring>

namespace
{

// Offsets in the profile file.
enum
{
    kName = 0,
    // Fields are packed without padding, so this number starts at the odd offset 11, after an
    // 11-byte name; numbers therefore go through filebytes and not through a cast pointer.
    kExperience = 11,
    kInitialSettings = 15,
    kNextMission = 16,
    kCampaignEnding = 20,
    kAchievementsName = 21,
    kStatsName = 41,
    kMissions = 61,
    // Four flags for each aircraft: flag k of aircraft a lies at 75 + 4 * a + k, so those of
    // aircraft 25 fill 175 to 178, just before the statistics.
    kAircraft = 75,
    kStatistics = 179,
    kAchievements = 377
};

// A change in the size of either singleton's block stops the build here instead of shifting the
// fields of existing files; the statistics block must stay 377 - 179 = 198 bytes.
static_assert(kAchievements + AchievementsManager::TABLE_SIZE == CUserProfile::FILE_SIZE, "profile layout");
static_assert(kAchievements - kStatistics == Statistics::BLOCK_SIZE, "statistics block");

} // namespace

CUserProfile::CUserProfile()
{
    DefaultLocks();
}

// In both tables 1 means locked and 0 open. The first two missions and aircraft 1, 18 and 25 start
// open. Of an aircraft's four flags, the first is the aircraft itself and the third and fourth are
// its second and third packs; the second flag starts open for each aircraft.
void CUserProfile::DefaultLocks()
{
    for (int m = 0; m < GameDesign::kMissionCount; ++m)
        m_missionLocked[m] = m < 2 ? 0 : 1;
    for (int a = 0; a < GameDesign::kAircraftCount; ++a) {
        m_aircraftLocked[a][0] = (a == 1 || a == 18 || a == 25) ? 0 : 1;
        m_aircraftLocked[a][1] = 0;
        m_aircraftLocked[a][2] = 1;
        m_aircraftLocked[a][3] = 1;
    }
}

void CUserProfile::WriteBytes(unsigned char (&bytes)[FILE_SIZE]) const
{
    std::memset(bytes, 0, sizeof(bytes));
    // The zeroed buffer ends a shorter name. A longer one is cut here, but Save refuses it before
    // coming this far.
    std::memcpy(bytes + kName, m_name.c_str(), std::min<size_t>(m_name.size(), kMaxNameLength));
    filebytes::PutU32(bytes + kExperience, static_cast<uint32_t>(m_experience));
    bytes[kInitialSettings] = m_initialSettingsPending ? 1 : 0;
    filebytes::PutU32(bytes + kNextMission, static_cast<uint32_t>(m_lastMission));
    bytes[kCampaignEnding] = m_firstCompletion ? 1 : 0;
    std::memcpy(bytes + kAchievementsName, m_achievementsFileName, sizeof(m_achievementsFileName));
    std::memcpy(bytes + kStatsName, m_statsFileName, sizeof(m_statsFileName));
    for (int m = 0; m < GameDesign::kMissionCount; ++m)
        bytes[kMissions + m] = m_missionLocked[m];
    for (int a = 0; a < GameDesign::kAircraftCount; ++a)
        for (int k = 0; k < 4; ++k)
            bytes[kAircraft + 4 * a + k] = m_aircraftLocked[a][k];
    Statistics::GetInstance()->WriteBlock(bytes + kStatistics);
    AchievementsManager::GetInstance()->WriteTable(bytes + kAchievements);
}

bool CUserProfile::ReadBytes(const unsigned char* bytes, int size)
{
    if (size != FILE_SIZE)
        return false;
    // The terminator must be found before the bytes are used as a C string below. These checks
    // come before the first assignment, so a refused record changes neither the profile nor the
    // singletons.
    const void* end = std::memchr(bytes + kName, 0, kMaxNameLength + 1);
    const int32_t next = filebytes::GetI32(bytes + kNextMission);
    if (!end || next < 0 || next >= GameDesign::kMissionCount)
        return false;
    m_name = reinterpret_cast<const char*>(bytes + kName);
    m_experience = filebytes::GetI32(bytes + kExperience);
    if (m_experience < 0) {
        __App_info("VYRE", __LINE__, "a profile's experience of %d reads as 0", static_cast<int>(m_experience));
        m_experience = 0;
    }
    // Both values start equal after a load, so a later difference comes from experience changed
    // since then.
    m_experienceBefore = m_experience;
    m_initialSettingsPending = bytes[kInitialSettings] != 0;
    m_lastMission = next;
    m_firstCompletion = bytes[kCampaignEnding] != 0;
    std::memcpy(m_achievementsFileName, bytes + kAchievementsName, sizeof(m_achievementsFileName));
    std::memcpy(m_statsFileName, bytes + kStatsName, sizeof(m_statsFileName));
    // Any nonzero byte becomes 1, which keeps the flags to 0 and 1 when they are written again.
    for (int m = 0; m < GameDesign::kMissionCount; ++m)
        m_missionLocked[m] = bytes[kMissions + m] ? 1 : 0;
    for (int a = 0; a < GameDesign::kAircraftCount; ++a)
        for (int k = 0; k < 4; ++k)
            m_aircraftLocked[a][k] = bytes[kAircraft + 4 * a + k] ? 1 : 0;
    Statistics::GetInstance()->ReadBlock(bytes + kStatistics);
    AchievementsManager::GetInstance()->ReadTable(bytes + kAchievements);
    return true;
}

// Returns the size of the record, or -1 if the name is refused or the file cannot be replaced.
int CUserProfile::Save(const char* fileName)
{
    // Refused before anything is written, so the previous file stays.
    if (!fileName || m_name.size() > static_cast<unsigned>(kMaxNameLength))
        return -1;
    unsigned char bytes[FILE_SIZE];
    WriteBytes(bytes);
    return profilefiles::Replace(profilefiles::PathOf(fileName), bytes, FILE_SIZE) ? FILE_SIZE : -1;
}

int CUserProfile::Load(const char* fileName)
{
    // The locks return to their defaults even if the load then fails. The other members are not
    // reset here, so a fresh profile after a failure relies on a newly built object, as
    // CProfileManager::LoadActive provides.
    DefaultLocks();
    const std::string path = profilefiles::PathOf(fileName);
    std::vector<unsigned char> bytes;
    if (!fileName || !profilefiles::ReadAll(path, FILE_SIZE, bytes))
        return -1;
    if (!ReadBytes(bytes.data(), static_cast<int>(bytes.size()))) {
        __App_info("VYRE", __LINE__, "%s is not a profile (%d bytes); a fresh profile is used", path.c_str(),
                   static_cast<int>(bytes.size()));
        return -1;
    }
    return FILE_SIZE;
}

// Clears progress but keeps the player's name, the two stored file names and the session lists.
// The singletons are reset too, since the next Save would otherwise write their old contents into
// this profile.
void CUserProfile::Reset()
{
    m_experience = 0;
    m_experienceBefore = 0;
    m_initialSettingsPending = true;
    m_lastMission = 0;
    m_firstCompletion = true;
    DefaultLocks();
    AchievementsManager::GetInstance()->Reset();
    Statistics::GetInstance()->Reset();
}

void CUserProfile::AddExperience(int64_t xp)
{
    // The file keeps 32 bits: a plain sum of 2147483647 and 1 would be stored as -2147483648,
    // which ReadBytes turns into 0.
    m_experience = saturating::Add(m_experience, xp);
}

// One row can open an aircraft, a second pack and a third pack, each for a different aircraft. A
// field that matches no aircraft index opens nothing.
void CUserProfile::UnlockItems(const UnlockingScheme::LevelUpUnlockItem& row)
{
    for (int a = 0; a < GameDesign::kAircraftCount; ++a) {
        if (a == row.plane) {
            // The flag is tested before it is cleared, so an aircraft already open is not listed
            // again when its row is applied twice; the packs below follow the same rule.
            if (m_aircraftLocked[a][0])
                m_sessionAircraft.push_back(a);
            m_aircraftLocked[a][0] = 0;
        }
        if (a == row.secondPackOf) {
            if (m_aircraftLocked[a][2])
                m_sessionPack2.push_back(a);
            m_aircraftLocked[a][2] = 0;
        }
        if (a == row.thirdPackOf) {
            if (m_aircraftLocked[a][3])
                m_sessionPack3.push_back(a);
            m_aircraftLocked[a][3] = 0;
        }
    }
}

void CUserProfile::UnlockPlane(int plane)
{
    if (plane < 0 || plane >= GameDesign::kAircraftCount)
        return;
    if (m_aircraftLocked[plane][0])
        m_sessionAircraft.push_back(plane);
    m_aircraftLocked[plane][0] = 0;
}

// Opens what the two unlocking tables name, so an aircraft or pack in neither keeps its lock.
// Newly opened ones enter the session lists as if earned.
void CUserProfile::UnlockAll()
{
    for (int plane : UnlockingScheme::CompleteMissionPlaneUnlocked)
        UnlockPlane(plane);
    for (const UnlockingScheme::LevelUpUnlockItem& row : UnlockingScheme::LevelUpUnlocks)
        UnlockItems(row);
    // Missions have no session list, so their flags are cleared directly.
    for (uint8_t& locked : m_missionLocked)
        locked = 0;
}

// Forgets only what was reported as new; the items themselves stay unlocked.
void CUserProfile::ResetSessionUnlocks()
{
    m_sessionAircraft.clear();
    m_sessionUnused.clear();
    m_sessionPack2.clear();
    m_sessionPack3.clear();
}

void CUserProfile::SetAchievementsFileName(const char* name)
{
    // The field is saved whole, so clearing it keeps the end of a longer earlier name out of the
    // file. At most size - 1 characters are copied, which leaves the last byte as terminator; null
    // gives an empty name.
    std::memset(m_achievementsFileName, 0, sizeof(m_achievementsFileName));
    if (name)
        std::strncpy(m_achievementsFileName, name, sizeof(m_achievementsFileName) - 1);
}

void CUserProfile::SetStatsFileName(const char* name)
{
    std::memset(m_statsFileName, 0, sizeof(m_statsFileName));
    if (name)
        std::strncpy(m_statsFileName, name, sizeof(m_statsFileName) - 1);
}
