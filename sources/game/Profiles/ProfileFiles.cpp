/*
 * Turns a file name into a path in the working directory, then reads, replaces, looks up or
 * renames that file. Paths handed in are platform paths; Exists and SetAside first map them to
 * host paths, because lstat and rename work on the host's file system. Failures come back as false
 * or an empty string, and nothing is kept between calls.
 */
#include "game/Profiles/ProfileFiles.h"

#include "game/CEngine.h"

#include "io/IFileSystem.h"

#include <osp/AtomicFile.h>
#include <osp/Io.h>
#include <osp/Log.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace profilefiles
{

std::string PathOf(const char* name)
{
    const char* directory = "/Home/";
    if (CEngine::s_device && CEngine::s_device->getFileSystem())
        directory = CEngine::s_device->getFileSystem()->getWorkingDirectory();
    return std::string(directory) + (name ? name : "");
}

// The one byte past the limit shows a file that is too long: with a limit of 1525, a file of 3000
// bytes comes back as 1526, which the caller can refuse by size.
bool ReadAll(const std::string& path, int limit, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    Osp::Io::File file;
    if (file.Construct(path.c_str(), "rb") != E_SUCCESS)
        return false;
    bytes.resize(static_cast<size_t>(limit) + 1);
    int size = 0;
    // Read may hand over less than was asked, so the loop goes on until the buffer is full or a
    // read brings nothing.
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

bool Exists(const std::string& path)
{
    std::string host;
    result r = E_SUCCESS;
    struct stat st
    {
    };
    return osp::mapPlatformPath(path, host, r) && ::lstat(host.c_str(), &st) == 0;
}

std::string SetAside(const std::string& path)
{
    std::string host;
    result r = E_SUCCESS;
    if (!osp::mapPlatformPath(path, host, r)) {
        __App_info("VYRE", __LINE__, "%s not set aside: its path is refused", path.c_str());
        return std::string();
    }
    for (int n = 1; n < 1000; ++n) {
        const std::string suffix = ".damaged-" + std::to_string(n);
        struct stat st
        {
        };
        // A name counts as free only when lstat reports ENOENT. Another error leaves it in doubt,
        // and rename would overwrite a file already there, so the next number is tried. lstat also
        // sees a symbolic link whose target is gone.
        if (::lstat((host + suffix).c_str(), &st) == 0 || errno != ENOENT)
            continue;
        if (std::rename(host.c_str(), (host + suffix).c_str()) != 0) {
            __App_info("VYRE", __LINE__, "%s not set aside: %s", path.c_str(), std::strerror(errno));
            return std::string();
        }
        return path + suffix;
    }
    __App_info("VYRE", __LINE__, "%s not set aside: no free name", path.c_str());
    return std::string();
}

} // namespace profilefiles
