#ifndef ENGINE_IO_CMEMORYREADFILE_H_INCLUDED
#define ENGINE_IO_CMEMORYREADFILE_H_INCLUDED
// A read file over bytes in memory, not copied. The caller keeps the buffer
// alive unless the file owns it (then it is released with delete[] of char
// when the file goes). Reads never go past the buffer.

#include "io/IReadFile.h"
#include "core/string.h"

namespace engine
{
namespace io
{

//! A read file over a buffer in memory. An owned buffer is released with
//! delete[] of char when the file goes.
class CMemoryReadFile : public IReadFile
{
public:
	CMemoryReadFile(void* memory, long size, const char* name, bool ownsData);
	~CMemoryReadFile() override;

	int read(void* buffer, unsigned int count) override;
	bool seek(long position, bool relative = false) override;
	long getSize() const override;
	long getPos() const override;
	const char* getFileName() const override;
	void* getBuffer(long* size) override;
	bool isAllInMemory() const override;

private:
	void* Data;
	long DataSize;
	long ReadPos;
	core::stringc RequestName;
	bool OwnsData;
};

} // end namespace io
} // end namespace engine

#endif
