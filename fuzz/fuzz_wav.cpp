// Feeds arbitrary bytes to the RIFF/WAVE reading and the IMA-ADPCM decoder, the
// way a streamed sound uses them: headers, then decode steps to the end, then a
// short run of looping requests across the wrap.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/IReadFile.h"
#include "msadpcm/CSoundDecoderMSADPCM.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<char> copy(data, data + size);
	io::IReadFile* file = io::createMemoryReadFile(copy.data(), long(size), "fuzz.msadpcm", false);
	if (!file)
		return 0;
	SRiffHeader riff;
	SWavFormatHeader format;
	CSoundDecoderMSADPCM::ReadHeaders(file, riff, format);
	CSoundDecoderMSADPCM decoder(file, riff, format, "fuzz.msadpcm");

	volatile int sink = decoder.GetPCMSize() + decoder.GetNbEffectiveSamples() + decoder.GetTotalSamples();
	const int request = decoder.GetNumSamplesPerDecode(decoder.GetSamplingRate() / 24);
	if (request > 0) {
		std::vector<int16_t> out(static_cast<size_t>(request) * decoder.GetChannel());
		while (!decoder.IsAtEnd()) {
			const int n = decoder.Decode(out.data(), request, false);
			if (n <= 0)
				break;
			sink = sink + out[static_cast<size_t>(n * decoder.GetChannel() - 1)];
		}
		decoder.GoTo(0);
		for (int i = 0; i < 8; ++i) {
			const int n = decoder.Decode(out.data(), request, true);
			if (n > 0)
				sink = sink + out[static_cast<size_t>(n * decoder.GetChannel() - 1)];
		}
	}
	// Odd requests, including ones below a block.
	std::vector<int16_t> small(2 * 4096);
	decoder.GoTo(0);
	sink = sink + decoder.Decode(small.data(), 1, true) + decoder.Decode(small.data(), 4095, false);
	(void)sink;
	file->drop();
	return 0;
}
