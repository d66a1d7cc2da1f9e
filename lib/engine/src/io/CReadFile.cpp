/*
 * Reads a disk file through a handle opened in the constructor and deleted in the destructor. A
 * failed open leaves Handle null; isOpen reports this and read then returns 0.
 */
#include "io/CReadFile.h"

#include "diskFile.h"

namespace engine
{
namespace io
{

CReadFile::CReadFile(const char* name) : Handle(nullptr), ByteSize(0), RequestName(name)
{
	Handle = diskfile::open(RequestName, "rb", ByteSize);
}

CReadFile::~CReadFile() { delete Handle; }

int CReadFile::read(void* buffer, unsigned int count)
{
	if (!Handle)
		return 0;
	const int n = Handle->Read(buffer, static_cast<int>(count));
	// A negative result from the platform becomes 0, so callers can add up the counts without
	// checking for errors.
	return n > 0 ? n : 0;
}

bool CReadFile::seek(long position, bool relative) { return diskfile::seek(Handle, position, relative); }

long CReadFile::getSize() const { return ByteSize; }

long CReadFile::getPos() const { return diskfile::tell(Handle); }

const char* CReadFile::getFileName() const { return RequestName.c_str(); }

bool CReadFile::isOpen() const { return Handle != nullptr; }

IReadFile* createReadFile(const char* name) { return diskfile::keepIfOpen(new CReadFile(name)); }

} // end namespace io
} // end namespace engine
