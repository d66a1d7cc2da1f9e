#ifndef ENGINE_IO_CMEMORYWRITEFILE_H_INCLUDED
#define ENGINE_IO_CMEMORYWRITEFILE_H_INCLUDED
// A write file in memory: writers that stream (XML, scenes) fill one, and the
// bytes then go to the disk whole through replaceFile.

#include "core/array.h"
#include "core/string.h"
#include "io/IWriteFile.h"

namespace engine
{
namespace io
{

class CMemoryWriteFile : public IWriteFile
{
public:
	explicit CMemoryWriteFile(const char* name = "") : Name(name ? name : ""), Pos(0) {}

	//! Writes at the position, growing the data as needed; count, or 0 when
	//! memory ran out.
	int write(const void* buffer, unsigned int count) override;
	//! Within the data written so far; false (position kept) outside it.
	bool seek(long position, bool relative = false) override;
	long getPos() const override { return static_cast<long>(Pos); }
	const char* getFileName() const override { return Name.c_str(); }

	const unsigned char* getData() const { return Data.const_pointer(); }
	unsigned int getSize() const { return Data.size(); }

private:
	core::stringc Name;
	core::array<unsigned char> Data;
	unsigned int Pos;
};

} // end namespace io
} // end namespace engine

#endif
