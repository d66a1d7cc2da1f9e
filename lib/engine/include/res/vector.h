#pragma once
// An array slot inside a resource image: a 32-bit element count followed by a
// 32-bit link to the first element.
#include <cstdint>
#include "res/File.h"

namespace engine
{
namespace res
{

template <class T>
struct vector
{
	uint32_t Count;
	uint32_t Offset;

	uint32_t size() const { return Count; }

	// Element i (first element + i * sizeof(T)); the count is not consulted,
	// but an element that would leave the image (or a null link) gives null.
	const T* get(const File& file, uint32_t i) const
	{
		if (!Offset)
			return nullptr;
		const uint64_t pos = uint64_t(Offset) + uint64_t(i) * sizeof(T);
		if (pos > 0xFFFFFFFFu)
			return nullptr;
		return file.template at<T>(uint32_t(pos));
	}

	// True when all Count elements lie inside the image (an empty array always
	// does).
	bool isValid(const File& file) const
	{
		if (Count == 0)
			return true;
		const uint64_t bytes = uint64_t(Count) * sizeof(T);
		return Offset && bytes <= 0xFFFFFFFFu && file.contains(Offset, uint32_t(bytes)) && Offset % alignof(T) == 0;
	}
};

static_assert(sizeof(vector<int>) == 8, "array slots are two 32-bit words in the image");

} // namespace res
} // namespace engine
