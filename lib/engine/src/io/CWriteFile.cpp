#include "io/CWriteFile.h"

#include <string>

#include "diskFile.h"
#include "os/Printer.h"
#include "osp/AtomicFile.h"

namespace engine
{
namespace io
{

CWriteFile::CWriteFile(const char* name, bool append) : RequestName(name), Handle(nullptr), ByteSize(0)
{
	Handle = diskfile::open(RequestName, append ? "ab" : "wb", ByteSize);
}

CWriteFile::~CWriteFile() { delete Handle; }

int CWriteFile::write(const void* buffer, unsigned int count)
{
	// The platform answers a result code, 0 on success; callers get the
	// number of bytes written, so a failed write never looks like success.
	if (!Handle || static_cast<int>(count) < 0)
		return 0;
	return Handle->Write(buffer, static_cast<int>(count)) == E_SUCCESS ? static_cast<int>(count) : 0;
}

bool CWriteFile::seek(long position, bool relative) { return diskfile::seek(Handle, position, relative); }

long CWriteFile::getPos() const { return diskfile::tell(Handle); }

const char* CWriteFile::getFileName() const { return RequestName.c_str(); }

bool CWriteFile::isOpen() const { return Handle != nullptr; }

IWriteFile* createWriteFile(const char* name, bool append)
{
	return diskfile::keepIfOpen(new CWriteFile(name, append));
}

bool replaceFile(const char* name, const void* data, unsigned int size)
{
	char path[CFileSystem::DiskPathSize];
	if (!CFileSystem::makeDiskPath(name, path, sizeof(path)))
		return false;
	std::string message;
	if (osp::replacePlatformFile(path, data, size, &message) != E_SUCCESS) {
		os::Printer::log("File not replaced", message.c_str(), ELL_WARNING);
		return false;
	}
	return true;
}

} // end namespace io
} // end namespace engine
