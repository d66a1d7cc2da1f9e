/*
 * Small numeric and memory helpers with fixed results for awkward input.
 */
#include "base/array.h"

#include <climits>
#include <cmath>

namespace flash
{

int truncate_to_int(double x)
{
	// Only NaN differs from itself.
	if (x != x)
		return 0;
	// Casting a double beyond int's range is undefined, so 3e9 is clamped to INT_MAX.
	if (x >= 2147483647.0)
		return INT_MAX;
	if (x <= -2147483648.0)
		return INT_MIN;
	return int(x);
}

float log2(float x) { return float(std::log(x)) / 0.6931472f; }

void* my_calloc(int count, int size)
{
	if (count <= 0 || size <= 0)
		return nullptr;
	const size_t bytes = size_t(count) * size_t(size);
	void* block = SwfAlloc(bytes, swf::MEMHINT_DEFAULT);
	if (block)
		std::memset(block, 0, bytes);
	return block;
}

} // namespace flash
