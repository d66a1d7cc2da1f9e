#pragma once
// The game's shared random generator and clamped interpolation.
#include <cstdint>

// Generator state; nothing seeds it, so every run draws the same sequence.
extern uint32_t g_nRandomSeed;

// Next value of the linear congruential generator, 0 to 65535.
int getRand();
// a + (getRand() mod (b - a + 1)); both bounds can be drawn. b < a is never asked for.
int getRand(int a, int b);
// a + (b - a) * getRand() / 65535, both ends reachable.
float getRand(float a, float b);

// from at t <= 0, to at t >= duration, linear in between.
float LinealInter(float t, float duration, float from, float to);
