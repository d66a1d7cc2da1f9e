#ifndef ENGINE_IO_IFILESYSTEM_H_INCLUDED
#define ENGINE_IO_IFILESYSTEM_H_INCLUDED
// The engine's file system interface: reads through mounted archives, then the
// disk; writes to the disk; path questions; XML readers and attribute lists.
// Objects it creates are handed over with one reference; archives it mounts it
// keeps until removed or until it goes. Its slot order is part of its contract.

#include "IReferenceCounted.h"
#include "core/string.h"

namespace engine
{
namespace video
{
class IVideoDriver;
} // end namespace video

namespace io
{

class IReadFile;
class IWriteFile;
class IAttributes;
template <class char_type, class super_class>
class IEngineXMLReader;

//! The engine's file system: files are read from the mounted archives first
//! (ZIP, then PAK, then folder archives, each oldest first) and from the disk
//! last; files are written to the disk. A disk name without "/" is taken
//! relative to the working directory, "/Home/" by default.
class IFileSystem : public virtual IReferenceCounted
{
public:
	//! Opens a file for reading; new reference or null.
	virtual IReadFile* createAndOpenFile(const char* name) = 0;

	//! A memory file over the caller's buffer (not copied); null for a null
	//! buffer. With ownsData the buffer must come from a plain new char[].
	virtual IReadFile* createMemoryReadFile(void* memory, int size, const char* name, bool ownsData = false) = 0;

	//! Opens a disk file for writing; null when it cannot be opened.
	virtual IWriteFile* createAndWriteFile(const char* name, bool append = false) = 0;

	//! Mounts a ZIP archive; true when a reader was added.
	virtual bool addZipFileArchive(const char* name, bool foldCase = true, bool flattenPaths = true) = 0;

	//! Mounts a disk folder as an archive; never looks at the disk.
	virtual bool addFolderFileArchive(const char* name, bool foldCase = true, bool flattenPaths = true) = 0;

	//! Mounts a PAK archive; true when a reader was added.
	virtual bool addPakFileArchive(const char* name, bool foldCase = true, bool flattenPaths = true) = 0;

	//! Unmounts the newest archive mounted under exactly this name.
	virtual bool removeFileArchive(const char* name) = 0;

	virtual const char* getWorkingDirectory() = 0;

	//! Sets the working directory as given (a directory meant for joining must
	//! end in "/"); always answers false.
	virtual bool changeWorkingDirectoryTo(const char* directory) = 0;

	virtual core::stringc getAbsolutePath(const core::stringc& name) const = 0;

	//! Directory part of name without its last separator; "." when there is none.
	virtual core::stringc getFileDir(const core::stringc& name) const = 0;

	virtual core::stringc getFileBasename(const core::stringc& name, bool withExtension = true) const = 0;

	virtual bool existFile(const char* name) const = 0;

	virtual bool existFile(const core::stringc& name) const = 0;

	//! XML reader of 16-bit characters over a named file; null when the file
	//! cannot be opened.
	virtual IEngineXMLReader<char16_t, IReferenceCounted>* createXMLReader(const char* name) = 0;

	//! XML reader of 16-bit characters over an open file; null for null.
	virtual IEngineXMLReader<char16_t, IReferenceCounted>* createXMLReader(IReadFile* file) = 0;

	//! XML reader of 8-bit characters over a named file.
	virtual IEngineXMLReader<char, IReferenceCounted>* createXMLReaderUTF8(const char* name) = 0;

	//! XML reader of 8-bit characters over an open file; null for null.
	virtual IEngineXMLReader<char, IReferenceCounted>* createXMLReaderUTF8(IReadFile* file) = 0;

	//! A new, empty attribute list holding driver (which may be null).
	virtual IAttributes* createEmptyAttributes(video::IVideoDriver* driver = nullptr) = 0;

	virtual ~IFileSystem() {}
};

} // end namespace io
} // end namespace engine

#endif
