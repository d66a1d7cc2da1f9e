// Files, with "/Home/" mapped to the host's home folder.
#include "osp/Io.h"

#include "osp/Host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace osp {

// On failure err holds the reason and hostPath is not written. "/Home/a/../b/" becomes the home
// folder plus "/b/".
bool mapPlatformPath(const std::string& platformPath, std::string& hostPath, result& err)
{
    // A zero byte is refused because the system calls take C strings and would see only the part
    // before it.
    if (platformPath.empty() || platformPath[0] != '/' || platformPath.find('\0') != std::string::npos) {
        err = E_INVALID_ARG;
        return false;
    }
    // The character after "/Home" must be a slash or the end, so "/Homework" is not taken for the
    // home folder.
    const bool inHome =
        platformPath.compare(0, 5, "/Home") == 0 && (platformPath.size() == 5 || platformPath[5] == '/');
    if (!inHome) {
        hostPath = platformPath;
        err = E_SUCCESS;
        return true;
    }
    // Resolve "." and ".." inside the home folder; climbing above it is refused.
    std::vector<std::string> parts;
    // From here i stands on a slash or at the end of the path, and each round takes the part up to
    // the next slash. Doubled slashes give empty parts, which are skipped.
    std::size_t i = 5;
    while (i < platformPath.size()) {
        const std::size_t j = platformPath.find('/', i + 1);
        const std::string part = platformPath.substr(i + 1, (j == std::string::npos ? platformPath.size() : j) - i - 1);
        i = j == std::string::npos ? platformPath.size() : j;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) {
                err = E_ILLEGAL_ACCESS;
                return false;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    hostPath = host::homeFolder();
    for (const std::string& part : parts) hostPath += "/" + part;
    // Keeps a trailing slash, with which the system accepts only a folder.
    if (platformPath.back() == '/' && !parts.empty()) hostPath += "/";
    err = E_SUCCESS;
    return true;
}

// Returns an empty string if the file can be read, otherwise a phrase fit for a message. The tests
// run from path to existence to type to permission, so the most basic obstacle is named. Symbolic
// links are followed, so the target is what is judged.
std::string whyNotReadable(const std::string& platformPath)
{
    std::string hostPath;
    result r = E_SUCCESS;
    if (!mapPlatformPath(platformPath, hostPath, r))
        return r == E_ILLEGAL_ACCESS ? "its path leaves the home folder" : "it is not an absolute path";
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return "there is no such file";
        if (errno == ELOOP) return "its symbolic links loop";
        return std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISFIFO(st.st_mode)) return "it is a pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (::access(hostPath.c_str(), R_OK) != 0) return std::strerror(errno);
    return {};
}

}  // namespace osp

namespace Osp {
namespace Io {

namespace {

// An fopen mode: r, w or a, then at most one '+' and one 'b' in any order.
bool parseMode(const std::string& mode, bool& read, bool& write)
{
    if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
    bool plus = false, binary = false;
    for (std::size_t i = 1; i < mode.size(); ++i) {
        if (mode[i] == '+' && !plus)
            plus = true;
        else if (mode[i] == 'b' && !binary)
            binary = true;
        else
            return false;
    }
    read = mode[0] == 'r' || plus;
    write = mode[0] != 'r' || plus;
    return true;
}

// Groups system errors into platform results. ENOTDIR counts as not found because a component of
// the path is not a folder; EISDIR arises when a folder is opened for writing.
result errnoResult(int e)
{
    switch (e) {
    case ENOENT:
    case ENOTDIR: return E_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return E_ILLEGAL_ACCESS;
    default: return E_IO;
    }
}

}  // namespace

// Closing also writes out buffered data, but a failure there goes unreported; call Flush
// beforehand to learn of it.
File::~File()
{
    if (m_file) std::fclose(m_file);
}

result File::Construct(const Base::String& filePath, const Base::String& openMode, bool createParentDirectories)
{
    const std::string path = filePath.ToUtf8();
    const std::string mode = openMode.ToUtf8();
    return Construct(path.c_str(), mode.c_str(), createParentDirectories);
}

// Opens at most once per object. The members are set only at the end, so after a failure the
// object is still unopened and Construct can be called again.
result File::Construct(const char* filePath, const char* openMode, bool createParentDirectories)
{
    if (m_file) return E_INVALID_STATE;
    if (!filePath || !openMode) return E_INVALID_ARG;
    bool canRead = false, canWrite = false;
    if (!parseMode(openMode, canRead, canWrite)) return E_INVALID_ARG;
    std::string hostPath;
    result r = E_SUCCESS;
    if (!osp::mapPlatformPath(filePath, hostPath, r)) return r;
    // Mode "r" never creates a file, so it creates no folders either. An error in creating them is
    // not examined here; the open below then fails and supplies the result.
    if (createParentDirectories && openMode[0] != 'r') {
        std::error_code ec;
        const auto parent = std::filesystem::path(hostPath).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    std::string mode = openMode;
    if (mode.find('b') == std::string::npos) mode += 'b';  // no text translation anywhere
    // Opened without waiting and taken only when it is a regular file: a pipe
    // where a file belongs would hold the opening until a writer (or reader) came.
    int flags = O_CLOEXEC | O_NONBLOCK | (canRead && canWrite ? O_RDWR : canWrite ? O_WRONLY : O_RDONLY);
    // These flags must match the fopen mode handed to fdopen later. Without O_CREAT, "r" on a
    // missing file ends as E_FILE_NOT_FOUND.
    if (openMode[0] == 'w')
        flags |= O_CREAT | O_TRUNC;
    else if (openMode[0] == 'a')
        flags |= O_CREAT | O_APPEND;
    const int fd = ::open(hostPath.c_str(), flags, 0666);
    if (fd < 0) return errnoResult(errno);
    struct stat st {};
    // Examines the open descriptor, not the path, so the file checked is the very one that will be
    // used.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return E_INVALID_ARG;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From success on, the stream owns the descriptor and fclose closes it; until then each
    // failure path has to close it.
    std::FILE* f = ::fdopen(fd, mode.c_str());
    if (!f) {
        // Saved first because close may change errno.
        const int e = errno;
        ::close(fd);
        return errnoResult(e);
    }
    m_file = f;
    m_canRead = canRead;
    m_canWrite = canWrite;
    m_lastWrite = false;
    return E_SUCCESS;
}

// Seeking by 0 keeps the position but meets the C library's rule for changing direction. Read and
// Write call it before touching the stream.
void File::switchTo(bool writing)
{
    // A stream opened with '+' needs a seek between reading and writing.
    if (m_file && m_lastWrite != writing) {
        std::fseek(m_file, 0, SEEK_CUR);
        m_lastWrite = writing;
    }
}

// Returns the number of bytes read. A 0 can mean a bad call, an error, the end of the file or a
// zero length, which only the last result tells apart. A short read counts as success; the end is
// reported by the next call that gets nothing.
int File::Read(void* buffer, int length)
{
    if (!m_file) {
        SetLastResult(E_INVALID_STATE);
        return 0;
    }
    if (!buffer || length < 0) {
        SetLastResult(E_INVALID_ARG);
        return 0;
    }
    if (!m_canRead) {
        SetLastResult(E_ILLEGAL_ACCESS);
        return 0;
    }
    if (length == 0) {
        SetLastResult(E_SUCCESS);
        return 0;
    }
    switchTo(false);
    const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(length), m_file);
    if (n == 0)
        SetLastResult(std::ferror(m_file) ? E_IO : E_END_OF_FILE);
    else
        SetLastResult(E_SUCCESS);
    // Must follow the ferror test. Clearing the end-of-file mark lets a later Read find data
    // appended meanwhile.
    std::clearerr(m_file);
    return static_cast<int>(n);
}

// A null buffer is allowed when length is 0. Success means that the stream took all bytes, which
// may still be buffered; after E_IO some of them may have been written.
result File::Write(const void* buffer, int length)
{
    if (!m_file) return E_INVALID_STATE;
    if (length < 0 || (!buffer && length > 0)) return E_INVALID_ARG;
    if (!m_canWrite) return E_ILLEGAL_ACCESS;
    if (length == 0) return E_SUCCESS;
    switchTo(true);
    if (std::fwrite(buffer, 1, static_cast<std::size_t>(length), m_file) != static_cast<std::size_t>(length)) {
        std::clearerr(m_file);
        return E_IO;
    }
    return E_SUCCESS;
}

result File::Seek(FileSeekPosition position, long offset)
{
    if (!m_file) return E_INVALID_STATE;
    int whence;
    switch (position) {
    case FILESEEKPOSITION_BEGIN: whence = SEEK_SET; break;
    case FILESEEKPOSITION_CURRENT: whence = SEEK_CUR; break;
    case FILESEEKPOSITION_END: whence = SEEK_END; break;
    default: return E_INVALID_ARG;
    }
    // EINVAL is what fseek gives for a position before the start of the file, hence the range
    // error.
    if (std::fseek(m_file, offset, whence) != 0) return errno == EINVAL ? E_OUT_OF_RANGE : E_IO;
    // The seek itself permits a change of direction, so a following Read needs no further one.
    m_lastWrite = false;
    return E_SUCCESS;
}

// Gives -1 both for an unopened file and for a failed query.
int File::Tell() const
{
    if (!m_file) return -1;
    const long p = std::ftell(m_file);
    return p < 0 ? -1 : static_cast<int>(p);
}

result File::Flush()
{
    if (!m_file) return E_INVALID_STATE;
    return std::fflush(m_file) == 0 ? E_SUCCESS : E_IO;
}

// True for folders as well; a path that cannot be mapped counts as not existing.
bool File::IsFileExist(const Base::String& filePath)
{
    std::string hostPath;
    result r = E_SUCCESS;
    if (!osp::mapPlatformPath(filePath.ToUtf8(), hostPath, r)) return false;
    struct stat st {};
    return stat(hostPath.c_str(), &st) == 0;
}

result File::Remove(const Base::String& filePath)
{
    std::string hostPath;
    result r = E_SUCCESS;
    if (!osp::mapPlatformPath(filePath.ToUtf8(), hostPath, r)) return r;
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0) return errnoResult(errno);
    // Needed because remove would delete an empty folder. As stat follows links, a link to a
    // folder is refused too.
    if (S_ISDIR(st.st_mode)) return E_INVALID_ARG;
    return std::remove(hostPath.c_str()) == 0 ? E_SUCCESS : errnoResult(errno);
}

}  // namespace Io
}  // namespace Osp
