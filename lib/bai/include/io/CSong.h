#pragma once
// One entry of the platform music player's playlist, stored as a 264-byte record.
#include <cstdint>

struct CSong
{
    static const int kRecordSize = 264;

    uint64_t identifier = 0;
    // Zero-terminated.
    char title[256] = {};
};
