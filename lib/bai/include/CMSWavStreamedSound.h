#pragma once
// A streamed sound over an IMA-ADPCM ".msadpcm" file under the file system's
// working directory. A file that is missing or malformed gives a sound that plays
// as silence (one log line says why).
#include "CStreamedSound.h"
#include "msadpcm/CSoundDecoderMSADPCM.h"

namespace engine {
namespace io {
class IReadFile;
}
}

class CMSWavStreamedSound : public CStreamedSound
{
public:
    explicit CMSWavStreamedSound(const char* fileName);
    ~CMSWavStreamedSound() override;

private:
    engine::io::IReadFile* m_file = nullptr;
    SRiffHeader m_riffHeader;
    SWavFormatHeader m_formatHeader;
};
