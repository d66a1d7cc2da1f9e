#pragma once
// What the player unlocks by level and by mission. Constant tables, never written.
#include "game/Game_Design/GameDesign.h"

namespace UnlockingScheme
{
// Aircraft ids; -1 for none.
struct LevelUpUnlockItem
{
    int experience;
    int plane;
    int secondPackOf;
    int thirdPackOf;
};

const int kLevelCount = 40;

// Row i is player level i (shown as i + 1).
inline const LevelUpUnlockItem LevelUpUnlocks[kLevelCount] = {
    {0, -1, -1, -1},     {200, 21, -1, -1},   {325, -1, 1, 1},     {500, 22, -1, -1},   {725, -1, 18, 18},
    {1000, 17, -1, -1},  {1325, -1, 2, 2},    {1700, 15, -1, -1},  {2125, -1, 3, 3},    {2600, 19, -1, -1},
    {3125, -1, 4, 4},    {3700, 13, -1, -1},  {4325, -1, 20, 20},  {5000, 16, -1, -1},  {5725, 10, -1, -1},
    {6500, -1, 21, 21},  {7325, -1, 14, 14},  {8200, -1, 22, 22},  {9125, -1, 5, 5},    {10100, 7, -1, -1},
    {11125, -1, 17, 17}, {12200, -1, 11, 11}, {13325, -1, 15, 15}, {14500, -1, 8, 8},   {15725, -1, 9, 9},
    {17000, -1, 19, 19}, {18325, -1, 0, 0},   {19700, -1, 12, 12}, {21125, -1, 13, 13}, {22600, -1, 16, 16},
    {24125, -1, 25, 25}, {25700, -1, 6, 6},   {27325, -1, 10, -1}, {29000, -1, 23, -1}, {30725, -1, 24, -1},
    {32500, -1, 7, -1},  {34325, -1, -1, 24}, {36200, -1, -1, 10}, {38125, -1, -1, 23}, {40000, -1, -1, 7},
};

// The first level whose experience range (both bounds inclusive) holds the value,
// else the last level.
inline int GetPlayerLevel(int experience)
{
    for (int i = 0; i < kLevelCount - 1; ++i)
        if (LevelUpUnlocks[i].experience <= experience && experience <= LevelUpUnlocks[i + 1].experience)
            return i;
    return kLevelCount - 1;
}

// Per mission, the aircraft unlocked on completion; -1 for none.
inline const int CompleteMissionPlaneUnlocked[GameDesign::kMissionCount] = {-1, -1, -1, -1, -1, -1, -1,
                                                                            -1, -1, -1, -1, -1, -1, -1};
} // namespace UnlockingScheme

using UnlockingScheme::LevelUpUnlockItem;
