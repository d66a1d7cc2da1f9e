#ifndef ENGINE_IO_CFILESYSTEM_H_INCLUDED
#define ENGINE_IO_CFILESYSTEM_H_INCLUDED
// The one file system of an engine device. It holds a reference to every
// mounted archive and forms every disk path in one place (open and
// makeDiskPath): bare names join the working directory, and no path with a
// ".." component or longer than its buffer is ever opened. Each file system
// keeps its own working directory, taken from the application's path on first
// use; the disk files opened by name (open, makeDiskPath) join that of the
// newest file system alive, so a device made again starts from its own
// application's path. Single-threaded.

#include "io/IFileSystem.h"
#include "core/array.h"

namespace Osp
{
namespace Io
{
class File;
} // end namespace Io
} // end namespace Osp

//! The application's home folder ("/Home/"), set by the application object at
//! start; null until then, when "/Home/" is used.
extern char* m_gAppPath;

namespace engine
{
namespace io
{

class CZipReader;
class CPakReader;
class CUnZipReader;

//! The engine's one file system.
class CFileSystem : public IFileSystem
{
public:
	CFileSystem();
	~CFileSystem() override;

	IReadFile* createAndOpenFile(const char* name) override;
	IReadFile* createMemoryReadFile(void* memory, int size, const char* name, bool ownsData = false) override;
	IWriteFile* createAndWriteFile(const char* name, bool append = false) override;
	bool addZipFileArchive(const char* name, bool foldCase = true, bool flattenPaths = true) override;
	bool addFolderFileArchive(const char* name, bool foldCase = true, bool flattenPaths = true) override;
	bool addPakFileArchive(const char* name, bool foldCase = true, bool flattenPaths = true) override;
	bool removeFileArchive(const char* name) override;
	const char* getWorkingDirectory() override;
	bool changeWorkingDirectoryTo(const char* directory) override;
	core::stringc getAbsolutePath(const core::stringc& name) const override;
	core::stringc getFileDir(const core::stringc& name) const override;
	core::stringc getFileBasename(const core::stringc& name, bool withExtension = true) const override;
	bool existFile(const char* name) const override;
	bool existFile(const core::stringc& name) const override;
	IEngineXMLReader<char16_t, IReferenceCounted>* createXMLReader(const char* name) override;
	IEngineXMLReader<char16_t, IReferenceCounted>* createXMLReader(IReadFile* file) override;
	IEngineXMLReader<char, IReferenceCounted>* createXMLReaderUTF8(const char* name) override;
	IEngineXMLReader<char, IReferenceCounted>* createXMLReaderUTF8(IReadFile* file) override;
	IAttributes* createEmptyAttributes(video::IVideoDriver* driver = nullptr) override;

	//! Opens a disk file with an fopen-style mode ("rb", "wb", "ab"). A name
	//! without "/" is joined to the working directory of the newest file
	//! system alive (the application's path when there is none); a name with "/" is
	//! used as given. "." and ".." segments are resolved; a path whose ".."
	//! would leave the home folder (or climb above "/" or the start of a
	//! relative path), and paths too long for the path buffer, are refused.
	//! Null when the file cannot be opened; the caller owns the result.
	static Osp::Io::File* open(const char* name, const char* mode);

	//! The size of the buffer open() forms its disk paths in.
	static const unsigned int DiskPathSize = 512;

	//! Forms the disk path that open() would use into out (outSize bytes);
	//! false when it is refused.
	static bool makeDiskPath(const char* name, char* out, unsigned int outSize);

	//! Resolves the "." and ".." segments of a path in place ("/" and "\\"
	//! both separate); false when a ".." would climb above the path's root:
	//! "/Home/" for the home folder, "/" for other absolute paths, the start
	//! for relative ones.
	static bool resolveDotSegments(char* path);

private:
	//! The newest file system alive, whose working directory open() joins.
	static CFileSystem* Newest;
	//! The file systems made before and after this one that are still alive.
	CFileSystem* Older = nullptr;
	CFileSystem* Newer = nullptr;
	//! Empty until first used, then the application's path unless changed.
	char WorkingDirectory[1024] = {0};

	core::array<CZipReader*> ZipArchives;
	core::array<CPakReader*> PakArchives;
	core::array<CUnZipReader*> FolderArchives;
};

} // end namespace io
} // end namespace engine

#endif
