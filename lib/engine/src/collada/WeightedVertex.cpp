/*
 * Blends vectors of three floats between vertex streams of any stride: setWeightedVertex stores
 * the first scaled source and addWeightedVertex adds further ones. Only twelve bytes per vertex
 * are written.
 */
#include "collada/WeightedVertex.h"

#include <cstring>

#include "collada/CAnimationTrackEx.h"

namespace engine
{
namespace collada
{

namespace
{

// Components are read and written through memcpy: vertex streams need not be
// aligned for floats.
void load(const unsigned char* p, float v[3]) { std::memcpy(v, p, 12); }

void store(unsigned char* p, const float v[3]) { std::memcpy(p, v, 12); }

} // namespace

void addWeightedVertex(void* dst, size_t dstStride, const void* src, size_t srcStride, float weight, size_t count)
{
	if (!weightCounts(weight))
		return;
	const bool one = isExactlyOne(weight);
	unsigned char* d = static_cast<unsigned char*>(dst);
	const unsigned char* s = static_cast<const unsigned char*>(src);
	for (size_t i = 0; i < count; ++i, d += dstStride, s += srcStride) {
		float a[3], b[3];
		load(d, a);
		load(s, b);
		for (int k = 0; k < 3; ++k)
			a[k] += one ? b[k] : b[k] * weight;
		store(d, a);
	}
}

void setWeightedVertex(void* dst, size_t dstStride, const void* src, size_t srcStride, float weight, size_t count)
{
	// A weight that does not count leaves the old destination in place instead of zeroing it, so
	// the first source of a blend needs a weight that counts.
	if (!weightCounts(weight))
		return;
	unsigned char* d = static_cast<unsigned char*>(dst);
	const unsigned char* s = static_cast<const unsigned char*>(src);
	// Only tightly packed streams can be copied in one go; with a wider stride the bytes between
	// the vectors must survive. memmove permits overlapping ranges.
	if (isExactlyOne(weight) && dstStride == 12 && srcStride == 12) {
		std::memmove(d, s, count * 12);
		return;
	}
	const bool one = isExactlyOne(weight);
	for (size_t i = 0; i < count; ++i, d += dstStride, s += srcStride) {
		float b[3];
		load(s, b);
		if (!one)
			for (int k = 0; k < 3; ++k)
				b[k] *= weight;
		store(d, b);
	}
}

} // namespace collada
} // namespace engine
