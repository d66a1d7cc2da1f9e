#include "game/Profiles/ProfileFiles.h"

#include "game/CEngine.h"

#include "io/IFileSystem.h"

#include <osp/AtomicFile.h>
#include <osp/Io.h>
#include <osp/Log.h>

namespace profilefiles
{

std::string PathOf(const char* name)
{
    const char* directory = "/Home/";
    if (CEngine::s_device && CEngine::s_device->getFileSystem())
        directory = CEngine::s_device->getFileSystem()->getWorkingDirectory();
    return std::string(directory) + (name ? name : "");
}

bool ReadAll(const std::string& path, int limit, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    Osp::Io::File file;
    if (file.Construct(path.c_str(), "rb") != E_SUCCESS)
        return false;
    bytes.resize(static_cast<size_t>(limit) + 1);
    int size = 0;
    while (size < limit + 1) {
        const int n = file.Read(bytes.data() + size, limit + 1 - size);
        if (n <= 0)
            break;
        size += n;
    }
    bytes.resize(static_cast<size_t>(size));
    return true;
}

bool Replace(const std::string& path, const unsigned char* bytes, int size)
{
    std::string message;
    if (osp::replacePlatformFile(path, bytes, static_cast<size_t>(size), &message) != E_SUCCESS) {
        __App_info("VYRE", __LINE__, "profile file not saved: %s", message.c_str());
        return false;
    }
    return true;
}

} // namespace profilefiles
