/*
 * Checks the game's random draws and its clamped linear interpolation. The draws depend on one
 * global seed, so each test using them sets it first and passes in whatever order the tests run.
 */
#include "gameutil/GameMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

TEST(GetRand, FirstValuesOfARunAreFixed)
{
    g_nRandomSeed = 0;
    // From seed 0 the step gives 1013904223, whose upper 16 bits are 15470.
    EXPECT_EQ(getRand(), 15470);
    EXPECT_EQ(getRand(), 18256);
    EXPECT_EQ(getRand(), 53708);
}

TEST(GetRand, IntegerRangeIncludesBothBounds)
{
    g_nRandomSeed = 0;
    bool seen[2] = {false, false};
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(getRand(5, 5), 5);
        const int v = getRand(0, 1);
        // Fatal, because v indexes seen on the next line.
        ASSERT_TRUE(v == 0 || v == 1);
        seen[v] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(GetRand, FloatRangeStaysInsideAndReachesTheTop)
{
    // A seed whose next draw is 65535 gives exactly b.
    g_nRandomSeed = 0;
    for (int i = 0; i < 5000; ++i) {
        const float v = getRand(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
    }
    uint32_t seed = 0;
    // The seed's low half stays zero, so the loop ends within 65536 steps.
    while (((seed * 1664525u + 1013904223u) >> 16) != 65535u)
        seed += 65536u; // an odd multiplier makes these steps visit every top half
    g_nRandomSeed = seed;
    // Dividing the draw by 65536 would give about 2.99992 and fail here.
    EXPECT_FLOAT_EQ(getRand(-2.0f, 3.0f), 3.0f);
}

struct LerpCase
{
    float t, duration, from, to, expected;
};

TEST(LinealInter, ClampsAndInterpolates)
{
    const float denormal = std::numeric_limits<float>::denorm_min();
    // Times outside 0 to duration take the nearer end; the last row descends: 4 + (0 - 4) * 2.5 /
    // 10 = 3.
    const LerpCase cases[] = {
        {0.0f, 10.0f, 2.0f, 4.0f, 2.0f},     {5.0f, 10.0f, 2.0f, 4.0f, 3.0f},  {10.0f, 10.0f, 2.0f, 4.0f, 4.0f},
        {20.0f, 10.0f, 2.0f, 4.0f, 4.0f},    {-1.0f, 10.0f, 2.0f, 4.0f, 2.0f}, {-0.0f, 10.0f, 2.0f, 4.0f, 2.0f},
        {denormal, 10.0f, 2.0f, 4.0f, 2.0f}, {2.5f, 10.0f, 4.0f, 0.0f, 3.0f},
    };
    for (const LerpCase& c : cases)
        EXPECT_FLOAT_EQ(LinealInter(c.t, c.duration, c.from, c.to), c.expected) << "t=" << c.t;
}

} // namespace
