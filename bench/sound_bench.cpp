// Times the sound pipeline on eight streams of 10 s each (IMA ADPCM made by sox):
// decoding into stream buffers and mixing them into 22050 Hz mono output buffers,
// as the game's frames and the audio output's callbacks do it. Reports the
// real-time factor (seconds of output made per second) next to the time sox takes,
// as a process, to decode the same eight files. A decode-only benchmark times the
// IMA-ADPCM decoder on 600 s of mono sound read from memory beside sox decoding
// the same file, with sox's process start-up (decoding a tiny file) taken out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "CMSWavStreamedSound.h"
#include "VozEZ_BADA/vozez.h"
#include "io/CFileSystem.h"
#include "io/IReadFile.h"
#include "msadpcm/CSoundDecoderMSADPCM.h"

#include <fstream>
#include <iterator>

namespace
{

const int kStreams = 8;
const double kSeconds = 10.0;
const int kOutputSamples = 1536; // one 3072-byte output buffer
const int kFramesPerBuffer = 7;  // 10 ms frames per output buffer (about 69.7 ms)

// The eight files, made once per run in a temporary folder.
struct Files
{
	std::string folder;
	std::vector<std::string> names;
	bool ok = true;

	Files()
	{
		folder = (std::filesystem::temp_directory_path() / ("sound-bench-" + std::to_string(::getpid()))).string();
		std::filesystem::create_directories(folder);
		const char* synth[kStreams] = {"sine 440",   "whitenoise",   "sine 100-4000", "pinknoise",
		                               "square 220", "sawtooth 330", "brownnoise",    "sine 50 sine 5000"};
		for (int i = 0; i < kStreams; ++i) {
			names.push_back("s" + std::to_string(i) + ".msadpcm");
			const std::string cmd = "sox -n -r 22050 -c 1 -e ima-adpcm -t wav '" + folder + "/" + names.back() +
			                        "' synth " + std::to_string(kSeconds) + " " + synth[i] + " 2>/dev/null";
			ok = ok && std::system(cmd.c_str()) == 0;
		}
	}
	~Files()
	{
		std::error_code ec;
		std::filesystem::remove_all(folder, ec);
	}
};

Files& files()
{
	static Files f;
	return f;
}

void BM_DecodeAndMixEightStreams(benchmark::State& state)
{
	Files& f = files();
	if (!f.ok) {
		state.SkipWithError("sox could not make the test files");
		return;
	}
	// The streams open their files under the working directory, here the folder.
	static std::string prefix;
	prefix = f.folder + "/";
	m_gAppPath = &prefix[0];
	vozezInitialize();

	std::vector<int16_t> out(kOutputSamples);
	double produced = 0;
	for (auto _ : state) {
		std::vector<CMSWavStreamedSound*> sounds;
		for (const std::string& name : f.names) {
			sounds.push_back(new CMSWavStreamedSound(name.c_str()));
			sounds.back()->Play(false);
		}
		bool playing = true;
		while (playing) {
			for (int frame = 0; frame < kFramesPerBuffer; ++frame)
				for (CMSWavStreamedSound* s : sounds)
					s->Update();
			vozezMixMono16(out.data(), kOutputSamples);
			benchmark::DoNotOptimize(out.data());
			produced += kOutputSamples / 22050.0;
			playing = false;
			for (CMSWavStreamedSound* s : sounds)
				playing = playing || s->GetState() != ISound::STATE_STOPPED;
		}
		for (CMSWavStreamedSound* s : sounds)
			delete s;
	}
	vozezDestroy();
	m_gAppPath = nullptr;
	// Output seconds per second of wall time: how many times faster than real time.
	state.counters["realtime_factor"] = benchmark::Counter(produced, benchmark::Counter::kIsRate);
	state.counters["output_s"] = produced / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DecodeAndMixEightStreams)->Unit(benchmark::kMillisecond)->UseRealTime();

// sox decoding the same eight files to 16-bit PCM, one process per file.
void BM_SoxDecodesTheSameEightFiles(benchmark::State& state)
{
	Files& f = files();
	if (!f.ok) {
		state.SkipWithError("sox could not make the test files");
		return;
	}
	for (auto _ : state) {
		for (const std::string& name : f.names) {
			const std::string path = f.folder + "/" + name;
			const std::string cmd = "sox -t wav '" + path + "' -t raw -e signed-integer -b 16 '" + path + ".raw'";
			if (std::system(cmd.c_str()) != 0)
				state.SkipWithError("sox could not decode");
		}
	}
	state.counters["audio_s"] = kSeconds * kStreams;
}
BENCHMARK(BM_SoxDecodesTheSameEightFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

const double kLongSeconds = 600.0;

// 600 s of mono IMA ADPCM and a 0.01 s one, made by sox once per run.
struct LongFile
{
	std::string folder, path, tiny;
	std::vector<uint8_t> bytes;
	bool ok = true;

	LongFile()
	{
		folder = (std::filesystem::temp_directory_path() / ("sound-bench-long-" + std::to_string(::getpid()))).string();
		std::filesystem::create_directories(folder);
		path = folder + "/long.msadpcm";
		tiny = folder + "/tiny.msadpcm";
		const std::string make = "sox -n -r 22050 -c 1 -e ima-adpcm -t wav '";
		ok = std::system(
		         (make + path + "' synth " + std::to_string(kLongSeconds) + " sine 100-4000 2>/dev/null").c_str()) ==
		         0 &&
		     std::system((make + tiny + "' synth 0.01 sine 440 2>/dev/null").c_str()) == 0;
		std::ifstream in(path, std::ios::binary);
		bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		ok = ok && !bytes.empty();
	}
	~LongFile()
	{
		std::error_code ec;
		std::filesystem::remove_all(folder, ec);
	}
};

LongFile& longFile()
{
	static LongFile f;
	return f;
}

// Our decoder alone: the file in memory, decoded in the stream's piece size.
void BM_AdpcmDecodeOnly600s(benchmark::State& state)
{
	LongFile& f = longFile();
	if (!f.ok) {
		state.SkipWithError("sox could not make the test file");
		return;
	}
	std::vector<int16_t> out(16384);
	long long samples = 0;
	for (auto _ : state) {
		engine::io::IReadFile* file =
		    engine::io::createMemoryReadFile(f.bytes.data(), static_cast<long>(f.bytes.size()), "long", false);
		SRiffHeader riff;
		SWavFormatHeader format;
		CSoundDecoderMSADPCM::ReadHeaders(file, riff, format);
		CSoundDecoderMSADPCM decoder(file, riff, format, "long");
		const int frames = decoder.GetNumSamplesPerDecode(8192);
		while (!decoder.IsAtEnd()) {
			const int got = decoder.Decode(out.data(), frames, false);
			if (got <= 0)
				break;
			samples += got;
			benchmark::DoNotOptimize(out.data());
		}
		file->drop();
	}
	state.counters["audio_s"] = kLongSeconds;
	state.counters["samples/s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AdpcmDecodeOnly600s)->Unit(benchmark::kMillisecond);

double childCpuSeconds()
{
	rusage usage{};
	getrusage(RUSAGE_CHILDREN, &usage);
	return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
	       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time of one sox decoding (and its shell), as ours is timed in
// processor time: the machine may be shared.
double soxDecodeSeconds(const std::string& path)
{
	const std::string cmd = "sox -t wav '" + path + "' -t raw -e signed-integer -b 16 /dev/null";
	const double start = childCpuSeconds();
	if (std::system(cmd.c_str()) != 0)
		return -1;
	return childCpuSeconds() - start;
}

// sox decoding the same file to 16-bit PCM (thrown away), less the time the same
// command takes on the tiny file, measured next to it each iteration.
void BM_SoxDecodeOnly600s(benchmark::State& state)
{
	LongFile& f = longFile();
	if (!f.ok) {
		state.SkipWithError("sox could not make the test file");
		return;
	}
	for (auto _ : state) {
		const double tiny = soxDecodeSeconds(f.tiny);
		const double full = soxDecodeSeconds(f.path);
		if (tiny < 0 || full < 0) {
			state.SkipWithError("sox could not decode");
			break;
		}
		state.SetIterationTime(full - tiny);
	}
	state.counters["audio_s"] = kLongSeconds;
}
BENCHMARK(BM_SoxDecodeOnly600s)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
