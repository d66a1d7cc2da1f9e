#pragma once
#include <cctype>

namespace engine
{

// Case-insensitive comparison through the C library's tolower; the result is the
// difference of the first differing lowered bytes, taken as unsigned.
inline int stricmp(const char* a, const char* b)
{
	for (;; ++a, ++b) {
		const int ca = std::tolower(static_cast<unsigned char>(*a));
		const int cb = std::tolower(static_cast<unsigned char>(*b));
		if (ca != cb)
			return (ca & 0xFF) - (cb & 0xFF);
		if (ca == 0)
			return 0;
	}
}

} // namespace engine
