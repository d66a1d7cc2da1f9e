/*
 * A multiply-with-carry generator over eight words of state, with one shared instance behind the
 * free functions.
 */
#include "base/fl_random.h"

namespace flash
{
namespace fl_random
{

generator::generator(uint32_t seed) { seed_random(seed); }

void generator::seed_random(uint32_t seed)
{
	// The xorshift steps below would keep a zero seed at zero for good.
	if (seed == 0)
		seed = 12345;
	for (int k = 0; k < 8; ++k) {
		seed ^= seed << 13;
		seed ^= seed >> 17;
		seed ^= seed << 5;
		m_q[k] = seed;
	}
	m_c = 362436;
	// next_random advances first, so the first draw uses word 0.
	m_i = 7;
}

uint32_t generator::next_random()
{
	m_i = (m_i + 1) & 7;
	const uint64_t t = uint64_t(m_q[m_i]) * 716514398u + m_c;
	m_c = uint32_t(t >> 32);
	uint32_t x = uint32_t(t) + m_c;
	// A sum smaller than its addend has wrapped, so the carry is added back.
	if (x < m_c) {
		x += 1;
		m_c += 1;
	}
	m_q[m_i] = 0xFFFFFFFEu - x;
	return m_q[m_i];
}

// The top 24 bits fit a float exactly; both 0 and 1 can occur.
float generator::get_unit_float() { return float(next_random() >> 8) / 16777215.0f; }

namespace
{
generator& shared()
{
	static generator s_generator(987654321);
	return s_generator;
}
} // namespace

uint32_t next_random() { return shared().next_random(); }

void seed_random(uint32_t seed) { shared().seed_random(seed); }

float get_unit_float() { return shared().get_unit_float(); }

} // namespace fl_random
} // namespace flash
