#pragma once
// A tiny writer of PAK archives for the tests: a 12-byte header ("PACK",
// directory offset, directory length), the members' bytes, then the
// directory of 64-byte records (56-byte name, offset, length).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace iotest
{

inline void appendLe32(std::string& out, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string makePak(const std::vector<std::pair<std::string, std::string>>& members,
                           const std::string& tag = "PACK")
{
	std::string data;
	std::string directory;
	for (const auto& m : members) {
		std::string name = m.first.substr(0, 56);
		name.resize(56, '\0');
		directory += name;
		appendLe32(directory, static_cast<uint32_t>(12 + data.size()));
		appendLe32(directory, static_cast<uint32_t>(m.second.size()));
		data += m.second;
	}
	std::string out = tag.substr(0, 4);
	out.resize(4, '\0');
	appendLe32(out, static_cast<uint32_t>(12 + data.size()));
	appendLe32(out, static_cast<uint32_t>(directory.size()));
	return out + data + directory;
}

} // namespace iotest
