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

namespace
{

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

// The languages the game has string tables for. A code goes into the tables' file names,
// and one without tables would leave every menu text empty for good.
const char* const kLanguages[] = {"EN", "ES", "DE", "FR", "IT", "JA"};

// The upper-cased code when the two letters and the zero name one of the game's languages.
const char* GameLanguage(const unsigned char* code)
{
    if (code[2] != 0)
        return nullptr;
    for (const char* language : kLanguages)
        if (std::toupper(code[0]) == language[0] && std::toupper(code[1]) == language[1])
            return language;
    return nullptr;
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
        // Only a language the game has; without one, start-up detects and saves one.
        if (const char* language = GameLanguage(bytes + kLanguage)) {
            std::memset(m_language, 0, sizeof(m_language));
            std::memcpy(m_language, language, 2);
        } else {
            __App_info("VYRE", __LINE__, "the settings name no language of the game (bytes %02x %02x %02x)",
                       bytes[kLanguage], bytes[kLanguage + 1], bytes[kLanguage + 2]);
        }
    }
    // Values no option screen can set take their defaults: a control type the
    // controls' byte cannot hold, a sensitivity off the bar (NaN steers nothing).
    if (holds(kControlType, 4)) {
        const int32_t type = static_cast<int32_t>(ReadU32(bytes + kControlType));
        if (type >= 0 && type <= kMaxControlType) {
            m_controlType = type;
        } else {
            __App_info("VYRE", __LINE__, "the settings' control type %d is out of range; %d is used",
                       static_cast<int>(type), kDefaultControlType);
            m_controlType = kDefaultControlType;
        }
    }
    if (holds(kSensitivity, 4)) {
        const uint32_t bits = ReadU32(bytes + kSensitivity);
        float sensitivity = 0.0f;
        std::memcpy(&sensitivity, &bits, sizeof(bits));
        if (sensitivity >= kMinSensitivity && sensitivity <= kMaxSensitivity) {
            m_sensitivity = sensitivity;
        } else {
            __App_info("VYRE", __LINE__, "the settings' tilt sensitivity %g is out of range; %g is used",
                       static_cast<double>(sensitivity), static_cast<double>(kDefaultSensitivity));
            m_sensitivity = kDefaultSensitivity;
        }
    }
    bool* const flags[] = {&m_voiceEnabled,  &m_subtitlesEnabled, &m_invertX, &m_invertY,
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
    const bool flags[] = {m_voiceEnabled,  m_subtitlesEnabled, m_invertX, m_invertY,
                          m_reorientation, m_autoTarget,       m_bloom};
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
