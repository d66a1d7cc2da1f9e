// Whole-file replacement: the one way the system writes a file it keeps (screenshots,
// the audio capture, settings, profiles, sound stores, content made by tools).
//
// An AtomicFile writes under a temporary name beside its target (same folder, so the
// rename stays on one file system), flushes the data to the disk at commit() and
// renames the temporary over the target. Until the rename, and whenever anything
// fails, the target is exactly what it was: the previous file or nothing. A kill at
// any moment never leaves a cut file under the target's name (at worst a temporary,
// named ".<name>.tmp-<pid>-<n>", stays behind until the target is next written or
// its folder is swept with removeAbandonedIn).
//
// The target must be a regular file or a name that does not exist yet. Anything else
// (a folder, a device node, a pipe, a socket, a symbolic link) is refused with a
// message before anything is written, and checked again before the rename. Besides
// its own temporary, open() removes only the temporaries of the same target whose
// writers are gone: a writer holds a lock on its temporary while it lives, and one
// whose pid still runs in another process is never touched. A replaced file keeps
// its permission bits; a new one gets 0666 less the umask.
//
// Not thread-safe; one writer per target at a time.
#pragma once

#include "osp/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace osp {

class AtomicFile {
public:
    AtomicFile() = default;
    // An uncommitted file is abandoned.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts replacing the file at a host path. False, with message() and
    // lastResult(), when the target is refused (E_ILLEGAL_ACCESS), the path is empty
    // (E_INVALID_ARG), or no temporary can be made beside it (E_FILE_NOT_FOUND when
    // its folder is missing, else E_IO); E_INVALID_STATE while already open.
    bool open(const std::string& hostPath);
    // The same for a platform path, mapped as Osp::Io::File maps it ("/Home/..." into
    // the home folder; a path leaving it is E_ILLEGAL_ACCESS, a relative one
    // E_INVALID_ARG).
    bool openPlatform(const std::string& platformPath);

    // Appends. After a failed write every later call fails and commit() abandons.
    bool write(const void* data, std::size_t size);
    // Overwrites bytes already appended (a header completed at the end); a range
    // past them is E_OUT_OF_RANGE.
    bool writeAt(std::uint64_t offset, const void* data, std::size_t size);
    // Bytes appended so far.
    std::uint64_t size() const { return m_size; }

    // Flushes, then renames the temporary over the target. False (the target
    // untouched, the temporary removed) when anything failed on the way.
    bool commit();
    // Removes the temporary; the target stays as it was.
    void abandon();

    // Whether open() would take this target now (a regular file or a new name), with
    // the refusal in message; for checking a name long before it is written.
    static bool canReplace(const std::string& hostPath, std::string* message = nullptr);

    // Removes the temporaries of every file in one folder (not below it) whose
    // writers are gone, as open() does for its own target: what a killed writer
    // left beside a file that is not written again. Answers how many went.
    static int removeAbandonedIn(const std::string& hostFolder);

    bool isOpen() const { return m_fd >= 0; }
    const std::string& target() const { return m_target; }
    // The last failure as one line ("cannot write <path>: <reason>"); empty when none.
    const std::string& message() const { return m_message; }
    result lastResult() const { return m_result; }

private:
    bool refuse(result r, const std::string& line);  // a misuse; what was written stays good
    bool fail(result r, const std::string& line);    // the data is lost: commit() abandons
    bool failErrno(const char* what);
    // Fails with the refusal when the target exists and is not a regular file;
    // exists and mode (permission bits) describe it otherwise.
    bool checkTarget(const std::string& path, bool& exists, unsigned& mode);
    // Appends, or rewrites at offset when positioned.
    bool put(const void* data, std::size_t size, std::uint64_t offset, bool positioned);
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    std::uint64_t m_size = 0;
    bool m_failed = false;
    std::string m_message;
    result m_result = E_SUCCESS;
};

// Writes size bytes as the whole new content of a host path through an AtomicFile.
// False, with the one-line reason in message when given, on any failure.
bool replaceFile(const std::string& hostPath, const void* data, std::size_t size, std::string* message = nullptr);
// The same for a platform path; answers the platform's result code.
result replacePlatformFile(const std::string& platformPath, const void* data, std::size_t size,
                           std::string* message = nullptr);

}  // namespace osp
