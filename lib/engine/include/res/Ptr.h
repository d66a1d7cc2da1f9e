#pragma once
// A 32-bit link slot inside a resource image: the offset of a T in the image,
// 0 for none. Resolved against the image it lies in.
#include <cstdint>
#include "res/File.h"

namespace engine
{
namespace res
{

template <class T>
struct Ptr
{
	uint32_t Offset;

	bool isNull() const { return Offset == 0; }

	// The target, or null for a null link or one that leaves the image.
	const T* get(const File& file) const { return Offset ? file.template at<T>(Offset) : nullptr; }
};

static_assert(sizeof(Ptr<int>) == 4, "links are 32-bit in the image");

} // namespace res
} // namespace engine
