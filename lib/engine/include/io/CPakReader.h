#ifndef ENGINE_IO_CPAKREADER_H_INCLUDED
#define ENGINE_IO_CPAKREADER_H_INCLUDED
// A PAK archive mounted in the file system: a 12-byte header and a directory
// of 64-byte records of uncompressed members, read once at construction;
// records outside the archive or with unsafe names are refused with a warning.
// The reader holds a reference to the archive; each member opens as a window
// with its own position that holds its own reference.

#include <cstdint>

#include "IReferenceCounted.h"
#include "core/array.h"
#include "core/string.h"

namespace engine
{
namespace io
{

class IReadFile;

//! One PAK member. The table is ordered by keyName.
struct SPakFileEntry
{
	core::stringc fullName;
	core::stringc keyName;
	core::stringc folderPart;
	int32_t dataOffset;
	int32_t byteLength;

	bool operator<(const SPakFileEntry& other) const { return keyName < other.keyName; }
	bool operator==(const SPakFileEntry& other) const { return keyName == other.keyName; }
};

//! Reads a PAK archive: a 12-byte header ("PA" tag, directory offset and
//! length) pointing at 64-byte records of uncompressed members, which open as
//! windows onto the archive.
class CPakReader : public IReferenceCounted
{
public:
	CPakReader(IReadFile* file, bool foldCase, bool flattenPaths);
	~CPakReader() override;

	virtual IReadFile* openFile(const char* filename);

	int findFile(const char* filename);

	IReadFile* openFile(int index);

	static void deletePathFromFilename(core::stringc& name);

	unsigned int getFileCount() const { return Entries.size(); }
	const SPakFileEntry* getEntry(unsigned int index) const;

	const char* getArchiveName() const;

private:
	void scan();
	void warn(const char* what) const;

	IReadFile* Archive;
	unsigned char HeaderRecord[12];
	core::array<SPakFileEntry> Entries;
	bool FoldCase;
	bool FlattenPaths;
};

} // end namespace io
} // end namespace engine

#endif
