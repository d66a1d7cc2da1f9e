#ifndef ENGINE_IO_CUNZIPREADER_H_INCLUDED
#define ENGINE_IO_CUNZIPREADER_H_INCLUDED
// A folder of the disk used as an archive: names are looked up under the
// folder through the disk path rule (so ".." never climbs out and an empty
// name opens nothing). It keeps no table and holds no file open; the file
// system that made it is not referenced.

#include "io/CZipReader.h"

namespace engine
{
namespace io
{

class IFileSystem;

//! A folder of the disk used as an archive: keeps no table and opens files
//! under the folder's path. Names are used as given, whatever the flags say.
class CUnZipReader : public CZipReader
{
public:
	CUnZipReader(IFileSystem* owner, const char* folder, bool foldCase, bool flattenPaths);

	IReadFile* openFile(const char* filename) override;

	//! 1 when the file opens, -1 otherwise (1 is no table index).
	int findFile(const char* filename);

	const char* getFolderPath() const { return FolderPath.c_str(); }
	IFileSystem* getOwner() const { return Owner; }

private:
	IFileSystem* Owner;
	core::stringc FolderPath;
};

} // end namespace io
} // end namespace engine

#endif
