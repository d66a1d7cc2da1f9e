// Feeds arbitrary bytes to the media player's clip reading (FFmpeg's demuxers and
// decoders behind it): every picture into a small 16-bit frame, all of the sound,
// then a seek back to the start and a few pictures more.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "osp/MediaClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	osp::media::ClipReader clip;
	if (!clip.openMemory(data, size))
		return 0;
	volatile long long sink = clip.durationMs() + clip.width() + clip.height() + clip.frameMs();
	std::vector<uint16_t> picture(64 * 48);
	long long ms = 0;
	for (int i = 0; i < 256 && clip.nextVideoFrame(picture.data(), 64, 48, 128, ms); ++i)
		sink = sink + ms + picture[100];
	std::vector<int16_t> sound;
	for (int i = 0; i < 64 && clip.decodeAudio(sound, sound.size() + 4096); ++i) {
	}
	sink = sink + static_cast<long long>(sound.size());
	if (clip.seek(0))
		for (int i = 0; i < 4 && clip.nextVideoFrame(picture.data(), 64, 48, 128, ms); ++i)
			sink = sink + ms;
	(void)sink;
	return 0;
}
