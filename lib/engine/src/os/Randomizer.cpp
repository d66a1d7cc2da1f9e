#include "os/Randomizer.h"

namespace engine
{
namespace os
{

namespace
{
const int StartSeed = 0x0f0f0f0f;
// Lehmer generator, multiplier 40692, modulus 2^31 - 249; Schrage's method keeps
// every product inside 32 bits.
const int m = 2147483399;
const int a = 40692;
const int q = m / a; // 52774
const int r = m % a; // 3791
} // namespace

int Randomizer::seed = StartSeed;

int Randomizer::rand()
{
	seed = a * (seed % q) - r * (seed / q);
	if (seed < 0)
		seed += m;
	return seed;
}

void Randomizer::reset() { seed = StartSeed; }

} // namespace os
} // namespace engine
