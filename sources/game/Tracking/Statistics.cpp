/*
 * Keeps the play counters that the achievement checks compare with their limits, and packs a part
 * of them into a fixed block of bytes. Event handlers and the two update methods add through
 * saturating::Add, so a total stops at its maximum. Nothing here runs a check, so a check has to
 * follow the handler to see its event. WriteBlock and ReadBlock use the same literal offsets and
 * must change together.
 */
#include "game/Tracking/Statistics.h"

#include "game/Objects/CDynamicObject.h"
#include "game/Tracking/FileBytes.h"
#include "game/Tracking/Saturating.h"
#include "gameutil/GameTime.h"

#include <osp/Log.h>

#include <cmath>

void Statistics::OnMissileEvaded(const MsgObject* msg)
{
    // The count before the increment picks the slot, so the first event goes to slot 0 and later
    // ones overwrite the oldest. A null message still counts, with time 0.
    m_evasionTimes[static_cast<uint32_t>(m_missilesEvaded) % kRingSize] = msg ? msg->time : 0;
    m_missilesEvaded = saturating::Add(m_missilesEvaded, 1);
}

void Statistics::OnMissileEvadedByFlare(const MsgObject*)
{
    m_missilesEvadedByFlare = saturating::Add(m_missilesEvadedByFlare, 1);
}

void Statistics::OnMissileHit(const MsgObject* msg)
{
    m_hitTimes[static_cast<uint32_t>(m_missileHits) % kRingSize] = msg ? msg->time : 0;
    m_missileHits = saturating::Add(m_missileHits, 1);
}

// A death ends the current spree, so CheckKillingSpree needs its 5 without a death between them.
void Statistics::OnPlayerDeath()
{
    m_killingSpreeCounter = 0;
    m_deaths = saturating::Add(m_deaths, 1);
}

void Statistics::OnStartAfterBurner()
{
    // A repeated start while running must not move the start time, or the burn so far would be
    // lost.
    if (m_afterburnerRunning)
        return;
    m_afterburnerStart = GetCurrentTimeMiliseconds();
    m_afterburnerRunning = 1;
}

// The whole burn is added here in one step: started at 5000 ms and stopped at 8000 ms, it adds
// 3000.
void Statistics::OnStopAfterBurner()
{
    m_afterburnerTime = saturating::Add(m_afterburnerTime, uint64_t(GetCurrentTimeMiliseconds() - m_afterburnerStart));
    m_afterburnerRunning = 0;
}

void Statistics::OnTargetDestroyed(const MsgObject* msg)
{
    if (!msg)
        return;
    // The position in this list is the counter's index: type 10 counts in slot 0, types 19 to 23
    // in slots 1 to 5. CheckMassacre reads slot 0, CheckJackOfAllTrades the rest, and the saved
    // block keeps this order. Other types match nothing.
    static const int kKinds[kKillKinds] = {10, 19, 20, 21, 22, 23};
    for (int i = 0; i < kKillKinds; ++i)
        if (msg->type == kKinds[i])
            m_destroyedTargets[i] = saturating::Add(m_destroyedTargets[i], 1);
}

// Adds the straight line from the previous to the current position, so a second call in the same
// step would count that move twice.
void Statistics::UpdateFlyDistance(const CDynamicObject* object)
{
    if (object)
        m_flyDistance = saturating::Add(m_flyDistance, (object->m_position - object->m_prevPosition).getLength());
}

void Statistics::UpdateFlyTime(unsigned long ms, int aircraft)
{
    // The total grows even when the aircraft index is rejected below.
    m_totalFlyTime = saturating::Add(m_totalFlyTime, uint64_t(ms));
    // An index outside the table would write past it.
    if (aircraft >= 0 && aircraft < GameDesign::kAircraftCount)
        m_aircraftFlyTime[aircraft] = saturating::Add(m_aircraftFlyTime[aircraft], uint64_t(ms));
}

void Statistics::Reset()
{
    m_missilesEvaded = 0;
    m_deaths = 0;
    m_missilesEvadedByFlare = 0;
    m_afterburnerTime = 0;
    m_flyDistance = 0.0f;
    for (int32_t& n : m_destroyedTargets)
        n = 0;
    m_totalFlyTime = 0;
    for (int32_t& n : m_achievementCategories)
        n = 0;
    for (uint8_t& flag : m_perfectMissions)
        flag = 0;
    for (uint32_t& t : m_aircraftFlyTime)
        t = 0;
}

// The fields are packed without padding, so the word at 58 is unaligned; PutU32 writes single
// bytes and does not mind. The offsets leave room for 6 kill counts (20-43), 14 mission flags
// (44-57), 26 aircraft times (62-165) and 6 categories (166-189). A changed count would shift
// everything behind it.
int Statistics::WriteBlock(unsigned char* bytes) const
{
    filebytes::PutU32(bytes + 0, static_cast<uint32_t>(m_missilesEvaded));
    filebytes::PutU32(bytes + 4, static_cast<uint32_t>(m_deaths));
    filebytes::PutU32(bytes + 8, static_cast<uint32_t>(m_missilesEvadedByFlare));
    filebytes::PutU32(bytes + 12, m_afterburnerTime);
    filebytes::PutF32(bytes + 16, m_flyDistance);
    for (int i = 0; i < kKillKinds; ++i)
        filebytes::PutU32(bytes + 20 + 4 * i, static_cast<uint32_t>(m_destroyedTargets[i]));
    for (int i = 0; i < GameDesign::kMissionCount; ++i)
        bytes[44 + i] = m_perfectMissions[i];
    filebytes::PutU32(bytes + 58, m_totalFlyTime);
    for (int i = 0; i < GameDesign::kAircraftCount; ++i)
        filebytes::PutU32(bytes + 62 + 4 * i, m_aircraftFlyTime[i]);
    for (int i = 0; i < kCategoryCount; ++i)
        filebytes::PutU32(bytes + 166 + 4 * i, static_cast<uint32_t>(m_achievementCategories[i]));
    filebytes::PutU32(bytes + 190, static_cast<uint32_t>(m_conquerorCounter));
    filebytes::PutU32(bytes + 194, static_cast<uint32_t>(m_leaderCounter));
    return BLOCK_SIZE;
}

int Statistics::ReadBlock(const unsigned char* bytes)
{
    // Counts below zero and a distance that is no finite, non-negative number
    // cannot come from play: they read as zero.
    int repaired = 0;
    // Reads one signed count and notes each repair: four 0xFF bytes give -1, which becomes 0. The
    // unsigned times skip this, as any 32-bit value is valid for them.
    auto count = [&repaired](const unsigned char* p) {
        const int32_t value = filebytes::GetI32(p);
        if (value >= 0)
            return value;
        ++repaired;
        return int32_t(0);
    };
    m_missilesEvaded = count(bytes + 0);
    m_deaths = count(bytes + 4);
    m_missilesEvadedByFlare = count(bytes + 8);
    m_afterburnerTime = filebytes::GetU32(bytes + 12);
    m_flyDistance = filebytes::GetF32(bytes + 16);
    // The finite test is needed besides the sign test, because a NaN compares false with < 0.
    if (!std::isfinite(m_flyDistance) || m_flyDistance < 0.0f) {
        m_flyDistance = 0.0f;
        ++repaired;
    }
    for (int i = 0; i < kKillKinds; ++i)
        m_destroyedTargets[i] = count(bytes + 20 + 4 * i);
    // Any non-zero byte becomes 1, so a flag in memory is 0 or 1 after loading.
    for (int i = 0; i < GameDesign::kMissionCount; ++i)
        m_perfectMissions[i] = bytes[44 + i] ? 1 : 0;
    m_totalFlyTime = filebytes::GetU32(bytes + 58);
    for (int i = 0; i < GameDesign::kAircraftCount; ++i)
        m_aircraftFlyTime[i] = filebytes::GetU32(bytes + 62 + 4 * i);
    for (int i = 0; i < kCategoryCount; ++i)
        m_achievementCategories[i] = count(bytes + 166 + 4 * i);
    m_conquerorCounter = count(bytes + 190);
    m_leaderCounter = count(bytes + 194);
    // Logs one line per load with the number of repairs, not one line per value.
    if (repaired)
        __App_info("VYRE", __LINE__, "the profile's statistics held %d values out of range; they read as 0", repaired);
    return BLOCK_SIZE;
}
