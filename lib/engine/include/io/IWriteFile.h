#ifndef ENGINE_IO_IWRITEFILE_H_INCLUDED
#define ENGINE_IO_IWRITEFILE_H_INCLUDED
// Writing to the disk: a file open for writing in place, and replaceFile, the
// engine's way to replace a file it keeps (temporary beside the target, flush,
// rename: the platform's AtomicFile, which the game also calls directly).

#include "IReferenceCounted.h"

namespace engine
{
namespace io
{

//! A disk file open for writing. New objects hold one reference.
class IWriteFile : public virtual IReferenceCounted
{
public:
	//! Writes count bytes from buffer; returns count when all were written,
	//! 0 when the write failed or the file is not open.
	virtual int write(const void* buffer, unsigned int count) = 0;

	//! Moves the write position to position (from the start), or by position
	//! when relative is set.
	virtual bool seek(long position, bool relative = false) = 0;

	//! Current write position.
	virtual long getPos() const = 0;

	//! The name the file was asked for.
	virtual const char* getFileName() const = 0;

	virtual ~IWriteFile() {}
};

//! Opens a disk file for writing (mode "ab" with append, else "wb"); null
//! when it cannot be opened. It writes in place: a file the system keeps is
//! written whole through replaceFile instead.
IWriteFile* createWriteFile(const char* name, bool append);

//! Replaces the named disk file (path formed as CFileSystem::open forms it)
//! with size bytes of data: they are written beside it under a temporary
//! name, flushed and renamed over it, so the file is at every moment either
//! the old one or the new one. A target that is neither a regular file nor a
//! new name is refused, and nothing is ever removed. True when the new
//! content is in place; otherwise one warning, and the old file unchanged.
bool replaceFile(const char* name, const void* data, unsigned int size);

} // end namespace io
} // end namespace engine

#endif
