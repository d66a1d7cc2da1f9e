#pragma once
// A SWF tag's header in its long form, which a body of any length may take: the
// code shifted over the length marker 0x3F in 16 bits, then the body's length
// in 32 bits, both little-endian. For the tests and benchmarks that write
// movies byte by byte.
#include <cstdint>
#include <vector>

namespace flashtest
{

inline void putLongTagHeader(std::vector<uint8_t>& out, uint32_t code, uint32_t length)
{
	const uint32_t head = (code << 6) | 0x3F;
	out.push_back(uint8_t(head));
	out.push_back(uint8_t(head >> 8));
	for (int i = 0; i < 4; ++i)
		out.push_back(uint8_t(length >> (8 * i)));
}

} // namespace flashtest
