#pragma once
// Relocatable resource image "BRES": a memory image of a record tree whose
// internal links are 32-bit offsets from the image start, plus a table that
// lists where those link slots are.
//
// The images come from a 32-bit device, so links stay 32-bit offsets in memory
// as well: loading checks every listed slot, rewrites the offsets that moved
// when the table was read apart from the image, and marks the image relocated.
// Records are then reached through the typed accessors below (and through
// Ptr, String and vector), which resolve an offset against the image base and
// refuse anything that does not lie inside the image.
#include <cstdint>
#include <cstring>

namespace engine
{
namespace res
{

class FileReader;

// Header layout (little-endian).
enum
{
	HEADER_SIZE = 32,
	HEADER_FLAGS = 6,           // u16, bit 15: relocated
	HEADER_TABLE_OFFSET = 8,    // u32 T: file offset of the table
	HEADER_ENTRY_COUNT = 16,    // u32 N
	HEADER_TABLE_IN_IMAGE = 20, // u32: offset of the table in the image
	HEADER_ROOT = 28,           // u32: offset of the root record
	FLAG_RELOCATED = 0x8000
};

// Answers of Init().
enum
{
	INIT_OK = 0,
	INIT_BAD_MAGIC = -1,
	INIT_BAD_IMAGE = -2 // truncated header or table, or a slot or link outside the image
};

class File
{
public:
	// An image of `size` bytes. `externalTable` is the relocation table when it
	// was read apart from the image (the image then lacks its 4*N bytes), or
	// null when the table lies inside the image. A non-null image is relocated
	// at once; isLoaded() tells the outcome.
	File(void* image = nullptr, uint32_t size = 0, const uint32_t* externalTable = nullptr);

	// Relocates the stored image: INIT_OK, INIT_BAD_MAGIC or INIT_BAD_IMAGE.
	// An image already marked relocated is left alone and answers INIT_OK.
	int Init();

	// Reads a whole image through the reader (the table directly after the
	// header) into a new block and relocates it: 0 on success, 1 on failure.
	// The block belongs to the caller afterwards (release with engineFree);
	// on failure nothing is kept.
	int Init(FileReader* reader);

	bool isLoaded() const { return Loaded; }
	const void* getImage() const { return Image; }
	void* getImage() { return Image; }
	uint32_t getImageSize() const { return ImageSize; }

	// Offset of the root record (header byte 28).
	uint32_t getRoot() const { return readU32(HEADER_ROOT); }

	// True when [offset, offset + bytes) lies inside the image.
	bool contains(uint32_t offset, uint32_t bytes) const
	{
		return Image && offset <= ImageSize && bytes <= ImageSize - offset;
	}

	// The record of type T at an image offset, or null when it would not lie
	// wholly inside the image or is misaligned for T.
	template <class T>
	const T* at(uint32_t offset) const
	{
		if (!contains(offset, sizeof(T)) || offset % alignof(T) != 0)
			return nullptr;
		return reinterpret_cast<const T*>(static_cast<const unsigned char*>(Image) + offset);
	}

	// The root record as T.
	template <class T>
	const T* root() const
	{
		return Loaded ? at<T>(getRoot()) : nullptr;
	}

	// The zero-terminated text at an offset, or null when it is not
	// terminated inside the image.
	const char* text(uint32_t offset) const;

	// Little-endian 32-bit word at an offset (0 outside the image).
	uint32_t readU32(uint32_t offset) const;

private:
	// Checks every listed slot and link and, when all are sound, rewrites the
	// links; entries are read from `table`.
	int relocate(const unsigned char* table, uint32_t count, bool external);

	void* Image;
	bool Loaded;
	const uint32_t* ExternalTable;
	uint32_t ImageSize;
};

} // namespace res
} // namespace engine
