#include "CMSWavStreamedSound.h"

#include "Device.h"

#include "EngineDevice.h"
#include "io/CFileSystem.h"
#include "io/IFileSystem.h"
#include "io/IReadFile.h"

#include <osp/Log.h>

namespace {

// The file system's working directory (the home folder, "/Home/", by default).
const char* WorkingDirectory()
{
    if (Device::s_instance) {
        if (engine::EngineDevice* device = Device::s_instance->GetEngineDevice())
            if (engine::io::IFileSystem* files = device->getFileSystem())
                return files->getWorkingDirectory();
    }
    return (m_gAppPath && m_gAppPath[0]) ? m_gAppPath : "/Home/";
}

} // namespace

CMSWavStreamedSound::CMSWavStreamedSound(const char* fileName) : CStreamedSound(fileName)
{
    engine::core::stringc path(WorkingDirectory());
    path += fileName ? fileName : "";
    __App_info("VYRE", __LINE__, "fopen file CMSWAV = %s", path.c_str());
    m_file = engine::io::createReadFile(path.c_str());
    // A file that did not open or is too short still makes a decoder, which
    // reports the problem and stays silent.
    if (m_file && !CSoundDecoderMSADPCM::ReadHeaders(m_file, m_riffHeader, m_formatHeader)) {
        m_riffHeader = SRiffHeader();
        m_formatHeader = SWavFormatHeader();
    }
    InitStream(new CSoundDecoderMSADPCM(m_file, m_riffHeader, m_formatHeader, path.c_str()));
}

CMSWavStreamedSound::~CMSWavStreamedSound()
{
    m_decoder.reset();
    if (m_file)
        m_file->drop();
}
