/*
 * Draws numbers by stepping one global seed, which the getRand overloads share, and interpolates
 * between two values.
 */
#include "gameutil/GameMath.h"

#include <cmath>

uint32_t g_nRandomSeed = 0;

int getRand()
{
    // Unsigned arithmetic wraps at 32 bits, and the upper 16 are returned: seed 0 gives 15470
    // first.
    g_nRandomSeed = g_nRandomSeed * 1664525u + 1013904223u;
    return static_cast<int>(g_nRandomSeed >> 16);
}

int getRand(int a, int b)
{
    // The span wraps to 0 when the bounds cover all 32-bit values; r is then used undivided.
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    const uint32_t r = static_cast<uint32_t>(getRand());
    return static_cast<int>(static_cast<uint32_t>(a) + (span ? r % span : r));
}

float getRand(float a, float b)
{
    // The single-precision value nearest 1/65535.
    return a + (b - a) * (static_cast<float>(getRand()) * 1.52590219e-05f);
}

float LinealInter(float t, float duration, float from, float to)
{
    // Zero, negative zero and denormals all count as "not positive".
    if (!(t > 0.0f) || std::fpclassify(t) == FP_SUBNORMAL)
        return from;
    // Also catches a zero or negative duration, before the division.
    if (t >= duration)
        return to;
    return from + (to - from) * t / duration;
}
