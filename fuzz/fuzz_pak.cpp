// Feeds arbitrary bytes to the PAK reader as an archive, then opens, reads and
// seeks every member it found.

#include "fuzz_archive.h"
#include "io/CPakReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzzarchive::run<engine::io::CPakReader>(data, size, "fuzz.pak");
}
