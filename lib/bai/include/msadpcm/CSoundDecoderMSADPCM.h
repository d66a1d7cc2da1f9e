#pragma once
// Decoder of IMA-ADPCM data in a RIFF/WAVE file (".msadpcm"). The chunks must come
// in the order RIFF, "fmt ", "fact", "data"; anything else, a block align that does
// not divide the 4096-byte read piece, or a data size beyond the end of the file
// makes the decoder invalid: it logs one line, produces no frames and reports being
// at the end, so the sound plays as silence. The decoder keeps a reference to the
// file and reads it in pieces of at most 4096 bytes; it allocates nothing while
// decoding.
#include "msadpcm/AdpcmDecoder.h"
#include "msadpcm/ISoundDecoder.h"

namespace engine {
namespace io {
class IReadFile;
}
}

// The first 12 bytes of the file.
struct SRiffHeader
{
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t format = 0;
};

// The next 24 bytes: the "fmt " chunk's header and its 16 common bytes.
struct SWavFormatHeader
{
    uint32_t id = 0;
    uint32_t size = 0;
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

class CSoundDecoderMSADPCM : public ISoundDecoder
{
public:
    static const int kReadPiece = 4096;

    // Reads the two header records from the file's current position; false when
    // the file is shorter than 36 bytes.
    static bool ReadHeaders(engine::io::IReadFile* file, SRiffHeader& riff, SWavFormatHeader& format);

    // Takes the headers the caller read and reads on to the start of the data.
    // name is only for the log line; a null file gives an invalid decoder.
    CSoundDecoderMSADPCM(engine::io::IReadFile* file, const SRiffHeader& riff, const SWavFormatHeader& format,
                         const char* name);
    ~CSoundDecoderMSADPCM() override;
    CSoundDecoderMSADPCM(const CSoundDecoderMSADPCM&) = delete;
    CSoundDecoderMSADPCM& operator=(const CSoundDecoderMSADPCM&) = delete;

    // Whole blocks only: frames / samples-per-block blocks, limited to what is
    // left of the data. With loop set and the data used up, the next call starts
    // again at the first block, and this call answers the "fact" sample count
    // modulo frames (when not 0), so that equal requests end a looping sound on
    // its last sample.
    int Decode(int16_t* dest, int frames, bool loop) override;
    void GoTo(int position) override;
    int GetNumSamplesPerDecode(int n) override;
    int GetSamplingRate() override { return m_valid ? static_cast<int>(m_format.sampleRate) : 0; }
    int GetChannel() override { return m_valid ? m_format.channels : 1; }
    int GetPCMSize() override { return m_pcmSize; }
    int GetNbEffectiveSamples() override { return m_effectiveSamples; }
    int GetTotalSamples() override { return m_totalSamples; }
    bool IsAtEnd() override { return !m_valid || m_bytesRead >= m_dataSize; }

    bool IsValid() const { return m_valid; }
    int GetSamplesPerBlock() const { return m_samplesPerBlock; }
    int GetBlockAlign() const { return m_valid ? m_format.blockAlign : 0; }

private:
    // Checks the headers and reads the "fact" and "data" chunk headers; on failure
    // answers the reason.
    const char* Open();
    void DecodeBlock(const uint8_t* block, int16_t* out);

    AdpcmState m_states[2];
    engine::io::IReadFile* m_file = nullptr;
    uint8_t m_readBuffer[kReadPiece];
    SRiffHeader m_riff;
    SWavFormatHeader m_format;
    uint32_t m_factId = 0;
    uint32_t m_factSize = 0;
    uint32_t m_factSamples = 0;
    uint32_t m_dataId = 0;
    uint32_t m_dataSize = 0;
    long m_dataStart = 0;
    int m_pcmSize = 0;
    int m_effectiveSamples = 0;
    int m_totalSamples = 0;
    int m_samplesPerBlock = 0;
    int m_blockHeaderBytes = 0;
    uint32_t m_bytesRead = 0;
    bool m_valid = false;
};
