/*
 * Checks the fixed design tables (aircraft, missions, cinematics, models, level unlocks) and the
 * small functions that work on them. The tables are compared with the rules their users depend on,
 * such as a row's id being its index, and with the files in the built archive. The weapon pack
 * tests build packs or copy them out of the aircraft table and change only the copies, so the
 * tests do not depend on their order. The archive test also needs the unzip program and a finished
 * content build.
 */
#include "game/Game_Design/GameDesign.h"
#include "game/Game_Design/UnlockingScheme.h"
#include "game/Game_Design/WeaponPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace
{
const float kPi = 3.14159265358979323846f;

// Every row is held to the general rules, then a few are compared with exact figures to catch
// shifted rows. Name strings are consecutive from 44, so row 25 uses string 69. Every weapon
// starts with full ammunition and every pack on its first slot.
TEST(GameDesign, AircraftIdsEqualRowsAndPacksAreFull)
{
    for (int i = 0; i < GameDesign::kPlayerPlaneCount; ++i) {
        EXPECT_EQ(PlayerPlanes[i].id, i);
        EXPECT_EQ(PlayerPlanes[i].value, i == 0 ? -1 : 1);
        EXPECT_EQ(PlayerPlanes[i].nameStringId, 44 + i);
        for (const WeaponPack& pack : PlayerPlanes[i].packs) {
            EXPECT_EQ(pack.m_currentWeapon, 0);
            for (const Weapon& w : pack.m_weapons)
                EXPECT_EQ(w.m_ammo, w.m_maxAmmo);
        }
    }
    EXPECT_STREQ(PlayerPlanes[0].modelName, "Dassault_Rafale_M");
    EXPECT_STREQ(PlayerPlanes[25].modelName, "F15_Active");
    EXPECT_FLOAT_EQ(PlayerPlanes[2].armour, 1.5f);
    EXPECT_FLOAT_EQ(PlayerPlanes[7].handling, 1.5f);
    EXPECT_FLOAT_EQ(PlayerPlanes[8].speed, 0.9f);
    // Row 0, first pack: 160 standard, 7 flares, 40 multi-air, 20 long-range air.
    const WeaponPack& p = PlayerPlanes[0].packs[0];
    EXPECT_EQ(p.m_weapons[0].m_ammo, 160);
    EXPECT_EQ(p.m_weapons[0].m_type, WeaponType::Standard);
    EXPECT_EQ(p.m_weapons[1].m_type, WeaponType::Flares);
    EXPECT_EQ(p.m_weapons[3].m_ammo, 20);
    EXPECT_EQ(p.m_weapons[3].m_type, WeaponType::LongRangeAir);
    EXPECT_EQ(p.m_mode, WeaponPack::AirToAir);
    EXPECT_EQ(PlayerPlanes[2].packs[2].m_mode, WeaponPack::AirToGround);
}

// With four empty slots there is no flare weapon, so GetFlareWeapon gives null and callers have to
// check. No air slots against no ground slots counts as balanced.
TEST(GameDesign, LastAircraftHasNoWeapons)
{
    WeaponPack pack = PlayerPlanes[26].packs[1];
    for (const Weapon& w : pack.m_weapons) {
        EXPECT_EQ(w.m_type, WeaponType::None);
        EXPECT_EQ(w.m_ammo, 0);
    }
    EXPECT_EQ(pack.GetFlareWeapon(), nullptr);
    EXPECT_EQ(pack.m_mode, WeaponPack::Balanced);
}

// Every file the tables name for a mission, a cinematic or a preloaded model is
// in the demo archive the build makes (listed by Info-ZIP; the archive folds case),
// and each mission's row is its index with a fog colour and a recommended aircraft
// the game can use.
TEST(GameDesign, TablesNameFilesTheArchiveHolds)
{
    const std::string archive = std::string(VYRE_TEST_BUILD_DIR) + "/../content/data.bar";
    // The option prints bare names, one to a line; the quotes keep a path with spaces in one
    // piece.
    FILE* pipe = popen(("unzip -Z1 '" + archive + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe)) {
        std::string name(line);
        // fgets keeps the line end, which is cut off here. For a line of nothing else the search
        // returns npos, and adding 1 wraps to 0, so the whole text is erased.
        name.erase(name.find_last_not_of("\r\n") + 1);
        // The character is taken as unsigned because tolower is undefined for negative values
        // other than EOF.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        names.insert(name);
    }
    // popen succeeds as long as a shell starts, so a missing archive or unzip program shows up
    // only here, in the exit status.
    ASSERT_EQ(pclose(pipe), 0) << archive;
    // Takes the name by value so that it can lower-case its own copy to match the listing.
    const auto holds = [&names](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        return names.count(name) == 1;
    };

    for (int i = 0; i < GameDesign::kMissionCount; ++i) {
        SCOPED_TRACE(i);
        const MissionDef& m = Missions[i];
        EXPECT_EQ(m.id, i);
        for (const char* file : {m.sceneFile, m.skyDome, m.minimap})
            EXPECT_TRUE(holds(file)) << file;
        for (int c : m.fogColor) {
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 255);
        }
        EXPECT_GE(m.recommendedPlane, 0);
        EXPECT_LT(m.recommendedPlane, GameDesign::kPlayerPlaneCount);
    }
    for (const char* file : CINEMATICS_FILES)
        EXPECT_TRUE(holds(file)) << file;
    // The model table holds names without an extension, unlike the mission files.
    for (const char* model : meshNames)
        EXPECT_TRUE(holds(std::string(model) + ".bdae")) << model;
}

// Each bound is tried from both sides: 200 is still level 0 and 201 is level 1; 325 is level 1 and
// 326 level 2. Level 39 has no upper end, so 1000000 stays there.
TEST(GameDesign, PlayerLevelBoundsAreInclusive)
{
    const struct
    {
        int experience, level;
    } cases[] = {{0, 0},      {200, 0},    {201, 1},    {325, 1},    {326, 2},
                 {38125, 37}, {39999, 38}, {40000, 38}, {40001, 39}, {1000000, 39}};
    for (const auto& c : cases)
        EXPECT_EQ(UnlockingScheme::GetPlayerLevel(c.experience), c.level) << c.experience;
    EXPECT_EQ(UnlockingScheme::LevelUpUnlocks[1].plane, 21);
    EXPECT_EQ(UnlockingScheme::LevelUpUnlocks[32].secondPackOf, 10);
    EXPECT_EQ(UnlockingScheme::LevelUpUnlocks[32].thirdPackOf, -1);
    EXPECT_EQ(UnlockingScheme::LevelUpUnlocks[39].thirdPackOf, 7);
}

TEST(GameDesign, AngleTrigCoversEveryQuadrant)
{
    using V = engine::core::vector2d<float>;
    const struct
    {
        V v;
        float angle;
    } cases[] = {
        {V(0, 1), kPi / 2},
        {V(0, -1), 1.5f * kPi},
        {V(0, 0), kPi / 2},
        {V(1e-40f, -1), 1.5f * kPi},
        {V(1, 0), 0},
        {V(-1, 0), kPi},
        {V(1, 1), kPi / 4},
        {V(-1, 1), 0.75f * kPi},
        {V(-1, -1), 1.25f * kPi},
        {V(1, -1), 1.75f * kPi},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GetAngleTrig(c.v), c.angle, 1e-5f) << c.v.X << "," << c.v.Y;
}

// The side with more slots decides, and equal counts are balanced. Standard guns and flares count
// for neither side: MultiGround and Bomb beat LongRangeAir by two to one, whatever the flares
// hold.
TEST(WeaponPack, ModeCountsSlotsNotRounds)
{
    using namespace WeaponType;
    const struct
    {
        unsigned char types[4];
        int mode;
    } cases[] = {
        {{MultiAir, Bomb, None, None}, WeaponPack::Balanced},
        {{Standard, Flares, None, None}, WeaponPack::Balanced},
        {{MultiAir, LongRangeAir, Bomb, None}, WeaponPack::AirToAir},
        {{MultiGround, Bomb, LongRangeAir, Flares}, WeaponPack::AirToGround},
    };
    for (const auto& c : cases) {
        // The rounds are deliberately uneven. In the first case 1 air round faces 999 ground
        // rounds, which would tip the mode if rounds were counted.
        const WeaponPack pack(Weapon(1, 1, c.types[0]), Weapon(999, 999, c.types[1]), Weapon(5, 5, c.types[2]),
                              Weapon(0, 0, c.types[3]));
        EXPECT_EQ(pack.m_mode, c.mode);
    }
    const WeaponPack counted(Weapon(40, 40, MultiAir), Weapon(20, 20, LongRangeAir), Weapon(), Weapon());
    EXPECT_EQ(counted.m_mode, WeaponPack::AirToAir);
}

TEST(WeaponPack, FlaresCurrentWeaponAndReset)
{
    // A copy, because the lines below use up ammunition and move the current slot.
    WeaponPack pack = PlayerPlanes[0].packs[0];
    ASSERT_NE(pack.GetFlareWeapon(), nullptr);
    // The flares are found by type, and the result points into the pack itself rather than to a
    // copy.
    EXPECT_EQ(pack.GetFlareWeapon(), &pack.m_weapons[1]);
    EXPECT_EQ(pack.GetCurrentWeapon(), &pack.m_weapons[0]);
    pack.m_weapons[0].m_ammo = 3;
    pack.m_weapons[1].m_ammo = 0;
    pack.resetAmmo();
    EXPECT_EQ(pack.m_weapons[0].m_ammo, 160);
    EXPECT_EQ(pack.m_weapons[1].m_ammo, 7);
    // The table itself is untouched by the copy.
    EXPECT_EQ(PlayerPlanes[0].packs[0].m_weapons[0].m_ammo, 160);
    // A pack has four slots, so 7 is out of range and gives null instead of a read past the array.
    pack.m_currentWeapon = 7;
    EXPECT_EQ(pack.GetCurrentWeapon(), nullptr);
}
} // namespace
