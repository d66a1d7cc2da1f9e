#pragma once
// Small helpers for the attribute tests.
#include <string>

#include "core/string.h"
#include "video/SDummyTexture.h"

namespace attrtest
{

// A texture that is only a name.
using NamedTexture = engine::video::SDummyTexture;

inline std::string narrow(const engine::core::stringw& s)
{
	std::string out;
	for (unsigned i = 0; i < s.size(); ++i)
		out += char(s[i] & 0xFF);
	return out;
}

inline std::u16string wide(const engine::core::stringw& s) { return std::u16string(s.c_str(), s.size()); }

} // namespace attrtest
