// Audio capture to memory or to a WAV file.
#include "AudioCapture.h"

#include "HostLog.h"
#include "osp/AtomicFile.h"

#include <cstring>

namespace osp {
namespace detail {

namespace {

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

constexpr std::size_t kHeaderSize = 44;

}  // namespace

// A standard PCM WAV file; the header is completed at the end.
class WavWriter {
public:
    bool open(const std::string& path)
    {
        const unsigned char header[kHeaderSize] = {};
        return m_file.open(path) && m_file.write(header, sizeof header);
    }

    // The format is the one of the first samples written (22050 Hz mono when none are).
    bool write(const std::int16_t* samples, std::size_t count, int channels, int rate)
    {
        if (m_channels == 0 && count > 0) {
            m_channels = channels;
            m_rate = rate;
        }
        // The file is little-endian; write byte by byte so the host's order does not matter.
        unsigned char chunk[4096];
        std::size_t i = 0;
        while (i < count) {
            std::size_t n = 0;
            for (; i < count && n + 2 <= sizeof chunk; ++i, n += 2)
                put16(chunk + n, static_cast<std::uint16_t>(samples[i]));
            if (!m_file.write(chunk, n)) return false;
        }
        return true;
    }

    bool finish()
    {
        const int channels = m_channels ? m_channels : 1;
        const int rate = m_rate ? m_rate : 22050;
        const std::uint64_t bytes = m_file.size() - kHeaderSize;
        // A WAV file's sizes are 32-bit; a longer capture keeps its first 4 GiB described.
        const std::uint32_t data = bytes > 0xFFFFFFDBull ? 0xFFFFFFDBu : static_cast<std::uint32_t>(bytes);
        unsigned char h[kHeaderSize];
        std::memcpy(h, "RIFF", 4);
        put32(h + 4, 36 + data);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        put32(h + 16, 16);
        put16(h + 20, 1);  // PCM
        put16(h + 22, static_cast<std::uint16_t>(channels));
        put32(h + 24, static_cast<std::uint32_t>(rate));
        put32(h + 28, static_cast<std::uint32_t>(rate * channels * 2));
        put16(h + 32, static_cast<std::uint16_t>(channels * 2));
        put16(h + 34, 16);
        std::memcpy(h + 36, "data", 4);
        put32(h + 40, data);
        return m_file.writeAt(0, h, sizeof h) && m_file.commit();
    }

    const std::string& message() const { return m_file.message(); }

private:
    AtomicFile m_file;
    int m_channels = 0;
    int m_rate = 0;
};

AudioCapture& audioCapture()
{
    static AudioCapture a;
    return a;
}

AudioCapture::AudioCapture() = default;
AudioCapture::~AudioCapture() = default;

void AudioCapture::reset()
{
    m_captured.clear();
    m_toMemory = false;
    m_bufferEnds = 0;
    m_wav.reset();
}

bool AudioCapture::captureToWav(const std::string& path, std::string& message)
{
    m_wav = std::make_unique<WavWriter>();
    m_toMemory = false;
    if (m_wav->open(path)) return true;
    message = m_wav->message();
    m_wav.reset();
    return false;
}

bool AudioCapture::finishWav(std::string& message)
{
    if (!m_wav) return true;
    const bool ok = m_wav->finish();
    if (!ok) message = m_wav->message();
    m_wav.reset();
    return ok;
}

void AudioCapture::capture(const std::int16_t* samples, std::size_t count, int channels, int rate)
{
    if (count == 0) return;
    if (m_toMemory) m_captured.insert(m_captured.end(), samples, samples + count);
    if (m_wav && !m_wav->write(samples, count, channels, rate)) hostLog().fatal(m_wav->message().c_str());
}

}  // namespace detail
}  // namespace osp
