#pragma once
// A 32-bit link slot inside a resource image pointing at a zero-terminated text
// in the same image.
#include <cstdint>
#include <cstring>
#include "res/File.h"

namespace engine
{
namespace res
{

struct String
{
	uint32_t Offset;

	// The text, or null when the link is null or the text is not terminated
	// inside the image.
	const char* c_str(const File& file) const { return Offset ? file.text(Offset) : nullptr; }

	// Content comparison; a text that cannot be resolved equals nothing.
	bool equals(const File& file, const char* other) const
	{
		const char* mine = c_str(file);
		return mine && other && std::strcmp(mine, other) == 0;
	}

	bool equals(const File& file, const String& other, const File& otherFile) const
	{
		return equals(file, other.c_str(otherFile));
	}
};

static_assert(sizeof(String) == 4, "text links are 32-bit in the image");

} // namespace res
} // namespace engine
