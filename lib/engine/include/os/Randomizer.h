#pragma once
// The engine's pseudo-random generator (particle emitters and affectors draw
// from it). Starts from a fixed seed, so every run draws the same sequence.

namespace engine
{
namespace os
{

class Randomizer
{
public:
	// Next value, 1 to 2147483398.
	static int rand();

	// Back to the seed the program starts with.
	static void reset();

private:
	static int seed;
};

} // namespace os
} // namespace engine
