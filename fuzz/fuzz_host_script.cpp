// Reads arbitrary bytes as a --script file, as the host does before a run: read
// whole from a regular file, then its lines (touches, keys, pad keys, tilt, life
// cycle, screenshots, waits) parsed; a script that does not read is refused with
// one message, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include <osp/Host.h>

namespace
{

// The one script file and home folder a fuzzing process uses, removed when it ends.
struct Scratch
{
	const std::string base = "/tmp/fuzz_host_script." + std::to_string(getpid());
	const std::string script = base + ".script";
	const std::string home = base + ".home";
	~Scratch()
	{
		std::remove(script.c_str());
		rmdir(home.c_str());
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Scratch scratch;
	std::FILE* f = std::fopen(scratch.script.c_str(), "wb");
	if (!f)
		return 0;
	if (size)
		std::fwrite(data, 1, size, f);
	std::fclose(f);
	osp::host::Options options;
	options.headless = true;
	options.home = scratch.home;
	options.script = scratch.script;
	std::string message;
	osp::host::configure(options, message);
	return 0;
}
