#pragma once
// Bit fields for test records, packed as the SWF format lays them out.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace flashtest
{

// Packs bit fields most significant first, as the SWF records lay them out.
class BitWriter
{
public:
	void put(uint32_t value, int bits)
	{
		for (int i = bits - 1; i >= 0; --i) {
			if (m_used == 0)
				m_bytes.push_back(0);
			if ((value >> i) & 1)
				m_bytes.back() |= uint8_t(0x80 >> m_used);
			m_used = (m_used + 1) & 7;
		}
	}
	void puts(int32_t value, int bits) { put(uint32_t(value) & (bits == 32 ? ~0u : ((1u << bits) - 1)), bits); }
	// A field size in size_bits, then the values as signed fields of that size.
	void fields(int size_bits, int bits, std::initializer_list<int32_t> values)
	{
		put(uint32_t(bits), size_bits);
		for (int32_t v : values)
			puts(v, bits);
	}
	// The next field starts a new byte (the format's byte-aligned parts).
	void align() { m_used = 0; }
	std::vector<unsigned char> bytes() const { return m_bytes; }

private:
	std::vector<unsigned char> m_bytes;
	int m_used = 0;
};

} // namespace flashtest
