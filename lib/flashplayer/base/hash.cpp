/*
 * Folds bytes into a 32-bit hash from the last to the first, starting from seed; a size of zero or
 * less returns seed unchanged.
 */
#include "base/hash.h"

namespace flash
{

uint32_t sdbm_hash(const void* data, int size, uint32_t seed)
{
	const uint8_t* bytes = static_cast<const uint8_t*>(data);
	uint32_t h = seed;
	for (int i = size - 1; i >= 0; --i)
		h = h * 65599u + bytes[i];
	return h;
}

uint32_t bernstein_hash(const void* data, int size, uint32_t seed)
{
	const uint8_t* bytes = static_cast<const uint8_t*>(data);
	uint32_t h = seed;
	for (int i = size - 1; i >= 0; --i)
		h = (h * 33u) ^ bytes[i];
	return h;
}

} // namespace flash
