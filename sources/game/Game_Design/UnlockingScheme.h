#pragma once
// What the player unlocks by level and by mission.
// PENDING(gameplay): the game-design tables; this stand-in has one level and
// unlocks nothing.
struct LevelUpUnlockItem
{
    int kind = 0;
    int index = -1;
};

namespace UnlockingScheme
{
const int kMissionCount = 14;
const int kLevelCount = 1;

// The player level of an experience value.
inline int GetPlayerLevel(int experience)
{
    return 0;
}

// Per player level.
inline const LevelUpUnlockItem LevelUpUnlocks[kLevelCount] = {};
// Per mission, the aircraft unlocked on completion; -1 for none.
inline const int CompleteMissionPlaneUnlocked[kMissionCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
} // namespace UnlockingScheme
