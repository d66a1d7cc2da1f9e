// Clips whose sound changes its channels or rate between frames, as joined files do:
// two Ogg Vorbis files written by sox, one after the other in one file. The reader
// sets its converter up again at the change, so each part comes out whole at the
// output's rate with its own pitch.
#include "osp/MediaClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const int kRate = osp::media::ClipReader::kAudioRate;

int quietShell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }

// Rising zero crossings a second over samples [from, to).
double toneHz(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    int rises = 0;
    for (std::size_t i = from + 1; i < to && i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++rises;
    return double(rises) * kRate / double(to - from);
}

}  // namespace

TEST(ClipSoundChange, EachPartKeepsItsLengthAndPitchWhenChannelsOrRateChange)
{
    struct Case {
        const char* name;
        int firstChannels, firstRate, secondChannels, secondRate;
    };
    const Case cases[] = {
        {"stereo, then mono", 2, 22050, 1, 22050},
        {"mono, then stereo", 1, 22050, 2, 22050},
        {"22050 Hz, then 44100 Hz mono", 2, 22050, 1, 44100},
        {"stereo 44100 Hz, then mono 11025 Hz", 2, 44100, 1, 11025},
    };
    const fs::path dir = fs::temp_directory_path() / ("clip-sound-change-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path first = dir / "first.ogg", second = dir / "second.ogg", joined = dir / "joined.ogg";
        // A quarter second of 440 Hz, then a quarter second of 660 Hz.
        ASSERT_EQ(quietShell("sox -n -r " + std::to_string(c.firstRate) + " -c " + std::to_string(c.firstChannels) +
                             " '" + first.string() + "' synth 0.25 sine 440 gain -6"),
                  0);
        ASSERT_EQ(quietShell("sox -n -r " + std::to_string(c.secondRate) + " -c " + std::to_string(c.secondChannels) +
                             " '" + second.string() + "' synth 0.25 sine 660 gain -6"),
                  0);
        std::vector<std::uint8_t> bytes;
        for (const fs::path& p : {first, second}) {
            std::ifstream in(p, std::ios::binary);
            bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        osp::media::ClipReader clip;
        ASSERT_TRUE(clip.openMemory(bytes.data(), bytes.size())) << clip.message();
        std::vector<std::int16_t> sound;
        for (int i = 0; i < 100 && clip.decodeAudio(sound, sound.size() + 4096); ++i) {
        }
        EXPECT_EQ(clip.fault(), "");
        // Half a second at the output's rate, give or take the codec's edges.
        EXPECT_NEAR(double(sound.size()), 0.5 * kRate, 0.04 * kRate);
        const std::size_t quarter = kRate / 4, margin = kRate / 40;
        EXPECT_NEAR(toneHz(sound, margin, quarter - margin), 440.0, 15.0);
        EXPECT_NEAR(toneHz(sound, quarter + margin, 2 * quarter - margin), 660.0, 15.0);
        // No silence where the layout changes: every 20 ms around it carries the tone
        // (the second file's first samples ramp in over a few milliseconds, as the
        // codec starts every file).
        const std::size_t window = kRate / 50;
        for (std::size_t at = quarter - 2 * window; at < quarter + 2 * window; at += window / 2) {
            int peak = 0;
            for (std::size_t i = at; i < at + window && i < sound.size(); ++i)
                peak = std::max(peak, std::abs(int(sound[i])));
            EXPECT_GT(peak, 4000) << "at sample " << at;
        }
    }
    fs::remove_all(dir);
}
