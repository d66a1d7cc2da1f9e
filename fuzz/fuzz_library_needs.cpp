// Feeds arbitrary bytes, as a file, to the platform's reading of a shared library's
// needed names and run paths (the order in which the media player's libraries load).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "media/LoadOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const int fd = memfd_create("library", MFD_CLOEXEC);
	if (fd < 0)
		return 0;
	if (write(fd, data, size) == static_cast<ssize_t>(size)) {
		std::vector<std::string> needed, runPaths;
		osp::detail::readNeeded("/proc/self/fd/" + std::to_string(fd), needed, runPaths);
	}
	close(fd);
	return 0;
}
