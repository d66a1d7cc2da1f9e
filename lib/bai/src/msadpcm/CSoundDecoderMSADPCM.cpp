/*
 * Plays IMA ADPCM WAVE data as 16-bit PCM, one block at a time. ReadHeaders takes the first 36
 * bytes of the file, and the constructor must then get the file still at that position, because
 * Open continues from there through the fact and data chunks. Decode reads on from where its last
 * call stopped, and GoTo rewinds. A failed check or read clears m_valid, after which Decode
 * returns 0 frames.
 */
#include "msadpcm/CSoundDecoderMSADPCM.h"

#include "io/IReadFile.h"

#include <osp/Log.h>

#include <climits>

namespace {

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Packs the letters in the order Get32 reads them, so a tag compares directly with a chunk id from
// the file.
constexpr uint32_t FourCC(const char (&s)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

const uint16_t kImaAdpcmTag = 0x0011;
// Sample rates outside this range are taken as a damaged header: they would ask
// for absurd stream buffers.
const uint32_t kMinRate = 1000;
const uint32_t kMaxRate = 192000;

int ClampToInt(long long v) { return v > INT_MAX ? INT_MAX : static_cast<int>(v); }

} // namespace

bool CSoundDecoderMSADPCM::ReadHeaders(engine::io::IReadFile* file, SRiffHeader& riff, SWavFormatHeader& format)
{
    // 12 bytes of RIFF header, 8 of chunk id and size, and the 16 bytes of format fields.
    uint8_t b[36];
    if (!file || file->read(b, sizeof b) != static_cast<int>(sizeof b))
        return false;
    riff.id = Get32(b);
    riff.size = Get32(b + 4);
    riff.format = Get32(b + 8);
    format.id = Get32(b + 12);
    format.size = Get32(b + 16);
    format.formatTag = Get16(b + 20);
    format.channels = Get16(b + 22);
    format.sampleRate = Get32(b + 24);
    format.byteRate = Get32(b + 28);
    format.blockAlign = Get16(b + 32);
    format.bitsPerSample = Get16(b + 34);
    return true;
}

CSoundDecoderMSADPCM::CSoundDecoderMSADPCM(engine::io::IReadFile* file, const SRiffHeader& riff,
                                           const SWavFormatHeader& format, const char* name)
    : m_file(file), m_riff(riff), m_format(format)
{
    // Holds a reference for the decoder's lifetime, matched by the drop in the destructor.
    if (m_file)
        m_file->grab();
    const char* problem = Open();
    m_valid = problem == nullptr;
    if (!m_valid)
        __App_info("VYRE", __LINE__, "Sound file %s: %s; it plays as silence", name ? name : "", problem);
}

CSoundDecoderMSADPCM::~CSoundDecoderMSADPCM()
{
    if (m_file)
        m_file->drop();
}

// Returns null on success, otherwise the reason for the log. The block sizes that Decode divides
// by are set only when all checks pass.
const char* CSoundDecoderMSADPCM::Open()
{
    if (!m_file)
        return "cannot be opened";
    if (m_riff.id != FourCC("RIFF") || m_riff.format != FourCC("WAVE") || m_format.id != FourCC("fmt "))
        return "not a RIFF/WAVE file with its format chunk first";
    const long fileSize = m_file->getSize();
    if (m_format.size < 16 || m_format.size > static_cast<unsigned long>(fileSize))
        return "bad format chunk size";
    if (m_format.formatTag != kImaAdpcmTag)
        return "not IMA ADPCM";
    const int channels = m_format.channels;
    if (channels != 1 && channels != 2)
        return "neither mono nor stereo";
    if (m_format.sampleRate < kMinRate || m_format.sampleRate > kMaxRate)
        return "sample rate out of range";
    // The lower bound is tested first, which also keeps a zero align out of the modulo. Whole
    // blocks per read piece mean that no block straddles two reads.
    const int align = m_format.blockAlign;
    // Stereo blocks hold groups of 8 bytes after their 8 header bytes; a power of
    // two above 8 has that shape.
    if (align <= 4 * channels || kReadPiece % align != 0)
        return "block align does not divide the read size";

    // Skips whatever the format chunk holds beyond the 16 bytes already read: a size of 20 moves
    // on by 4.
    if (!m_file->seek(static_cast<long>(m_format.size) - 16, true))
        return "truncated format chunk";
    // The 12-byte fact chunk and the 8-byte head of the data chunk, read together, so they must
    // follow each other directly.
    uint8_t b[20];
    if (m_file->read(b, sizeof b) != static_cast<int>(sizeof b))
        return "truncated before the data";
    m_factId = Get32(b);
    m_factSize = Get32(b + 4);
    m_factSamples = Get32(b + 8);
    m_dataId = Get32(b + 12);
    m_dataSize = Get32(b + 16);
    if (m_factId != FourCC("fact") || m_factSize != 4)
        return "no fact chunk after the format chunk";
    if (m_dataId != FourCC("data"))
        return "no data chunk after the fact chunk";
    m_dataStart = m_file->getPos();
    if (m_dataSize > static_cast<unsigned long>(fileSize - m_dataStart))
        return "data size beyond the end of the file";
    if (m_dataSize < static_cast<uint32_t>(align))
        return "no whole block of data";

    // Each block header supplies one sample per channel and each further byte holds two codes.
    // With an align of 256, mono gives 2 * 252 + 1 = 505 frames and stereo 256 - 8 + 1 = 249.
    m_samplesPerBlock = channels == 1 ? 2 * (align - 4) + 1 : align - 8 + 1;
    m_blockHeaderBytes = 4 * channels;
    const long long blocks = m_dataSize / static_cast<uint32_t>(align);
    const long long total = blocks * m_samplesPerBlock;
    if (m_factSamples > total)
        return "fact sample count beyond the data";
    m_totalSamples = ClampToInt(total);
    m_pcmSize = ClampToInt(total * 4);
    m_effectiveSamples = ClampToInt(m_factSamples);
    m_bytesRead = 0;
    return nullptr;
}

// Goes back to the first block whatever position is given.
void CSoundDecoderMSADPCM::GoTo(int position)
{
    if (!m_valid)
        return;
    if (!m_file->seek(m_dataStart)) {
        m_valid = false;
        return;
    }
    m_bytesRead = 0;
}

int CSoundDecoderMSADPCM::GetNumSamplesPerDecode(int n)
{
    if (!m_valid || n <= 0)
        return 0;
    // Rounds up to whole blocks, since Decode never splits one: with 505 per block, 1000 becomes
    // 1010.
    return (n + m_samplesPerBlock - 1) / m_samplesPerBlock * m_samplesPerBlock;
}

void CSoundDecoderMSADPCM::DecodeBlock(const uint8_t* block, int16_t* out)
{
    const int channels = m_format.channels;
    for (int c = 0; c < channels; ++c) {
        const uint8_t* h = block + 4 * c;
        // Each block restarts the predictor and step index from its own header, so blocks decode
        // independently. The header's predictor is also the first output sample.
        m_states[c].predictor = static_cast<int16_t>(Get16(h));
        m_states[c].stepIndex = h[2] > AdpcmDecoder::kMaxStepIndex ? AdpcmDecoder::kMaxStepIndex : h[2];
        out[c] = m_states[c].predictor;
    }
    const uint8_t* data = block + m_blockHeaderBytes;
    const int dataBytes = m_format.blockAlign - m_blockHeaderBytes;
    if (channels == 1) {
        AdpcmDecoder::DecodeBytes(data, dataBytes, out + 1, 1, m_states[0]);
        return;
    }
    // Stereo: groups of 4 bytes of the left channel, then 4 of the right, each
    // 8 samples, written as interleaved frames.
    for (int group = 0; group + 8 <= dataBytes; group += 8) {
        // A group's 8 bytes yield 8 frames, so the byte offset doubles as the frame offset, plus 1
        // for the header's frame. The group at 8 starts at out + 18.
        int16_t* frames = out + 2 * (1 + group);
        for (int c = 0; c < 2; ++c) {
            AdpcmDecoder::DecodeBytes(data + group + 4 * c, 4, frames + c, 2, m_states[c]);
        }
    }
}

int CSoundDecoderMSADPCM::Decode(int16_t* dest, int frames, bool loop)
{
    if (!m_valid || !dest || frames <= 0)
        return 0;
    const uint32_t align = m_format.blockAlign;
    // Rounds down, so a request smaller than one block yields nothing; sizes from
    // GetNumSamplesPerDecode avoid that.
    const uint32_t blocks = static_cast<uint32_t>(frames / m_samplesPerBlock);
    // Capped at what is left of the data; without looping, calls after the end return 0.
    uint32_t bytes = m_dataSize - m_bytesRead;
    if (static_cast<unsigned long long>(blocks) * align < bytes)
        bytes = blocks * align;

    int produced = 0;
    int16_t* out = dest;
    while (bytes > 0) {
        const int piece = bytes < static_cast<uint32_t>(kReadPiece) ? static_cast<int>(bytes) : kReadPiece;
        const int got = m_file->read(m_readBuffer, static_cast<unsigned>(piece));
        if (got <= 0 || got > piece) {
            // The file changed under us: whatever is left is silence.
            m_valid = false;
            break;
        }
        m_bytesRead += static_cast<uint32_t>(got);
        bytes -= static_cast<uint32_t>(got);
        // A piece holds whole blocks, except a cut last block of the data, which
        // is skipped.
        const int whole = got / static_cast<int>(align);
        for (int b = 0; b < whole; ++b) {
            DecodeBlock(m_readBuffer + b * align, out);
            out += m_samplesPerBlock * m_format.channels;
        }
        produced += whole * m_samplesPerBlock;
        // A short read still delivers the whole blocks it brought, but ends decoding for good.
        if (got < piece) {
            m_valid = false;
            break;
        }
    }

    if (loop && m_valid && m_bytesRead >= m_dataSize) {
        GoTo(0);
        // Trims the last block's padding down to the fact count, given that every call asks for
        // the same whole-block number of frames. With 1200 samples in three blocks of 505 and 1010
        // frames per call, the second call produces 505 but returns 190.
        const int rest = static_cast<int>(m_factSamples % static_cast<uint32_t>(frames));
        // A fact count smaller than the data would name frames this call never wrote.
        if (rest != 0 && rest < produced)
            return rest;
    }
    return produced;
}
