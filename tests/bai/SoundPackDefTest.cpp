// The rows the code names (soundrow::, musicrow::) against the table itself: each
// name's row holds the file it is named after, and every effect row has a name, so
// that a row moved, inserted or removed in CSoundPackDef.cpp without its name fails
// here rather than playing another sound.
#include "CSoundPackDef.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>

namespace {

struct NamedRow
{
    int row;
    const char* file;
};

const NamedRow kNamedSounds[] = {
    {soundrow::kAmbienceWar, "sound/sfx_ambience_war.msadpcm"},
    {soundrow::kEnemyBomb3, "sound/sfx_enemy_bomb3.msadpcm"},
    {soundrow::kEnemyLaunch, "sound/sfx_enemy_launch.msadpcm"},
    {soundrow::kEnemyLock1, "sound/sfx_enemy_lock1.msadpcm"},
    {soundrow::kEnemyLock2, "sound/sfx_enemy_lock2.msadpcm"},
    {soundrow::kFlakFire, "sound/sfx_flak_fire.msadpcm"},
    {soundrow::kMenuBack, "sound/sfx_menu_back.msadpcm"},
    {soundrow::kMenuBrowse, "sound/sfx_menu_browse.msadpcm"},
    {soundrow::kMenuChoose, "sound/sfx_menu_choose.msadpcm"},
    {soundrow::kMenuSelect, "sound/sfx_menu_select.msadpcm"},
    {soundrow::kPlaneAfterburner, "sound/sfx_plane_afterburner.msadpcm"},
    {soundrow::kPlaneBomb, "sound/sfx_plane_bomb.msadpcm"},
    {soundrow::kPlaneBrakes, "sound/sfx_plane_brakes.msadpcm"},
    {soundrow::kPlaneDamage, "sound/sfx_plane_damage.msadpcm"},
    {soundrow::kPlaneExplosion, "sound/sfx_plane_explosion.msadpcm"},
    {soundrow::kPlaneFlares, "sound/sfx_plane_flares.msadpcm"},
    {soundrow::kPlaneGun, "sound/sfx_plane_gun.msadpcm"},
    {soundrow::kPlaneGunEnd, "sound/sfx_plane_gun_end.msadpcm"},
    {soundrow::kPlaneGunHit, "sound/sfx_plane_gun_hit.msadpcm"},
    {soundrow::kPlaneIncomingRadioMessage, "sound/sfx_plane_incoming_radio_message.msadpcm"},
    {soundrow::kPlaneMissile, "sound/sfx_plane_missile.msadpcm"},
    {soundrow::kPlaneNormalThrust, "sound/sfx_plane_normal_thrust.msadpcm"},
    {soundrow::kPlaneSoundBarrier, "sound/sfx_plane_sound_barrier.msadpcm"},
    {soundrow::kXpCount, "sound/sfx_xp_count.msadpcm"},
    {soundrow::kXpCountEnd, "sound/sfx_xp_count_end.msadpcm"},
    {soundrow::kFirstBriefing, "sound/e_qz_m01_brief.msadpcm"},
};

const NamedRow kNamedMusic[] = {
    {musicrow::kBriefing, "sound/m_briefing.msadpcm"},
    {musicrow::kLobby, "sound/m_lobby.msadpcm"},
    {musicrow::kMissionCompleted, "sound/m_mission_completed.msadpcm"},
    {musicrow::kMissionFailed, "sound/m_mission_failed.msadpcm"},
    {musicrow::kMultiplayerLose, "sound/m_multiplayer_lose.msadpcm"},
    {musicrow::kMultiplayerWin, "sound/m_multiplayer_win.msadpcm"},
    {musicrow::kTitle, "sound/m_title.msadpcm"},
};

} // namespace

TEST(SoundPackDefTest, EachNamedRowHoldsTheFileItIsNamedAfter)
{
    CSoundPackDef table;
    for (const NamedRow& named : kNamedSounds)
        EXPECT_STREQ(table.GetSoundFileName(named.row), named.file) << "sound row " << named.row;
    for (const NamedRow& named : kNamedMusic)
        EXPECT_STREQ(table.GetMusicFileName(named.row), named.file) << "music row " << named.row;
}

// The effects are the rows the code plays by name: one left without a name would
// be played by number again.
TEST(SoundPackDefTest, EveryEffectAndMusicRowHasAName)
{
    CSoundPackDef table;
    std::set<int> named;
    for (const NamedRow& row : kNamedSounds)
        named.insert(row.row);
    for (int row = 0; row < table.GetSoundCount(); ++row)
        if (std::strncmp(table.GetSoundFileName(row), "sound/sfx_", 10) == 0)
            EXPECT_EQ(named.count(row), 1u) << table.GetSoundFileName(row) << " (row " << row << ") has no name";
    EXPECT_EQ(std::size(kNamedMusic), size_t(table.GetMusicCount()));
}

// The briefing of a mission is found by its number from the first one's row.
TEST(SoundPackDefTest, TheBriefingsFollowTheFirstInMissionOrder)
{
    CSoundPackDef table;
    for (int mission = 0; mission < 14; ++mission) {
        char file[64];
        std::snprintf(file, sizeof file, "sound/e_qz_m%02d_brief.msadpcm", mission + 1);
        EXPECT_STREQ(table.GetSoundFileName(soundrow::kFirstBriefing + mission), file);
    }
}
