#include "game/CSettings.h"

#include "game/CEngine.h"

#include "io/IFileSystem.h"

#include <osp/AtomicFile.h>
#include <osp/Io.h>
#include <osp/Log.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

const char* const CSettings::FILE_NAME = "Settings";

namespace {

// Field offsets in the file.
enum
{
    kLanguage = 0,
    kControlType = 3,
    kSensitivity = 7,
    kVoice = 11,
    kSubtitles = 12,
    kInvertX = 13,
    kInvertY = 14,
    kReorientation = 15,
    kAutoTarget = 16,
    kBloom = 17
};

// The working directory (ending in "/") joined with the file name.
std::string SettingsPath()
{
    const char* directory = "/Home/";
    if (CEngine::s_device && CEngine::s_device->getFileSystem())
        directory = CEngine::s_device->getFileSystem()->getWorkingDirectory();
    return std::string(directory) + CSettings::FILE_NAME;
}

uint32_t ReadU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void WriteU32(unsigned char* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

int CSettings::ReadFields(const unsigned char* bytes, int size)
{
    if (size < 0)
        size = 0;
    if (size > FILE_SIZE)
        size = FILE_SIZE;
    // A field is taken only when the file holds all of it.
    auto holds = [size](int offset, int width) { return offset + width <= size; };

    if (holds(kLanguage, 3)) {
        // Two letters; anything else would end up in the string tables' file names.
        const unsigned char* code = bytes + kLanguage;
        if (IsLetter(code[0]) && IsLetter(code[1]) && code[2] == 0) {
            std::memset(m_language, 0, sizeof(m_language));
            m_language[0] = static_cast<char>(code[0]);
            m_language[1] = static_cast<char>(code[1]);
        }
    }
    if (holds(kControlType, 4))
        m_controlType = static_cast<int32_t>(ReadU32(bytes + kControlType));
    if (holds(kSensitivity, 4)) {
        const uint32_t bits = ReadU32(bytes + kSensitivity);
        std::memcpy(&m_sensitivity, &bits, sizeof(bits));
    }
    bool* const flags[] = {&m_voiceEnabled, &m_subtitlesEnabled, &m_invertX,   &m_invertY,
                           &m_reorientation, &m_autoTarget,       &m_bloom};
    for (int i = 0; i < 7; ++i)
        if (holds(kVoice + i, 1))
            *flags[i] = bytes[kVoice + i] != 0;
    return size;
}

void CSettings::WriteFields(unsigned char (&bytes)[FILE_SIZE]) const
{
    std::memset(bytes, 0, sizeof(bytes));
    bytes[kLanguage] = static_cast<unsigned char>(m_language[0]);
    bytes[kLanguage + 1] = m_language[0] ? static_cast<unsigned char>(m_language[1]) : 0;
    WriteU32(bytes + kControlType, static_cast<uint32_t>(m_controlType));
    uint32_t bits = 0;
    std::memcpy(&bits, &m_sensitivity, sizeof(bits));
    WriteU32(bytes + kSensitivity, bits);
    const bool flags[] = {m_voiceEnabled, m_subtitlesEnabled, m_invertX, m_invertY, m_reorientation, m_autoTarget, m_bloom};
    for (int i = 0; i < 7; ++i)
        bytes[kVoice + i] = flags[i] ? 1 : 0;
}

int CSettings::Load()
{
    const std::string path = SettingsPath();
    Osp::Io::File file;
    if (file.Construct(path.c_str(), "rb") != E_SUCCESS)
        return -1;
    unsigned char bytes[FILE_SIZE];
    int size = 0;
    while (size < FILE_SIZE) {
        const int n = file.Read(bytes + size, FILE_SIZE - size);
        if (n <= 0)
            break;
        size += n;
    }
    if (size < FILE_SIZE)
        __App_info("VYRE", __LINE__, "%s holds %d of %d bytes; the rest keep their values", path.c_str(), size,
                   FILE_SIZE);
    return ReadFields(bytes, size);
}

int CSettings::Save()
{
    if (!m_changed)
        return -1;
    unsigned char bytes[FILE_SIZE];
    WriteFields(bytes);
    // Written beside the old file and renamed over it, so that a kill during the
    // save leaves either file whole.
    std::string message;
    if (osp::replacePlatformFile(SettingsPath(), bytes, sizeof(bytes), &message) != E_SUCCESS) {
        __App_info("VYRE", __LINE__, "settings not saved: %s", message.c_str());
        return -1;
    }
    return FILE_SIZE;
}

void CSettings::SetLanguage(char* code)
{
    for (char* c = code; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // Codes are two letters, as the file keeps them.
    std::memset(m_language, 0, sizeof(m_language));
    for (int i = 0; i < 2 && code[i]; ++i)
        m_language[i] = code[i];
    m_changed = true;
}
