/*
 * Reads the directory of a PAK archive once, in the constructor, and then opens members as limited
 * views of that same archive file. scan fills Entries, which are sorted afterwards; findFile
 * searches them and its index is what openFile and getEntry take. The reader holds a reference to
 * the archive from construction to destruction. With a null or rejected archive Entries stays
 * empty, so no member can be opened.
 */
#include "io/CPakReader.h"

#include <cstring>

#include "archiveEntries.h"
#include "core/littleEndian.h"
#include "io/IReadFile.h"

namespace engine
{
namespace io
{

namespace
{

// A directory record is 56 bytes of name, then a 4-byte offset and a 4-byte length.
const unsigned int RECORD_SIZE = 64;
const unsigned int NAME_SIZE = 56;

} // end anonymous namespace

CPakReader::CPakReader(IReadFile* file, bool foldCase, bool flattenPaths)
    : Archive(file), FoldCase(foldCase), FlattenPaths(flattenPaths)
{
	std::memset(HeaderRecord, 0, sizeof(HeaderRecord));
	if (Archive) {
		Archive->grab();
		scan();
		// Sorting moves entries, so indexes follow the sorted list and not the order of the
		// directory.
		Entries.sort();
	}
}

CPakReader::~CPakReader()
{
	if (Archive)
		Archive->drop();
}

void CPakReader::warn(const char* what) const { archive::warn(what, Archive); }

void CPakReader::scan()
{
	const int got = Archive->read(HeaderRecord, sizeof(HeaderRecord));
	if (got < static_cast<int>(sizeof(HeaderRecord)) || HeaderRecord[0] != 'P' || HeaderRecord[1] != 'A') {
		warn("Not a PAK archive");
		return;
	}

	const int32_t dirOffset = core::readLittleEndian<int32_t>(HeaderRecord + 4);
	const int32_t dirLength = core::readLittleEndian<int32_t>(HeaderRecord + 8);
	const int64_t archiveSize = Archive->getSize();
	// The sum is made in 64 bits because two valid 32-bit values can overflow: 2000000000 +
	// 1000000000 does not fit in int32_t.
	if (dirOffset < 0 || dirLength < 0 || static_cast<int64_t>(dirOffset) + dirLength > archiveSize) {
		warn("PAK directory lies outside the archive");
		return;
	}
	if (!Archive->seek(dirOffset)) {
		warn("Cannot seek to PAK directory");
		return;
	}

	// Bytes after the last full record are ignored: a length of 200 gives 3 records.
	const unsigned int count = static_cast<uint32_t>(dirLength) / RECORD_SIZE;
	for (unsigned int i = 0; i < count; ++i) {
		unsigned char record[RECORD_SIZE];
		if (Archive->read(record, RECORD_SIZE) != static_cast<int>(RECORD_SIZE)) {
			warn("Truncated PAK directory");
			// A directory that breaks off is dropped whole, so no partial listing is served.
			Entries.clear();
			return;
		}

		// The name runs to its first zero byte (the rest is padding).
		char name[NAME_SIZE + 1];
		// The extra byte ends a name that fills all 56 bytes and has no zero of its own.
		std::memcpy(name, record, NAME_SIZE);
		name[NAME_SIZE] = 0;
		// A refused name skips only its own record.
		if (!archive::acceptName(name, static_cast<unsigned int>(std::strlen(name)), "PAK", Archive))
			continue;

		SPakFileEntry entry;
		archive::setNames(entry, name, FoldCase, FlattenPaths, 0);
		entry.dataOffset = core::readLittleEndian<int32_t>(record + NAME_SIZE);
		entry.byteLength = core::readLittleEndian<int32_t>(record + NAME_SIZE + 4);
		Entries.push_back(entry);
	}
}

void CPakReader::deletePathFromFilename(core::stringc& name) { archive::cutPath(name); }

int CPakReader::findFile(const char* filename) { return archive::find(Entries, filename, FoldCase, FlattenPaths); }

IReadFile* CPakReader::openFile(const char* filename)
{
	const int index = findFile(filename);
	if (index == -1)
		return nullptr;
	return openFile(index);
}

// Member ranges are checked here and not in scan, so getEntry can return an entry that this method
// refuses to open.
IReadFile* CPakReader::openFile(int index)
{
	if (!Archive || index < 0 || static_cast<unsigned int>(index) >= Entries.size())
		return nullptr;
	const SPakFileEntry& e = Entries[static_cast<unsigned int>(index)];

	// A record pointing outside the archive would hand out a window at the
	// wrong place, reading another member's bytes.
	if (e.dataOffset < 0 || e.byteLength < 0 ||
	    static_cast<int64_t>(e.dataOffset) + e.byteLength > static_cast<int64_t>(Archive->getSize()))
	{
		warn("PAK member lies outside the archive");
		return nullptr;
	}
	if (!Archive->seek(e.dataOffset)) {
		warn("Cannot seek to PAK member");
		return nullptr;
	}
	return createLimitReadFile(e.keyName.c_str(), Archive, e.byteLength);
}

const SPakFileEntry* CPakReader::getEntry(unsigned int index) const
{
	return index < Entries.size() ? &Entries[index] : nullptr;
}

const char* CPakReader::getArchiveName() const { return Archive ? Archive->getFileName() : nullptr; }

} // end namespace io
} // end namespace engine
