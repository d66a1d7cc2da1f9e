#ifndef ENGINE_IO_CWRITEFILE_H_INCLUDED
#define ENGINE_IO_CWRITEFILE_H_INCLUDED
// A disk file open for writing in place ("wb" or "ab"), opened at
// construction and closed when it goes. Files the system keeps are replaced
// whole through replaceFile instead (IWriteFile.h).

#include "io/IWriteFile.h"
#include "core/string.h"

namespace Osp
{
namespace Io
{
class File;
} // end namespace Io
} // end namespace Osp

namespace engine
{
namespace io
{

//! A disk file open for writing ("wb", or "ab" with append).
class CWriteFile : public IWriteFile
{
public:
	CWriteFile(const char* name, bool append);
	~CWriteFile() override;

	int write(const void* buffer, unsigned int count) override;
	bool seek(long position, bool relative = false) override;
	long getPos() const override;
	const char* getFileName() const override;

	bool isOpen() const;

private:
	core::stringc RequestName;
	Osp::Io::File* Handle;
	long ByteSize;
};

} // end namespace io
} // end namespace engine

#endif
