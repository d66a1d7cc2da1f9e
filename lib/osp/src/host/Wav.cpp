// WAV capture of the audio output.
#include "Platform.h"

#include <cstring>

namespace osp {
namespace detail {

namespace {
// Lowest byte first: 0x11223344 is stored as 44 33 22 11.
void put32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
void put16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
}  // namespace

WavWriter::~WavWriter() { close(); }

// Does nothing on a file already open. m_failed stays set once raised, so after one failed step
// write() and close() keep returning false.
bool WavWriter::open()
{
    if (m_file)
        return true;
    m_file = std::fopen(m_path.c_str(), "wb");
    if (!m_file) {
        m_failed = true;
        return false;
    }
    // Zeros hold the header's 44 bytes until close() knows the sizes and writes over them.
    unsigned char header[44] = {};
    if (std::fwrite(header, 1, sizeof header, m_file) != sizeof header)
        m_failed = true;
    return !m_failed;
}

bool WavWriter::write(const std::int16_t* samples, std::size_t count, int channels, int rate)
{
    if (!m_file && !open())
        return false;
    // The first write that brings samples fixes the format; the channels and rate of later calls
    // are ignored.
    if (m_channels == 0 && count > 0) {
        m_channels = channels;
        m_rate = rate;
    }
    // The file is little-endian; write byte by byte so the host's order does not matter.
    unsigned char chunk[4096];
    std::size_t i = 0;
    while (i < count && !m_failed) {
        std::size_t n = 0;
        // A full chunk holds 2048 samples, so 5000 samples go out as 2048, 2048 and 904.
        for (; i < count && n + 2 <= sizeof chunk; ++i, n += 2)
            put16(chunk + n, static_cast<std::uint16_t>(samples[i]));
        if (std::fwrite(chunk, 1, n, m_file) != n)
            m_failed = true;
        m_bytes += n;
    }
    return !m_failed;
}

bool WavWriter::close()
{
    if (!m_file)
        return !m_failed;
    // A capture that got no samples is described as mono at 22050 Hz.
    const int channels = m_channels ? m_channels : 1;
    const int rate = m_rate ? m_rate : 22050;
    // A WAV file's sizes are 32-bit; a longer capture keeps its first 4 GiB described.
    const std::uint32_t data = m_bytes > 0xFFFFFFDBull ? 0xFFFFFFDBu : static_cast<std::uint32_t>(m_bytes);
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, hence 44 - 8 = 36 plus the data. The cap of
    // 0xFFFFFFDB brings the sum to exactly 0xFFFFFFFF, so it cannot wrap.
    put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);   // PCM
    put16(h + 22, static_cast<std::uint16_t>(channels));
    put32(h + 24, static_cast<std::uint32_t>(rate));
    put32(h + 28, static_cast<std::uint32_t>(rate * channels * 2));
    put16(h + 32, static_cast<std::uint16_t>(channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
    if (std::fseek(m_file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, m_file) != sizeof h)
        m_failed = true;
    // Buffered samples may reach the disk only here, so a full disk can first show in fclose.
    if (std::fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

}  // namespace detail
}  // namespace osp
