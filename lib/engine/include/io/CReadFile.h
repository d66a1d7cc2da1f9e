#ifndef ENGINE_IO_CREADFILE_H_INCLUDED
#define ENGINE_IO_CREADFILE_H_INCLUDED
// A disk file open for reading, opened at construction through the disk path
// rule of CFileSystem::open and closed when it goes. A file that did not open
// is never handed out by createReadFile.

#include "io/IReadFile.h"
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

//! A disk file open for reading; opened once at construction through
//! CFileSystem::open, closed at destruction.
class CReadFile : public IReadFile
{
public:
	explicit CReadFile(const char* name);
	~CReadFile() override;

	int read(void* buffer, unsigned int count) override;
	bool seek(long position, bool relative = false) override;
	long getSize() const override;
	long getPos() const override;
	const char* getFileName() const override;

	virtual bool isOpen() const;

protected:
	Osp::Io::File* Handle;
	long ByteSize;
	core::stringc RequestName;
};

} // end namespace io
} // end namespace engine

#endif
