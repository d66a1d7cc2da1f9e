#ifndef ENGINE_IO_IWRITEFILE_H_INCLUDED
#define ENGINE_IO_IWRITEFILE_H_INCLUDED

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
//! when it cannot be opened.
IWriteFile* createWriteFile(const char* name, bool append);

} // end namespace io
} // end namespace engine

#endif
