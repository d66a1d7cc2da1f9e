#ifndef ENGINE_IO_CZIPREADER_H_INCLUDED
#define ENGINE_IO_CZIPREADER_H_INCLUDED
// A ZIP archive mounted in the file system. The member table is read once at
// construction (local headers, with the central directory for members whose
// sizes follow their data) and never changes; members with unsafe names are
// left out. The reader holds a reference to the archive file; each member it
// opens holds its own, with its own position, so members read at once never
// see each other's bytes. Damaged records are refused with a warning, never
// read past; a deflated member is inflated only as far as it is read.

#include <cstdint>

#include "IReferenceCounted.h"
#include "core/array.h"
#include "core/string.h"

namespace engine
{
namespace io
{

class IReadFile;

//! A member's 30-byte local header, decoded from little-endian. For a member
//! whose sizes follow its data (flag bit 3) the CRC and the sizes are taken
//! from the central directory.
struct SZipLocalHeader
{
	uint32_t Signature;
	uint16_t VersionNeeded;
	uint16_t Flags;
	int16_t CompressionMethod;
	uint16_t ModTime;
	uint16_t ModDate;
	uint32_t Crc32;
	uint32_t CompressedSize;
	uint32_t UncompressedSize;
	uint16_t NameLength;
	uint16_t ExtraLength;
};

//! One archive member. The table is ordered by keyName.
struct SZipFileEntry
{
	core::stringc fullName;
	core::stringc keyName;
	core::stringc folderPart;
	int32_t dataOffset;
	SZipLocalHeader localHeader;

	bool operator<(const SZipFileEntry& other) const { return keyName < other.keyName; }
	bool operator==(const SZipFileEntry& other) const { return keyName == other.keyName; }
};

//! Reads a ZIP archive's local headers once and opens its members: a stored
//! member as a window onto the archive, a deflated one inflated as it is read.
class CZipReader : public virtual IReferenceCounted
{
public:
	//! Grabs file and scans it; a null file gives an empty reader.
	CZipReader(IReadFile* file, bool foldCase, bool flattenPaths);
	~CZipReader() override;

	//! Opens the member of that name; new reference or null.
	virtual IReadFile* openFile(const char* filename);

	//! Index of the member of that name, or -1.
	int findFile(const char* filename);

	//! Opens the member at index; null when it cannot be read.
	IReadFile* openFile(int index);

	//! Cuts name to the part after its last "/" or "\".
	static void deletePathFromFilename(core::stringc& name);

	unsigned int getFileCount() const { return Entries.size(); }
	const SZipFileEntry* getEntry(unsigned int index) const;

	//! The file name of the archive file, or null for a folder reader.
	const char* getArchiveName() const;

protected:
	IReadFile* Archive;
	bool FoldCase;
	bool FlattenPaths;
	core::array<SZipFileEntry> Entries;

private:
	void scanLocalHeaders();
	void warn(const char* what) const;
};

} // end namespace io
} // end namespace engine

#endif
