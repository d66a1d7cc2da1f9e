#pragma once
// Helpers shared by the image loaders: exact reads, little-endian fields, a
// scratch block from the engine allocator and the one refusal line.
#include "ILogger.h"
#include "engineMemory.h"
#include "io/IReadFile.h"
#include "os/Printer.h"
#include "pixelWords.h"
#include "video/CImage.h"

#include <cstddef>
#include <cstdint>

namespace engine
{
namespace video
{
namespace imagefile
{

//! Bytes from the current position to the end of the file.
inline uint64_t remaining(io::IReadFile* file)
{
	const long size = file->getSize(), pos = file->getPos();
	return size > pos && pos >= 0 ? static_cast<uint64_t>(size - pos) : 0;
}

//! Reads exactly count bytes; false when fewer come.
inline bool readExact(io::IReadFile* file, void* buffer, size_t count)
{
	unsigned char* out = static_cast<unsigned char*>(buffer);
	while (count) {
		const unsigned chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
		const int got = file->read(out, chunk);
		if (got <= 0)
			return false;
		out += got;
		count -= static_cast<size_t>(got);
	}
	return true;
}

using pixel::le16;
using pixel::le32;

//! The one line a loader logs when it gives up on a file.
inline void refuse(const char* why, io::IReadFile* file, ELOG_LEVEL level = ELL_WARNING)
{
	os::Printer::log(why, file->getFileName(), level);
}

//! A new image for the decoded pixels; null (after the refusal line) when
//! its block cannot be had.
inline CImage* newImage(ECOLOR_FORMAT format, const core::dimension2d<int>& size, io::IReadFile* file,
                        const char* tooLarge)
{
	CImage* image = new (EMH_DEFAULT) CImage(format, size);
	if (image && image->lock())
		return image;
	if (image)
		image->drop();
	refuse(tooLarge, file);
	return nullptr;
}

//! Sets the alpha of every pixel of an A1R5G5B5 or A8R8G8B8 image.
inline void makeOpaque(IImage* image)
{
	uint8_t* p = static_cast<uint8_t*>(image->lock());
	const unsigned count = image->getImageDataSizeInPixels();
	if (image->getColorFormat() == ECF_A1R5G5B5)
		for (unsigned i = 0; i < count; ++i)
			pixel::store16(p + 2 * i, static_cast<uint16_t>(pixel::load16(p + 2 * i) | 0x8000));
	else
		for (unsigned i = 0; i < count; ++i)
			pixel::store32(p + 4 * i, pixel::load32(p + 4 * i) | 0xFF000000u);
	image->unlock();
}

//! A block from the engine allocator, freed with the holder.
struct Block
{
	explicit Block(size_t bytes) : Data(bytes ? static_cast<uint8_t*>(engineAlloc(bytes, EMH_DEFAULT)) : nullptr) {}
	~Block() { engineFree(Data); }
	Block(const Block&) = delete;
	Block& operator=(const Block&) = delete;

	uint8_t* Data;
};

} // namespace imagefile
} // namespace video
} // namespace engine
