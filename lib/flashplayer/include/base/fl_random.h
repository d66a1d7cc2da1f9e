#pragma once
// The player's random numbers: a complementary multiply-with-carry generator of
// lag 8. One process-wide generator, seeded with 987654321 at program start,
// serves the script's random numbers, so a run is reproducible.
#include <cstdint>

namespace flash
{
namespace fl_random
{

class generator
{
public:
	explicit generator(uint32_t seed = 987654321);
	// Seed 0 is taken as 12345.
	void seed_random(uint32_t seed);
	uint32_t next_random();
	// (next_random() >> 8) / 16777215: 0.0 to 1.0, both ends included.
	float get_unit_float();

private:
	uint32_t m_q[8];
	uint32_t m_c;
	uint32_t m_i;
};

uint32_t next_random();
void seed_random(uint32_t seed);
float get_unit_float();

} // namespace fl_random
} // namespace flash
