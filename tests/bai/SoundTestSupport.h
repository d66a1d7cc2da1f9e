#pragma once
// Helpers of the sound tests: sound files made by sox in the test's home folder,
// sox's own decode of them, raw file bytes, and our decoder run over a file.
#include "msadpcm/CSoundDecoderMSADPCM.h"

#include "io/IReadFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace soundtest {

// Runs sox with the arguments (paths the test made itself); true on success.
inline bool Sox(const std::string& args) { return std::system(("sox " + args + " 2>/dev/null").c_str()) == 0; }

// An IMA-ADPCM WAV file (whatever its extension) of the given signal made by sox;
// synth is sox's synth effect arguments after the duration (for example "sine 440"
// or "whitenoise").
inline bool MakeAdpcm(const std::string& path, int rate, int channels, const std::string& seconds,
                      const std::string& synth)
{
    return Sox("-n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -e ima-adpcm -t wav '" + path +
               "' synth " + seconds + " " + synth);
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<int16_t> Samples(const std::string& bytes)
{
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return out;
}

// sox's decode of a file as 16-bit samples (interleaved when stereo).
inline std::vector<int16_t> SoxDecode(const std::string& path)
{
    const std::string raw = path + ".raw";
    if (!Sox("-t wav '" + path + "' -t raw -e signed-integer -b 16 '" + raw + "'"))
        return {};
    return Samples(ReadBytes(raw));
}

inline void Put16(std::string& b, size_t at, uint16_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

inline void Put32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A RIFF/WAVE IMA-ADPCM file laid out as sox lays it out (a 20-byte format chunk,
// then "fact" and "data") around the given block bytes.
inline std::string AdpcmFile(int rate, int channels, int blockAlign, uint32_t factSamples, const std::string& blocks)
{
    std::string b(60, '\0');
    b.replace(0, 4, "RIFF");
    Put32(b, 4, static_cast<uint32_t>(52 + blocks.size()));
    b.replace(8, 8, "WAVEfmt ");
    Put32(b, 16, 20);
    Put16(b, 20, 0x11);
    Put16(b, 22, static_cast<uint16_t>(channels));
    Put32(b, 24, static_cast<uint32_t>(rate));
    Put32(b, 28, static_cast<uint32_t>(rate * blockAlign / 1000));
    Put16(b, 32, static_cast<uint16_t>(blockAlign));
    Put16(b, 34, 4);
    Put16(b, 36, 2);
    const int perBlock = channels == 1 ? 2 * (blockAlign - 4) + 1 : blockAlign - 8 + 1;
    Put16(b, 38, static_cast<uint16_t>(perBlock));
    b.replace(40, 4, "fact");
    Put32(b, 44, 4);
    Put32(b, 48, factSamples);
    b.replace(52, 4, "data");
    Put32(b, 56, static_cast<uint32_t>(blocks.size()));
    return b + blocks;
}

// Blocks of pseudo-random ADPCM data with valid headers (step index below 89).
inline std::string RandomBlocks(int count, int channels, int blockAlign, uint32_t seed)
{
    std::string out;
    for (int k = 0; k < count; ++k) {
        std::string block(static_cast<size_t>(blockAlign), '\0');
        for (auto& c : block) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 16);
        }
        for (int ch = 0; ch < channels; ++ch) {
            block[4 * ch + 2] = static_cast<char>(static_cast<uint8_t>(block[4 * ch + 2]) % 89);
            block[4 * ch + 3] = 0;
        }
        out += block;
    }
    return out;
}

// The decoder over an open file, headers read first as the streamed sound does.
struct OpenDecoder
{
    explicit OpenDecoder(const char* platformPath)
    {
        file = engine::io::createReadFile(platformPath);
        if (file)
            CSoundDecoderMSADPCM::ReadHeaders(file, riff, format);
        decoder = new CSoundDecoderMSADPCM(file, riff, format, platformPath);
    }
    ~OpenDecoder()
    {
        delete decoder;
        if (file)
            file->drop();
    }
    OpenDecoder(const OpenDecoder&) = delete;
    OpenDecoder& operator=(const OpenDecoder&) = delete;

    // Everything to the end in requests of `request` frames (the stream's
    // samples-per-decode when 0).
    std::vector<int16_t> DecodeAll(int request = 0)
    {
        if (request == 0)
            request = decoder->GetNumSamplesPerDecode(decoder->GetSamplingRate() / 24);
        std::vector<int16_t> out;
        if (request <= 0)
            return out;
        std::vector<int16_t> piece(static_cast<size_t>(request * decoder->GetChannel()));
        for (;;) {
            const int n = decoder->Decode(piece.data(), request, false);
            if (n <= 0)
                break;
            out.insert(out.end(), piece.begin(), piece.begin() + n * decoder->GetChannel());
        }
        return out;
    }

    engine::io::IReadFile* file = nullptr;
    SRiffHeader riff;
    SWavFormatHeader format;
    CSoundDecoderMSADPCM* decoder = nullptr;
};

} // namespace soundtest
