/*
 * Opens a relocatable binary image and makes its internal links usable. Init() checks an image in
 * memory and runs relocate() over its offset table unless the flags say that was done;
 * Init(FileReader*) first reads image and table into separate blocks, then takes the same path.
 * Links stay offsets from the image's start and never become pointers, so readU32() and text() can
 * check them against ImageSize.
 */
#include "res/File.h"

#include <climits>

#include "core/littleEndian.h"
#include "engineMemory.h"
#include "res/FileReader.h"

namespace engine
{
namespace res
{

namespace
{

void storeU32(unsigned char* p, uint32_t v)
{
	p[0] = static_cast<unsigned char>(v);
	p[1] = static_cast<unsigned char>(v >> 8);
	p[2] = static_cast<unsigned char>(v >> 16);
	p[3] = static_cast<unsigned char>(v >> 24);
}

bool readFully(FileReader* reader, unsigned char* dst, uint64_t bytes)
{
	while (bytes > 0) {
		// read() takes an int count, so larger requests go in pieces; a short read just continues
		// the loop.
		const int chunk = bytes > uint64_t(INT_MAX) ? INT_MAX : int(bytes);
		const int got = reader->read(dst, chunk);
		if (got <= 0 || got > chunk)
			return false;
		dst += got;
		bytes -= uint64_t(got);
	}
	return true;
}

} // namespace

File::File(void* image, uint32_t size, const uint32_t* externalTable)
    : Image(image), Loaded(false), ExternalTable(externalTable), ImageSize(image ? size : 0)
{
	if (Image)
		Loaded = Init() == INIT_OK;
}

uint32_t File::readU32(uint32_t offset) const
{
	if (!contains(offset, 4))
		return 0;
	return core::readLittleEndian<uint32_t>(static_cast<const unsigned char*>(Image) + offset);
}

// Gives a pointer only if a terminating zero lies between the offset and the image's end, so that
// reading the string cannot run past the image.
const char* File::text(uint32_t offset) const
{
	if (!contains(offset, 1))
		return nullptr;
	const char* start = static_cast<const char*>(Image) + offset;
	if (!std::memchr(start, 0, ImageSize - offset))
		return nullptr;
	return start;
}

int File::Init()
{
	Loaded = false;
	unsigned char* image = static_cast<unsigned char*>(Image);
	if (!image || ImageSize < 4)
		return INIT_BAD_IMAGE;
	if (std::memcmp(image, "BRES", 4) != 0)
		return INIT_BAD_MAGIC;
	if (ImageSize < HEADER_SIZE)
		return INIT_BAD_IMAGE;

	const unsigned flags = unsigned(image[HEADER_FLAGS]) | (unsigned(image[HEADER_FLAGS + 1]) << 8);
	// Links that were shifted once must not be shifted again.
	if (flags & FLAG_RELOCATED) {
		Loaded = true;
		return INIT_OK;
	}

	const uint32_t count = core::readLittleEndian<uint32_t>(image + HEADER_ENTRY_COUNT);
	int result;
	if (ExternalTable) {
		result = relocate(reinterpret_cast<const unsigned char*>(ExternalTable), count, true);
	} else {
		const uint32_t tableOffset = core::readLittleEndian<uint32_t>(image + HEADER_TABLE_IN_IMAGE);
		// Widened to 64 bits because a large count would wrap: 0x40000000 entries of 4 bytes come
		// to 0 in 32 bits.
		if (uint64_t(tableOffset) + uint64_t(count) * 4 > ImageSize)
			return INIT_BAD_IMAGE;
		result = relocate(image + tableOffset, count, false);
	}
	if (result != INIT_OK)
		return result;

	// Marked only after relocate() succeeded, so that a later Init() takes the early return above.
	image[HEADER_FLAGS + 1] = static_cast<unsigned char>(image[HEADER_FLAGS + 1] | (FLAG_RELOCATED >> 8));
	Loaded = true;
	return INIT_OK;
}

int File::relocate(const unsigned char* table, uint32_t count, bool external)
{
	unsigned char* image = static_cast<unsigned char*>(Image);

	// With the table read apart, everything the file had after the table now
	// sits 4*N bytes lower; offsets before the table's end keep their value.
	const uint64_t tableBytes = uint64_t(count) * 4;
	const uint64_t tableEnd = uint64_t(core::readLittleEndian<uint32_t>(image + HEADER_TABLE_OFFSET)) + tableBytes;
	// With a table of 40 bytes ending at offset 100, offset 120 maps to 80 while 60 stays 60.
	auto map = [&](uint32_t offset) -> uint64_t {
		if (!external || offset < tableEnd)
			return offset;
		return uint64_t(offset) - tableBytes;
	};

	// Check everything first so that a bad image is left untouched.
	for (uint32_t i = 0; i < count; ++i) {
		const uint64_t slot = map(core::readLittleEndian<uint32_t>(table + uint64_t(i) * 4));
		if (slot + 4 > ImageSize)
			return INIT_BAD_IMAGE;
		// Entry 0 names the table's own header slot, which is set apart.
		if (i == 0)
			continue;
		// A target equal to ImageSize passes, so a link may point just past the last byte.
		if (map(core::readLittleEndian<uint32_t>(image + slot)) > ImageSize)
			return INIT_BAD_IMAGE;
	}

	if (!external)
		return INIT_OK; // links already are offsets from this image's start

	for (uint32_t i = 1; i < count; ++i) {
		unsigned char* slot = image + map(core::readLittleEndian<uint32_t>(table + uint64_t(i) * 4));
		const uint64_t target = map(core::readLittleEndian<uint32_t>(slot));
		// A slot listed twice was checked against its first value; a second
		// shift may leave the image, which the accessors then refuse.
		storeU32(slot, uint32_t(target));
	}
	return INIT_OK;
}

int File::Init(FileReader* reader)
{
	Loaded = false;
	if (!reader)
		return 1;
	const long size = reader->getSize();
	if (size < HEADER_SIZE || uint64_t(size) > 0xFFFFFFFFu)
		return 1;

	unsigned char header[HEADER_SIZE];
	if (!readFully(reader, header, HEADER_SIZE))
		return 1;
	// The table follows the header directly in the file, which fixes the read order: header,
	// table, then the rest of the image.
	const uint64_t tableBytes = uint64_t(core::readLittleEndian<uint32_t>(header + HEADER_ENTRY_COUNT)) * 4;
	if (HEADER_SIZE + tableBytes > uint64_t(size))
		return 1;
	const uint64_t imageSize = uint64_t(size) - tableBytes;

	// An empty table still asks for 4 bytes, so that null here means a failed allocation.
	unsigned char* table = static_cast<unsigned char*>(engineAlloc(size_t(tableBytes ? tableBytes : 4), EMH_DEFAULT));
	unsigned char* image = static_cast<unsigned char*>(engineAlloc(size_t(imageSize), EMH_DEFAULT));
	bool ok = table && image;
	if (ok) {
		std::memcpy(image, header, HEADER_SIZE);
		ok = readFully(reader, table, tableBytes) && readFully(reader, image + HEADER_SIZE, imageSize - HEADER_SIZE);
	}
	if (ok) {
		Image = image;
		ImageSize = uint32_t(imageSize);
		// Entries are little-endian words; the table is only read bytewise.
		ExternalTable = reinterpret_cast<const uint32_t*>(table);
		ok = Init() == INIT_OK;
		// The table serves only while Init() runs; the member is cleared before the block it
		// points to is freed.
		ExternalTable = nullptr;
	}
	engineFree(table);
	if (!ok) {
		// On failure the half-read image is released and the object left empty; on success the
		// block stays allocated behind Image.
		engineFree(image);
		Image = nullptr;
		ImageSize = 0;
		Loaded = false;
		return 1;
	}
	return 0;
}

} // namespace res
} // namespace engine
