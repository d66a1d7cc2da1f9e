#pragma once
// Counters of the profile that stop at their largest value instead of wrapping
// (a signed wrap is undefined and would save a negative count), and never go
// below zero.
#include <cmath>
#include <cstdint>
#include <limits>

namespace saturating
{
inline int32_t Add(int32_t value, int64_t add)
{
    const int64_t sum = static_cast<int64_t>(value) + add;
    if (sum < 0)
        return 0;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(sum);
}

inline uint32_t Add(uint32_t value, uint64_t add)
{
    const uint64_t room = std::numeric_limits<uint32_t>::max() - value;
    return add >= room ? std::numeric_limits<uint32_t>::max() : value + static_cast<uint32_t>(add);
}

// A distance: a sum past the largest float stays at it; what is not a finite,
// non-negative number adds nothing.
inline float Add(float value, float add)
{
    if (!std::isfinite(add) || add <= 0.0f)
        return value;
    const float sum = value + add;
    return std::isfinite(sum) ? sum : std::numeric_limits<float>::max();
}
} // namespace saturating
