/*
 * Supplies numbers and file names that other code looks up by index. The structs give the row
 * layouts, the GameDesign counts size the tables, and the tables are inline variables, so all
 * source files that include them share one copy. Rows are referred to by position, such as a
 * mission's recommended aircraft or an effect's sun index, so reordering a table changes what
 * those numbers mean. GetAngleTrig stands apart and works on its argument alone.
 */
#pragma once
// The game's fixed design data: aircraft, missions, cinematics, shared mesh names,
// world directions, flap limits, sun positions, HUD colours and sizes, level-of-detail
// distances. Plain constant tables, built before the program starts and never
// written; gameplay, menus and the HUD read them. Level-up unlocks live in
// UnlockingScheme.h.
#include "core/dimension2d.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "game/Game_Design/WeaponPack.h"
#include "video/SColor.h"

#include <cmath>

// Rows are filled by position, so the order of these fields is the format of the PlayerPlanes
// table: a field added in the middle shifts the values after it. The ratings are factors around 1.
// A speed of 0.95 gives 17100 with afterburner, 9500 at cruise and 6650 at minimum; an armour of
// 1.5 turns 30 damage into 20.
struct PlayerPlanesDef
{
    // Equals the row's index, so an aircraft id works as a subscript without a search.
    // nameStringId runs in step with it, from 44 for id 0 to 70 for id 26.
    int id;
    const char* modelName; // model files are this plus "_mid", "_low", "_hangar", "_cockpit.png"
    float armour;          // divides incoming damage
    float handling;
    float speed;        // x 18000 afterburner, x 10000 cruise, x 7000 minimum
    float acceleration; // x 1000
    int value;          // unread
    int nameStringId;   // in the menu string table
    WeaponPack packs[3];
};

// Also filled by position. recommendedPlane is an aircraft id and has to stay below
// kAircraftCount, since the row after the flyable ones has no weapons. Mission 0 names 25, which
// is F15_Active, the last flyable aircraft.
struct MissionDef
{
    int id;
    const char* sceneFile;
    const char* sceneFile2; // unread
    // Holds no alpha, while SColor takes alpha first: {80, 133, 159} as an opaque colour is
    // SColor(255, 80, 133, 159).
    int fogColor[3];        // red, green, blue, 0-255
    const char* skyDome;
    const char* minimap;
    int recommendedPlane;
};

struct EnemyPlanesDef
{
    int id;
    const char* name;
};

namespace GameDesign
{
// The aircraft a player can fly: every row of PlayerPlanes but the last.
const int kAircraftCount = 26;
// 27 rows: 0 to 25 can be flown and 26 is the extra one. A loop that offers aircraft to the player
// has to stop at kAircraftCount; a bounds check on the table uses this count.
const int kPlayerPlaneCount = kAircraftCount + 1;
// This and the counts below fix the sizes of their tables. Too many rows do not compile, but too
// few do, and the rest is then zero-filled with null strings, so a count and its rows have to
// change together.
const int kMissionCount = 14;
const int kEnemyPlaneCount = 10;
const int kCinematicCount = 36;
// Also the bound for a sun index: UpdateSunReflex uses entry 0 for a number outside 0 to 11.
const int kSunPosCount = 12;
const int kLODDistanceCount = 27;
const int kMeshNameCount = 3;

// Shortens the table rows by passing the amount as both of Weapon's first two arguments: W(160, 1)
// is Weapon(160, 160, 1). In the flyable rows the first two slots of a pack have types 1 and 6,
// the other two have types 2 to 5 or are left as a default Weapon().
inline Weapon W(int ammo, unsigned char type)
{
    return Weapon(ammo, ammo, type);
}
} // namespace GameDesign

// The tables below keep one row a line: the content tools read them.
// clang-format off
// Row i holds aircraft id i; the last row (no weapons) also serves enemy models.
inline const PlayerPlanesDef PlayerPlanes[GameDesign::kPlayerPlaneCount] = {
    {0, "Dassault_Rafale_M", 1.2f, 1.2f, 0.95f, 1.0f, -1, 44, {WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(40, 2), GameDesign::W(20, 4)), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(60, 4), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(60, 2), Weapon())}},
    {1, "F18_superhornet", 1.2f, 1.0f, 0.95f, 1.0f, 1, 45, {WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), Weapon(), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(50, 4), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(28, 2), Weapon())}},
    {2, "SU25", 1.5f, 0.8f, 0.9f, 1.0f, 1, 46, {WeaponPack(GameDesign::W(200, 1), GameDesign::W(7, 6), GameDesign::W(40, 5), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(20, 3), GameDesign::W(40, 5)), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(60, 5), Weapon())}},
    {3, "F15C_Eagle", 1.0f, 1.0f, 1.1f, 1.0f, 1, 47, {WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(40, 2), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(36, 2), GameDesign::W(10, 4)), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(52, 2), Weapon())}},
    {4, "SU27", 1.0f, 1.2f, 1.1f, 1.0f, 1, 48, {WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(32, 2), Weapon()), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(60, 4), Weapon()), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(40, 2), Weapon())}},
    {5, "F16A", 1.0f, 1.0f, 1.0f, 1.0f, 1, 49, {WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(20, 2), GameDesign::W(20, 3)), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(32, 2), GameDesign::W(20, 5)), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(48, 3), GameDesign::W(42, 4))}},
    {6, "F22_raptor", 1.0f, 1.0f, 1.1f, 1.0f, 1, 50, {WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(40, 2), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(50, 4), GameDesign::W(48, 5)), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(28, 2), GameDesign::W(50, 4))}},
    {7, "su47", 1.0f, 1.5f, 1.1f, 1.0f, 1, 51, {WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(52, 2), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(24, 2), GameDesign::W(36, 4)), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(60, 4), Weapon())}},
    {8, "F117_nighthawk", 1.0f, 1.0f, 0.9f, 1.0f, 1, 52, {WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(75, 5), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(40, 3), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(50, 4), GameDesign::W(48, 5))}},
    {9, "Eurofighter_2000", 1.0f, 1.2f, 1.1f, 1.0f, 1, 53, {WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(40, 3), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(20, 2), GameDesign::W(60, 5)), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(50, 4), Weapon())}},
    {10, "Saab39", 1.0f, 1.2f, 1.0f, 1.0f, 1, 54, {WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(32, 2), GameDesign::W(20, 3)), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(24, 2), GameDesign::W(40, 4)), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(28, 2), Weapon())}},
    {11, "F35_JSF", 1.2f, 1.5f, 1.0f, 1.0f, 1, 55, {WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(32, 3), Weapon()), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(24, 4), Weapon()), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(28, 3), GameDesign::W(32, 4))}},
    {12, "A10_thunderbolt", 1.5f, 1.0f, 0.9f, 1.0f, 1, 56, {WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(36, 3), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(20, 2), GameDesign::W(20, 3)), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(20, 3), GameDesign::W(20, 5))}},
    {13, "SU37", 1.0f, 1.2f, 1.1f, 1.0f, 1, 57, {WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(52, 2), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(40, 2), GameDesign::W(20, 4)), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(36, 2), GameDesign::W(60, 4))}},
    {14, "mig33_superfulcrum", 1.0f, 1.0f, 1.0f, 1.0f, 1, 58, {WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(40, 2), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(50, 4), GameDesign::W(20, 5)), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(24, 3), GameDesign::W(50, 4))}},
    {15, "JAGUAR", 1.2f, 1.0f, 0.95f, 1.0f, 1, 59, {WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(30, 5), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(32, 2), GameDesign::W(32, 3)), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(60, 5), Weapon())}},
    {16, "xa20_razorback", 1.2f, 1.2f, 1.0f, 1.0f, 1, 60, {WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(40, 3), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(40, 2), GameDesign::W(20, 5)), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(50, 4), GameDesign::W(48, 5))}},
    {17, "F4_G", 1.0f, 1.0f, 1.0f, 1.0f, 1, 61, {WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(36, 5), Weapon()), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(42, 5), Weapon()), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(60, 5), Weapon())}},
    {18, "mig21_fishbed", 0.9f, 1.0f, 1.0f, 1.0f, 1, 62, {WeaponPack(GameDesign::W(220, 1), GameDesign::W(5, 6), Weapon(), Weapon()), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(40, 4), Weapon()), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(32, 2), Weapon())}},
    {19, "mig29_fulcrum", 1.0f, 1.0f, 1.0f, 1.0f, 1, 63, {WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(52, 2), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(40, 4), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(60, 4), Weapon())}},
    {20, "mirage_2000", 1.0f, 1.2f, 1.0f, 1.0f, 1, 64, {WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(40, 2), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(20, 2), GameDesign::W(60, 4)), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(24, 3), GameDesign::W(20, 5))}},
    {21, "mirage_f1", 1.0f, 1.0f, 1.0f, 1.0f, 1, 65, {WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(20, 2), GameDesign::W(10, 5)), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(32, 2), GameDesign::W(20, 4)), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(40, 3), GameDesign::W(36, 5))}},
    {22, "F14A_tomcat", 1.2f, 1.0f, 1.0f, 1.0f, 1, 66, {WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(20, 2), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(60, 4), Weapon()), WeaponPack(GameDesign::W(160, 1), GameDesign::W(7, 6), GameDesign::W(40, 2), GameDesign::W(20, 4))}},
    {23, "x29", 0.9f, 1.5f, 0.95f, 1.0f, 1, 67, {WeaponPack(GameDesign::W(220, 1), GameDesign::W(5, 6), Weapon(), Weapon()), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(60, 4), Weapon()), WeaponPack(GameDesign::W(120, 1), GameDesign::W(5, 6), GameDesign::W(40, 2), GameDesign::W(20, 4))}},
    {24, "yf23_black_widow_II", 1.0f, 1.2f, 1.1f, 1.0f, 1, 68, {WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(40, 2), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(28, 2), GameDesign::W(50, 4)), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(40, 3), Weapon())}},
    {25, "F15_Active", 1.0f, 1.2f, 1.0f, 1.0f, 1, 69, {WeaponPack(GameDesign::W(240, 1), GameDesign::W(5, 6), Weapon(), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(80, 4), Weapon()), WeaponPack(GameDesign::W(140, 1), GameDesign::W(5, 6), GameDesign::W(28, 2), GameDesign::W(50, 4))}},
    {26, "tu16_Badger", 1.0f, 1.0f, 1.0f, 1.0f, 1, 70, {WeaponPack(Weapon(), Weapon(), Weapon(), Weapon()), WeaponPack(Weapon(), Weapon(), Weapon(), Weapon()), WeaponPack(Weapon(), Weapon(), Weapon(), Weapon())}},
};

// Indexed by mission number, which the id repeats. The file names of a row do not follow from one
// another, as magellan.scn with magelan_mini.png shows, so code cannot build one from the next and
// each has to be kept letter for letter.
inline const MissionDef Missions[GameDesign::kMissionCount] = {
    {0, "caribbean.scn", "caribbean_m.scn", {80, 133, 159}, "skydome_caribbean.png", "caribbean_mini.png", 25},
    {1, "juarez.scn", "juarez_m.scn", {184, 182, 170}, "skydome_juarez.png", "Juarez_mini.png", 1},
    {2, "middle_east.scn", "middle_east_m.scn", {192, 190, 178}, "skydomeMiddleEast.png", "middle_east_mini.png", 2},
    {3, "rio.scn", "rio_m.scn", {98, 139, 170}, "skydomeRio2.png", "Rio_mini.png", 4},
    {4, "amazon.scn", "amazon_m.scn", {46, 53, 61}, "skydome_jungle.png", "amazonian_jungle_mini.png", 20},
    {5, "magellan.scn", "magellan_m.scn", {92, 112, 128}, "skydome_magellan.png", "magelan_mini.png", 14},
    {6, "washington.scn", "washington_m.scn", {135, 153, 167}, "skydome_washington.png", "washington_mini.png", 5},
    {7, "Chicago.scn", "Chicago_m.scn", {141, 142, 157}, "skydome_Chicago.png", "chicago_mini.png", 11},
    {8, "Norfolk.scn", "Norfolk_m.scn", {20, 26, 40}, "skydome_Norfolk.png", "norfolk_mini.png", 8},
    {9, "Appalachians.scn", "Appalachians_m.scn", {130, 145, 150}, "skydome_Appalachians.png", "Appalachian_mini.png", 9},
    {10, "Cape.scn", "Cape_m.scn", {110, 147, 172}, "skydome_Cape.png", "cape_mini.png", 0},
    {11, "Nevada.scn", "Nevada_m.scn", {178, 182, 180}, "skydome_Nevada.png", "nevada_mini.png", 12},
    {12, "Los_Angeles.scn", "Los_Angeles_m.scn", {22, 25, 30}, "skydome_Los_Angeles.png", "los_angeles_mini.png", 6},
    {13, "epilogue.scn", "epilogue_m.scn", {181, 158, 130}, "skydome_epilogue.png", "epilogue_mini.png", 6},
};

inline const EnemyPlanesDef EnemyPlanes[GameDesign::kEnemyPlaneCount] = {
    {0, "F16A_very_low"}, {1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""},
};

// A cinematic's number is its position here, so inserting a file renumbers those after it. The
// groups follow the order of Missions but differ in length: Juarez has four, Appalachians and
// Nevada two, the epilogue one, Caribbean none and the rest three. A mission's first entry
// therefore cannot be found by multiplying; Amazon begins at 10, after 4 + 3 + 3.
inline const char* const CINEMATICS_FILES[GameDesign::kCinematicCount] = {
    "Juarez_1.bdae",
    "Juarez_2.bdae",
    "Juarez_3.bdae",
    "Juarez_4.bdae",
    "MiddleEast_1.bdae",
    "MiddleEast_2.bdae",
    "MiddleEast_3.bdae",
    "Rio_1.bdae",
    "Rio_2.bdae",
    "Rio_3.bdae",
    "Amazon_1.bdae",
    "Amazon_2.bdae",
    "Amazon_3.bdae",
    "Magellan_1.bdae",
    "Magellan_2.bdae",
    "Magellan_3.bdae",
    "Washington_1.bdae",
    "Washington_2.bdae",
    "Washington_3.bdae",
    "Chicago_1.bdae",
    "Chicago_2.bdae",
    "Chicago_3.bdae",
    "Norfolk_1.bdae",
    "Norfolk_2.bdae",
    "Norfolk_3.bdae",
    "Appalachians_1.bdae",
    "Appalachians_2.bdae",
    "Cape_1.bdae",
    "Cape_2.bdae",
    "Cape_3.bdae",
    "Nevada_1.bdae",
    "Neavada_2.bdae",
    "LosAngeles_1.bdae",
    "LosAngeles_2.bdae",
    "LosAngeles_3.bdae",
    "Epilogue_1.bdae",
};

// Scene files loaded by these names: missiles, bombs, the ERS trigger.
inline const char* const meshNames[GameDesign::kMeshNameCount] = {"missile", "bomb", "ERS"};

// The world is Z-up; models face -Y.
inline const engine::core::vector3d<float> k_zero_vec(0.f, 0.f, 0.f);
inline const engine::core::vector3d<float> k_left_vec(0.f, -1.f, 0.f);
inline const engine::core::vector3d<float> k_right_vec(0.f, 1.f, 0.f);
// SunReflexFX crosses this with its level direction to get the quad's sideways axis: for (0, -1,
// 0) the product is (1, 0, 0), level and already of length 1.
inline const engine::core::vector3d<float> k_up_vec(0.f, 0.f, 1.f);
inline const engine::core::vector3d<float> k_down_vec(0.f, 0.f, -1.f);
inline const engine::core::vector3d<float> k_magic(1234567.f, 1234567.f, 1234567.f);

// Radians: 30, 55, 55 degrees.
inline const engine::core::vector3d<float> FLAP_ROT_MAX(0.5235988f, 0.9599311f, 0.9599311f);
inline const engine::core::vector3d<float> FLAP_ROT_SCALE(20.f, 10.f, 150.f);

inline const engine::core::vector3d<float> SUN_POS[GameDesign::kSunPosCount] = {
    {-5000000.f, 100000000.f, -70000000.f},
    {-5000000.f, 100000000.f, 0.f},
    {-40000000.f, 50000000.f, 0.f},
    {50000000.f, -10000000.f, -50000000.f},
    {-64000000.f, 18000000.f, -60000000.f},
    {-90000000.f, -50000000.f, -50000000.f},
    {-45000000.f, -75000000.f, -70000000.f},
    {40000000.f, -40000000.f, -30000000.f},
    {-74000000.f, -48000000.f, -50000000.f},
    {-50000000.f, -60000000.f, -80000000.f},
    {-75000000.f, 80000000.f, -70000000.f},
    {5000000.f, -100000000.f, -70000000.f},
};

// SColor takes alpha first.
inline const engine::video::SColor k_color_white(255, 255, 255, 255);
// Copies k_color_white, which has to stay defined above it so that it is set first. Four entries
// suit a quad with one colour for each vertex.
inline const engine::video::SColor k_colors_white[4] = {k_color_white, k_color_white, k_color_white, k_color_white};
inline const engine::video::SColor COLOR_RED(255, 255, 0, 0);
inline const engine::video::SColor COLOR_YELLOW(255, 255, 255, 0);
inline const engine::video::SColor COLOR_GREEN(255, 50, 200, 0);
inline const engine::video::SColor COLOR_GREY(255, 130, 130, 130);

// One unit icon in the 32-pixel icon grid.
inline const engine::core::dimension2d<int> ICON_DIMENSION(33, 33);
// The largest distance scale of far aircraft.
const int MAX_SCALE = 10;
// Ascending, with entry i equal to i * 10000 up to index 25; a distance of 123456 lies between
// entries 12 and 13. The last entry breaks the pattern and leaves one wide band above 250000, so
// it cannot be computed from its index.
inline const int k_LODDistances[GameDesign::kLODDistanceCount] = {0, 10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000, 100000, 110000, 120000, 130000, 140000, 150000, 160000, 170000, 180000, 190000, 200000, 210000, 220000, 230000, 240000, 250000, 999999};
// clang-format on

// The angle of a 2D vector in radians, in [0, 2 pi).
template <typename T>
T GetAngleTrig(const engine::core::vector2d<T>& v)
{
    // T should be a floating-point type: with an integer T this becomes 3 and the results lose
    // their fractions.
    const T pi = T(3.14159265358979323846);
    // Handled first because the branches below divide by X. A subnormal X counts as zero too,
    // since the quotient could overflow. The zero vector also ends here and gives pi / 2, where
    // std::atan2 would give 0.
    if (std::fpclassify(v.X) == FP_ZERO || std::fpclassify(v.X) == FP_SUBNORMAL)
        return v.Y < 0 ? T(3) * pi / T(2) : pi / T(2);
    // Settles the X axis before the quadrants; a positive X with Y 0 would otherwise reach the
    // last line and give 2 pi instead of 0.
    if (v.Y == 0)
        return v.X < 0 ? pi : T(0);
    if (v.X > 0 && v.Y > 0)
        return std::atan(v.Y / v.X);
    // Second quadrant: the sign is flipped to get a positive ratio, and (-1, 1) gives pi - 0.785 =
    // 2.356.
    if (v.X < 0 && v.Y > 0)
        return pi - std::atan(-v.Y / v.X);
    // Only a negative Y is left for X below 0, so the ratio is positive: (-1, -1) gives 0.785 + pi
    // = 3.927.
    if (v.X < 0)
        return std::atan(v.Y / v.X) + pi;
    // Fourth quadrant, counted on past pi rather than as a negative angle: (1, -1) gives 5.498,
    // where std::atan2 returns -0.785.
    return T(2) * pi - std::atan(-v.Y / v.X);
}
