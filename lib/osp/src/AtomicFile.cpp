// Whole-file replacement through a temporary beside the target.
#include "osp/AtomicFile.h"

#include "osp/Io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace osp {

namespace {

// What a target that is not a regular file is, for the refusal message.
const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device node";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Refuses, with the reason in why, a target that exists and is not a regular file;
// mode gets the permission bits of an existing one.
bool targetAllowed(const std::string& path, bool& exists, mode_t& mode, std::string& why, int& err)
{
    struct stat st {};
    exists = false;
    err = 0;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        err = errno;
        why = std::strerror(errno);
        return false;
    }
    exists = true;
    if (!S_ISREG(st.st_mode)) {
        why = std::string("it is ") + kindOf(st.st_mode) + ", not a regular file";
        return false;
    }
    mode = st.st_mode & 07777;
    return true;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const unsigned char* p, std::size_t size, std::uint64_t offset, bool positioned)
{
    while (size > 0) {
        const ssize_t n = positioned ? ::pwrite(fd, p, size, static_cast<off_t>(offset)) : ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// The writer's pid in a temporary's name ".<base>.tmp-<pid>-<n>" (the part after
// the prefix); 0 when the rest is not "<digits>-<digits>".
long writerOf(const char* rest)
{
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(rest, &end, 10);
    if (errno || end == rest || pid <= 0 || *end != '-' || !end[1]) return 0;
    for (const char* p = end + 1; *p; ++p)
        if (*p < '0' || *p > '9') return 0;
    return pid;
}

bool processAlive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// The writer's pid in a temporary's whole name ".<base>.tmp-<pid>-<n>" of any
// base; 0 when the name is not one of ours.
long writerOfAny(const char* name)
{
    if (name[0] != '.') return 0;
    const char* tag = nullptr;
    for (const char* p = std::strstr(name + 1, ".tmp-"); p; p = std::strstr(p + 1, ".tmp-")) tag = p;
    // A base of one character at least: "." + base + ".tmp-".
    if (!tag || tag < name + 2) return 0;
    return writerOf(tag + 5);
}

// Removes the temporaries a killed writer left in a folder: those whose name
// writerOfName reads a pid from. A writer holds a lock on its temporary for as
// long as it lives, and the lock goes with the process; a temporary is removed
// only when its writer's pid is not running (or is this process) and its lock
// can be taken, so a live writer's never is. Answers how many went.
template <class WriterOfName>
int removeAbandoned(const std::string& folder, WriterOfName writerOfName)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = writerOfName(entry->d_name);
        if (pid == 0 || (pid != self && processAlive(pid))) continue;
        const std::string path = (folder == "/" ? std::string() : folder) + "/" + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        // Still the same file under that name once locked: nobody made a new one there.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
            ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

// Those of one target.
void removeAbandonedTemporaries(const std::string& folder, const std::string& prefix)
{
    removeAbandoned(folder, [&prefix](const char* name) {
        return std::strncmp(name, prefix.c_str(), prefix.size()) == 0 ? writerOf(name + prefix.size()) : 0;
    });
}

}  // namespace

AtomicFile::~AtomicFile() { abandon(); }

bool AtomicFile::refuse(result r, const std::string& line)
{
    m_result = r;
    m_message = line;
    return false;
}

bool AtomicFile::fail(result r, const std::string& line)
{
    m_failed = true;
    return refuse(r, line);
}

bool AtomicFile::failErrno(const char* what)
{
    const int e = errno;
    std::string line = "cannot write " + m_target + ": ";
    if (what) line += std::string(what) + ": ";
    line += std::strerror(e);
    return fail(e == ENOENT || e == ENOTDIR ? E_FILE_NOT_FOUND : E_IO, line);
}

bool AtomicFile::open(const std::string& hostPath)
{
    if (isOpen())
        return refuse(E_INVALID_STATE, "cannot write " + hostPath + ": " + m_target + " is still being written");
    m_target = hostPath;
    m_temp.clear();
    m_size = 0;
    m_failed = false;
    m_message.clear();
    m_result = E_SUCCESS;
    if (hostPath.empty() || hostPath.find('\0') != std::string::npos)
        return fail(E_INVALID_ARG, "cannot write a file without a name");
    bool exists = false;
    unsigned mode = 0;
    if (!checkTarget(hostPath, exists, mode)) return false;

    // A name of our own beside the target; O_EXCL guarantees the file is ours to remove.
    static unsigned counter = 0;
    const std::string folder = folderOf(hostPath);
    const std::string prefix = "." + baseOf(hostPath).substr(0, 200) + ".tmp-";
    removeAbandonedTemporaries(folder, prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = (folder == "/" ? std::string() : folder) + "/" + prefix + std::to_string(::getpid()) +
                                 "-" + std::to_string(counter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held until the file is committed or abandoned, or the process dies.
            ::flock(fd, LOCK_EX | LOCK_NB);
            m_fd = fd;
            m_temp = temp;
            break;
        }
        if (errno != EEXIST) return failErrno(nullptr);
    }
    if (m_fd < 0) {
        errno = EEXIST;
        return failErrno("no free temporary name");
    }
    if (exists && ::fchmod(m_fd, static_cast<mode_t>(mode)) != 0) {
        failErrno(nullptr);
        abandon();
        return false;
    }
    return true;
}

bool AtomicFile::checkTarget(const std::string& path, bool& exists, unsigned& mode)
{
    if (!path.empty() && path.back() == '/')
        return fail(E_ILLEGAL_ACCESS, "refusing to write " + path + ": it names a folder, not a regular file");
    mode_t bits = 0;
    std::string why;
    int err = 0;
    if (targetAllowed(path, exists, bits, why, err)) {
        mode = bits;
        return true;
    }
    if (err) {
        errno = err;
        return failErrno(nullptr);
    }
    return fail(E_ILLEGAL_ACCESS, "refusing to write " + path + ": " + why);
}

int AtomicFile::removeAbandonedIn(const std::string& folder) { return removeAbandoned(folder, writerOfAny); }

bool AtomicFile::canReplace(const std::string& hostPath, std::string* message)
{
    AtomicFile probe;
    probe.m_target = hostPath;
    bool exists = false;
    unsigned mode = 0;
    if (probe.checkTarget(hostPath, exists, mode)) return true;
    if (message) *message = probe.message();
    return false;
}

bool AtomicFile::openPlatform(const std::string& platformPath)
{
    std::string hostPath;
    result r = E_SUCCESS;
    if (!mapPlatformPath(platformPath, hostPath, r)) {
        if (isOpen())
            return refuse(E_INVALID_STATE,
                          "cannot write " + platformPath + ": " + m_target + " is still being written");
        m_target = platformPath;
        return fail(r,
                    "cannot write " + platformPath + ": " +
                        (r == E_ILLEGAL_ACCESS ? "the path leaves the home folder" : "not an absolute platform path"));
    }
    return open(hostPath);
}

bool AtomicFile::put(const void* data, std::size_t size, std::uint64_t offset, bool positioned)
{
    if (!isOpen()) return fail(E_INVALID_STATE, "cannot write " + m_target + ": the file is not open");
    if (m_failed) return false;
    if (size == 0) return true;
    if (!data) return fail(E_INVALID_ARG, "cannot write " + m_target + ": no data");
    if (positioned && (offset > m_size || size > m_size - offset))
        return fail(E_OUT_OF_RANGE, "cannot write " + m_target + ": a rewrite past the bytes written");
    if (!writeAll(m_fd, static_cast<const unsigned char*>(data), size, offset, positioned)) return failErrno(nullptr);
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size)
{
    if (!put(data, size, m_size, false)) return false;
    m_size += size;
    return true;
}

bool AtomicFile::writeAt(std::uint64_t offset, const void* data, std::size_t size)
{
    return put(data, size, offset, true);
}

bool AtomicFile::commit()
{
    if (!isOpen()) return fail(E_INVALID_STATE, "cannot write " + m_target + ": the file is not open");
    if (m_failed) {
        abandon();
        return false;
    }
    bool ok = ::fsync(m_fd) == 0 || failErrno(nullptr);
    if (::close(m_fd) != 0 && ok) ok = failErrno(nullptr);
    m_fd = -1;
    if (ok) {
        // The target may have changed kind since open; never rename over anything else.
        bool exists = false;
        unsigned mode = 0;
        ok = checkTarget(m_target, exists, mode);
    }
    if (ok && ::rename(m_temp.c_str(), m_target.c_str()) != 0) ok = failErrno(nullptr);
    if (!ok) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
        return false;
    }
    m_temp.clear();
    // Makes the new name itself last through a power cut; failing here loses nothing.
    const int dir = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool replaceFile(const std::string& hostPath, const void* data, std::size_t size, std::string* message)
{
    AtomicFile f;
    const bool ok = f.open(hostPath) && f.write(data, size) && f.commit();
    if (!ok && message) *message = f.message();
    return ok;
}

result replacePlatformFile(const std::string& platformPath, const void* data, std::size_t size, std::string* message)
{
    AtomicFile f;
    if (f.openPlatform(platformPath) && f.write(data, size) && f.commit()) return E_SUCCESS;
    if (message) *message = f.message();
    return f.lastResult();
}

}  // namespace osp
