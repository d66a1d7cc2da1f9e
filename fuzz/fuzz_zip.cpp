// Feeds arbitrary bytes to the ZIP reader as an archive, then opens, reads and
// seeks every member it found.

#include "fuzz_archive.h"
#include "io/CZipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzzarchive::run<engine::io::CZipReader>(data, size, "fuzz.zip");
}
