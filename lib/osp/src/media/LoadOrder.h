// The order in which shared libraries and everything they need can be loaded one at
// a time, each after the libraries it needs, read from each file's dynamic section
// (its needed names and run paths). Loading a large set in that order spreads the
// loader's work (mapping, relocating) over many short calls. Internal to the
// platform layer.
#pragma once

#include <string>
#include <vector>

namespace osp {
namespace detail {

// The names (as the loader looks them up) of the libraries that `names` need, the
// named ones included, each after the ones it needs, leaving out those the process
// has already loaded. A library whose file cannot be found or read is listed without
// what it needs (loading it then loads those too); nothing is loaded here.
std::vector<std::string> libraryLoadOrder(const std::vector<std::string>& names);

// What one ELF file of the process's class needs: its needed names and run paths,
// read from the file's dynamic section. False for a file that is not one or whose
// section does not read whole.
bool readNeeded(const std::string& path, std::vector<std::string>& needed, std::vector<std::string>& runPaths);

}  // namespace detail
}  // namespace osp
