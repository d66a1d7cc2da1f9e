#pragma once
// Reading and replacing the profile files in the game's working directory.
#include <string>
#include <vector>

namespace profilefiles
{
// The working directory (ending in "/") joined with the name.
std::string PathOf(const char* name);
// The file's bytes, at most limit + 1 of them (enough to tell one too long);
// false when it does not open.
bool ReadAll(const std::string& path, int limit, std::vector<unsigned char>& bytes);
// Replaces the file whole; false, with one log line, when it could not be.
bool Replace(const std::string& path, const unsigned char* bytes, int size);
// Whether a file (or anything else) stands under the path.
bool Exists(const std::string& path);
// Renames the file to "<path>.damaged-<n>", the first n whose name is free, so
// that nothing overwrites what it held; answers the new path, or empty (one log
// line) when it could not be renamed.
std::string SetAside(const std::string& path);
} // namespace profilefiles
