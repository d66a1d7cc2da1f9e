// Reads arbitrary bytes as the small stores the player's disk keeps for the runtime,
// through the platform's file as the stores read them: the sound settings (two flag
// bytes and two float volumes) and the music player's playlist (a count, then song
// records). The first byte picks the store; what was read is saved again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include <osp/Io.h>

#include "io/CSong.h"
#include "io/CStorageItem.h"
#include "io/CStorageItemVector.h"

namespace
{

// The one file a fuzzing process writes its inputs to, removed when the process ends.
struct ScratchFile
{
	const std::string path = "/tmp/fuzz_stores." + std::to_string(getpid());
	~ScratchFile() { std::remove(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	static const ScratchFile scratch;
	const std::string& path = scratch.path;
	FILE* out = std::fopen(path.c_str(), "wb");
	if (!out)
		return 0;
	std::fwrite(data + 1, 1, size - 1, out);
	std::fclose(out);

	Osp::Io::File file;
	if (file.Construct(path.c_str(), "rb") != E_SUCCESS)
		return 0;
	std::vector<unsigned char> image;
	std::string problem;
	if (data[0] & 1) {
		std::vector<CSong> songs;
		CStorageItemVector<CSong> playlist(&songs);
		playlist.Load(&file, problem);
		playlist.Save(image);
	} else {
		unsigned char flags[2] = {1, 1};
		float volumes[2] = {0.8f, 0.8f};
		CStorageItem items[] = {{&flags[0], 1}, {&flags[1], 1}, {&volumes[0], 4}, {&volumes[1], 4}};
		for (CStorageItem& item : items)
			item.Load(&file, problem);
		for (CStorageItem& item : items)
			item.Save(image);
	}
	return 0;
}
