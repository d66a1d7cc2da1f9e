// The IMA-ADPCM decoder and the RIFF/WAVE reading, against sox's own decode of
// files sox made, and the bad files that must play as silence.
#include "SoundTestSupport.h"

#include "msadpcm/AdpcmDecoder.h"

#include "osp/HostControl.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace soundtest;
using osp::control::HeadlessRun;

namespace {

// Runs an IMA ADPCM decoder on WAV files and compares samples, frame counts and the end flag with
// sox's output or with values worked out by hand. Tests that need a file write it into the run's
// home folder by its host path, then open it by its /Home path, so both helpers must be given the
// same name. The damage tests also count log lines through the same run, so a file's name has to
// be unique within its test. The step arithmetic is tested directly, on a bare state, without a
// file.
class SoundDecoderTest : public ::testing::Test
{
protected:
    std::string Host(const std::string& name) const { return run.home() + "/" + name; }
    static std::string Platform(const std::string& name) { return "/Home/" + name; }
    int LogLinesContaining(const std::string& text) const
    {
        const auto& lines = run.logLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    HeadlessRun run;
};

struct SoxCase
{
    int rate;
    int channels;
    // Kept as text because it goes to sox unchanged; std::stod turns it into a number only for the
    // expected frame count.
    const char* seconds;
    const char* synth;
};

TEST_F(SoundDecoderTest, SoxFilesDecodeSampleIdenticalToSoxOverEveryFullBlock)
{
    const SoxCase cases[] = {
        {22050, 1, "1.3", "sine 440"},           {22050, 1, "0.7", "whitenoise"},
        {22050, 2, "0.9", "sine 300 sine 1250"}, {22050, 2, "0.5", "pinknoise"},
        {8000, 1, "0.6", "square 200"},          {44100, 2, "0.4", "sawtooth 90 whitenoise"},
        {11025, 1, "2.0", "sine 100-3000"},
    };
    for (const SoxCase& c : cases) {
        // Rate, channels and the first four letters of the waveform tell the cases apart, as in
        // s22050_1_sine.wav and s22050_1_whit.wav. A new case that agrees in all three would
        // overwrite an earlier file.
        const std::string name = "s" + std::to_string(c.rate) + "_" + std::to_string(c.channels) + "_" +
                                 std::string(c.synth).substr(0, 4) + ".wav";
        SCOPED_TRACE(name);
        ASSERT_TRUE(MakeAdpcm(Host(name), c.rate, c.channels, c.seconds, c.synth));
        const std::vector<int16_t> reference = SoxDecode(Host(name));
        // Without this, a failed sox run and a decoder that yields nothing would compare as equal.
        ASSERT_FALSE(reference.empty());

        OpenDecoder d(Platform(name).c_str());
        ASSERT_TRUE(d.decoder->IsValid());
        EXPECT_EQ(d.decoder->GetChannel(), c.channels);
        EXPECT_EQ(d.decoder->GetSamplingRate(), c.rate);
        // Both decode every whole block, the padding of the last one included.
        const std::vector<int16_t> ours = d.DecodeAll();
        EXPECT_TRUE(ours == reference) << ours.size() << " samples against sox's " << reference.size();
        // The samples are interleaved, so dividing by the channel count gives frames. This total
        // includes the last block's padding, unlike the effective count checked next.
        EXPECT_EQ(ours.size() / c.channels, static_cast<size_t>(d.decoder->GetTotalSamples()));
        // The 0.5 rounds to the nearest frame: a product such as 0.7 * 22050 may land just under
        // 15435, and the cast alone would drop a frame.
        EXPECT_EQ(d.decoder->GetNbEffectiveSamples(), static_cast<int>(std::stod(c.seconds) * c.rate + 0.5));
        EXPECT_TRUE(d.decoder->IsAtEnd());
    }
}

// Block sizes sox does not write: hand-made headers around random ADPCM data,
// decoded by sox as the reference.
TEST_F(SoundDecoderTest, OtherBlockSizesFollowTheSamplesPerBlockRule)
{
    struct Case
    {
        int channels;
        int blockAlign;
        int samplesPerBlock;
    } cases[] = {{1, 512, 1017}, {2, 2048, 2041}, {1, 4096, 8185}, {2, 16, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, block align " + std::to_string(c.blockAlign));
        const std::string name = "b" + std::to_string(c.blockAlign) + ".wav";
        const std::string blocks = RandomBlocks(5, c.channels, c.blockAlign, 77u + c.blockAlign);
        WriteBytes(Host(name), AdpcmFile(22050, c.channels, c.blockAlign, 5 * c.samplesPerBlock, blocks));
        const std::vector<int16_t> reference = SoxDecode(Host(name));

        OpenDecoder d(Platform(name).c_str());
        ASSERT_TRUE(d.decoder->IsValid());
        // Each channel has a 4-byte header in the block, which holds one sample, and every further
        // byte holds two. For stereo with block align 16 that is (16 / 2 - 4) * 2 + 1 = 9.
        EXPECT_EQ(d.decoder->GetSamplesPerBlock(), c.samplesPerBlock);
        const std::vector<int16_t> ours = d.DecodeAll(c.samplesPerBlock);
        EXPECT_EQ(ours, reference);
        // The first frame of every block is its header's predictors.
        for (int k = 0; k < 5; ++k) {
            for (int ch = 0; ch < c.channels; ++ch) {
                // Headers stand side by side at the block's start, 4 bytes per channel: channel 1
                // of block 2 at block align 16 is at 2 * 16 + 4 = 36.
                const size_t at = static_cast<size_t>(k) * c.blockAlign + 4 * ch;
                // The predictor is stored low byte first. Going through uint8_t keeps a low byte
                // of 0x80 or more from sign-extending over the high byte; the outer cast restores
                // the sign.
                const int16_t predictor =
                    static_cast<int16_t>(static_cast<uint8_t>(blocks[at]) | static_cast<uint8_t>(blocks[at + 1]) << 8);
                EXPECT_EQ(ours[static_cast<size_t>(k * c.samplesPerBlock * c.channels + ch)], predictor);
            }
        }
    }
}

TEST_F(SoundDecoderTest, SamplesPerDecodeRoundUpToWholeBlocks)
{
    WriteBytes(Host("m512.wav"), AdpcmFile(22050, 1, 512, 1017, RandomBlocks(1, 1, 512, 5)));
    OpenDecoder d(Platform("m512.wav").c_str());
    // 22050 / 24 is 918 in integers, less than one block, so it rounds up to 1017.
    EXPECT_EQ(d.decoder->GetNumSamplesPerDecode(22050 / 24), 1017);
    EXPECT_EQ(d.decoder->GetNumSamplesPerDecode(1017), 1017);
    EXPECT_EQ(d.decoder->GetNumSamplesPerDecode(1018), 2034);
    // A request smaller than a block produces nothing.
    int16_t few[600];
    EXPECT_EQ(d.decoder->Decode(few, 600, false), 0);
}

TEST_F(SoundDecoderTest, LoopingEndsOnTheLastSampleAndStartsAgainAtTheFirst)
{
    // 10000 frames in 10 blocks of 1017.
    const std::string blocks = RandomBlocks(10, 1, 512, 99);
    WriteBytes(Host("loop.wav"), AdpcmFile(22050, 1, 512, 10000, blocks));
    OpenDecoder plain(Platform("loop.wav").c_str());
    const std::vector<int16_t> all = plain.DecodeAll(1017);
    // Ten whole blocks, so 170 samples of padding follow the 10000 that the header states.
    ASSERT_EQ(all.size(), 10170u);

    OpenDecoder d(Platform("loop.wav").c_str());
    std::vector<int16_t> piece(1017);
    std::vector<int> counts;
    for (int i = 0; i < 11; ++i)
        counts.push_back(d.decoder->Decode(piece.data(), 1017, true));
    // Nine full blocks give 9153 samples, leaving 10000 - 9153 = 847 for the tenth request. The
    // padding is not played, and the short request is not topped up from the start.
    EXPECT_EQ(counts, (std::vector<int>{1017, 1017, 1017, 1017, 1017, 1017, 1017, 1017, 1017, 847, 1017}));
    // The request after the end holds the first block again.
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), all.begin()));
    EXPECT_FALSE(d.decoder->IsAtEnd());
}

TEST_F(SoundDecoderTest, GoToReturnsToTheFirstBlock)
{
    ASSERT_TRUE(MakeAdpcm(Host("g.wav"), 22050, 1, "0.3", "sine 700"));
    OpenDecoder d(Platform("g.wav").c_str());
    std::vector<int16_t> first(1010), again(1010);
    d.decoder->Decode(first.data(), 1010, false);
    // Only moves the decoder past the first 1010 samples; the contents are overwritten after GoTo.
    d.decoder->Decode(again.data(), 1010, false);
    // The position lies beyond the 6615 frames of this 0.3 second file, and decoding still resumes
    // at the first block.
    d.decoder->GoTo(12345);
    d.decoder->Decode(again.data(), 1010, false);
    EXPECT_EQ(first, again);
}

TEST_F(SoundDecoderTest, ImaStepFollowsTheStandardTable)
{
    // From predictor 0 at step index 0 (step 7): code 7 adds 7+3+1+0 = 11 and
    // moves the index by 8; code 15 subtracts the same.
    AdpcmState s;
    s.predictor = 0;
    s.stepIndex = 0;
    EXPECT_EQ(AdpcmDecoder::DecodeAdpcm(7, s), 11);
    EXPECT_EQ(s.stepIndex, 8);
    // The state carries over: the predictor is 11 and index 8 means step 16, so the result is 11 -
    // 30 = -19.
    EXPECT_EQ(AdpcmDecoder::DecodeAdpcm(15, s), 11 - (16 + 8 + 4 + 2));
    // Clamps at both ends of the predictor and the index.
    s.predictor = 32760;
    s.stepIndex = 88;
    // At step 32767, code 7 adds 32767 + 16383 + 8191 + 4095 = 61436, far past the 16-bit limit.
    EXPECT_EQ(AdpcmDecoder::DecodeAdpcm(7, s), 32767);
    EXPECT_EQ(s.stepIndex, 88);
    s.predictor = -32760;
    EXPECT_EQ(AdpcmDecoder::DecodeAdpcm(15, s), -32768);
    s.stepIndex = 0;
    // Code 0 lowers the index by one, which must stop at 0 and not leave the table.
    AdpcmDecoder::DecodeAdpcm(0, s);
    EXPECT_EQ(s.stepIndex, 0);
    // A step index read from a damaged header is taken as the last one (step 32767).
    s.predictor = 0;
    s.stepIndex = 200;
    EXPECT_EQ(AdpcmDecoder::DecodeAdpcm(1, s), (32767 >> 3) + (32767 >> 2));
}

// Each damaged file gives an invalid decoder with one log line: no frames, at end.
TEST_F(SoundDecoderTest, DamagedFilesPlayAsSilenceWithOneLogLine)
{
    // Two blocks of 505 samples. The offsets used below follow this layout: "fmt " at 12 with its
    // size at 16 and fields from 20, "fact" at 40 with its size at 44 and count at 48, "data" at
    // 52 with its size at 56, and the blocks from 60.
    const std::string good = AdpcmFile(22050, 1, 256, 1010, RandomBlocks(2, 1, 256, 3));
    // Overwrites bytes in a copy without changing the length, so later offsets still hold and good
    // stays intact for the next case.
    auto patched = [&](size_t at, const std::string& bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    auto with32 = [&](size_t at, uint32_t v) {
        std::string b = good;
        Put32(b, at, v);
        return b;
    };
    auto with16 = [&](size_t at, uint16_t v) {
        std::string b = good;
        Put16(b, at, v);
        return b;
    };
    // A LIST chunk before "fact": the chunks are not in the expected order.
    std::string listFirst = good.substr(0, 40) + "LIST" + std::string("\x04\0\0\0abcd", 8) + good.substr(40);
    // The data chunk before the fact chunk.
    std::string dataFirst = good.substr(0, 40) + "data" + good.substr(56, 4) + good.substr(60) + good.substr(40, 12);
    struct Case
    {
        const char* what;
        std::string bytes;
        // Text that must occur in the log line, which shows that the intended check refused the
        // file. Some cases sit just past a limit: 1011 stated samples against the 1010 held, or
        // 200 data bytes against a block of 256.
        const char* reason;
    } cases[] = {
        {"empty file", "", "not a RIFF/WAVE"},
        {"not RIFF", patched(0, "RIFX"), "not a RIFF/WAVE"},
        {"fmt not first", patched(12, "junk"), "not a RIFF/WAVE"},
        {"PCM format tag", with16(20, 1), "not IMA ADPCM"},
        {"three channels", with16(22, 3), "neither mono nor stereo"},
        {"sample rate zero", with32(24, 0), "sample rate"},
        {"sample rate huge", with32(24, 4000000000u), "sample rate"},
        {"block align 300", with16(32, 300), "block align"},
        {"block align 4 (no data bytes)", with16(32, 4), "block align"},
        {"block align 8192", with16(32, 8192), "block align"},
        {"format chunk larger than the file", with32(16, 100000), "format chunk"},
        {"format chunk size 12", with32(16, 12), "format chunk"},
        {"LIST chunk before fact", listFirst, "fact"},
        {"missing fact", good.substr(0, 40) + good.substr(52), "fact"},
        {"data before fact", dataFirst, "fact"},
        {"fact size 8", with32(44, 8), "fact"},
        {"no data id", patched(52, "date"), "data chunk"},
        {"truncated body", good.substr(0, good.size() - 100), "beyond the end"},
        {"lying data size", with32(56, 0xFFFFFFF0u), "beyond the end"},
        {"data shorter than a block", with32(56, 200), "whole block"},
        {"fact count beyond the data", with32(48, 1011), "fact sample count"},
        {"cut in the header", good.substr(0, 30), "not a RIFF/WAVE"},
        {"cut before the data header", good.substr(0, 50), "truncated"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "bad" + std::to_string(n++) + ".wav";
        WriteBytes(Host(name), c.bytes);
        // Taken before the decoder opens the file, so the difference counts the lines of that
        // opening alone.
        const int before = LogLinesContaining(name);
        OpenDecoder d(Platform(name).c_str());
        EXPECT_FALSE(d.decoder->IsValid());
        EXPECT_EQ(LogLinesContaining(name), before + 1);
        EXPECT_NE(run.logLines().back().find(c.reason), std::string::npos) << run.logLines().back();
        int16_t out[2048] = {};
        // Looping is requested on purpose: with no frames to return to, the call must still come
        // back with 0.
        EXPECT_EQ(d.decoder->Decode(out, 1010, true), 0);
        EXPECT_TRUE(d.decoder->IsAtEnd());
        EXPECT_EQ(d.decoder->GetNumSamplesPerDecode(918), 0);
    }
    // The untouched file is fine.
    WriteBytes(Host("good.wav"), good);
    // Shows that the refusals above come from the damage and not from the shared base file.
    OpenDecoder d(Platform("good.wav").c_str());
    EXPECT_TRUE(d.decoder->IsValid());
}

TEST_F(SoundDecoderTest, MissingFileIsSilentWithOneLogLine)
{
    OpenDecoder d("/Home/sound/none.msadpcm");
    EXPECT_FALSE(d.decoder->IsValid());
    EXPECT_EQ(LogLinesContaining("none.msadpcm: cannot be opened"), 1);
    EXPECT_TRUE(d.decoder->IsAtEnd());
}

TEST_F(SoundDecoderTest, AFileCutWhileOpenEndsInSilence)
{
    // 100 blocks, larger than the C library's read-ahead, cut to 30 and a bit.
    const std::string bytes = AdpcmFile(22050, 1, 256, 50500, RandomBlocks(100, 1, 256, 8));
    WriteBytes(Host("cut.wav"), bytes);
    OpenDecoder d("/Home/cut.wav");
    ASSERT_TRUE(d.decoder->IsValid());
    // Leaves the header, 30 whole blocks and 100 bytes of the next. The data size was checked
    // against the file's length at opening, so the loss only shows while reading.
    WriteBytes(Host("cut.wav"), bytes.substr(0, 60 + 256 * 30 + 100));
    std::vector<int16_t> out(5050);
    std::vector<int> counts;
    for (int i = 0; i < 5; ++i)
        counts.push_back(d.decoder->Decode(out.data(), 5050, true));
    // Each request takes ten blocks, so three use up the 30 that remain. After that, even a
    // looping decoder gives 0 and does not go back to the start.
    EXPECT_EQ(counts, (std::vector<int>{5050, 5050, 5050, 0, 0}));
    EXPECT_TRUE(d.decoder->IsAtEnd());
}

} // namespace
