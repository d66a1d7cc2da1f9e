#pragma once
// Little-endian fields of the profile files, read and written byte by byte so
// that the layout does not depend on the host.
#include <cstdint>
#include <cstring>

namespace filebytes
{
inline void PutU32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline uint32_t GetU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t GetI32(const unsigned char* p)
{
    return static_cast<int32_t>(GetU32(p));
}
inline void PutF32(unsigned char* p, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    PutU32(p, bits);
}
inline float GetF32(const unsigned char* p)
{
    const uint32_t bits = GetU32(p);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}
} // namespace filebytes
