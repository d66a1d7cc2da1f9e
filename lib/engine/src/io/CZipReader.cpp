#include "io/CZipReader.h"

#include <cstring>
#include <new>

#include "archiveEntries.h"
#include "core/littleEndian.h"
#include "io/CInflateReadFile.h"
#include "io/IReadFile.h"

namespace engine
{
namespace io
{

namespace
{

const uint32_t LOCAL_HEADER_SIGNATURE = 0x04034b50;
const uint32_t CENTRAL_HEADER_SIGNATURE = 0x02014b50;
const uint32_t END_OF_CENTRAL_SIGNATURE = 0x06054b50;
const uint16_t FLAG_DATA_DESCRIPTOR = 0x0008;

// Member names are read into a buffer of this size; longer names are skipped.
const unsigned int NAME_BUFFER_SIZE = 1024;

// Deflate cannot expand data by more than about 1032 to 1; a stated size past
// that cannot be right and must not drive an allocation.
const uint64_t MAX_DEFLATE_RATIO = 1032;
const uint64_t DEFLATE_SLACK = 1024;

//! What the central directory tells of one member.
struct SCentralRecord
{
	int64_t headerOffset;
	uint32_t crc32;
	uint32_t compressedSize;
	uint32_t uncompressedSize;

	bool operator<(const SCentralRecord& other) const { return headerOffset < other.headerOffset; }
};

//! The central directory, read during the scan only when a member's sizes
//! follow its data; records ordered by their local header's offset.
struct SCentralDirectory
{
	core::array<SCentralRecord> records;
	int64_t start = -1;
	bool loaded = false;
};

void decodeLocalHeader(const unsigned char* raw, SZipLocalHeader& h)
{
	h.Signature = core::readLittleEndian<uint32_t>(raw + 0);
	h.VersionNeeded = core::readLittleEndian<uint16_t>(raw + 4);
	h.Flags = core::readLittleEndian<uint16_t>(raw + 6);
	h.CompressionMethod = core::readLittleEndian<int16_t>(raw + 8);
	h.ModTime = core::readLittleEndian<uint16_t>(raw + 10);
	h.ModDate = core::readLittleEndian<uint16_t>(raw + 12);
	h.Crc32 = core::readLittleEndian<uint32_t>(raw + 14);
	h.CompressedSize = core::readLittleEndian<uint32_t>(raw + 18);
	h.UncompressedSize = core::readLittleEndian<uint32_t>(raw + 22);
	h.NameLength = core::readLittleEndian<uint16_t>(raw + 26);
	h.ExtraLength = core::readLittleEndian<uint16_t>(raw + 28);
}

//! Reads the central directory of archive into central (once); the archive's
//! position is kept.
bool loadCentralDirectory(IReadFile* archive, SCentralDirectory& central)
{
	central.loaded = true;
	const long resumeAt = archive->getPos();
	const int64_t archiveSize = archive->getSize();

	// The end record is 22 bytes plus a comment of up to 65535 bytes.
	const int64_t tailSize = archiveSize < 22 + 65535 ? archiveSize : 22 + 65535;
	if (tailSize < 22)
		return false;
	unsigned char* tail = new (std::nothrow) unsigned char[static_cast<size_t>(tailSize)];
	if (!tail)
		return false;

	bool ok = false;
	const int64_t tailStart = archiveSize - tailSize;
	if (archive->seek(static_cast<long>(tailStart)) &&
	    archive->read(tail, static_cast<unsigned int>(tailSize)) == static_cast<int>(tailSize))
	{
		for (int64_t i = tailSize - 22; i >= 0; --i) {
			const unsigned char* e = tail + i;
			if (core::readLittleEndian<uint32_t>(e) != END_OF_CENTRAL_SIGNATURE)
				continue;
			const uint32_t cdSize = core::readLittleEndian<uint32_t>(e + 12);
			const uint32_t cdOffset = core::readLittleEndian<uint32_t>(e + 16);
			const int64_t endPos = tailStart + i;
			if (static_cast<int64_t>(cdOffset) + cdSize > endPos)
				continue;
			central.start = cdOffset;

			unsigned char* cd = new (std::nothrow) unsigned char[cdSize ? cdSize : 1];
			if (!cd)
				break;
			if (archive->seek(static_cast<long>(cdOffset)) && archive->read(cd, cdSize) == static_cast<int>(cdSize)) {
				ok = true;
				uint32_t p = 0;
				while (p + 46 <= cdSize && core::readLittleEndian<uint32_t>(cd + p) == CENTRAL_HEADER_SIGNATURE) {
					SCentralRecord r;
					r.crc32 = core::readLittleEndian<uint32_t>(cd + p + 16);
					r.compressedSize = core::readLittleEndian<uint32_t>(cd + p + 20);
					r.uncompressedSize = core::readLittleEndian<uint32_t>(cd + p + 24);
					r.headerOffset = core::readLittleEndian<uint32_t>(cd + p + 42);
					central.records.push_back(r);
					p += 46u + core::readLittleEndian<uint16_t>(cd + p + 28) +
					     core::readLittleEndian<uint16_t>(cd + p + 30) + core::readLittleEndian<uint16_t>(cd + p + 32);
				}
				central.records.sort();
			}
			delete[] cd;
			break;
		}
	}
	delete[] tail;
	archive->seek(resumeAt);
	return ok;
}

//! Index of the record of the member whose local header is at headerOffset, or -1.
int findCentralRecord(const SCentralDirectory& central, int64_t headerOffset)
{
	int left = 0;
	int right = static_cast<int>(central.records.size()) - 1;
	while (left <= right) {
		const int m = left + (right - left) / 2;
		const int64_t at = central.records[static_cast<unsigned int>(m)].headerOffset;
		if (at == headerOffset)
			return m;
		if (at < headerOffset)
			left = m + 1;
		else
			right = m - 1;
	}
	return -1;
}

} // end anonymous namespace

CZipReader::CZipReader(IReadFile* file, bool foldCase, bool flattenPaths)
    : Archive(file), FoldCase(foldCase), FlattenPaths(flattenPaths)
{
	if (Archive) {
		Archive->grab();
		scanLocalHeaders();
		Entries.sort();
	}
}

CZipReader::~CZipReader()
{
	if (Archive)
		Archive->drop();
}

void CZipReader::warn(const char* what) const { archive::warn(what, Archive); }

void CZipReader::scanLocalHeaders()
{
	const int64_t archiveSize = Archive->getSize();
	Archive->seek(0);

	char name[NAME_BUFFER_SIZE];
	SCentralDirectory central;

	for (;;) {
		const int64_t headerPos = Archive->getPos();
		unsigned char raw[30];
		std::memset(raw, 0, sizeof(raw));
		const int got = Archive->read(raw, sizeof(raw));

		SZipFileEntry entry;
		decodeLocalHeader(raw, entry.localHeader);
		SZipLocalHeader& header = entry.localHeader;

		if (header.Signature != LOCAL_HEADER_SIGNATURE) {
			// The central directory (or the end record of an empty archive)
			// ends every well-formed scan; anything else is damage.
			if (header.Signature != CENTRAL_HEADER_SIGNATURE && header.Signature != END_OF_CENTRAL_SIGNATURE)
				warn(Entries.empty() ? "Not a ZIP archive" : "Damaged record in ZIP archive");
			break;
		}
		if (got < static_cast<int>(sizeof(raw))) {
			warn("Truncated ZIP archive");
			break;
		}

		bool keep = header.NameLength < NAME_BUFFER_SIZE;
		if (keep) {
			if (Archive->read(name, header.NameLength) != static_cast<int>(header.NameLength)) {
				warn("Truncated ZIP archive");
				break;
			}
			name[header.NameLength] = 0;
			keep = archive::acceptName(name, header.NameLength, "ZIP", Archive);
		} else {
			warn("ZIP member name too long, member skipped");
			if (!Archive->seek(header.NameLength, true)) {
				warn("Truncated ZIP archive");
				break;
			}
		}

		if (header.ExtraLength != 0 && !Archive->seek(header.ExtraLength, true)) {
			warn("Truncated ZIP archive");
			break;
		}

		const int64_t dataOffset = Archive->getPos();
		int64_t nextHeader = -1;

		if (header.Flags & FLAG_DATA_DESCRIPTOR) {
			// The sizes follow the data; the central directory has them, and
			// it also tells where the next member starts.
			const int record =
			    (central.loaded || loadCentralDirectory(Archive, central)) ? findCentralRecord(central, headerPos) : -1;
			if (record < 0) {
				warn("ZIP member with a data descriptor not found in the central directory");
				break;
			}
			const SCentralRecord& c = central.records[static_cast<unsigned int>(record)];
			header.Crc32 = c.crc32;
			header.CompressedSize = c.compressedSize;
			header.UncompressedSize = c.uncompressedSize;
			nextHeader = (static_cast<unsigned int>(record) + 1 < central.records.size())
			                 ? central.records[static_cast<unsigned int>(record) + 1].headerOffset
			                 : central.start;
		}

		const int64_t dataEnd = dataOffset + static_cast<int64_t>(header.CompressedSize);
		if (dataEnd > archiveSize || dataOffset > INT32_MAX) {
			warn("Truncated ZIP archive");
			break;
		}
		if (nextHeader < 0)
			nextHeader = dataEnd;
		if (nextHeader < dataEnd || nextHeader > archiveSize || !Archive->seek(static_cast<long>(nextHeader))) {
			warn("Damaged record in ZIP archive");
			break;
		}

		if (!keep)
			continue;

		entry.dataOffset = static_cast<int32_t>(dataOffset);
		// A name whose only "/" is its first character is kept whole.
		archive::setNames(entry, name, FoldCase, FlattenPaths, 1);

		Entries.push_back(entry);
	}
}

void CZipReader::deletePathFromFilename(core::stringc& name) { archive::cutPath(name); }

int CZipReader::findFile(const char* filename) { return archive::find(Entries, filename, FoldCase, FlattenPaths); }

IReadFile* CZipReader::openFile(const char* filename)
{
	const int index = findFile(filename);
	if (index == -1)
		return nullptr;
	return openFile(index);
}

IReadFile* CZipReader::openFile(int index)
{
	if (!Archive || index < 0 || static_cast<unsigned int>(index) >= Entries.size())
		return nullptr;

	const SZipFileEntry& e = Entries[static_cast<unsigned int>(index)];
	const SZipLocalHeader& h = e.localHeader;

	switch (h.CompressionMethod) {
	case 0: {
		// A stored member's two sizes must agree, or the window would reach
		// into whatever follows it.
		if (h.CompressedSize != h.UncompressedSize) {
			warn("Stored ZIP member with mismatched sizes");
			return nullptr;
		}
		if (!Archive->seek(e.dataOffset)) {
			warn("Cannot seek to ZIP member");
			return nullptr;
		}
		return createLimitReadFile(e.keyName.c_str(), Archive, static_cast<long>(h.UncompressedSize));
	}
	case 8: {
		// Inflated while it is read: memory stays small whatever the member
		// states, and only a reader that asks for all of it inflates all of it.
		const uint32_t packed = h.CompressedSize;
		const uint32_t unpacked = h.UncompressedSize;
		if (static_cast<uint64_t>(unpacked) > static_cast<uint64_t>(packed) * MAX_DEFLATE_RATIO + DEFLATE_SLACK) {
			warn("Deflated ZIP member with an impossible size");
			return nullptr;
		}
		if (!Archive->seek(e.dataOffset)) {
			warn("Cannot seek to ZIP member");
			return nullptr;
		}
		IReadFile* compressed = createLimitReadFile(e.fullName.c_str(), Archive, static_cast<long>(packed));
		IReadFile* member = createInflateReadFile(e.fullName.c_str(), compressed, static_cast<long>(unpacked), h.Crc32);
		compressed->drop();
		return member;
	}
	default: warn("Unsupported ZIP compression method"); return nullptr;
	}
}

const SZipFileEntry* CZipReader::getEntry(unsigned int index) const
{
	return index < Entries.size() ? &Entries[index] : nullptr;
}

const char* CZipReader::getArchiveName() const { return Archive ? Archive->getFileName() : nullptr; }

} // end namespace io
} // end namespace engine
