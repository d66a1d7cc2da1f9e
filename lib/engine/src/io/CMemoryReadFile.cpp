/*
 * Reads a memory block through the file interface, keeping its position between zero and the block
 * size. The block is used in place, not copied, so without ownership the caller must keep it
 * alive.
 */
#include "io/CMemoryReadFile.h"

#include <cstring>

namespace engine
{
namespace io
{

CMemoryReadFile::CMemoryReadFile(void* memory, long size, const char* name, bool ownsData)
    : Data(memory), DataSize(size < 0 ? 0 : size), ReadPos(0), RequestName(name), OwnsData(ownsData)
{
}

CMemoryReadFile::~CMemoryReadFile()
{
	// Owned memory must come from new char[], to match this delete[].
	if (OwnsData)
		delete[] static_cast<char*>(Data);
}

int CMemoryReadFile::read(void* buffer, unsigned int count)
{
	long n = static_cast<long>(count);
	// With 100 bytes and a position of 90, a request for 50 gives 10; at the end it gives 0.
	if (ReadPos + n > DataSize)
		n = DataSize - ReadPos;
	if (n < 1)
		return 0;
	std::memcpy(buffer, static_cast<const char*>(Data) + ReadPos, static_cast<size_t>(n));
	ReadPos += n;
	return static_cast<int>(n);
}

bool CMemoryReadFile::seek(long position, bool relative)
{
	const long target = relative ? ReadPos + position : position;
	// Checked before storing, so a refused seek leaves the position alone.
	if (target > DataSize || target < 0)
		return false;
	ReadPos = target;
	return true;
}

long CMemoryReadFile::getSize() const { return DataSize; }

long CMemoryReadFile::getPos() const { return ReadPos; }

const char* CMemoryReadFile::getFileName() const { return RequestName.c_str(); }

// Hands out the block itself; ownership does not move to the caller.
void* CMemoryReadFile::getBuffer(long* size)
{
	if (size)
		*size = DataSize;
	return Data;
}

bool CMemoryReadFile::isAllInMemory() const { return true; }

IReadFile* createMemoryReadFile(void* memory, long size, const char* name, bool ownsData)
{
	if (!memory)
		return nullptr;
	return new CMemoryReadFile(memory, size, name, ownsData);
}

} // end namespace io
} // end namespace engine
