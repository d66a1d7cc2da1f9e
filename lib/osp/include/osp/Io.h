// Files. Paths are absolute: "/Home/..." names the application's home folder (the
// host's --home folder); a path whose ".." would leave the home folder is refused
// (E_ILLEGAL_ACCESS). Other absolute paths are used as they are; relative paths are
// refused (E_INVALID_ARG).
#pragma once

#include "osp/Base.h"

#include <cstdio>
#include <string>

namespace Osp {
namespace Io {

using Base::Object;

enum FileSeekPosition {
    FILESEEKPOSITION_BEGIN = 0,
    FILESEEKPOSITION_CURRENT = 1,
    FILESEEKPOSITION_END = 2,
};

class File : public Object {
public:
    File() = default;
    ~File() override;  // closes
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // openMode is an fopen mode: "r", "w", "a", each optionally with "+" and/or "b".
    // Only regular files are opened, without waiting on a pipe or a device.
    // Errors: E_INVALID_STATE when already constructed; E_INVALID_ARG for a bad mode,
    // a relative path or a path that is no regular file; E_ILLEGAL_ACCESS for a path leaving the home folder;
    // E_FILE_NOT_FOUND when the file (for "r") or its folder is missing; E_IO for any
    // other refusal. With createParentDirectories the missing folders of a path that
    // is written are made first.
    result Construct(const Base::String& filePath, const Base::String& openMode, bool createParentDirectories = false);
    result Construct(const char* filePath, const char* openMode, bool createParentDirectories = false);

    // Answers the number of bytes read (0 on failure); the last result is
    // E_SUCCESS, E_END_OF_FILE when nothing was left, E_INVALID_STATE when not
    // open, E_INVALID_ARG for a null buffer or a negative length, E_ILLEGAL_ACCESS
    // for a file opened for writing only.
    int Read(void* buffer, int length);
    // Writes all of it or answers an error (E_ILLEGAL_ACCESS for a read-only file,
    // E_IO when the disk refused).
    result Write(const void* buffer, int length);
    // E_INVALID_ARG for an unknown origin; E_OUT_OF_RANGE for a target before the
    // start of the file.
    result Seek(FileSeekPosition position, long offset);
    // The current position, or -1 when not open.
    int Tell() const;
    result Flush();

    static bool IsFileExist(const Base::String& filePath);
    static result Remove(const Base::String& filePath);

private:
    void switchTo(bool writing);
    std::FILE* m_file = nullptr;
    bool m_canRead = false;
    bool m_canWrite = false;
    bool m_lastWrite = false;
};

}  // namespace Io
}  // namespace Osp

namespace osp {
// Maps a platform path to a host path ("/Home/a" -> "<home>/a"); false (with the
// platform's error in err) when the path is refused.
bool mapPlatformPath(const std::string& platformPath, std::string& hostPath, result& err);
// Why a platform path cannot be read as a regular file, as a clause for a log line
// ("there is no such file", "it is a folder", "it is a pipe", "its symbolic links
// loop", ...); empty when it can be opened for reading.
std::string whyNotReadable(const std::string& platformPath);
}  // namespace osp
