// Times the sound pipeline on eight streams of 10 s each (IMA ADPCM made by sox):
// decoding into stream buffers and mixing them into 22050 Hz mono output buffers,
// as the game's frames and the audio output's callbacks do it. Reports the
// real-time factor (seconds of output made per second) next to the time sox takes,
// as a process, to decode the same eight files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "CMSWavStreamedSound.h"
#include "VozEZ_BADA/vozez.h"
#include "io/CFileSystem.h"

namespace
{

const int kStreams = 8;
const double kSeconds = 10.0;
const int kOutputSamples = 1536;   // one 3072-byte output buffer
const int kFramesPerBuffer = 7;    // 10 ms frames per output buffer (about 69.7 ms)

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
        const char* synth[kStreams] = {"sine 440",         "whitenoise",      "sine 100-4000", "pinknoise",
                                       "square 220",       "sawtooth 330",    "brownnoise",    "sine 50 sine 5000"};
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

} // namespace
