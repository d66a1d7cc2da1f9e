#ifndef ENGINE_IO_IREADFILE_H_INCLUDED
#define ENGINE_IO_IREADFILE_H_INCLUDED
// The interface of every file the engine reads: disk files, files over memory,
// windows onto an archive and deflated archive members. Files are reference
// counted (new ones hold one reference). Reads return the bytes delivered, 0
// at the end or on failure; a file never reads outside its own bytes.

#include "IReferenceCounted.h"

namespace engine
{
namespace io
{

//! A file open for reading: a disk file, a buffer in memory or a window onto
//! another file. New objects hold one reference; drop() releases it.
class IReadFile : public virtual IReferenceCounted
{
public:
	//! Reads up to count bytes into buffer; returns the number of bytes read
	//! (0 at the end or on failure).
	virtual int read(void* buffer, unsigned int count) = 0;

	//! Moves the read position to position (from the start), or by position
	//! when relative is set. A refused move returns false and leaves the
	//! position unchanged.
	virtual bool seek(long position, bool relative = false) = 0;

	//! Size of the file in bytes.
	virtual long getSize() const = 0;

	//! Current read position.
	virtual long getPos() const = 0;

	//! The name the file was asked for.
	virtual const char* getFileName() const = 0;

	//! The whole content when the file lies in memory, else null (and *size is
	//! left alone).
	virtual void* getBuffer(long* size)
	{
		(void)size;
		return nullptr;
	}

	//! Content of a named resource kept outside the file; none by default.
	virtual void* getExternalBuffer(const char* name, long* size)
	{
		(void)name;
		(void)size;
		return nullptr;
	}

	//! True when getBuffer answers the whole file.
	virtual bool isAllInMemory() const { return false; }

	virtual ~IReadFile() {}
};

//! Opens a disk file for reading (name resolved by CFileSystem::open); null
//! when it cannot be opened.
IReadFile* createReadFile(const char* name);

//! A file over size bytes at memory; nothing is copied. With ownsData the file
//! releases the buffer with delete[] of char when it is destroyed, so such a
//! buffer must come from a plain new char[]. Null when memory is null.
IReadFile* createMemoryReadFile(void* memory, long size, const char* name, bool ownsData);

//! A window of windowSize bytes onto source, starting at source's current
//! position. The window holds a reference to source and reads and seeks it
//! at source's own position. Null when source is null.
IReadFile* createLimitReadFile(const char* name, IReadFile* source, long windowSize);

} // end namespace io
} // end namespace engine

#endif
